#pragma once

#include <chrono>
#include <coroutine>
#include <functional>

#include "platform/clock/timer.h"

namespace palvo {

// The wait for the answer to one call of a service that may never answer. It ends when answer() is
// called or when `bound` has passed, whichever comes first; at the bound it runs `giveUp` (to cancel
// the call) and ends the wait itself, since a library that promises a callback after a cancellation
// may still never call back. An answer after the end is ignored. The waiter resumes from the event
// loop, never inside the caller of answer().
class AnswerWait {
public:
    AnswerWait(std::chrono::milliseconds bound, std::function<void()> giveUp);
    AnswerWait(const AnswerWait&) = delete;
    AnswerWait& operator=(const AnswerWait&) = delete;

    void answer();
    bool isAnswered() const { return answered_; }
    bool hasTimedOut() const { return timedOut_; }

    struct Awaiter {
        AnswerWait* wait;
        bool await_ready() const noexcept { return wait->ended_; }
        void await_suspend(std::coroutine_handle<> handle) noexcept { wait->waiter_ = handle; }
        void await_resume() const noexcept {}
    };
    // Borrowed by the awaiting coroutine: the wait must outlive its co_await.
    Awaiter operator co_await() { return {this}; }

private:
    void end();

    Timer bound_;
    std::function<void()> giveUp_;
    std::coroutine_handle<> waiter_;
    bool answered_ = false;
    bool timedOut_ = false;
    bool ended_ = false;
};

}  // namespace palvo
