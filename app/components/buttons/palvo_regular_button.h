#pragma once

#include <QWidget>
#include <functional>

class QPushButton;

namespace palvo {

// The standard raised button: 256 x 64, 0xFF3B3B41, radius 10, the standard shadow, text 18/500.
class PalvoRegularButton : public QWidget {
    Q_OBJECT
public:
    struct Options {
        std::function<void()> onPressed = nullptr;
        QString text = {};
        int top = 0, left = 0, right = 0, bottom = 0;
    };
    explicit PalvoRegularButton(const Options& options, QWidget* parent = nullptr);
    QPushButton* button() const { return button_; }

private:
    QPushButton* button_;
};

}  // namespace palvo
