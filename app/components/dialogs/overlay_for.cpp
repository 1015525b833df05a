/*
 * Looks among the direct children of the context, then of its ancestors; a null context leads
 * straight to the root overlay.
 */
#include "app/components/dialogs/overlay_for.h"

#include <QWidget>

#include "platform/navigation/overlay.h"

namespace palvo {

Overlay* overlayFor(QWidget* context) {
    for (QWidget* w = context; w; w = w->parentWidget())
        if (auto* overlay = w->findChild<Overlay*>(QString(), Qt::FindDirectChildrenOnly)) return overlay;
    return Overlay::root();
}

}  // namespace palvo
