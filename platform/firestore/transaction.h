#pragma once

#include "platform/firestore/backend.h"
#include "platform/firestore/firestore.h"

#include <QCoroTask>
#include <QMap>
#include <memory>
#include <optional>
#include <vector>

namespace palvo {

// One attempt of Firestore::runTransaction. Every read comes before the first write; the writes are
// held back and committed together, each read document checked to be unchanged at that moment.
class Transaction {
public:
    // Reading a document twice gives the first read again. Throws FirestoreError(InvalidArgument)
    // after a write was added.
    QCoro::Task<DocumentSnapshot> get(const DocumentReference& ref);
    Transaction& set(const DocumentReference& ref, WriteData data, SetOptions options = {});
    Transaction& update(const DocumentReference& ref, WriteData data);
    Transaction& remove(const DocumentReference& ref);

private:
    friend class Firestore;
    explicit Transaction(std::shared_ptr<firestore::Core> core) : core_(std::move(core)) {}
    Transaction& add(const DocumentReference& ref, Write write);
    // The writes with a precondition for every document read. Throws FirestoreError(NotFound) for an
    // update of a document read as absent.
    std::vector<Write> writesToCommit() const;

    std::shared_ptr<firestore::Core> core_;
    QMap<QString, std::optional<StoredDocument>> reads_;  // nullopt: read as absent
    std::vector<Write> writes_;
};

}  // namespace palvo
