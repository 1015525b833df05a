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
#include <functional>
#include <optional>
#include <vector>

namespace palvo {

struct StoredDocument {
    QString path;  // "coll/doc/.../coll/id"
    ValueMap data;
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

// A write applies only while its document is still as it was read (a transaction's reads).
struct Precondition {
    std::optional<ValueMap> document;  // nullopt: the document must still be absent
};

struct Write {
    // Verify writes nothing; it carries the precondition of a document that was read but not written.
    enum class Kind { Set, Merge, Update, Delete, Verify };
    Kind kind = Kind::Set;
    QString path;
    WriteData data;  // Update: keys are dotted field paths
    std::optional<Precondition> precondition;
};

// What changed in the store. `everything` when the back end cannot tell (another process wrote).
struct ChangeNotice {
    bool everything = false;
    QStringList documentPaths;
    // The changed documents as they are now (nullopt: deleted), path for path when the back end
    // knows them; listeners are then brought up to date without reading the store again.
    std::vector<std::optional<ValueMap>> documents;
};

class Backend {
public:
    virtual ~Backend() = default;

    // All calls are synchronous and throw FirestoreError. Firestore makes them through execute(); the
    // local services and tests call them directly, so a back end takes them from any thread.
    virtual std::optional<ValueMap> getDocument(const QString& path) = 0;
    // Existing documents directly in the collection, in ascending id order.
    virtual std::vector<StoredDocument> listCollection(const QString& collectionPath) = 0;
    // Default: evaluateQuery over listCollection.
    virtual std::vector<StoredDocument> runQuery(const QuerySpec& query);
    // Applies the writes atomically and durably (all or none), then reports the change. Every
    // precondition is checked against the stored documents first (checkPreconditions); a mismatch
    // throws FirestoreError(Aborted) and nothing is written.
    virtual void commit(const std::vector<Write>& writes) = 0;
    // As commit, with serverTimestamp taken as `now` (read by the caller from the kit's clock).
    virtual void commitAt(const std::vector<Write>& writes, Timestamp now);
    // Called after every commit of this back end, and when another process changed the store; on
    // any thread, never while the store is locked.
    virtual void setChangeHandler(std::function<void(const ChangeNotice&)> handler) = 0;
    // Runs `job` where the store does its work: its own thread for a back end that has one (jobs run
    // one at a time, in the order given), else at once on the caller's thread.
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

// The database's order of values: null < booleans < numbers (ints and reals together, NaN first) <
// timestamps < strings (UTF-8 byte order) < bytes < geo points < arrays < maps. Maps compare by sorted key.
int compareValues(const Value& a, const Value& b);
// Query equality: compareValues == 0 (deep, 1 == 1.0, map key order ignored).
bool sameValue(const Value& a, const Value& b);

const Value* fieldAt(const ValueMap& data, const QStringList& path);

// Checks a write before anything is changed (bad keys, misplaced transforms); throws InvalidArgument.
void validateWrite(const Write& write);
// The document after the write; nullopt = deleted / still absent. Throws NotFound for an update
// of a missing document. `now` feeds serverTimestamp.
std::optional<ValueMap> applyWrite(const std::optional<ValueMap>& current, const Write& write, Timestamp now);

// Throws FirestoreError(Aborted) naming the first document whose stored state differs from its write's
// precondition; `read` gives the stored state inside the committing transaction.
void checkPreconditions(const std::vector<Write>& writes,
                        const std::function<std::optional<ValueMap>(const QString&)>& read);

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
