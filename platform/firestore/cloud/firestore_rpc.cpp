/*
 * Turns the outcome of a database call into what callers act on: an error to throw or store,
 * whether another attempt makes sense, and whether a write is in doubt.
 */
#include "platform/firestore/cloud/firestore_rpc.h"

namespace palvo::cloud {

// Drops `sent`, so a caller that must know whether a write is in doubt has to ask outcomeUnknown()
// with the status itself.
FirestoreError errorOf(const RpcStatus& status) {
    using C = FirestoreError::Code;
    const QString message = QString::fromStdString(status.message);
    switch (status.code) {
    case RpcCode::InvalidArgument:
    case RpcCode::OutOfRange: return FirestoreError(C::InvalidArgument, message);
    case RpcCode::NotFound: return FirestoreError(C::NotFound, message);
    case RpcCode::AlreadyExists: return FirestoreError(C::AlreadyExists, message);
    case RpcCode::PermissionDenied: return FirestoreError(C::PermissionDenied, message);
    case RpcCode::ResourceExhausted: return FirestoreError(C::ResourceExhausted, message);
    case RpcCode::FailedPrecondition: return FirestoreError(C::FailedPrecondition, message);
    case RpcCode::Aborted: return FirestoreError(C::Aborted, message);
    case RpcCode::Unimplemented: return FirestoreError(C::Unimplemented, message);
    case RpcCode::DataLoss: return FirestoreError(C::DataLoss, message);
    case RpcCode::Unauthenticated: return FirestoreError(C::Unauthenticated, message);
    case RpcCode::DeadlineExceeded: return FirestoreError(C::DeadlineExceeded, message);
    case RpcCode::Cancelled:
    case RpcCode::Unavailable: return FirestoreError(C::Unavailable, message);
    // Ok has no error of its own and would come out as Internal, so check ok() first. A number
    // outside the enum matches no case and ends there too.
    case RpcCode::Ok:
    case RpcCode::Unknown:
    case RpcCode::Internal: break;
    }
    return FirestoreError(C::Internal, message);
}

bool isTransient(RpcCode code) {
    return code == RpcCode::Unavailable || code == RpcCode::DeadlineExceeded || code == RpcCode::Cancelled ||
           code == RpcCode::Unknown || code == RpcCode::Internal || code == RpcCode::ResourceExhausted ||
           code == RpcCode::Aborted;
}

// ResourceExhausted and Aborted are transient but not listed here, as they are the server's
// refusals. DeadlineExceeded gives true if sent, false if not.
bool outcomeUnknown(const RpcStatus& status) {
    const RpcCode code = status.code;
    return status.sent && (code == RpcCode::Unavailable || code == RpcCode::DeadlineExceeded || code == RpcCode::Cancelled ||
           code == RpcCode::Unknown || code == RpcCode::Internal);
}

}  // namespace palvo::cloud
