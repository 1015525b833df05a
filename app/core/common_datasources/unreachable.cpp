/*
 * Sorts errors of the database, sign-in and file storage into unreachable or not, and supplies the
 * matching text.
 */
#include "app/core/common_datasources/unreachable.h"

#include "app/localization/app_localizations.h"
#include "platform/auth/auth_exception.h"
#include "platform/firestore/firestore_error.h"
#include "platform/storage/storage.h"

namespace palvo {

// The casts need the original object, so pass the caught reference and not a copy. failedWriteOf
// reports true as notSent, so a code added here also changes what users are told about writes.
bool isUnreachable(const std::exception& error) {
    if (const auto* store = dynamic_cast<const FirestoreError*>(&error))
        return store->code() == FirestoreError::Code::Unavailable || store->code() == FirestoreError::Code::DeadlineExceeded;
    if (const auto* auth = dynamic_cast<const AuthException*>(&error)) return auth->code() == "network-request-failed";
    if (const auto* files = dynamic_cast<const StorageException*>(&error)) return files->code() == "network-request-failed";
    return false;
}

QString serviceUnreachableMessage() {
    return appLocalizations().pick(QStringLiteral("The service cannot be reached. Check your connection and try again."),
                                   QStringLiteral("Serviciul nu poate fi accesat. Verifică conexiunea și încearcă din nou."));
}

}  // namespace palvo
