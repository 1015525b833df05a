/*
 * Runs a queue of notices over the bound window's overlay. show() queues a notice and starts it if
 * none is on screen; showNext() displays the front one and sets two timers, one to fade it out and
 * one to close it and call showNext() again. dropAll() empties the queue and moves generation_ on,
 * which disarms closing timers still pending.
 */
#include "app/components/snack_bar/toast_service.h"

#include <QGraphicsOpacityEffect>
#include <QPropertyAnimation>
#include <QWidget>

#include "app/components/dialogs/overlay_for.h"
#include "platform/clock/timer.h"

namespace palvo {

namespace {
// The widget owns the effect and the effect owns the animation, so they die together. A second
// fade replaces the first effect, as a widget holds one at a time.
void fade(QWidget* widget, qreal from, qreal to) {
    auto* effect = new QGraphicsOpacityEffect(widget);
    effect->setOpacity(from);
    widget->setGraphicsEffect(effect);
    auto* animation = new QPropertyAnimation(effect, "opacity", effect);
    animation->setDuration(ToastService::kFadeMs);
    animation->setStartValue(from);
    animation->setEndValue(to);
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}
}  // namespace

void ToastService::bind(QWidget* context) {
    Overlay* overlay = overlayFor(context);
    // Notices of a window that went away never block the new window's queue.
    if (overlay != overlay_) dropAll();
    overlay_ = overlay;
}

bool ToastService::show(QWidget* notice) {
    if (!overlay_ || !overlay_->host()) {
        // The notice belongs to the service from the call on, so a refused one is deleted here.
        delete notice;
        dropAll();
        return false;
    }
    waiting_.emplace_back(notice);
    if (!busy_) showNext();
    return true;
}

void ToastService::showNext() {
    while (!waiting_.empty() && waiting_.front().isNull()) waiting_.pop_front();
    if (waiting_.empty()) {
        busy_ = false;
        return;
    }
    if (!overlay_ || !overlay_->host()) {
        dropAll();
        return;
    }
    busy_ = true;
    QWidget* notice = waiting_.front();
    waiting_.pop_front();
    shown_ = overlay_->showToast(notice);
    fade(notice, 0, 1);
    QPointer<QWidget> guard = notice;
    // Both timers count from now: the fade-out starts at 2500 ms, fade-in included, and the
    // closing follows at 2850 ms.
    Timer::singleShot(std::chrono::milliseconds(kShownMs), this, [guard] {
        if (guard) fade(guard, 1, 0);
    });
    // A notice dropped meanwhile (its window went away) must not end the one shown after it.
    Timer::singleShot(std::chrono::milliseconds(kShownMs + kFadeMs), this, [this, shownAs = ++generation_] {
        if (shownAs != generation_) return;
        shown_.close();
        shown_ = {};
        showNext();
    });
}

void ToastService::dropAll() {
    ++generation_;
    for (auto& notice : waiting_) delete notice.data();
    waiting_.clear();
    shown_.close();
    shown_ = {};
    busy_ = false;
}

}  // namespace palvo
