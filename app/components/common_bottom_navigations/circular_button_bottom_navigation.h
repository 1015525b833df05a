#pragma once

#include <QWidget>
#include <functional>

namespace palvo {

class PalvoCircularButton;

// A bar of the given height whose bottom-right corner holds one untinted circular button.
class CircularButtonBottomNavigation : public QWidget {
    Q_OBJECT
public:
    struct Options {
        QString iconAssetPath = {};
        bool mini = false;
        int height = 150;
        std::function<void()> onPressed = nullptr;
    };
    explicit CircularButtonBottomNavigation(const Options& options, QWidget* parent = nullptr);
    PalvoCircularButton* button() const { return button_; }

private:
    PalvoCircularButton* button_;
};

}  // namespace palvo
