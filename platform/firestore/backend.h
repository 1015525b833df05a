#pragma once

// The interface a document-store back end implements, plus the shared semantics (value order, write
// application, query evaluation) that a back end may reuse. The app never includes a back end's own
// header; the host creates one and hands it to Firestore::setDefault.

#include "platform/firestore/field_value.h"
#include "platform/firestore/filter_op.h"
#include "platform/firestore/firestore_error.h"
#include "platform/value/value.h"

#include <QString>
#include <QStringList>
#include <exception>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

namespace palvo {

struct StoredDocument {
    QString path;  // "coll/doc/.../coll/id"
    ValueMap data;
    // When the document was last written, on the back end's clock (the database's for the cloud).
    // Every write of a document gives it a later update time than any it had before.
    Timestamp updateTime;
};

struct QueryFilter {  // field <op> value; equality matches 1 and 1.0 alike
    QStringList field;
    Value value;
    FilterOp op = FilterOp::Equal;
};

struct QueryOrder {
    QStringList field;
    bool descending = false;
};

struct QuerySpec {
    QString collectionPath;
    std::vector<QueryFilter> filters;
    std::vector<QueryOrder> orders;
    std::optional<int> limit;
};

// A write applies only while its document is still as it was read (a transaction's reads): the
// database's own preconditions, so that a back end checks them without the documents themselves.
struct Precondition {
    std::optional<Timestamp> updateTime;  // nullopt: the document must still be absent
};

struct Write {
    // Verify writes nothing; it carries the precondition of a document that was read but not written.
    enum class Kind { Set, Merge, Update, Delete, Verify };
    Kind kind = Kind::Set;
    QString path;
    WriteData data;  // Update: keys are dotted field paths
    std::optional<Precondition> precondition;
};

// What a listener watches: one document (query unset) or the result of a query.
struct WatchTarget {
    QString documentPath;
    std::optional<QuerySpec> query;
};

// One step of a watched target. Steps arrive in order, one at a time per watch; after each the target
// is consistent with the store at one moment, so a snapshot may be raised from it.
struct WatchEvent {
    // The documents below are the whole result: everything received before is forgotten.
    bool reset = false;
    // Documents that entered the target or changed in it, as they are now.
    std::vector<StoredDocument> documents;
    // Paths that left the target (deleted, or no longer matching, or pushed out by a limit).
    QStringList removed;
    // The target cannot be served now. A transient code (Unavailable) means the back end keeps
    // trying and a later event brings the target up to date; any other code ends the watch.
    std::optional<FirestoreError> error;
};

using WatchHandler = std::function<void(WatchEvent)>;

class Backend {
public:
    virtual ~Backend() = default;

