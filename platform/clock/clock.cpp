/*
 * Answers "now" from one of three sources and steps manual time forward. A fixed time wins over a
 * custom clock, and a custom clock over the system's. Entering or leaving manual mode re-arms the
 * running timers, because their due moments count only while time is manual.
 */
#include "platform/clock/clock.h"

#include <algorithm>

#include "platform/clock/clock_p.h"
#include "platform/clock/timer.h"

namespace palvo {

TimerDriver& TimerDriver::get() {
    static TimerDriver driver;
    return driver;
}

void TimerDriver::advanceTo(std::int64_t target) {
    while (Timer* t = nextDue(target)) {
        // Time never runs backwards: a tick may have moved the clock past the due moment of the
        // next timer.
        manualMs = std::max(manualMs, t->dueMs_);
        t->fire();  // may stop, restart or destroy timers, or move the clock
        if (!manual) return;
    }
    manualMs = std::max(manualMs, target);
}

namespace clock {

QDateTime now() {
    auto& d = TimerDriver::get();
    if (d.manual) return QDateTime::fromMSecsSinceEpoch(d.manualMs);
    if (d.custom) return d.custom->now();
    return QDateTime::currentDateTime();
}

Timestamp nowTimestamp() {
    const auto ms = now().toMSecsSinceEpoch();
    auto seconds = ms / 1000;
    auto millis = ms % 1000;
    // Division truncates towards zero, so -1 ms gives 0 s and -1 ms; this makes it -1 s and 999
    // ms.
    if (millis < 0) {
        millis += 1000;
        seconds -= 1;
    }
    return Timestamp{seconds, static_cast<std::int32_t>(millis * 1'000'000)};
}

void setFixed(const QDateTime& at) {
    auto& d = TimerDriver::get();
    d.manual = true;
    d.manualMs = at.toMSecsSinceEpoch();
    d.rearmAll();
}

void advance(std::int64_t ms) {
    auto& d = TimerDriver::get();
    if (!d.manual || ms < 0) return;
    d.advanceTo(d.manualMs + ms);
}

void reset() {
    auto& d = TimerDriver::get();
    d.custom.reset();
    if (!d.manual) return;
    d.manual = false;
    d.rearmAll();
}

bool isManual() { return TimerDriver::get().manual; }

void setClock(std::shared_ptr<Clock> clock) { TimerDriver::get().custom = std::move(clock); }

}  // namespace clock

}  // namespace palvo
