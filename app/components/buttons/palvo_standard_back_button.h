#pragma once

#include <QWidget>
#include <functional>

class QToolButton;

namespace palvo {

// Closes what is on top: the dialog that holds `from` (or the top dialog), else the top page.
void navigateBack(QWidget* from);

// The white back arrow (25 x 25) at the top left, with an optional component right of it.
// Without an action a press goes back one page (or closes the dialog on top).
class PalvoStandardBackButton : public QWidget {
    Q_OBJECT
public:
    struct Options {
        int top = 0, left = 0, right = 0, bottom = 0;
        QWidget* trailing = nullptr;
        std::function<void()> onPressed = nullptr;
    };
    explicit PalvoStandardBackButton(const Options& options, QWidget* parent = nullptr);
    QToolButton* arrow() const { return arrow_; }

private:
    QToolButton* arrow_;
};

}  // namespace palvo