    // All calls but watch/unwatch are synchronous and throw FirestoreError. Firestore makes them
    // through execute(); the local services and tests call them directly, so a back end takes them
    // from any thread.
    virtual std::optional<ValueMap> getDocument(const QString& path) = 0;
    // The documents as they are at one moment, with their update times; nullopt where one is absent.
    virtual std::vector<std::optional<StoredDocument>> getDocuments(const QStringList& paths) = 0;
    // Existing documents directly in the collection, in ascending id order.
    virtual std::vector<StoredDocument> listCollection(const QString& collectionPath) = 0;
    // Default: evaluateQuery over listCollection.
    virtual std::vector<StoredDocument> runQuery(const QuerySpec& query);
    // Applies the writes atomically and durably (all or none). Every precondition is checked against
    // the stored documents' update times first; a mismatch throws FirestoreError(Aborted) and nothing
    // is written.
    virtual void commit(const std::vector<Write>& writes) = 0;
    // As commit, with serverTimestamp taken as `now` (read by the caller from the kit's clock) by a
    // back end that keeps its own time; the cloud database takes its request time instead.
    virtual void commitAt(const std::vector<Write>& writes, Timestamp now);
    // As commitAt, where the store does its work (execute); `done` gets the error, or null once the
    // writes are durable. Default: commitAt in a job. A back end with a thread of its own may put the
    // writes waiting there into one durable transaction, each still all or nothing on its own.
    virtual void commitAsync(std::vector<Write> writes, Timestamp now, std::function<void(std::exception_ptr)> done);
    // Starts watching `target`: the first event (a reset) and every later one go to `handler`, on any
    // thread but never two at once for one watch, until unwatch(). Returns the watch's id.
    virtual std::uint64_t watch(const WatchTarget& target, WatchHandler handler) = 0;
    // No event of the watch starts after this returns.
    virtual void unwatch(std::uint64_t id) = 0;
    // Runs `job` where the store does its work: its own thread for a back end that has one (the local
    // store runs jobs one at a time, in the order given; the cloud one side by side, as its calls go to
    // the database each on its own), else at once on the caller's thread. Writes keep the order given
    // through commitAsync on every back end.
    virtual void execute(std::function<void()> job) { job(); }
};

namespace firestore {

// Path rules: segments non-empty and without "/"; a collection path has an odd segment count, a
// document path an even one. Throw FirestoreError(InvalidArgument) with the offending input.
QStringList splitPath(const QString& path);
QString collectionPathOf(const QString& documentPath);  // parent collection
QString idOf(const QString& path);                      // last segment
void checkSegment(const QString& segment, const char* what);
// "a.b.c" -> {a, b, c}; empty path or empty segment is invalid.
QStringList splitFieldPath(const QString& fieldPath);

// A document reference another client wrote: the store has no type for it and holds it as bytes, this
// prefix then the reference's full resource name ("projects/P/databases/D/documents/c/d").
inline constexpr std::string_view kReferencePrefix{"\0\xffpalvo-reference\0", 19};

// The database's order of values: null < booleans < numbers (ints and reals together, NaN first) <
// timestamps < strings (UTF-8 byte order) < bytes < references (segment by segment) < geo points <
// arrays < maps. Maps compare by sorted key.
int compareValues(const Value& a, const Value& b);
// Query equality: compareValues == 0 (deep, 1 == 1.0, map key order ignored).
bool sameValue(const Value& a, const Value& b);

const Value* fieldAt(const ValueMap& data, const QStringList& path);

// The value as the database keeps it: timestamps cut to the microsecond. Written values, and the
// operands of transforms and filters, are taken in this form.
Value storedForm(Value v);

// Checks a write before anything is changed (bad or reserved field names, misplaced transforms,
// maps and arrays nested more than 20 levels deep in a field); throws InvalidArgument.
void validateWrite(const Write& write);
// The document after the write; nullopt = deleted / still absent. Throws NotFound for an update
// of a missing document. `now` feeds serverTimestamp.
std::optional<ValueMap> applyWrite(const std::optional<ValueMap>& current, const Write& write, Timestamp now);

// The job that commits `writes` through backend.commitAt and hands `done` the error, or null.
std::function<void()> commitJob(Backend& backend, std::vector<Write> writes, Timestamp now,
                                std::function<void(std::exception_ptr)> done);

// Throws FirestoreError(Aborted) naming the first document whose stored update time differs from its
// write's precondition; `read` gives the stored update time (nullopt: absent) inside the committing
// transaction.
void checkPreconditions(const std::vector<Write>& writes,
                        const std::function<std::optional<Timestamp>(const QString&)>& read);

// The database's query rules (one inequality field, the first orderBy on it, `in` with 1 to 30
// values, one array-contains); throws InvalidArgument.
void validateQuery(const QuerySpec& query);
// Whether a document passes every filter and has every orderBy field.
bool matchesQuery(const ValueMap& data, const QuerySpec& query);
// The result order: the orderBy fields (with an inequality field first when no orderBy names it),
// then the document id in the direction of the last orderBy.
int compareInQuery(const QString& pathA, const ValueMap& a, const QString& pathB, const ValueMap& b, const QuerySpec& query);
std::vector<StoredDocument> evaluateQuery(std::vector<StoredDocument> documents, const QuerySpec& query);
// The cloud database's document size: field names, values, the document's name and 32 bytes.
std::int64_t documentSize(const QString& path, const ValueMap& data);
constexpr std::int64_t kMaxDocumentSize = 1'048'576;

Timestamp currentTimestamp();  // the kit's clock
QString generateId();  // 20 characters of [A-Za-z0-9]

}  // namespace firestore
}  // namespace palvo
