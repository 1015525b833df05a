/*
 * Holds the clock state shared by the whole process and picks the manual timer that fires next.
 * Timers add and remove themselves as they are built and destroyed, which keeps the raw pointers
 * valid.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/clock/clock.h"
#include "platform/clock/timer.h"

namespace palvo {

// The clock module's process-wide state and the driver of manual timers.
struct TimerDriver {
    std::shared_ptr<Clock> custom;
    bool manual = false;
    std::int64_t manualMs = 0;
    std::uint64_t nextOrder = 0;
    std::vector<Timer*> timers;  // every live Timer

    static TimerDriver& get();
    void advanceTo(std::int64_t target);
    void rearmAll() {
        for (auto* t : timers)
            if (t->active_) t->arm();
    }
    Timer* nextDue(std::int64_t until) const {
        Timer* best = nullptr;
        for (auto* t : timers) {
            // A timer due exactly at `until` still fires; among equal due moments the one armed
            // first wins.
            if (!t->active_ || t->dueMs_ > until) continue;
            if (!best || t->dueMs_ < best->dueMs_ || (t->dueMs_ == best->dueMs_ && t->order_ < best->order_)) best = t;
        }
        return best;
    }
};

}  // namespace palvo
