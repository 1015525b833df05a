#pragma once

class QWidget;

namespace palvo {

class Overlay;

// The overlay layer of the window that `context` is shown in (the nearest ancestor that hosts one),
// else the main window's; null when there is none.
Overlay* overlayFor(QWidget* context);

}  // namespace palvo
