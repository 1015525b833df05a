#pragma once

#include <QCoroTask>

#include "platform/navigation/overlay.h"

class QWidget;

namespace palvo {

// Shows whole pages (forms) as modal dialogs in the standard frame. Stateless; one per process.
class PalvoDialogHandler {
public:
    static PalvoDialogHandler& instance();

    // Shows `page` in a PalvoStandardDialog over the window of `context` and hands back the
    // dialog's handle, by which the flow that opened it (and only that flow) closes it. The page's
    // first text field has the focus.
    OverlayHandle openDialogPalvo(QWidget* context, QWidget* page) const;
    // The same, completing once the dialog has closed, whichever way it closed.
    QCoro::Task<void> showDialogPalvo(QWidget* context, QWidget* page) const;
    // Closes the dialog that shows `inside` (how a page closes itself when it is done).
    static bool closeDialogOf(QWidget* inside);

private:
    PalvoDialogHandler() = default;
};

}  // namespace palvo
