#pragma once

#include <QWidget>

namespace palvo {
class Navigator;
class Overlay;
}  // namespace palvo


// The root view: the navigator with the six routes, the overlay layer for dialogs, menus and toasts
// above every page, the dark theme whatever the system asks for, and the locale of the system.
class MyApp : public QWidget {
    Q_OBJECT
public:
    explicit MyApp(QWidget* parent = nullptr);
    ~MyApp() override;

    palvo::Navigator& navigator() const { return *navigator_; }
    palvo::Overlay& overlay() const { return *overlay_; }

private:
    palvo::Navigator* navigator_;
    palvo::Overlay* overlay_;
};
