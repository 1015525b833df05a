#pragma once

#include <functional>
#include <type_traits>
#include <utility>

#include "platform/reactive/observable.h"

namespace palvo {

// An observable value. set() notifies only when the new value differs (operator==); refresh() and
// update() notify always. Reading value() inside a binding's redraw makes the binding observe it.
// Not copyable or movable: listeners and bindings hold on to its identity.
template <class T>
class Rx {
public:
    Rx() = default;
    explicit Rx(T initial) : value_(std::move(initial)) {}

    const T& value() const {
        observable_.reportRead();
        return value_;
    }
    const T& operator()() const { return value(); }

    void set(T next) {
        if (next == value_) return;
        value_ = std::move(next);
        observable_.notify();
    }
    // Changes the value in place and notifies, whatever changed.
    void update(const std::function<void(T&)>& change) {
        change(value_);
        observable_.notify();
    }
    void refresh() { observable_.notify(); }

    // The listener receives the value after each notification.
    Subscription subscribe(std::function<void(const T&)> listener) const {
        return observable_.listen([this, listener = std::move(listener)] { listener(value_); });
    }
    const Observable& observable() const { return observable_; }

private:
    T value_{};
    Observable observable_;
};

// A worker: runs `callback` with the new value on every notification of `rx` (not at once).
// The work ends when the returned handle is cancelled or destroyed.
template <class T>
[[nodiscard]] Subscription ever(const Rx<T>& rx, std::type_identity_t<std::function<void(const T&)>> callback) {
    return rx.subscribe(std::move(callback));
}

}  // namespace palvo
