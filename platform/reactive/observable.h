#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/reactive/subscription.h"

namespace palvo {

// The non-template core of every observable (Rx, RxList): a list of listeners and read tracking.
// Listeners run synchronously, in subscription order, on the caller's thread (the UI thread).
// A listener may cancel itself or others, or destroy the observable, while being notified.
class Observable {
public:
    Observable();
    Observable(const Observable&) = delete;
    Observable& operator=(const Observable&) = delete;
    ~Observable();

    Subscription listen(std::function<void()> listener) const;
    // Calls every listener registered before the call that is still registered when its turn comes.
    void notify() const;
    // Tells the innermost active ReadTracker (see binding.h) that this observable was read.
    void reportRead() const;
    std::size_t listenerCount() const;

private:
    struct State;
    std::shared_ptr<State> state_;
};

// Records which observables are read while it is the innermost tracker on the stack.
class ReadTracker {
public:
    ReadTracker();
    ReadTracker(const ReadTracker&) = delete;
    ReadTracker& operator=(const ReadTracker&) = delete;
    ~ReadTracker();

    // Subscribes `listener` to every observable read so far (each once).
    std::vector<Subscription> listenToReads(const std::function<void()>& listener) const;
    std::size_t readCount() const { return reads_.size(); }

private:
    friend class Observable;
    std::vector<const Observable*> reads_;
    ReadTracker* outer_;
};

}  // namespace palvo
