#include "platform/reactive/binding.h"

#include <QMetaObject>

#include "platform/reactive/observable.h"

namespace palvo {

Binding::Binding(QObject* owner, std::function<void()> redraw) : QObject(owner), redraw_(std::move(redraw)) {
    redrawNow();
}

Binding::~Binding() = default;

void Binding::redrawNow() {
    if (running_) {  // the redraw changed something it reads: draw again afterwards
        schedule();
        return;
    }
    queued_ = false;
    running_ = true;
    std::vector<Subscription> next;
    {
        ReadTracker tracker;
        try {
            redraw_();
        } catch (...) {
            running_ = false;
            throw;
        }
        next = tracker.listenToReads([this] { schedule(); });
    }
    subscriptions_ = std::move(next);  // the old subscriptions end here
    running_ = false;
    ++redraws_;
}

void Binding::schedule() {
    if (queued_) return;
    queued_ = true;
    // Delivered to this object: a binding deleted with its widget receives nothing.
    QMetaObject::invokeMethod(this, [this] { if (queued_) redrawNow(); }, Qt::QueuedConnection);
}

Binding* bind(QObject* owner, std::function<void()> redraw) { return new Binding(owner, std::move(redraw)); }

}  // namespace palvo
