#include "app/core/common_datasources/write_outcome.h"

#include "app/core/common_datasources/unreachable.h"
#include "platform/firestore/firestore_error.h"

namespace palvo {

FailedWrite failedWriteOf(const std::exception& error) {
    if (const auto* failure = dynamic_cast<const WriteFailure*>(&error)) return failure->outcome();
    if (const auto* store = dynamic_cast<const FirestoreError*>(&error)) {
        if (store->code() == FirestoreError::Code::MaybeSaved) return WriteOutcome::maybeSaved;
        // The store answered, and said that it changed nothing and why: no lost connection.
        if (store->isLocalFault()) return {WriteOutcome::notSaved, store->message()};
    }
    return isUnreachable(error) ? WriteOutcome::notSent : WriteOutcome::notSaved;
}

}  // namespace palvo
