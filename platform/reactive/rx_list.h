/*
 * Pairs a vector with an Observable. Reads go through value(), which reports them to the active
 * ReadTracker, while mutators change the vector first and notify afterwards, so listeners see the
 * finished content. Tracking covers the whole list, not single items.
 */
#pragma once

#include <cstddef>
#include <functional>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/reactive/observable.h"

namespace palvo {

// An observable list. Every mutating call notifies, except removeWhere() when nothing matched.
template <class T>
class RxList {
public:
    RxList() = default;
    explicit RxList(std::vector<T> initial) : items_(std::move(initial)) {}

    const std::vector<T>& value() const {
        observable_.reportRead();
        return items_;
    }
    const std::vector<T>& operator()() const { return value(); }
    // This and the two accessors below count as reads too: a redraw that only calls at(0) runs
    // again after an append. An index past the end makes at() throw std::out_of_range.
    std::size_t size() const { return value().size(); }
    bool empty() const { return value().empty(); }
    const T& at(std::size_t i) const { return value().at(i); }

    void assign(std::vector<T> items) {
        items_ = std::move(items);
        observable_.notify();
    }
    void append(T item) {
        items_.push_back(std::move(item));
        observable_.notify();
    }
    // Removes the matching items; returns how many went.
    std::size_t removeWhere(const std::function<bool(const T&)>& match) {
        // With 1, 2, 3, 4 and a match on even numbers, 2 and 4 go in one pass, listeners run once
        // and the result is 2.
        const auto removed = std::erase_if(items_, match);
        if (removed > 0) observable_.notify();
        return removed;
    }
    void clear() {
        items_.clear();
        observable_.notify();
    }
    // Groups several edits into one notification; if the change throws, listeners are not told.
    void update(const std::function<void(std::vector<T>&)>& change) {
        change(items_);
        observable_.notify();
    }
    void refresh() { observable_.notify(); }

    Subscription subscribe(std::function<void(const std::vector<T>&)> listener) const {
        // Capturing this works because the Observable member makes the list neither copyable nor
        // movable. Reading items_ directly avoids reporting a read.
        return observable_.listen([this, listener = std::move(listener)] { listener(items_); });
    }
    const Observable& observable() const { return observable_; }

private:
    std::vector<T> items_;
    Observable observable_;
};

// type_identity_t keeps the callback out of template deduction, so a plain lambda converts to the
// std::function.
template <class T>
[[nodiscard]] Subscription ever(const RxList<T>& list, std::type_identity_t<std::function<void(const std::vector<T>&)>> callback) {
    return list.subscribe(std::move(callback));
}

}  // namespace palvo
