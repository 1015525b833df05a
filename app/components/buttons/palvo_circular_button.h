#pragma once

#include <QWidget>
#include <functional>

class QPushButton;

namespace palvo {

// A round floating button (0xFF3B3B41, standard shadow) with an SVG, 25 from its place's right and
// bottom edges; the SVG is tinted white when `tinted` is set.
class PalvoCircularButton : public QWidget {
    Q_OBJECT
public:
    struct Options {
        std::function<void()> onPressed = nullptr;
        QString svgAssetPath = {};
        bool tinted = false;
        bool mini = false;
    };
    explicit PalvoCircularButton(const Options& options, QWidget* parent = nullptr);
    QPushButton* button() const { return button_; }

private:
    QPushButton* button_;
};

}  // namespace palvo
