#pragma once

#include <QObject>
#include <QPointer>
#include <QSize>
#include <functional>

class QWidget;

namespace palvo {

// Calls `onSize` with the size of the window that holds `widget` when the widget is shown and
// whenever that window is resized, for as long as the widget lives. Sizes that depend on the window
// (text sizes at 850 high or 400 wide, panels as high as the window) follow it this way.
class WindowSizeWatcher : public QObject {
    Q_OBJECT
public:
    WindowSizeWatcher(QWidget* widget, std::function<void(QSize)> onSize);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void attach();

    QWidget* widget_;
    QPointer<QWidget> window_;
    std::function<void(QSize)> onSize_;
};

}  // namespace palvo
