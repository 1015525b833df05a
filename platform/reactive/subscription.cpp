/*
 * Holds one cancel callback and runs it at most once, because the member is emptied before the
 * callback is called or handed over.
 */
#include "platform/reactive/subscription.h"

#include <utility>

namespace palvo {

Subscription::Subscription(std::function<void()> cancel) : cancel_(std::move(cancel)) {}

Subscription::Subscription(Subscription&& other) noexcept : cancel_(std::exchange(other.cancel_, {})) {}

Subscription& Subscription::operator=(Subscription&& other) noexcept {
    if (this != &other) {
        // The listener held so far ends before the other one is taken over.
        cancel();
        cancel_ = std::exchange(other.cancel_, {});
    }
    return *this;
}

Subscription::~Subscription() { cancel(); }

void Subscription::cancel() {
    if (auto c = std::exchange(cancel_, {})) c();
}

}  // namespace palvo
