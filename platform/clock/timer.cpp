/*
 * Runs a timer on a QTimer or on a stored due moment, whichever mode the shared driver is in when
 * it is armed. Both ways meet in fire(), which emits the tick.
 */
#include "platform/clock/timer.h"

#include <algorithm>

#include "platform/clock/clock_p.h"

namespace palvo {


Timer::Timer(std::chrono::milliseconds interval, QObject* parent) : QObject(parent), interval_(interval) {
    real_.setTimerType(Qt::PreciseTimer);
    connect(&real_, &QTimer::timeout, this, &Timer::fire);
    TimerDriver::get().timers.push_back(this);
}

Timer::~Timer() { std::erase(TimerDriver::get().timers, this); }

void Timer::start() {
    active_ = true;
    arm();
}

void Timer::stop() {
    active_ = false;
    real_.stop();
}

void Timer::arm() {
    auto& d = TimerDriver::get();
    if (d.manual) {
        real_.stop();
        dueMs_ = d.manualMs + interval_.count();
        order_ = d.nextOrder++;
    } else {
        real_.setSingleShot(singleShot_);
        real_.start(interval_);
    }
}

void Timer::fire() {
    if (!active_) return;
    // The state is settled before tick() goes out, since a slot may restart or destroy this timer.
    if (singleShot_) {
        stop();
    } else if (TimerDriver::get().manual) {
        // At least 1 ms: with an interval of 0 the timer would stay due and advanceTo() would
        // never end.
        dueMs_ += std::max<std::int64_t>(1, interval_.count());
        order_ = TimerDriver::get().nextOrder++;
    }
    emit tick();
}

void Timer::singleShot(std::chrono::milliseconds delay, QObject* context, std::function<void()> action) {
    auto* timer = new Timer(delay, context);
    timer->setSingleShot(true);
    connect(timer, &Timer::tick, timer, [timer, action = std::move(action)] {
        timer->deleteLater();
        action();
    });
    timer->start();
}

}  // namespace palvo
