#pragma once

// The watches of a back end that serves them from its own change notices (the embedded store). Each
// watch keeps what it needs to bring its target up to date from the changed documents alone: the paths
// in its result, and for a limited query the result in query order, so that a change costs time in
// proportion to the changed documents, not to the result.

#include "platform/firestore/backend.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <utility>
#include <vector>

namespace palvo::firestore {

// What one commit (or another process's writes) changed. `seq` counts changes in the order they were
// made; `everything`: the back end cannot tell which documents changed.
struct StoreChange {
    std::uint64_t seq = 0;
    bool everything = false;
    std::vector<std::pair<QString, std::optional<StoredDocument>>> documents;  // path, state now (nullopt: absent)
};

// A target as read at one moment, with the last change that reading includes.
struct TargetReading {
    std::vector<StoredDocument> documents;  // in query order
    std::uint64_t seq = 0;
};

class WatchSet {
public:
    // Reads a target; throws FirestoreError.
    using Reader = std::function<TargetReading(const WatchTarget&)>;
    explicit WatchSet(Reader read) : read_(std::move(read)) {}

    // Any thread. A new watch is read by the next serve().
    std::uint64_t add(const WatchTarget& target, WatchHandler handler);
    // Any thread; no event of the watch starts after it returns.
    void remove(std::uint64_t id);
    bool empty() const;

    // One thread at a time: applies the changes in order, then reads the targets not read yet. Returns
    // whether a target could not be read for now (Unavailable): a later serve() tries again.
    bool serve(const std::vector<StoreChange>& changes);

private:
    struct Ranked {
        const QuerySpec* spec;
        bool operator()(const StoredDocument& a, const StoredDocument& b) const;
    };
    struct Watch {
        std::uint64_t id = 0;
        WatchTarget target;
        WatchHandler handler;
        std::recursive_mutex calling;  // held while the handler runs; remove() waits for it
        bool cancelled = false;
        // Used on the serving thread only.
        bool loaded = false;
        std::uint64_t seen = 0;  // the last change the result includes
        QSet<QString> members;   // the paths in the result
        // A limited query's result in query order, so that the document at the limit is known.
        std::set<StoredDocument, Ranked> ranked{Ranked{nullptr}};
        QHash<QString, std::set<StoredDocument, Ranked>::iterator> rankedAt;
    };

    std::vector<std::shared_ptr<Watch>> current() const;
    // Reads the whole target and sends it as a reset; false when it cannot be read now.
    bool load(Watch& w);
    // The event a change makes for a query; nullopt when the query must be read again.
    std::optional<WatchEvent> queryEvent(Watch& w, const StoreChange& change);
    void send(Watch& w, WatchEvent event);
    void end(Watch& w);

    Reader read_;
    mutable std::mutex mutex_;  // guards watches_ and nextId_
    std::map<std::uint64_t, std::shared_ptr<Watch>> watches_;
    std::uint64_t nextId_ = 0;
};

}  // namespace palvo::firestore
