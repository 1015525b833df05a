/*
 * Builds one row per month key, hands the rows to a new header, then ties the header's open state
 * to the controller. A tap goes from a row's button to `choose`; opening and closing goes from the
 * header's signal to the controller.
 */
#include "app/components/accordions/month_selector/month_selector_accordion.h"

#include "app/components/accordions/standard_accordion/expansion_controller.h"
#include "app/components/accordions/standard_accordion/palvo_accordion_header.h"
#include "app/components/buttons/menu_button_section.h"
#include "app/core/extensions/month_key.h"
#include "app/core/theme/palvo_colors.h"

#include <QFrame>
#include <QVBoxLayout>

namespace palvo {

PalvoAccordionHeader* monthSelectorAccordion(const QString& shownMonthKey, const QStringList& monthKeys,
                                             ExpansionController& expansion,
                                             const std::function<void(const QString&)>& choose, QWidget* parent) {
    QList<QWidget*> rows;
    for (int i = 0; i < monthKeys.size(); ++i) {
        const QString key = monthKeys[i];
        auto* row = new QWidget();
        auto* column = new QVBoxLayout(row);
        column->setContentsMargins(0, 0, 0, 0);
        // `choose` and `key` are captured by copy, since the tap comes after this function has
        // returned.
        column->addWidget(new MenuButtonSection(monthKeyTitle(key), [choose, key] { choose(key); }, 20, 12));
        // Lines go only between rows: with three keys the first two rows end in one, the last does
        // not.
        if (i + 1 < monthKeys.size()) {
            auto* divider = new QFrame(row);
            divider->setFrameShape(QFrame::HLine);
            divider->setStyleSheet(QStringLiteral("color: %1").arg(colors::divider.name()));
            column->addWidget(divider);
        }
        rows.append(row);
    }
    auto* header = new PalvoAccordionHeader(monthKeyTitle(shownMonthKey), rows, Qt::white, parent);
    // Done before the signal is connected, so the controller's own state is not written back to
    // it.
    header->setExpanded(expansion.expanded.value());
    // `expansion` is held by reference and must outlive the header, whose destruction ends the
    // connection.
    QObject::connect(header, &PalvoAccordionHeader::expansionChanged, header,
                     [&expansion](bool open) { expansion.expanded.set(open); });
    return header;
}

}  // namespace palvo
