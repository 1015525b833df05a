#pragma once

#include "platform/clock/timer.h"
#include "platform/firestore/firestore.h"

#include <functional>
#include <optional>

// The realtime snapshots of a query combined with a 10-second tick: once both have delivered at
// least once, every snapshot and every tick hands the latest snapshot to `onEvent`. The tick lets
// time-based rules move on without a database read. Stops when cancelled or destroyed.
class CheckInFeed {
public:
    using EventHandler = std::function<void(const palvo::QuerySnapshot&)>;
    using ErrorHandler = std::function<void(const palvo::FirestoreError&)>;

    static constexpr std::chrono::milliseconds kTick{10000};

    CheckInFeed(const palvo::Query& query, EventHandler onEvent, ErrorHandler onError);
    CheckInFeed(const CheckInFeed&) = delete;
    CheckInFeed& operator=(const CheckInFeed&) = delete;
    ~CheckInFeed();

    void cancel();
    bool isActive() const { return registration_.isActive(); }

private:
    void emitLatest();

    EventHandler onEvent_;
    palvo::ListenerRegistration registration_;
    palvo::Timer tick_;
    std::optional<palvo::QuerySnapshot> latest_;
    bool ticked_ = false;
};
