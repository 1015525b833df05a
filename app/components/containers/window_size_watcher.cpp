/*
 * Filters the events of a widget and of its window, and moves the window's filter when a show or a
 * new parent puts the widget into another window.
 */
#include "app/components/containers/window_size_watcher.h"

#include <QEvent>
#include <QWidget>

namespace palvo {

WindowSizeWatcher::WindowSizeWatcher(QWidget* widget, std::function<void(QSize)> onSize)
    : QObject(widget), widget_(widget), onSize_(std::move(onSize)) {
    widget_->installEventFilter(this);
    attach();
}

void WindowSizeWatcher::attach() {
    QWidget* window = widget_->window();
    if (window != window_) {
        // A widget that is its own window has only the filter set in the constructor; removing
        // that one would also end the watch for Show and ParentChange.
        if (window_ && window_ != widget_) window_->removeEventFilter(this);
        window_ = window;
        if (window_ != widget_) window_->installEventFilter(this);
    }
    onSize_(window_->size());
}

bool WindowSizeWatcher::eventFilter(QObject* watched, QEvent* event) {
    if (watched == widget_ && (event->type() == QEvent::Show || event->type() == QEvent::ParentChange)) attach();
    else if (watched == window_ && event->type() == QEvent::Resize) onSize_(window_->size());
    return false;
}

}  // namespace palvo
