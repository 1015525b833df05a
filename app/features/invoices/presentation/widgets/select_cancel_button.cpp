/*
 * Offers one text button that enters or leaves selection mode, and nothing at all while no month
 * has invoices or a download is running. Its text and colour follow the mode at build time, but
 * the press handler reads the state again before it decides. Leaving with invoices selected goes
 * through a dialog; the other presses go straight to the controller.
 */
#include "app/features/invoices/presentation/widgets/select_cancel_button.h"

#include "app/components/buttons/palvo_text_button.h"
#include "app/components/containers/rebuilding_slot.h"
#include "app/components/dialogs/modal_with_two_buttons/simple_alert_dialog_with_two_buttons.h"
#include "app/components/dialogs/overlay_for.h"
#include "app/features/invoices/presentation/controller/invoices_controller.h"
#include "app/localization/app_localizations.h"
#include "platform/navigation/overlay.h"

#include <QVBoxLayout>

namespace {

// The context widget serves only to find the overlay that will host the dialog. Without an overlay
// the function returns and the selection stays as it was.
void askToCancel(InvoicesController& controller, QWidget* context) {
    const palvo::AppLocalizations& t = palvo::appLocalizations();
    palvo::Overlay* overlay = palvo::overlayFor(context);
    if (!overlay) return;
    // The dialog's handle is passed to the controller, so the controller knows which dialog is
    // open. The dialog's callback uses onCancelSelection(true, true), unlike the direct press,
    // which passes false.
    controller.setOpenDialog(overlay->showDialog(new palvo::SimpleAlertDialogWithTwoButtons(
        t.pick(QStringLiteral("Cancel"), QStringLiteral("Anulează")), t.pick(QStringLiteral("Confirm"), QStringLiteral("Confirmă")),
        t.pick(QStringLiteral("Are you sure you want to cancel downloading the selected invoices?"),
               QStringLiteral("Ești sigur că vrei să anulezi descărcarea facturilor selectate?")),
        QStringLiteral("assets/general_icons/info.svg"), [&controller] { controller.onCancelSelection(true, true); },
        t.pick(QStringLiteral("Warning"), QStringLiteral("Atenționare")))));
}

}  // namespace

SelectCancelButton::SelectCancelButton(InvoicesController& controller, QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new palvo::RebuildingSlot(
        [&controller](QWidget* slot) -> QWidget* {
            const InvoicesState& state = controller.state();
            // Returning null leaves the slot without a button.
            if (state.monthsWithInvoices.value().isEmpty() || state.isDownloading.value()) return nullptr;
            const bool selecting = state.isSelecting.value();
            auto* button = new palvo::PalvoTextButton(
                {.onPressed =
                     [&controller, slot] {
                         // The selection can change after the button was built, so it is read at
                         // the moment of the press. With 0 invoices selected there is nothing to
                         // lose and no question is asked; with 1 or more the dialog opens.
                         const InvoicesState& s = controller.state();
                         if (s.isSelecting.value() && !s.selectedInvoices.empty()) askToCancel(controller, slot);
                         else controller.onCancelSelection(false);
                     },
                 .text = selecting ? palvo::appLocalizations().pick(QStringLiteral("Cancel"), QStringLiteral("Anulează")) : QStringLiteral("Select"),
                 .color = QColor::fromRgba(selecting ? 0xFFD12026 : 0xFF529DFF)},
                slot);
            button->setObjectName(QStringLiteral("selectCancel"));
            return button;
        },
        this));
}
