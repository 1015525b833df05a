/*
 * Builds a bar with the selection count on the left and a download button on the right, inside a
 * rebuilding slot. The count is read from the controller when the bar is built, and a click hands
 * the whole selection back to the controller, so no list of invoices passes through this widget.
 */
#include "app/features/invoices/presentation/widgets/selected_invoices_container.h"

#include "app/components/containers/rebuilding_slot.h"
#include "app/components/svg/svg_picture.h"
#include "app/core/theme/app_font_styles.h"
#include "app/features/invoices/presentation/controller/invoices_controller.h"
#include "app/localization/app_localizations.h"
#include "platform/async/async.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

SelectedInvoicesContainer::SelectedInvoicesContainer(InvoicesController& controller, QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new palvo::RebuildingSlot(
        [&controller](QWidget* slot) -> QWidget* {
            const InvoicesState& state = controller.state();
            // The bar exists only in selection mode and goes away while a download runs, so a
            // second download cannot be started from it.
            if (!state.isSelecting.value() || state.isDownloading.value()) return nullptr;
            auto* bar = new QWidget(slot);
            auto* row = new QHBoxLayout(bar);
            row->setContentsMargins(22, 12, 22, 12);
            // The number is put before the translated words, so 3 selected invoices read "3
            // invoices selected" in English.
            auto* count = new QLabel(QString::number(state.selectedInvoices.size()) + u' ' +
                                         palvo::appLocalizations().pick(QStringLiteral("invoices selected"), QStringLiteral("facturi selectate")),
                                     bar);
            count->setObjectName(QStringLiteral("selectedCount"));
            palvo::applyTextStyle(count, palvo::AppFontStyles::instance().createStyle(700, 18));
            auto* download = new QToolButton(bar);
            download->setObjectName(QStringLiteral("downloadSelected"));
            download->setIcon(QIcon(palvo::renderSvg(QStringLiteral("assets/general_icons/download.svg"), {25, 25}, QColor(Qt::white), 2.0)));
            download->setIconSize({25, 25});
            download->setAutoRaise(true);
            download->setCursor(Qt::PointingHandCursor);
            // With the bar as context object, Qt drops this connection when the bar is destroyed.
            // The download itself runs detached and is not tied to the bar.
            QObject::connect(download, &QToolButton::clicked, bar, [&controller] {
                palvo::runDetached(controller.onTapDownloadMultiple(), QStringLiteral("Invoices download"));
            });
            row->addWidget(count);
            row->addStretch(1);
            row->addWidget(download);
            return bar;
        },
        this));
}
