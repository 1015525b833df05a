/*
 * Keeps listeners in a shared State under increasing ids, so the map's order is the order of
 * subscription. Each Subscription erases its own id, and notify() walks the ids. Separately, a
 * thread-local pointer names the innermost ReadTracker, which gathers the observables that report
 * a read so that listenToReads() can subscribe to them.
 */
#include "platform/reactive/observable.h"

#include <algorithm>
#include <map>
#include <vector>

namespace palvo {

struct Observable::State {
    std::uint64_t nextId = 0;
    std::map<std::uint64_t, std::function<void()>> listeners;
    bool alive = true;
};

namespace {
thread_local ReadTracker* currentTracker = nullptr;
}

Observable::Observable() : state_(std::make_shared<State>()) {}
Observable::~Observable() {
    // A notify() still on the stack holds its own reference to the State; this flag makes it stop.
    state_->alive = false;
    state_->listeners.clear();
}

Subscription Observable::listen(std::function<void()> listener) const {
    const auto id = state_->nextId++;
    state_->listeners.emplace(id, std::move(listener));
    // The weak pointer lets the handle outlive the observable, since cancelling then finds nothing
    // to lock.
    return Subscription([weak = std::weak_ptr<State>(state_), id] {
        if (auto state = weak.lock()) state->listeners.erase(id);
    });
}

void Observable::notify() const {
    auto keep = state_;  // a listener may destroy this observable
    std::vector<std::uint64_t> ids;
    ids.reserve(keep->listeners.size());
    // The ids are fixed before anything runs. With listeners 0 and 1, if 0 cancels 1 and adds 2,
    // neither 1 nor 2 runs in this round.
    for (const auto& [id, _] : keep->listeners) ids.push_back(id);
    for (auto id : ids) {
        if (!keep->alive) return;
        auto it = keep->listeners.find(id);
        if (it == keep->listeners.end()) continue;
        auto listener = it->second;  // a copy: the listener may cancel itself
        listener();
    }
}

void Observable::reportRead() const {
    if (!currentTracker) return;
    auto& reads = currentTracker->reads_;
    if (std::find(reads.begin(), reads.end(), this) == reads.end()) reads.push_back(this);
}

std::size_t Observable::listenerCount() const { return state_->listeners.size(); }

// Trackers nest like a stack, so they must be destroyed in reverse order of creation.
ReadTracker::ReadTracker() : outer_(currentTracker) { currentTracker = this; }
ReadTracker::~ReadTracker() { currentTracker = outer_; }

std::vector<Subscription> ReadTracker::listenToReads(const std::function<void()>& listener) const {
    std::vector<Subscription> subscriptions;
    subscriptions.reserve(reads_.size());
    for (const auto* observable : reads_) subscriptions.push_back(observable->listen(listener));
    return subscriptions;
}

}  // namespace palvo
