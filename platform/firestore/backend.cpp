/*
 * Applies the document database's rules to plain values in memory: checking and applying writes,
 * evaluating queries, ordering values and measuring documents. applyWrite() takes a document's
 * current fields and returns the new ones, leaving storage to its caller; it does not call
 * validateWrite(), so that has to come first. evaluateQuery() validates, filters, sorts and then
 * cuts to the limit. compareValues() settles both order and equality, so filters, sorting and
 * array transforms agree on which values are the same.
 */
#include "platform/firestore/backend.h"

#include "platform/clock/clock.h"

#include <QDateTime>
#include <QRandomGenerator>

#include <algorithm>
#include <cmath>
#include <limits>

namespace palvo {

// Lists the whole collection and evaluates it in memory, so a limit shortens the result but not
// the reading.
std::vector<StoredDocument> Backend::runQuery(const QuerySpec& query) {
    return firestore::evaluateQuery(listCollection(query.collectionPath), query);
}

// The given time is dropped here, because commit() takes the writes alone.
void Backend::commitAt(const std::vector<Write>& writes, Timestamp) { commit(writes); }

void Backend::commitAsync(std::vector<Write> writes, Timestamp now, std::function<void(std::exception_ptr)> done) {
    execute(firestore::commitJob(*this, std::move(writes), now, std::move(done)));
}

namespace firestore {

// The job owns the writes and the callback but only refers to the back end, which must outlive it.
std::function<void()> commitJob(Backend& backend, std::vector<Write> writes, Timestamp now,
                                std::function<void(std::exception_ptr)> done) {
    return [&backend, writes = std::move(writes), now, done = std::move(done)] {
        std::exception_ptr error;
        try {
            backend.commitAt(writes, now);
        } catch (...) {
            error = std::current_exception();
        }
        // Called outside the try block, so an exception thrown by the callback is not taken for a
        // failed commit. A null pointer means success.
        done(error);
    };
}

namespace {
using Code = FirestoreError::Code;

[[noreturn]] void invalid(const QString& message) { throw FirestoreError(Code::InvalidArgument, message); }

bool isReference(const Value& v) {
    return v.isBytes() && std::string_view(v.toBytes().constData(), std::size_t(v.toBytes().size())).starts_with(kReferencePrefix);
}

// Types are ordered by rank before their contents are looked at. Int and Double share a rank so
// that they compare as numbers, and a reference is told from other bytes by its prefix.
int typeRank(const Value& v) {
    switch (v.type()) {
    case Value::Type::Null: return 0;
    case Value::Type::Bool: return 1;
    case Value::Type::Int:
    case Value::Type::Double: return 2;
    case Value::Type::Timestamp: return 3;
    case Value::Type::String: return 4;
    case Value::Type::Bytes: return isReference(v) ? 6 : 5;
    case Value::Type::GeoPoint: return 7;
    case Value::Type::Array: return 8;
    case Value::Type::Map: return 9;
    }
    return 10;
}

template <typename T>
int cmp(const T& a, const T& b) { return a < b ? -1 : (b < a ? 1 : 0); }

// As the database orders references: by the segments of their names, a name before the longer ones it
// begins.
int compareReferences(const QByteArray& a, const QByteArray& b) {
    // Slicing needs the prefix on both names, which rank 6 has established. Splitting matters:
    // "a/b" comes before "a-x" because "a" begins "a-x", while plain byte order would put "-"
    // ahead of "/".
    const auto segments = [](const QByteArray& name) { return name.sliced(qsizetype(kReferencePrefix.size())).split('/'); };
    const QList<QByteArray> x = segments(a), y = segments(b);
    for (qsizetype i = 0; i < std::min(x.size(), y.size()); ++i)
        if (const int c = cmp(x[i], y[i])) return c;
    return cmp(x.size(), y.size());
}

int compareDoubles(double a, double b) {  // NaN first and equal to itself
    const bool na = std::isnan(a), nb = std::isnan(b);
    // NaN is neither less than nor greater than any number, so without a fixed place it would
    // break the ordering that sorting depends on.
    if (na || nb) return na && nb ? 0 : (na ? -1 : 1);
    return cmp(a, b);
}

int compareNumbers(const Value& a, const Value& b) {
    if (a.isInt() && b.isInt()) return cmp(a.toInt(), b.toInt());
    if (a.isDouble() && b.isDouble()) return compareDoubles(a.toDouble(), b.toDouble());
    // Mixed: compare exactly, not through a lossy conversion of the integer.
    const bool aInt = a.isInt();
    const std::int64_t i = aInt ? a.toInt() : b.toInt();
    const double d = aInt ? b.toDouble() : a.toDouble();
    int r;
    // The bounds are -2^63 and 2^63. The upper one is already past the largest integer, hence >=,
    // while the lower one is itself an integer, hence <. Only doubles in between may be cast
    // below.
    if (std::isnan(d)) r = 1;  // the int is greater than NaN
    else if (d >= 9223372036854775808.0) r = -1;
    else if (d < -9223372036854775808.0) r = 1;
    else {
        // The whole parts are compared first, then the fraction decides. For 2 against 2.5 the
        // whole parts tie and 2.5 > 2 gives -1; for -2 against -2.5, the fraction lies below -2
        // and gives 1.
        const double t = std::trunc(d);
        const auto di = std::int64_t(t);
        r = i != di ? cmp(i, di) : (d > t ? -1 : (d < t ? 1 : 0));
    }
    // `r` holds the integer against the double, so it is turned round when `a` is the double.
    return aInt ? r : -r;
}

int compareStrings(const QString& a, const QString& b) {
    const int q = QString::compare(a, b);
    if (q == 0) return 0;
    // UTF-16 order equals UTF-8 byte order unless surrogates are involved.
    const QByteArray ua = a.toUtf8(), ub = b.toUtf8();
    // Example: U+1F600 starts with the surrogate D83D and so sorts before U+FF01 in UTF-16, but
    // its first UTF-8 byte F0 comes after EF.
    return cmp(ua, ub) ;
}

// The database keeps names of the form __...__ for itself.
bool isReserved(const QString& name) { return name.size() > 4 && name.startsWith("__") && name.endsWith("__"); }

QStringList sortedKeys(const ValueMap& m) {
    QStringList keys = m.keys();
    // Keys are put in the database's string order, so comparing two maps does not depend on how
    // ValueMap orders its entries.
    std::sort(keys.begin(), keys.end(), [](const QString& x, const QString& y) { return compareStrings(x, y) < 0; });
    return keys;
}
}  // namespace

int compareValues(const Value& a, const Value& b) {
    const int ra = typeRank(a), rb = typeRank(b);
    if (ra != rb) return cmp(ra, rb);
    switch (a.type()) {
    case Value::Type::Null: return 0;
    case Value::Type::Bool: return cmp(a.toBool(), b.toBool());
    case Value::Type::Int:
    case Value::Type::Double: return compareNumbers(a, b);
    case Value::Type::Timestamp: return cmp(a.toTimestamp(), b.toTimestamp());
    case Value::Type::String: return compareStrings(a.toString(), b.toString());
    // The ranks are equal here, so a reference on one side means a reference on the other.
    case Value::Type::Bytes: return ra == 6 ? compareReferences(a.toBytes(), b.toBytes()) : cmp(a.toBytes(), b.toBytes());
    case Value::Type::GeoPoint: {
        const auto x = a.toGeoPoint(), y = b.toGeoPoint();
        if (int c = compareDoubles(x.latitude, y.latitude)) return c;
        return compareDoubles(x.longitude, y.longitude);
    }
    case Value::Type::Array: {
        const auto &x = a.toArray(), &y = b.toArray();
        // The first differing element decides and length only breaks a tie: [1, 2] comes before
        // [1, 2, 0], but [2] comes after both.
        for (std::size_t i = 0; i < std::min(x.size(), y.size()); ++i)
            if (int c = compareValues(x[i], y[i])) return c;
        return cmp(x.size(), y.size());
    }
    case Value::Type::Map: {
        const auto &x = a.toMap(), &y = b.toMap();
        const QStringList kx = sortedKeys(x), ky = sortedKeys(y);
        // Entries are compared in pairs, key first and then value. {a: 2} sorts after {a: 1, b:
        // 0}, because the values of "a" differ before the sizes are considered.
        for (qsizetype i = 0; i < std::min(kx.size(), ky.size()); ++i) {
            if (int c = compareStrings(kx[i], ky[i])) return c;
            if (int c = compareValues(*x.find(kx[i]), *y.find(ky[i]))) return c;
        }
        return cmp(kx.size(), ky.size());
    }
    }
    return 0;
}

// Equality across number types: 1 and 1.0 are the same value, and NaN equals NaN.
bool sameValue(const Value& a, const Value& b) { return compareValues(a, b) == 0; }

void checkSegment(const QString& segment, const char* what) {
    if (segment.isEmpty()) invalid(QString("%1 must not be empty").arg(what));
    if (segment.contains('/')) invalid(QString("%1 \"%2\" must not contain \"/\"").arg(what, segment));
    if (segment == "." || segment == "..") invalid(QString("%1 must not be \"%2\"").arg(what, segment));
    if (isReserved(segment))
        invalid(QString("%1 \"%2\" is reserved (__...__)").arg(what, segment));
    // The limit counts UTF-8 bytes, not characters: 500 characters of three bytes each just fit.
    if (segment.toUtf8().size() > 1500) invalid(QString("%1 is longer than 1,500 bytes").arg(what));
}

QStringList splitPath(const QString& path) {
    if (path.isEmpty()) invalid("path must not be empty");
    // A leading, trailing or doubled slash leaves an empty part, which the loop refuses.
    const QStringList parts = path.split('/');
    for (const auto& part : parts) {
        if (part.isEmpty()) invalid(QString("path \"%1\" has an empty segment").arg(path));
        checkSegment(part, "path segment");
    }
    return parts;
}

QString collectionPathOf(const QString& documentPath) { return documentPath.section('/', 0, -2); }
// Without a slash lastIndexOf() gives -1, so mid(0) returns the whole path.
QString idOf(const QString& path) { return path.mid(path.lastIndexOf('/') + 1); }

QStringList splitFieldPath(const QString& fieldPath) {
    if (fieldPath.isEmpty()) invalid("field path must not be empty");
    // Every dot separates, with no escape, so a field whose name contains a dot cannot be reached
    // by a path.
    const QStringList parts = fieldPath.split('.');
    for (const auto& part : parts)
        if (part.isEmpty()) invalid(QString("field path \"%1\" has an empty segment").arg(fieldPath));
    return parts;
}

// Gives null when a segment is missing or the path leads through something other than a map, and
// also for an empty path. The result points into `data` and is valid only while that stays
// unchanged.
const Value* fieldAt(const ValueMap& data, const QStringList& path) {
    const ValueMap* map = &data;
    const Value* found = nullptr;
    for (qsizetype i = 0; i < path.size(); ++i) {
        found = map->find(path[i]);
        if (!found) return nullptr;
        if (i + 1 < path.size()) {
            if (!found->isMap()) return nullptr;
            map = &found->toMap();
        }
    }
    return found;
}

namespace {

// The database keeps timestamps to the microsecond.
bool finerThanMicros(const Value& v) {
    if (v.isTimestamp()) return v.toTimestamp().nanos % 1000 != 0;
    if (v.isArray()) return std::any_of(v.toArray().begin(), v.toArray().end(), finerThanMicros);
    if (v.isMap())
        return std::any_of(v.toMap().begin(), v.toMap().end(), [](const auto& entry) { return finerThanMicros(entry.second); });
    return false;
}

}  // namespace

Value storedForm(Value v) {
    // Values that need no rounding leave here untouched. Past this line `v` is a timestamp, an
    // array or a map, which the last branch below relies on.
    if (!finerThanMicros(v)) return v;
    if (v.isTimestamp()) {
        Timestamp t = v.toTimestamp();
        // Cuts down, not to the nearest: 1,234,567 ns becomes 1,234,000 ns.
        t.nanos -= t.nanos % 1000;
        return Value(t);
    }
    if (v.isArray())
        for (auto& item : v.toArray()) item = storedForm(std::move(item));
    else
        for (auto& entry : v.toMap()) entry.second = storedForm(std::move(entry.second));
    return v;
}

namespace {

// The database's own words.
constexpr const char* kNestedArray = "an array cannot contain another array value";

// How deep maps and arrays may nest in one field's value, counted as the database counts: every map
// (an empty one too) and every array that holds an element is a level; the document itself is none.
constexpr int kMaxNesting = 20;

void checkFieldName(const QString& name, const QString& where) {
    if (name.isEmpty()) invalid(QString("empty field name in %1").arg(where.isEmpty() ? "the document" : where));
    if (isReserved(name)) invalid(QString("field name \"%1\" is reserved (__...__)").arg(name));
}

// The levels `v` adds, counted no further than one past `budget`, so that a deep value costs no
// deep descent.
int nestingOf(const Value& v, int budget) {
    // Scalars and empty arrays add no level. {a: [1]} counts 2, {a: []} counts 1.
    if (!v.isMap() && !(v.isArray() && !v.toArray().empty())) return 0;
    // With the budget spent, one more level is enough to put the total over the limit, so the rest
    // of the value is not visited.
    if (budget <= 0) return 1;
    int inner = 0;
    if (v.isMap())
        for (const auto& [key, item] : v.toMap()) inner = std::max(inner, nestingOf(item, budget - 1));
    else
        for (const auto& item : v.toArray()) inner = std::max(inner, nestingOf(item, budget - 1));
    return 1 + inner;
}

// A field mask (an update's field paths, the leaves of a merge) takes paths of at most this many segments.
void checkPathLength(qsizetype segments, const QString& path) {
    if (segments > kMaxNesting)
        invalid(QString("field path \"%1\" reaches %2 segments, more than %3").arg(path).arg(segments).arg(kMaxNesting));
}

// The segments a merge adds below a value: it names each leaf of a map, not the map.
int mergedLeafDepth(const Value& v) {
    // An empty map is a leaf of its own, so it adds nothing, like a scalar. {a: {b: 1}} gives 2,
    // for the segments "a" and "b".
    if (!v.isMap() || v.toMap().empty()) return 0;
    int inner = 0;
    for (const auto& [key, item] : v.toMap()) inner = std::max(inner, mergedLeafDepth(item));
    return 1 + inner;
}

// Deeper data would be stored, then fail to read, and take every query of its collection with it.
void checkNesting(int levels, const QString& field) {
    if (levels > kMaxNesting)
        invalid(QString("\"%1\" nests maps and arrays more than %2 levels deep").arg(field).arg(kMaxNesting));
}

void validateValue(const Value& v, const QString& where) {
    if (v.isMap()) {
        for (const auto& [key, item] : v.toMap()) {
            checkFieldName(key, where);
            validateValue(item, where + "." + key);
        }
    } else if (v.isArray()) {
        for (const auto& item : v.toArray()) {
            // Only an array directly inside an array is refused; one inside a map that is itself
            // an element passes.
            if (item.isArray()) invalid(kNestedArray);
            validateValue(item, where);
        }
    }
}

// `level`: the maps around the entries within their top-level field; 0 for the document's own fields.
void validateEntries(const WriteData& data, Write::Kind kind, const QString& where, int level) {
    for (const auto& [key, value] : data) {
        int around = level;  // the maps around this entry's value
        // Only the top-level keys of an update are field paths. "a.b.c" has three segments, so two
        // maps surround its value; keys further in are plain names and may contain dots.
        if (kind == Write::Kind::Update && level == 0) {
            const QStringList path = splitFieldPath(key);
            checkPathLength(path.size(), key);
            for (const auto& segment : path) checkFieldName(segment, key);
            around += int(path.size()) - 1;
        } else {
            checkFieldName(key, where);
        }
        const QString at = where.isEmpty() ? key : where + "." + key;
        if (value.isTransform()) {
            const FieldValue& t = value.transform();
            if (kind == Write::Kind::Set && t.kind() == FieldValue::Kind::Delete)
                invalid(QString("deleteField at \"%1\" is allowed only in update or set with merge").arg(at));
            // The database refuses it: the map value would replace the field and lose its other keys.
            if (kind == Write::Kind::Update && level > 0 && t.kind() == FieldValue::Kind::Delete)
                invalid(QString("deleteField at \"%1\" inside a map value; name the field path \"%1\" instead").arg(at));
            // A merge names the deleted field by its full path: the surrounding maps plus the
            // field itself.
            if (kind == Write::Kind::Merge && t.kind() == FieldValue::Kind::Delete) checkPathLength(around + 1, at);
            if (t.kind() == FieldValue::Kind::ArrayUnion && !t.elements().empty()) {
                int inner = 0;
                // The new array is a level of its own, so its elements get what remains. With no
                // maps around, the budget is 19 and the total 1 + inner may reach 20.
                for (const auto& e : t.elements()) inner = std::max(inner, nestingOf(e, kMaxNesting - around - 1));
                checkNesting(around + 1 + inner, at);
            }
            for (const auto& e : t.elements()) {
                // The operands become elements of the field's array, so the rule on nested arrays
                // applies to each of them.
                if (e.isArray()) invalid(kNestedArray);
                validateValue(e, at);
            }
            if (t.kind() == FieldValue::Kind::Increment && !t.operand().isNumber())
                invalid(QString("increment at \"%1\" needs a number").arg(at));
        } else if (value.isNested()) {
            // The nested entries form a map, which takes one level itself even when it is empty.
            checkNesting(around + 1, at);
            validateEntries(value.nested(), kind, at, around + 1);
        } else {
            // Depth is checked before the two calls below, which recurse through the whole value
            // without a bound of their own.
            checkNesting(around + nestingOf(value.value(), kMaxNesting - around), at);
            validateValue(value.value(), at);
            if (kind == Write::Kind::Merge) checkPathLength(around + 1 + mergedLeafDepth(value.value()), at);
        }
    }
}

// Each addition is compared with the growing result, so repeats among the operands are added once,
// while repeats already in the field stay: [1, 1] with [2, 2] gives [1, 1, 2]. Adding 1.0 to [1]
// changes nothing.
ValueArray unionOf(ValueArray base, const ValueArray& add) {
    for (const auto& e : add)
        if (std::none_of(base.begin(), base.end(), [&](const Value& b) { return sameValue(b, e); })) base.push_back(e);
    return base;
}

Value incremented(const Value* current, const Value& by) {
    // A missing or non-numeric field is replaced by the operand: text incremented by 5 becomes 5.
    if (!current || !current->isNumber()) return by;
    // Two integers stay an integer and stop at the limits of 64 bits. Overflow needs operands of
    // the same sign, so the sign of `by` tells which limit was passed. Any other pair gives a
    // double.
    if (current->isInt() && by.isInt()) {
        std::int64_t out;
        if (__builtin_add_overflow(current->toInt(), by.toInt(), &out))
            out = by.toInt() > 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
        return Value(out);
    }
    return Value(current->toDouble() + by.toDouble());
}

// The value a transform leaves; nullopt = remove the field.
std::optional<Value> transformed(const Value* current, const FieldValue& t, Timestamp now) {
    // `current` is null when the field is missing.
    switch (t.kind()) {
    case FieldValue::Kind::Delete: return std::nullopt;
    // Every server timestamp applied with the same `now` gets the same value, cut to microseconds
    // like other stored timestamps.
    case FieldValue::Kind::ServerTimestamp: return storedForm(Value(now));
    case FieldValue::Kind::Increment: return incremented(current, t.operand());
    case FieldValue::Kind::ArrayUnion:
        // Compared as stored: an operand finer than the stored timestamps finds its element already there.
        return Value(unionOf(current && current->isArray() ? current->toArray() : ValueArray{},
                             storedForm(Value(t.elements())).toArray()));
    case FieldValue::Kind::ArrayRemove: {
        // Compared as stored: an operand finer than the stored timestamps still finds its element.
        const Value removed = storedForm(Value(t.elements()));
        // Removes every matching element, not just the first. A missing or non-array field ends up
        // as an empty array.
        ValueArray out;
        if (current && current->isArray())
            for (const auto& e : current->toArray())
                if (std::none_of(removed.toArray().begin(), removed.toArray().end(), [&](const Value& r) { return sameValue(r, e); }))
                    out.push_back(e);
        return Value(std::move(out));
    }
    }
    return std::nullopt;
}

// Set (replace) or merge (deep) of data into target.
void mergeInto(ValueMap& target, const WriteData& data, bool deep, Timestamp now) {
    // Keys are taken as plain field names here; dots are not split.
    for (const auto& [key, value] : data) {
        if (value.isTransform()) {
            auto out = transformed(target.find(key), value.transform(), now);
            if (out) target.set(key, std::move(*out));
            else target.remove(key);
        } else if (value.isNested() || (deep && value.value().isMap() && !value.value().toMap().empty())) {
            // An empty map is a value of its own and replaces the field, also in a merge.
            Value* existing = target.find(key);
            const bool wasMap = existing && existing->isMap();
            // Merging {a: {b: 1}} into {a: {c: 2}} starts from the copy of {c: 2} and keeps both
            // keys; without `deep` the map starts empty and "c" is lost.
            ValueMap inner = deep && wasMap ? existing->toMap() : ValueMap{};
            // A plain map is wrapped as write data so that the same recursion can merge it key by
            // key.
            const WriteData nested = value.isNested() ? value.nested() : WriteData(value.value().toMap());
            mergeInto(inner, nested, deep, now);
            // A merge that only deleted inside a missing map leaves it missing.
            if (deep && !wasMap && inner.empty() && !nested.empty()) continue;
            target.set(key, Value(std::move(inner)));
        } else {
            target.set(key, storedForm(value.value()));
        }
    }
}

// Follows the path from segment `i` and changes the maps in place. Setting "a.b" to 1 on {a: 5}
// replaces the 5 with a map and leaves {a: {b: 1}}.
void setAtPath(ValueMap& target, const QStringList& path, qsizetype i, const WriteValue& value, Timestamp now) {
    const QString& key = path[i];
    if (i + 1 < path.size()) {
        Value* existing = target.find(key);
        if (!existing || !existing->isMap()) {
            // Deleting below a missing parent must not create that parent, nor replace a value
            // that is not a map.
            if (value.isTransform() && value.transform().kind() == FieldValue::Kind::Delete) return;
            target.set(key, Value(ValueMap{}));
            // Looked up again, because `existing` was null or referred to the value just replaced.
            existing = target.find(key);
        }
        setAtPath(existing->toMap(), path, i + 1, value, now);
        return;
    }
    if (value.isTransform()) {
        auto out = transformed(target.find(key), value.transform(), now);
        if (out) target.set(key, std::move(*out));
        else target.remove(key);
    } else if (value.isNested()) {
        ValueMap inner;
        // A map given to an update replaces the field, so it is built from empty. An increment
        // inside it therefore finds no earlier value and leaves its operand.
        mergeInto(inner, value.nested(), false, now);
        target.set(key, Value(std::move(inner)));
    } else {
        target.set(key, storedForm(value.value()));
    }
}

}  // namespace

void validateWrite(const Write& write) {
    const QStringList segments = splitPath(write.path);
    // Collections and documents alternate along a path: "rooms/a" has two segments and names a
    // document, "rooms/a/items" has three and names a collection.
    if (segments.size() % 2 != 0) invalid(QString("\"%1\" is not a document path").arg(write.path));
    if (write.kind == Write::Kind::Verify && (!write.data.empty() || !write.precondition))
        invalid(QString("a verify of \"%1\" carries a precondition and no data").arg(write.path));
    validateEntries(write.data, write.kind, QString(), 0);
    if (write.kind == Write::Kind::Update && write.data.empty())
        invalid(QString("an update of \"%1\" names no field").arg(write.path));
    // With both "a" and "a.b" in one update, the result would depend on which is applied first.
    // The added dot keeps "a" and "ab" apart, and comparing addresses skips a path's match with
    // itself while still finding a duplicate.
    if (write.kind == Write::Kind::Update) {
        QStringList paths;
        for (const auto& entry : write.data) paths << entry.first;
        for (const auto& a : paths)
            for (const auto& b : paths)
                if (&a != &b && (a == b || b.startsWith(a + ".")))
                    invalid(QString("field paths \"%1\" and \"%2\" overlap").arg(a, b));
    }
}

// An empty optional stands for a missing document, both going in and coming out. The result is a
// separate copy, so an exception leaves `current` as it was.
std::optional<ValueMap> applyWrite(const std::optional<ValueMap>& current, const Write& write, Timestamp now) {
    switch (write.kind) {
    case Write::Kind::Verify: return current;
    case Write::Kind::Delete: return std::nullopt;
    case Write::Kind::Set: {
        ValueMap out;
        // Built from nothing, so the old fields are gone and an increment here starts from a
        // missing field.
        mergeInto(out, write.data, false, now);
        return out;
    }
    case Write::Kind::Merge: {
        // Unlike an update, a merge creates the document when there is none.
        ValueMap out = current.value_or(ValueMap{});
        mergeInto(out, write.data, true, now);
        return out;
    }
    case Write::Kind::Update: {
        if (!current) throw FirestoreError(Code::NotFound, QString("no document to update: %1").arg(write.path));
        ValueMap out = *current;
        // Paths are applied one after another to the same copy; validateWrite() has ruled out
        // overlaps, so their order does not matter.
        for (const auto& [key, value] : write.data) setAtPath(out, splitFieldPath(key), 0, value, now);
        return out;
    }
    }
    return std::nullopt;
}

// Throws at the first document whose update time differs from the expected one; writes without a
// precondition are not read. It only compares, so the answer holds for the moment of reading.
void checkPreconditions(const std::vector<Write>& writes,
                        const std::function<std::optional<Timestamp>(const QString&)>& read) {
    for (const auto& w : writes) {
        if (!w.precondition) continue;
        if (read(w.path) != w.precondition->updateTime)
            throw FirestoreError(Code::Aborted, QString("%1 changed after it was read").arg(w.path));
    }
}

namespace {

bool isInequality(FilterOp op) {
    return op == FilterOp::LessThan || op == FilterOp::LessThanOrEqual || op == FilterOp::GreaterThan ||
           op == FilterOp::GreaterThanOrEqual;
}

bool sameType(const Value& a, const Value& b) { return typeRank(a) == typeRank(b); }

bool isNaN(const Value& v) { return v.isDouble() && std::isnan(v.toDouble()); }

bool passes(const Value* v, const QueryFilter& f) {
    // A missing field fails every filter, also an equality with null; a field that holds null
    // passes that one.
    if (!v) return false;
    switch (f.op) {
    case FilterOp::Equal: return sameValue(*v, f.value);
    case FilterOp::In:
        // Needs an array operand, which validateQuery() has checked.
        return std::any_of(f.value.toArray().begin(), f.value.toArray().end(), [&](const Value& x) { return sameValue(*v, x); });
    case FilterOp::ArrayContains:
        return v->isArray() && std::any_of(v->toArray().begin(), v->toArray().end(), [&](const Value& x) { return sameValue(x, f.value); });
    default: break;
    }
    // Ranges stay within the operand's type; NaN and null order nothing.
    if (!sameType(*v, f.value) || isNaN(*v) || isNaN(f.value) || f.value.isNull()) return false;
    // Both sides have the same rank by now, so the sign is an order within one type and a text
    // never passes a numeric range.
    const int c = compareValues(*v, f.value);
    switch (f.op) {
    case FilterOp::LessThan: return c < 0;
    case FilterOp::LessThanOrEqual: return c <= 0;
    case FilterOp::GreaterThan: return c > 0;
    case FilterOp::GreaterThanOrEqual: return c >= 0;
    default: return false;
    }
}

// Text counts its UTF-8 bytes plus 1, and so does each map key; an array adds nothing beyond its
// elements. {n: 5} comes to 1 + 1 + 8 = 10.
std::int64_t valueSize(const Value& v) {
    switch (v.type()) {
    case Value::Type::Null:
    case Value::Type::Bool: return 1;
    case Value::Type::Int:
    case Value::Type::Double:
    case Value::Type::Timestamp: return 8;
    case Value::Type::String: return v.toString().toUtf8().size() + 1;
    case Value::Type::Bytes: return v.toBytes().size();
    case Value::Type::GeoPoint: return 16;
    case Value::Type::Array: {
        std::int64_t n = 0;
        for (const auto& e : v.toArray()) n += valueSize(e);
        return n;
    }
    case Value::Type::Map: {
        std::int64_t n = 0;
        for (const auto& [key, e] : v.toMap()) n += key.toUtf8().size() + 1 + valueSize(e);
        return n;
    }
    }
    return 0;
}

}  // namespace

void validateQuery(const QuerySpec& query) {
    const QStringList* inequalityField = nullptr;
    int arrayContains = 0, in = 0;
    for (const auto& f : query.filters) {
        if (isInequality(f.op)) {
            // Several ranges on one field are fine, which is how a lower and an upper bound are
            // combined.
            if (inequalityField && *inequalityField != f.field)
                invalid(QString("range filters on \"%1\" and \"%2\": all range filters must be on one field")
                            .arg(inequalityField->join('.'), f.field.join('.')));
            inequalityField = &f.field;
        }
        if (f.op == FilterOp::ArrayContains && ++arrayContains > 1) invalid("a query may hold one array-contains filter");
        if (f.op == FilterOp::In) {
            if (++in > 1) invalid("a query may hold one in filter");
            if (!f.value.isArray() || f.value.toArray().empty())
                invalid(QString("in on \"%1\" needs a non-empty array of values").arg(f.field.join('.')));
            if (f.value.toArray().size() > 30)
                invalid(QString("in on \"%1\" takes at most 30 values, not %2").arg(f.field.join('.')).arg(f.value.toArray().size()));
        }
    }
    // Sorting has to begin with the range field; without any orderBy, compareInQuery() uses that
    // field by itself.
    if (inequalityField && !query.orders.empty() && query.orders.front().field != *inequalityField)
        invalid(QString("the first orderBy must be on \"%1\", the field of the range filter, not on \"%2\"")
                    .arg(inequalityField->join('.'), query.orders.front().field.join('.')));
}

bool matchesQuery(const ValueMap& data, const QuerySpec& query) {
    for (const auto& f : query.filters)
        if (!passes(fieldAt(data, f.field), f)) return false;
    // A document without an ordered field drops out of the result, even if it passes every filter.
    for (const auto& o : query.orders)
        if (!fieldAt(data, o.field)) return false;
    return true;
}

// Compares by the explicit orders, or by the range field when there are none, and breaks ties by
// document id. Ids follow the direction of the last order: sorted by a descending field, equal
// documents "a" and "b" come out as "b", "a".
int compareInQuery(const QString& pathA, const ValueMap& a, const QString& pathB, const ValueMap& b, const QuerySpec& query) {
    const QueryOrder* last = nullptr;
    auto compareBy = [&](const QueryOrder& o) {
        last = &o;
        const Value *x = fieldAt(a, o.field), *y = fieldAt(b, o.field);
        // A missing field sorts first. Within evaluateQuery() this does not arise, as
        // matchesQuery() has already dropped such documents.
        const int c = x && y ? compareValues(*x, *y) : (x ? 1 : (y ? -1 : 0));
        return o.descending ? -c : c;
    };
    if (query.orders.empty()) {
        for (const auto& f : query.filters)
            if (isInequality(f.op)) {
                if (int c = compareBy(QueryOrder{f.field, false})) return c;
                // `last` points at the temporary order built for the call above, which no longer
                // exists; null stands for ascending at the end.
                last = nullptr;  // ascending
                break;
            }
    }
    for (const auto& o : query.orders)
        if (int c = compareBy(o)) return c;
    const int c = compareStrings(idOf(pathA), idOf(pathB));
    return last && last->descending ? -c : c;
}

std::vector<StoredDocument> evaluateQuery(std::vector<StoredDocument> documents, const QuerySpec& query) {
    // Comes first because the filters read their operands without checking them again.
    validateQuery(query);
    std::vector<StoredDocument> kept;
    kept.reserve(documents.size());
    for (auto& doc : documents)
        if (matchesQuery(doc.data, query)) kept.push_back(std::move(doc));
    std::stable_sort(kept.begin(), kept.end(),
                     [&](const StoredDocument& a, const StoredDocument& b) {
                         return compareInQuery(a.path, a.data, b.path, b.data, query) < 0;
                     });
    // Cut only after sorting, so the first documents in query order remain. A limit of 0 or below
    // leaves none.
    if (query.limit && int(kept.size()) > *query.limit) kept.resize(std::size_t(std::max(0, *query.limit)));
    return kept;
}

std::int64_t documentSize(const QString& path, const ValueMap& data) {
    std::int64_t name = 16;
    // For "rooms/a" holding {n: 5}: the name takes 16 + 6 + 2 = 24, the fields 10 and the fixed
    // part 32, together 66 bytes.
    for (const auto& segment : path.split('/')) name += segment.toUtf8().size() + 1;
    return name + valueSize(Value(data)) + 32;
}

// Read through the clock module, so a fixed test time also reaches the timestamps made here.
Timestamp currentTimestamp() { return clock::nowTimestamp(); }

QString generateId() {
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QString id;
    id.reserve(20);
    // bounded(62) yields 0 to 61, which covers the 62 characters and leaves out the string's
    // closing zero. Nothing here checks whether an id is already taken.
    for (int i = 0; i < 20; ++i) id += QChar(alphabet[QRandomGenerator::global()->bounded(62)]);
    return id;
}

}  // namespace firestore
}  // namespace palvo
