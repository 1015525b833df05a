#pragma once

// The document database client, named after the cloud database's concepts. Usage:
//   auto& db = palvo::Firestore::instance();
//   co_await db.collection("gyms").doc(gym).set({{"numberOfAccess", FieldValue::increment(1)}}, SetOptions{true});
//   auto reg = db.collection("users").where("email", email).onSnapshot([](const QuerySnapshot& s, auto error) {...});
// Every call is made on the UI thread; the store works on its own thread and tasks resume on the
// caller's thread, listeners are called on the UI thread. Bad paths throw FirestoreError(InvalidArgument)
// at once.

#include "platform/firestore/field_value.h"
#include "platform/firestore/filter_op.h"
#include "platform/firestore/firestore_error.h"
#include "platform/firestore/snapshot.h"

#include <QCoroTask>
#include <QString>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace palvo {

class Backend;
struct QuerySpec;
struct StoredDocument;
class CollectionReference;
class DocumentReference;
class Transaction;
class WriteBatch;
struct Write;
namespace firestore {
class Core;
// The seams WriteBatch and Transaction commit and read through.
QCoro::Task<void> commitWrites(std::shared_ptr<Core> core, std::vector<Write> writes);
QCoro::Task<std::optional<ValueMap>> readDocument(std::shared_ptr<Core> core, QString path);
// The document with its update time, for a transaction's preconditions.
QCoro::Task<std::optional<StoredDocument>> readStored(std::shared_ptr<Core> core, QString path);
// How long a transaction waits before its attempt number `attempt` (2 or more).
std::chrono::milliseconds pauseBeforeAttempt(int attempt);
}

using DocumentListener = std::function<void(const DocumentSnapshot&, const std::optional<FirestoreError>&)>;
using QueryListener = std::function<void(const QuerySnapshot&, const std::optional<FirestoreError>&)>;

// Stops a listener; remove() may be called any number of times. Destroying it does NOT stop the
// listener (as in the cloud client) — keep it and call remove().
class ListenerRegistration {
public:
    ListenerRegistration() = default;
    void remove();
    bool isActive() const;

private:
    friend class firestore::Core;
    std::weak_ptr<firestore::Core> core_;
    std::uint64_t id_ = 0;
};

class Firestore {
public:
    // Once the last copy of this instance goes, its listeners stop and the back end goes too (unless
    // the caller shares it), ending the calls in flight; their awaiters hear an error, and references
    // still held throw FirestoreError(Unavailable).
    explicit Firestore(std::shared_ptr<Backend> backend);

    // The process-wide instance; throws FirestoreError(FailedPrecondition) before setDefault.
    static Firestore& instance();
    static void setDefault(std::shared_ptr<Backend> backend);
    static bool hasDefault();

    // Paths may be nested: collection("gyms/g1/check_in"), doc("gyms/g1").
    CollectionReference collection(const QString& path) const;
    DocumentReference doc(const QString& path) const;
    Backend& backend() const;

    // Writes that land together or not at all.
    WriteBatch batch() const;
    // Runs `body` on a fresh Transaction until its commit finds every document it read unchanged.
    // A conflicting commit is retried after a pause (firestore::pauseBeforeAttempt), up to maxAttempts
    // runs of `body` in all, then its FirestoreError(Aborted) is thrown; an error thrown by `body` or
    // by a write ends it at once, a commit whose outcome is unknown (MaybeSaved) too.
    // No lock is held while `body` awaits: the reads are checked again inside the commit.
    QCoro::Task<void> runTransaction(std::function<QCoro::Task<void>(Transaction&)> body, int maxAttempts = 5) const;

private:
    static QCoro::Task<void> attemptTransaction(std::shared_ptr<firestore::Core> core,
                                                std::function<QCoro::Task<void>(Transaction&)> body, int maxAttempts);
    std::shared_ptr<firestore::Core> core_;
    // Shared by the copies of this instance; the last one lets the back end go (Core::release).
    std::shared_ptr<void> owner_;
};

class Query {
public:
    // Equality filter on a dotted field path; 1 matches 1.0.
    Query where(const QString& fieldPath, const Value& isEqualTo) const;
    // Any operator; the database's rules are checked at once (FirestoreError(InvalidArgument)): range
    // filters on one field only, the first orderBy on that field, `in` with 1 to 30 values, one
    // array-contains and one `in` per query.
    Query where(const QString& fieldPath, FilterOp op, const Value& value) const;
    // Documents without the field are left out. Ties are broken by document id.
    Query orderBy(const QString& fieldPath, bool descending = false) const;
    Query limit(int count) const;

    QCoro::Task<QuerySnapshot> get() const;
    // First snapshot arrives queued on the event loop, then one per change of the result.
    ListenerRegistration onSnapshot(QueryListener listener) const;

    const QuerySpec& spec() const { return *spec_; }

protected:
    Query(std::shared_ptr<firestore::Core> core, QString collectionPath);
    std::shared_ptr<firestore::Core> core_;
    std::shared_ptr<const QuerySpec> spec_;
};

class CollectionReference : public Query {
public:
    QString id() const;
    const QString& path() const { return path_; }
    DocumentReference doc(const QString& id) const;  // one segment, no "/"
    DocumentReference doc() const;                   // a new generated id
    // Creates a document with a generated id.
    QCoro::Task<DocumentReference> add(WriteData data) const;
    std::optional<DocumentReference> parent() const;  // nullopt for a top-level collection

private:
    friend class Firestore;
    friend class DocumentReference;
    CollectionReference(std::shared_ptr<firestore::Core> core, QString path);
    QString path_;
};

class DocumentReference {
public:
    QString id() const;
    const QString& path() const { return path_; }
    CollectionReference collection(const QString& id) const;  // one segment, no "/"
    CollectionReference parent() const;

    QCoro::Task<DocumentSnapshot> get() const;
    // Replaces the document; with merge, deep-merges maps and creates a missing document.
    QCoro::Task<void> set(WriteData data, SetOptions options = {}) const;
    // Keys are dotted field paths; throws FirestoreError(NotFound) when the document is missing.
    QCoro::Task<void> update(WriteData data) const;
    QCoro::Task<void> remove() const;  // delete; a missing document is fine
    ListenerRegistration onSnapshot(DocumentListener listener) const;

    bool operator==(const DocumentReference& other) const { return path_ == other.path_; }

private:
    friend class Firestore;
    friend class CollectionReference;
    friend class DocumentSnapshot;
    friend class WriteBatch;
    friend class Transaction;
    DocumentReference(std::shared_ptr<firestore::Core> core, QString path);
    QCoro::Task<void> commit(int kind, WriteData data) const;
    std::shared_ptr<firestore::Core> core_;
    QString path_;
};

}  // namespace palvo
