#pragma once

#include "platform/firestore/backend.h"

namespace palvo::test {

// A store that cannot be reached: every read and write fails.
class UnreachableBackend : public Backend {
public:
    std::optional<ValueMap> getDocument(const QString&) override { fail(); }
    std::vector<StoredDocument> listCollection(const QString&) override { fail(); }
    std::vector<StoredDocument> runQuery(const QuerySpec&) override { fail(); }
    void commit(const std::vector<Write>&) override { fail(); }
    void setChangeHandler(std::function<void(const ChangeNotice&)>) override {}

private:
    [[noreturn]] static void fail() { throw FirestoreError(FirestoreError::Code::Unavailable, "store unreachable"); }
};

}  // namespace palvo::test
