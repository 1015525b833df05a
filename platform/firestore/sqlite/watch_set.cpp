/*
 * Keeps query and document watches up to date by applying each store change to the result a watch
 * already holds, reading the target again only when that is not enough. serve() passes changes to
 * the loaded watches, queryEvent() turns one into a difference, and load() replaces the whole
 * result and sends it as a reset. mutex_ guards the list of watches and is released before
 * handlers run; each watch's own lock covers its handler and its cancelled flag.
 */
#include "platform/firestore/sqlite/watch_set.h"

#include <QtDebug>

namespace palvo::firestore {

bool WatchSet::Ranked::operator()(const StoredDocument& a, const StoredDocument& b) const {
    return compareInQuery(a.path, a.data, b.path, b.data, *spec) < 0;
}

std::uint64_t WatchSet::add(const WatchTarget& target, WatchHandler handler) {
    auto w = std::make_shared<Watch>();
    w->target = target;
    w->handler = std::move(handler);
    // The comparator points into the watch's own target, which stays put because the Watch lives
    // on the heap behind a shared_ptr.
    if (w->target.query) w->ranked = std::set<StoredDocument, Ranked>(Ranked{&*w->target.query});
    std::lock_guard lock(mutex_);
    w->id = ++nextId_;
    watches_[w->id] = w;
    return w->id;
}

void WatchSet::remove(std::uint64_t id) {
    std::shared_ptr<Watch> w;
    {
        std::lock_guard lock(mutex_);
        auto it = watches_.find(id);
        if (it == watches_.end()) return;
        w = it->second;
        watches_.erase(it);
    }
    // Taken after mutex_ is released, so a running handler can still call add() while this waits
    // for it. The lock is recursive, so a handler may remove its own watch.
    std::lock_guard calling(w->calling);
    w->cancelled = true;
}

bool WatchSet::empty() const {
    std::lock_guard lock(mutex_);
    return watches_.empty();
}

// Copies the pointers so that callers iterate without mutex_, and a watch removed meanwhile stays
// alive until they finish.
std::vector<std::shared_ptr<WatchSet::Watch>> WatchSet::current() const {
    std::vector<std::shared_ptr<Watch>> out;
    std::lock_guard lock(mutex_);
    out.reserve(watches_.size());
    for (const auto& [id, w] : watches_) out.push_back(w);
    return out;
}

void WatchSet::send(Watch& w, WatchEvent event) {
    std::lock_guard calling(w.calling);
    if (w.cancelled) return;
    try {
        w.handler(std::move(event));
    } catch (const std::exception& e) {
        qWarning("firestore: a watch handler threw: %s", e.what());
    }
}

void WatchSet::end(Watch& w) {
    {
        std::lock_guard lock(mutex_);
        watches_.erase(w.id);
    }
    std::lock_guard calling(w.calling);
    w.cancelled = true;
}

bool WatchSet::load(Watch& w) {
    w.loaded = false;
    TargetReading reading;
    try {
        reading = read_(w.target);
    } catch (const FirestoreError& e) {
        WatchEvent failed;
        failed.error = e;
        send(w, std::move(failed));
        // The error event goes out before end(), since send() drops events of a cancelled watch.
        // Only Unavailable keeps the watch for a retry.
        if (e.code() != FirestoreError::Code::Unavailable) end(w);
        return e.code() != FirestoreError::Code::Unavailable;
    }
    w.loaded = true;
    w.seen = reading.seq;
    w.members.clear();
    w.ranked.clear();
    w.rankedAt.clear();
    for (const auto& d : reading.documents) w.members.insert(d.path);
    if (w.target.query && w.target.query->limit)
        for (const auto& d : reading.documents) w.rankedAt.insert(d.path, w.ranked.insert(d).first);
    WatchEvent event;
    event.reset = true;
    event.documents = std::move(reading.documents);
    send(w, std::move(event));
    return true;
}

std::optional<WatchEvent> WatchSet::queryEvent(Watch& w, const StoreChange& change) {
    const QuerySpec& spec = *w.target.query;
    const std::optional<int> limit = spec.limit;
    // Each path the change touched, whether it was in the result before, and its state now.
    std::vector<std::pair<const std::pair<QString, std::optional<StoredDocument>>*, bool>> touched;
    QSet<QString> evicted;
    for (const auto& entry : change.documents) {
        const auto& [path, doc] = entry;
        if (collectionPathOf(path) != spec.collectionPath) continue;
        const bool was = w.members.contains(path);
        const bool matches = doc && matchesQuery(doc->data, spec);
        if (!was && !matches) continue;
        if (!limit) {
            if (matches) w.members.insert(path);
            else w.members.remove(path);
            touched.emplace_back(&entry, was);
            continue;
        }
        // A full result may have matching documents beyond its last one that were never read.
        const bool full = w.members.size() >= *limit;
        if (was) {
            w.ranked.erase(w.rankedAt.take(path));
            w.members.remove(path);
            // With limit 3 and A, B, C held, losing B makes room for a fourth document that was
            // never read, so only a new reading can fill it.
            if (full && !matches) return std::nullopt;
        }
        if (matches) {
            // A newcomer that does not sort before the last held document stays outside a full
            // result; with limit 0 nothing is held and it is skipped.
            if (full && !was && (w.ranked.empty() || !Ranked{&spec}(*doc, *w.ranked.rbegin()))) continue;
            const auto at = w.ranked.insert(*doc).first;
            if (full && was && std::next(at) == w.ranked.end()) return std::nullopt;  // it may sort behind unread ones
            w.rankedAt.insert(path, at);
            w.members.insert(path);
            evicted.remove(path);
            // With limit 3 and sort keys 10, 20, 30, inserting 15 pushes out 30: the event carries
            // 15 as a document and 30 as removed.
            if (int(w.members.size()) > *limit) {
                const auto last = std::prev(w.ranked.end());
                evicted.insert(last->path);
                w.members.remove(last->path);
                w.rankedAt.remove(last->path);
                w.ranked.erase(last);
            }
        }
        touched.emplace_back(&entry, was);
    }
    WatchEvent event;
    QSet<QString> done;
    // Membership is looked up only after the entries are applied, because a later entry can push
    // out a document that an earlier one added.
    for (const auto& [entry, was] : touched) {
        const QString& path = entry->first;
        if (done.contains(path)) continue;
        done.insert(path);
        if (w.members.contains(path)) event.documents.push_back(*entry->second);
        else if (was) event.removed << path;
    }
    // A document pushed out by the limit that the change did not name.
    for (const auto& path : std::as_const(evicted))
        if (!done.contains(path)) event.removed << path;
    return event;
}

bool WatchSet::serve(const std::vector<StoreChange>& changes) {
    bool retry = false;
    for (const auto& change : changes) {
        for (const auto& watch : current()) {
            Watch& w = *watch;
            // A reading with seq 7 already includes changes up to 7, so those are skipped and 8 is
            // applied next. Unloaded watches wait for the loop at the end.
            if (!w.loaded || change.seq <= w.seen) continue;
            w.seen = change.seq;
            if (change.everything) {
                retry |= !load(w);
                continue;
            }
            if (!w.target.query) {
                for (const auto& [path, doc] : change.documents) {
                    if (path != w.target.documentPath) continue;
                    WatchEvent event;
                    if (doc) event.documents.push_back(*doc);
                    else event.removed << path;
                    send(w, std::move(event));
                }
                continue;
            }
            auto event = queryEvent(w, change);
            if (!event) retry |= !load(w);
            else if (!event->documents.empty() || !event->removed.isEmpty()) send(w, std::move(*event));
        }
    }
    // Reads new watches and those whose reading failed above; one that ended is no longer in
    // current().
    for (const auto& watch : current())
        if (!watch->loaded) retry |= !load(*watch);
    return retry;
}

}  // namespace palvo::firestore
