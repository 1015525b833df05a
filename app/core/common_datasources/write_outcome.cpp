#include "app/core/common_datasources/write_outcome.h"

#include "app/core/common_datasources/unreachable.h"
#include "platform/firestore/firestore_error.h"

namespace palvo {

WriteOutcome writeOutcomeOf(const std::exception& error) {
    if (const auto* failure = dynamic_cast<const WriteFailure*>(&error)) return failure->outcome();
    if (const auto* store = dynamic_cast<const FirestoreError*>(&error); store && store->code() == FirestoreError::Code::MaybeSaved)
        return WriteOutcome::maybeSaved;
    return isUnreachable(error) ? WriteOutcome::notSent : WriteOutcome::notSaved;
}

}  // namespace palvo
