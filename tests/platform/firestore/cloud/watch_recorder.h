/*
 * Folds the events of one watch into a map from path to that document's n, and notes when outages
 * began and ended. The handler writes under a mutex, and the getters return copies taken under the
 * same mutex, so a test can poll from its own thread while events arrive on another. To time a
 * single outage, a test calls clearMarks before causing it, then polls heardOutage and cameBack.
 */
#pragma once

#include "platform/firestore/backend.h"

#include <chrono>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

namespace palvo::test {

// What a watch shows, built from its events as a listener builds it (each document's "n"), and when it
// last heard an outage or came back from one.
class WatchRecorder {
public:
    using Clock = std::chrono::steady_clock;

    // The handler keeps a plain this, so the recorder must outlive the watch it is given to.
    WatchHandler handler() {
        return [this](WatchEvent e) {
            std::lock_guard lock(mutex_);
            ++events_;
            if (e.error) {
                if (e.error->code() != FirestoreError::Code::Unavailable) ended_ = true;
                // Repeated errors within one outage keep the first time and add one entry to
                // outages_.
                if (!unavailable_) {
                    heardOutage_ = Clock::now();
                    outages_.push_back(*heardOutage_);
                }
                unavailable_ = true;
                return;
            }
            // The first event without an error ends the outage, even if it carries no documents.
            if (unavailable_) cameBack_ = Clock::now();
            unavailable_ = false;
            if (e.reset) shown_.clear();
            // Each watched document must hold an n.
            for (const auto& d : e.documents) shown_[d.path] = d.data.find("n")->toInt();
            for (const auto& p : e.removed) shown_.erase(p);
        };
    }
    // Leaves unavailable_ alone: called during an outage, it gives no new heardOutage until the
    // watch has recovered and failed again.
    void clearMarks() {
        std::lock_guard lock(mutex_);
        heardOutage_.reset();
        cameBack_.reset();
    }
    std::optional<Clock::time_point> heardOutage() {
        std::lock_guard lock(mutex_);
        return heardOutage_;
    }
    std::optional<Clock::time_point> cameBack() {
        std::lock_guard lock(mutex_);
        return cameBack_;
    }
    bool unavailable() {
        std::lock_guard lock(mutex_);
        return unavailable_;
    }
    bool ended() {
        std::lock_guard lock(mutex_);
        return ended_;
    }
    int events() {
        std::lock_guard lock(mutex_);
        return events_;
    }
    // Every time it heard an outage, from its start.
    std::vector<Clock::time_point> outages() {
        std::lock_guard lock(mutex_);
        return outages_;
    }
    std::map<QString, std::int64_t> shown() {
        std::lock_guard lock(mutex_);
        return shown_;
    }

private:
    std::mutex mutex_;
    std::map<QString, std::int64_t> shown_;
    bool unavailable_ = false, ended_ = false;
    int events_ = 0;
    std::optional<Clock::time_point> heardOutage_, cameBack_;
    std::vector<Clock::time_point> outages_;
};

}  // namespace palvo::test
