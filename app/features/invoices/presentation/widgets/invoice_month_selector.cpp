#include "app/features/invoices/presentation/widgets/invoice_month_selector.h"

#include "app/components/accordions/standard_accordion/palvo_accordion_header.h"
#include "app/components/buttons/menu_button_section.h"
#include "app/components/containers/rebuilding_slot.h"
#include "app/core/extensions/month_key.h"
#include "app/core/theme/palvo_colors.h"
#include "app/features/invoices/presentation/controller/invoices_controller.h"
#include "platform/async/async.h"

#include <QFrame>
#include <QPointer>
#include <QVBoxLayout>

namespace {

QCoro::Task<void> chooseMonth(QPointer<InvoicesController> controller, QString monthId) {
    co_await controller->onTapDropdownSelectedMonth(monthId);
    if (controller) controller->state().monthSelectorController.collapse();
}

}  // namespace

InvoiceMonthSelector::InvoiceMonthSelector(InvoicesController& controller, QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new palvo::RebuildingSlot(
        [&controller](QWidget* slot) -> QWidget* {
            InvoicesState& state = controller.state();
            const QStringList& months = state.monthsWithInvoices.value();
            QList<QWidget*> rows;
            for (int i = 0; i < months.size(); ++i) {
                const QString id = months[i];
                auto* row = new QWidget();
                auto* column = new QVBoxLayout(row);
                column->setContentsMargins(0, 0, 0, 0);
                column->addWidget(new palvo::MenuButtonSection(
                    palvo::monthKeyTitle(id),
                    [&controller, id] { palvo::runDetached(chooseMonth(&controller, id), QStringLiteral("Invoices month")); }, 20, 12));
                if (i + 1 < months.size()) {
                    auto* divider = new QFrame(row);
                    divider->setFrameShape(QFrame::HLine);
                    divider->setStyleSheet(QStringLiteral("color: %1").arg(palvo::colors::divider.name()));
                    column->addWidget(divider);
                }
                rows.append(row);
            }
            auto* header = new palvo::PalvoAccordionHeader(palvo::monthKeyTitle(state.monthKey.value()), rows, Qt::white, slot);
            header->setObjectName(QStringLiteral("invoicesMonthSelector"));
            header->setExpanded(state.monthSelectorController.expanded.value());
            QObject::connect(header, &palvo::PalvoAccordionHeader::expansionChanged, header,
                             [&state](bool open) { state.monthSelectorController.expanded.set(open); });
            return header;
        },
        this));
}
