#pragma once

#include <QDateTime>
#include <cstdint>
#include <memory>

#include "platform/value/value.h"

namespace palvo {

// Where "now" comes from. Every "now" in the console is read through palvo::clock::now().
class Clock {
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const = 0;  // local time, millisecond precision
};

namespace clock {

// The current local date and time, with milliseconds.
QDateTime now();
// The current moment as the document database keeps it (seconds + nanoseconds).
Timestamp nowTimestamp();

// Manual time for tests: the clock stands at `at` until advance() moves it. Timers (timer.h) that
// are running, or started later, switch to manual time and fire only through advance().
void setFixed(const QDateTime& at);
// Moves manual time forward by `ms`, firing every timer that falls due on the way, in time order,
// with now() reading each timer's due moment while it fires. Without a fixed clock: does nothing.
void advance(std::int64_t ms);
// Back to the system clock; running timers go back to real time.
void reset();
bool isManual();

// Replaces the clock with any implementation (null: the system clock). Timers keep real time.
void setClock(std::shared_ptr<Clock> clock);

}  // namespace clock
}  // namespace palvo
