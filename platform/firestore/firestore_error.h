#pragma once

#include <QString>
#include <stdexcept>

namespace palvo {

// The one error type of the document database client. The codes follow the cloud database's.
class FirestoreError : public std::runtime_error {
public:
    enum class Code {
        InvalidArgument,     // bad path, bad field path, a transform where none is allowed
        NotFound,            // update of a missing document; a field read that is absent
        FailedPrecondition,  // a foreign database file, no default instance set
        DataLoss,            // a damaged database file or undecodable stored document
        Aborted,             // a transaction's document changed before its commit
        Unavailable,         // the store could not be reached (locked for too long, I/O error)
        Internal,            // anything else
        // The cloud database's own answers.
        PermissionDenied,    // the signed-in user may not read or write this
        Unauthenticated,     // no valid ID token, even after renewing it
        DeadlineExceeded,    // no answer in time; a write may or may not have been applied
        AlreadyExists,       // a create of a document that exists
        ResourceExhausted,   // a quota or rate limit
        Unimplemented,       // a value type or operation the console does not support
        // A write sent whose answer never came (no answer in time, the connection broke): it may
        // have been applied. It is never sent again on its own; the user checks before repeating it.
        MaybeSaved,
    };

    FirestoreError(Code code, const QString& message)
        : std::runtime_error(QString("%1: %2").arg(codeName(code), message).toStdString()), code_(code), message_(message) {}

    // The store kept on this machine could not write for a reason its user can mend: the disk is full,
    // the file or its folder is read-only, or another program keeps it locked. The words say what is
    // wrong, that nothing was changed and what to do. The code stays the one a database gives for it
    // (ResourceExhausted, Unavailable), so whoever answers by code answers as before; a cloud database
    // never makes one, and from it Unavailable means that it did not answer.
    static FirestoreError localFault(Code code, const QString& words) {
        FirestoreError error(code, words);
        error.localFault_ = true;
        return error;
    }

    Code code() const { return code_; }
    // what() without the code's name in front: the words a person is shown.
    const QString& message() const { return message_; }
    bool isLocalFault() const { return localFault_; }

    static QString codeName(Code code) {
        switch (code) {
        case Code::InvalidArgument: return "invalid-argument";
        case Code::NotFound: return "not-found";
        case Code::FailedPrecondition: return "failed-precondition";
        case Code::DataLoss: return "data-loss";
        case Code::Aborted: return "aborted";
        case Code::Unavailable: return "unavailable";
        case Code::Internal: return "internal";
        case Code::PermissionDenied: return "permission-denied";
        case Code::Unauthenticated: return "unauthenticated";
        case Code::DeadlineExceeded: return "deadline-exceeded";
        case Code::AlreadyExists: return "already-exists";
        case Code::ResourceExhausted: return "resource-exhausted";
        case Code::Unimplemented: return "unimplemented";
        case Code::MaybeSaved: return "maybe-saved";
        }
        return "internal";
    }

private:
    Code code_;
    QString message_;
    bool localFault_ = false;
};

}  // namespace palvo
