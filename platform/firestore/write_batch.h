#pragma once

#include "platform/firestore/backend.h"
#include "platform/firestore/firestore.h"

#include <QCoroTask>
#include <memory>
#include <vector>

namespace palvo {

// Writes collected and committed as one: either all of them land or none does. Usage:
//   auto batch = db.batch();
//   batch.set(gymRef, {...}, SetOptions::mergeAll()).update(userRef, {{"gymIds", FieldValue::arrayUnion({gym})}});
//   co_await batch.commit();
class WriteBatch {
public:
    WriteBatch& set(const DocumentReference& ref, WriteData data, SetOptions options = {});
    // Throws FirestoreError(NotFound) at commit when the document is missing; nothing is written then.
    WriteBatch& update(const DocumentReference& ref, WriteData data);
    WriteBatch& remove(const DocumentReference& ref);

    // A batch commits once; a second commit throws FirestoreError(FailedPrecondition).
    QCoro::Task<void> commit();

private:
    friend class Firestore;
    explicit WriteBatch(std::shared_ptr<firestore::Core> core) : core_(std::move(core)) {}
    WriteBatch& add(const DocumentReference& ref, Write write);

    std::shared_ptr<firestore::Core> core_;
    std::vector<Write> writes_;
    bool committed_ = false;
};

}  // namespace palvo
