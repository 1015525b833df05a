#pragma once

#include <QProxyStyle>

namespace palvo {

// The application's style. Labels of the console show stored and outside texts (a member's city, a
// client's name, a notice's message): a label that does not ask for rich text shows its text as
// typed, so markup in such a text is never drawn.
class PalvoStyle : public QProxyStyle {
    Q_OBJECT
public:
    PalvoStyle();
    void polish(QWidget* widget) override;
    using QProxyStyle::polish;
};

}  // namespace palvo
