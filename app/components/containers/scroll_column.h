#pragma once

class QScrollArea;
class QVBoxLayout;
class QWidget;

namespace palvo {

// A transparent vertical scroll area whose content is as wide as the viewport; `column` receives the
// content's layout (no margins, no spacing).
QScrollArea* scrollColumn(QWidget* parent, QVBoxLayout** column);

}  // namespace palvo
