/*
 * Wraps a page in the standard frame and shows it on the overlay found from the context. The
 * dialog is closed through the returned handle, or by a search that starts from a widget inside
 * it.
 */
#include "app/components/dialogs/standard_dialog/palvo_dialog_handler.h"

#include "app/components/dialogs/overlay_for.h"
#include "app/components/dialogs/standard_dialog/palvo_standard_dialog.h"

namespace palvo {

PalvoDialogHandler& PalvoDialogHandler::instance() {
    static PalvoDialogHandler single;
    return single;
}

OverlayHandle PalvoDialogHandler::openDialogPalvo(QWidget* context, QWidget* page) const {
    Overlay* overlay = overlayFor(context);
    if (!overlay) {
        // The page is taken over even when there is no overlay to show it, so a caller that gets
        // an empty handle back must not use the page again.
        delete page;
        return {};
    }
    DialogOptions options;
    options.widthFraction = PalvoStandardDialog::kWidthFraction;
    options.heightFraction = PalvoStandardDialog::kHeightFraction;
    auto* frame = new PalvoStandardDialog(page);
    const OverlayHandle handle = overlay->showDialog(frame, options);
    // The overlay focuses the first control it finds, which may be a back or a delete button.
    frame->focusFirstField();
    return handle;
}

QCoro::Task<void> PalvoDialogHandler::showDialogPalvo(QWidget* context, QWidget* page) const {
    const OverlayHandle handle = openDialogPalvo(context, page);
    co_await handle.untilClosed();
}

bool PalvoDialogHandler::closeDialogOf(QWidget* inside) {
    Overlay* overlay = overlayFor(inside);
    return overlay && overlay->closeContaining(inside);
}

}  // namespace palvo
