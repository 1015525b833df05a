/*
 * Stands in for a store with no connection: reads and commits throw an Unavailable error, while a
 * watch passes the same error to its handler and still returns an id.
 */
#pragma once

#include "platform/firestore/backend.h"

namespace palvo::test {

// A store that cannot be reached: every read and write fails, and every watch reports it.
class UnreachableBackend : public Backend {
public:
    std::optional<ValueMap> getDocument(const QString&) override { fail(); }
    std::vector<std::optional<StoredDocument>> getDocuments(const QStringList&) override { fail(); }
    std::vector<StoredDocument> listCollection(const QString&) override { fail(); }
    std::vector<StoredDocument> runQuery(const QuerySpec&) override { fail(); }
    void commit(const std::vector<Write>&) override { fail(); }
    // The handler runs inside this call, before the caller has the id, so it cannot use it yet.
    // Ids count up from 1.
    std::uint64_t watch(const WatchTarget&, WatchHandler handler) override {
        WatchEvent event;
        event.error = unreachable();
        handler(std::move(event));
        return ++watches_;
    }
    void unwatch(std::uint64_t) override {}

private:
    static FirestoreError unreachable() { return FirestoreError(FirestoreError::Code::Unavailable, "store unreachable"); }
    // Being noreturn lets the overrides that return a value end without a return statement.
    [[noreturn]] static void fail() { throw unreachable(); }
    std::uint64_t watches_ = 0;
};

}  // namespace palvo::test
