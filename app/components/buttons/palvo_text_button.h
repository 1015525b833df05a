#pragma once

#include <QColor>
#include <QWidget>
#include <functional>
#include <optional>

class QPushButton;

namespace palvo {

// The flat text button of dialogs: bold 18, white unless a colour is given.
class PalvoTextButton : public QWidget {
    Q_OBJECT
public:
    struct Options {
        std::function<void()> onPressed = nullptr;
        QString text = {};
        std::optional<QColor> color = std::nullopt;
        int left = 0, top = 0, right = 0, bottom = 6;
    };
    explicit PalvoTextButton(const Options& options, QWidget* parent = nullptr);
    QPushButton* button() const { return button_; }
    QColor textColor() const { return color_; }

private:
    QPushButton* button_;
    QColor color_;
};

}  // namespace palvo
