/*
 * Translates the store's values, writes, queries and watch targets into the database's v1
 * messages, and stored documents back. Values go through a recursive pair, toProto and fromProto,
 * which is entered again for the contents of arrays and maps. A write is split three ways: plain
 * values into the document, touched paths into the mask, transforms into a list applied
 * afterwards; its precondition goes in last. Nothing is kept between calls. The functions add to
 * the message they are given, so it should arrive empty.
 */
#include "platform/firestore/cloud/proto_values.h"

#include <google/protobuf/io/coded_stream.h>
#include <google/protobuf/io/zero_copy_stream_impl_lite.h>

#include <algorithm>
#include <cmath>
#include <string_view>

namespace palvo::cloud {
namespace {

using Code = FirestoreError::Code;

std::string utf8(const QString& s) { return s.toStdString(); }
QString text(const std::string& s) { return QString::fromStdString(s); }

// A value of a type the store has none for is kept as bytes: this marker, then the value in the
// database's own encoding (a document reference has a form of its own, which the store sorts as the
// database does: firestore::kReferencePrefix). Such bytes are written back as the value they hold,
// so that a document read and written again by the console keeps it unchanged.
constexpr char kForeignMarkerText[] = "\0\xffpalvo-foreign-value\0";
// The length is passed because the text begins with a zero byte, where a plain C string would end;
// the - 1 drops only the terminator the language adds, not the last \0 written above.
constexpr std::string_view kForeignMarker(kForeignMarkerText, sizeof kForeignMarkerText - 1);

// Only ASCII counts, so a name with an accented letter needs quotes too: "a1" and "_x" are plain,
// while "1a", "a-b" and the empty string are not.
bool isPlainSegment(const QString& s) {
    if (s.isEmpty() || s[0].isDigit()) return false;
    return std::all_of(s.begin(), s.end(), [](QChar c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    });
}

// Where a write's parts go: the plain values in the document, the paths the write touches (for a
// merge or an update) and the transforms the database applies after them.
struct WriteParts {
    v1::MapValue* fields;
    v1::DocumentMask* mask;  // nullptr: a whole-document set
    v1::Write* write;
};

// Follows the path from root and makes each map that is not there yet: the path a, b leaves a: {b:
// {}} and returns the inner map, and an empty path returns root itself. An entry that holds
// another type becomes an empty map, since a value has one type at a time.
v1::MapValue* mapAt(v1::MapValue* root, const QStringList& path) {
    v1::MapValue* map = root;
    for (const auto& segment : path) map = (*map->mutable_fields())[utf8(segment)].mutable_map_value();
    return map;
}

void addTransform(const QStringList& path, const FieldValue& t, v1::Write* write) {
    auto* out = write->add_update_transforms();
    out->set_field_path(encodeFieldPath(path));
    switch (t.kind()) {
    case FieldValue::Kind::ServerTimestamp:
        out->set_set_to_server_value(v1::DocumentTransform::FieldTransform::REQUEST_TIME);
        break;
    case FieldValue::Kind::Increment: toProto(t.operand(), out->mutable_increment()); break;
    case FieldValue::Kind::ArrayUnion:
        for (const auto& e : t.elements()) toProto(e, out->mutable_append_missing_elements()->add_values());
        // Selects the transform's type even when the loop added nothing; otherwise an empty union
        // would be sent as a transform of no type.
        out->mutable_append_missing_elements();
        break;
    case FieldValue::Kind::ArrayRemove:
        for (const auto& e : t.elements()) toProto(e, out->mutable_remove_all_from_array()->add_values());
        // Needed for an empty list, as in the union above.
        out->mutable_remove_all_from_array();
        break;
    case FieldValue::Kind::Delete: break;  // handled by the callers: a masked path without a value
    }
}

// A whole value at `path`: set in the document and, where the write has a mask, named in it.
void putValue(const QStringList& path, const Value& value, const WriteParts& parts) {
    // The path needs at least one segment: the last is taken off as the key within the parent map.
    QStringList parent = path;
    const QString leaf = parent.takeLast();
    toProto(value, &(*mapAt(parts.fields, parent)->mutable_fields())[utf8(leaf)]);
    // With a mask, the database leaves a field alone unless its path is named there.
    if (parts.mask) parts.mask->add_field_paths(encodeFieldPath(path));
}

// Data that replaces what is at `path`: its plain values go in the document, its transforms after.
void putReplacing(const QStringList& path, const WriteData& data, v1::MapValue* fields, v1::Write* write) {
    // Made even when the data is empty or holds only transforms, so an empty nested map is still
    // stored as a map. Protobuf map entries do not move on insertion, so the pointer holds while
    // the recursion adds below it.
    v1::MapValue* map = mapAt(fields, path);
    for (const auto& [key, value] : data) {
        // A transform is listed by its full path from the document's root, while a plain value
        // needs only its key in the map. The key stays one segment even with a dot in it.
        const QStringList at = path + QStringList{key};
        if (value.isValue()) toProto(value.value(), &(*map->mutable_fields())[utf8(key)]);
        else if (value.isNested()) putReplacing(at, value.nested(), fields, write);
        else addTransform(at, value.transform(), write);
    }
}

// A merge: maps merge into the stored ones field by field; any other value, an empty map included,
// replaces what is at its path.
void putMerging(const QStringList& path, const WriteValue& value, const WriteParts& parts) {
    if (value.isTransform()) {
        // Other transforms stay out of the mask: a masked path without a value is deleted, and the
        // transform would then start from a missing field.
        if (value.transform().kind() == FieldValue::Kind::Delete) parts.mask->add_field_paths(encodeFieldPath(path));
        else addTransform(path, value.transform(), parts.write);
    } else if (value.isNested() && !value.nested().empty()) {
        // {a: {b: 1, c: 2}} gives the mask a.b, a.c, so a stored a.d stays.
        for (const auto& [key, inner] : value.nested()) putMerging(path + QStringList{key}, inner, parts);
    } else if (value.isNested()) {
        // An empty map has no entries to name, so its own path is masked; the loop above would
        // drop it silently.
        putValue(path, ValueMap{}, parts);
    } else if (value.value().isMap() && !value.value().toMap().empty()) {
        // A map from a plain ValueMap is held as a value, not as nested data, and has to merge the
        // same way.
        for (const auto& [key, inner] : value.value().toMap()) putMerging(path + QStringList{key}, inner, parts);
    } else {
        putValue(path, value.value(), parts);
    }
}

v1::StructuredQuery::FieldFilter::Operator operatorOf(FilterOp op) {
    using F = v1::StructuredQuery::FieldFilter;
    switch (op) {
    case FilterOp::Equal: return F::EQUAL;
    case FilterOp::LessThan: return F::LESS_THAN;
    case FilterOp::LessThanOrEqual: return F::LESS_THAN_OR_EQUAL;
    case FilterOp::GreaterThan: return F::GREATER_THAN;
    case FilterOp::GreaterThanOrEqual: return F::GREATER_THAN_OR_EQUAL;
    case FilterOp::In: return F::IN;
    case FilterOp::ArrayContains: return F::ARRAY_CONTAINS;
    }
    return F::EQUAL;
}

bool isRange(FilterOp op) {
    return op == FilterOp::LessThan || op == FilterOp::LessThanOrEqual || op == FilterOp::GreaterThan ||
           op == FilterOp::GreaterThanOrEqual;
}

// NaN is not equal even to itself, so a comparison would not find it.
bool isNaN(const Value& v) { return v.isDouble() && std::isnan(v.toDouble()); }

void toProto(const QueryFilter& f, v1::StructuredQuery::Filter* out) {
    // The database takes equality with null or NaN only in their unary forms.
    if (f.op == FilterOp::Equal && (f.value.isNull() || isNaN(f.value))) {
        auto* unary = out->mutable_unary_filter();
        unary->set_op(f.value.isNull() ? v1::StructuredQuery::UnaryFilter::IS_NULL : v1::StructuredQuery::UnaryFilter::IS_NAN);
        unary->mutable_field()->set_field_path(encodeFieldPath(f.field));
        return;
    }
    auto* field = out->mutable_field_filter();
    field->mutable_field()->set_field_path(encodeFieldPath(f.field));
    field->set_op(operatorOf(f.op));
    // Qualified because the toProto of this unnamed namespace hides the overloads of the enclosing
    // one.
    cloud::toProto(f.value, field->mutable_value());
}

}  // namespace

std::string documentName(const QString& database, const QString& path) {
    return utf8(database) + "/documents/" + utf8(path);
}

QString pathOfName(const QString& database, const std::string& name) {
    const std::string prefix = utf8(database) + "/documents/";
    // A name that ends right after the prefix is refused too, as its path would be empty.
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0)
        throw FirestoreError(Code::DataLoss, QString("the database answered with a document outside it: %1").arg(text(name)));
    return text(name.substr(prefix.size()));
}

std::string encodeFieldPath(const QStringList& segments) {
    std::string out;
    for (const auto& segment : segments) {
        // An empty segment is written as two back quotes, so out is empty only before the first
        // segment.
        if (!out.empty()) out += '.';
        if (isPlainSegment(segment)) {
            out += utf8(segment);
            continue;
        }
        out += '`';
        // Going byte by byte is enough: in UTF-8 each byte of a non-ASCII character is 0x80 or
        // above, so none can be taken for a quote or a backslash.
        for (char c : utf8(segment)) {
            if (c == '`' || c == '\\') out += '\\';
            out += c;
        }
        out += '`';
    }
    return out;
}

Timestamp timestampOf(const google::protobuf::Timestamp& t) { return Timestamp{t.seconds(), t.nanos()}; }

void toProto(Timestamp t, google::protobuf::Timestamp* out) {
    out->set_seconds(t.seconds);
    out->set_nanos(t.nanos);
}

void toProto(const Value& value, v1::Value* out) {
    switch (value.type()) {
    case Value::Type::Null: out->set_null_value(google::protobuf::NULL_VALUE); break;
    case Value::Type::Bool: out->set_boolean_value(value.toBool()); break;
    // Integers and reals keep separate types, so 1 and 1.0 each come back as they were.
    case Value::Type::Int: out->set_integer_value(value.toInt()); break;
    case Value::Type::Double: out->set_double_value(value.toDouble()); break;
    case Value::Type::String: out->set_string_value(utf8(value.toString())); break;
    case Value::Type::Bytes: {
        const QByteArray& bytes = value.toBytes();
        const std::string_view view(bytes.constData(), std::size_t(bytes.size()));
        if (view.starts_with(firestore::kReferencePrefix)) {
            out->set_reference_value(std::string(view.substr(firestore::kReferencePrefix.size())));
            break;
        }
        // substr stops at the end, so bytes shorter than the marker just compare unequal. If what
        // follows the marker does not parse, the value goes out as ordinary bytes, and setting
        // those replaces whatever the failed parse left behind.
        if (view.substr(0, kForeignMarker.size()) == kForeignMarker &&
            out->ParseFromArray(view.data() + kForeignMarker.size(), int(view.size() - kForeignMarker.size())))
            break;
        out->set_bytes_value(bytes.toStdString());
        break;
    }
    case Value::Type::Timestamp: toProto(value.toTimestamp(), out->mutable_timestamp_value()); break;
    case Value::Type::GeoPoint:
        out->mutable_geo_point_value()->set_latitude(value.toGeoPoint().latitude);
        out->mutable_geo_point_value()->set_longitude(value.toGeoPoint().longitude);
        break;
    case Value::Type::Array: {
        // Taken before the loop so that an empty array is still sent as an array, not as a value
        // of no type; the map case below does the same.
        auto* array = out->mutable_array_value();
        for (const auto& e : value.toArray()) toProto(e, array->add_values());
        break;
    }
    case Value::Type::Map: {
        auto* fields = out->mutable_map_value()->mutable_fields();
        for (const auto& [key, v] : value.toMap()) toProto(v, &(*fields)[utf8(key)]);
        break;
    }
    }
}

Value fromProto(const v1::Value& value, const QString& where) {
    switch (value.value_type_case()) {
    case v1::Value::kNullValue: return Value();
    case v1::Value::kBooleanValue: return Value(value.boolean_value());
    case v1::Value::kIntegerValue: return Value(std::int64_t(value.integer_value()));
    case v1::Value::kDoubleValue: return Value(value.double_value());
    case v1::Value::kStringValue: return Value(text(value.string_value()));
    case v1::Value::kBytesValue: return Value::bytes(QByteArray::fromStdString(value.bytes_value()));
    case v1::Value::kTimestampValue: return Value(timestampOf(value.timestamp_value()));
    case v1::Value::kGeoPointValue:
        return Value(GeoPoint{value.geo_point_value().latitude(), value.geo_point_value().longitude()});
    case v1::Value::kArrayValue: {
        ValueArray array;
        array.reserve(value.array_value().values_size());
        for (int i = 0; i < value.array_value().values_size(); ++i)
            array.push_back(fromProto(value.array_value().values(i), QString("%1[%2]").arg(where).arg(i)));
        return Value(std::move(array));
    }
    case v1::Value::kMapValue: return Value(fieldsOf(value.map_value().fields(), where));
    case v1::Value::kReferenceValue:
        return Value::bytes(QByteArray::fromStdString(std::string(firestore::kReferencePrefix) + value.reference_value()));
    // Also reached by a type the generated code does not know: protobuf reports it as unset but
    // keeps its data among the unknown fields, which are serialized again.
    default: return foreignValue(value);
    }
}

Value foreignValue(const v1::Value& value) {
    std::string encoded(kForeignMarker);
    google::protobuf::io::StringOutputStream stream(&encoded);
    google::protobuf::io::CodedOutputStream coded(&stream);
    // Map entries have no fixed order when serialized. Sorting them gives equal values equal
    // bytes, so comparing two reads of an unchanged document shows no change.
    coded.SetSerializationDeterministic(true);
    value.SerializeToCodedStream(&coded);
    // The stream grows the string ahead of what is written. Trim gives back the unused rest, so it
    // must run before encoded is read, or stray bytes would follow the value.
    coded.Trim();
    return Value::bytes(QByteArray::fromStdString(encoded));
}

ValueMap fieldsOf(const google::protobuf::Map<std::string, v1::Value>& fields, const QString& where) {
    // Pointers avoid copying the keys and stay valid because the map is not changed here.
    std::vector<const std::string*> keys;
    keys.reserve(fields.size());
    for (const auto& [key, v] : fields) keys.push_back(&key);
    std::sort(keys.begin(), keys.end(), [](const std::string* a, const std::string* b) { return *a < *b; });
    ValueMap out;
    out.reserve(keys.size());
    for (const auto* key : keys) {
        const QString name = text(*key);
        out.set(name, fromProto(fields.at(*key), where + "." + name));
    }
    return out;
}

StoredDocument documentOf(const QString& database, const v1::Document& document) {
    StoredDocument out;
    out.path = pathOfName(database, document.name());
    out.data = fieldsOf(document.fields(), out.path);
    out.updateTime = timestampOf(document.update_time());
    return out;
}

void toProto(const QString& database, const Write& write, v1::Write* out) {
    const std::string name = documentName(database, write.path);
    // A precondition holds one demand: "still absent" cannot go with the update's "exists". Such an
    // update fails as it would have at the read, where the document was absent.
    if (write.kind == Write::Kind::Update && write.precondition && !write.precondition->updateTime)
        throw FirestoreError(Code::NotFound, QString("no document to update: %1 was read as absent").arg(write.path));
    switch (write.kind) {
    case Write::Kind::Delete: out->set_delete_(name); break;
    case Write::Kind::Verify:
        // The v1 API has no write that only checks. An update of no field leaves a document and its
        // update time as they are, and a delete leaves an absent one absent; the precondition does the rest.
        if (!write.precondition)
            throw FirestoreError(Code::InvalidArgument, QString("a check of %1 without a precondition").arg(write.path));
        if (write.precondition->updateTime) {
            out->mutable_update()->set_name(name);
            // The empty mask has to be present: without one, the update would replace the document
            // with an empty one.
            out->mutable_update_mask();
        } else {
            out->set_delete_(name);
        }
        break;
    case Write::Kind::Set: {
        out->mutable_update()->set_name(name);
        // A MapValue lets the root be filled by the same code as nested maps; the swap then hands
        // its entries to the document. No mask is set, so stored fields not written here
        // disappear.
        v1::MapValue fields;
        putReplacing({}, write.data, &fields, out);
        out->mutable_update()->mutable_fields()->swap(*fields.mutable_fields());
        break;
    }
    case Write::Kind::Merge:
    case Write::Kind::Update: {
        out->mutable_update()->set_name(name);
        v1::MapValue fields;
        // Taking the mask creates it even if no path follows. Without it, a merge of transforms
        // alone would count as a whole-document set and clear the other fields.
        const WriteParts parts{&fields, out->mutable_update_mask(), out};
        for (const auto& [key, value] : write.data) {
            if (write.kind == Write::Kind::Merge) {
                // The key is a single field name here: "a.b" is one field, while an update splits
                // it into a and b.
                putMerging({key}, value, parts);
                continue;
            }
            const QStringList path = firestore::splitFieldPath(key);
            if (value.isValue()) {
                // Unlike in a merge, a map replaces the stored one whole: {a: {b: 1}} masks only
                // a, so a stored a.c is lost.
                putValue(path, value.value(), parts);
            } else if (value.isNested()) {
                // Only the map's own path is named, so the stored map is replaced as a whole
                // before the transforms inside the new one run.
                parts.mask->add_field_paths(encodeFieldPath(path));
                mapAt(&fields, path);
                putReplacing(path, value.nested(), &fields, out);
            } else if (value.transform().kind() == FieldValue::Kind::Delete) {
                parts.mask->add_field_paths(encodeFieldPath(path));
            } else {
                addTransform(path, value.transform(), out);
            }
        }
        out->mutable_update()->mutable_fields()->swap(*fields.mutable_fields());
        // Without this demand the database would create a missing document instead of failing.
        if (write.kind == Write::Kind::Update) out->mutable_current_document()->set_exists(true);
        break;
    }
    }
    // exists and update_time share a oneof, so a time set here takes the place of the update's
    // exists(true).
    if (!write.precondition) return;
    // An update time holds only for a document that exists, so it also keeps an update's demand.
    if (write.precondition->updateTime) toProto(*write.precondition->updateTime, out->mutable_current_document()->mutable_update_time());
    else out->mutable_current_document()->set_exists(false);
}

bool hasNoResult(const QuerySpec& query) {
    if (query.limit && *query.limit == 0) return true;
    // Filters are joined by AND, so one that cannot match empties the result. Equality with null
    // or NaN does not count here: it can match through its unary form.
    return std::any_of(query.filters.begin(), query.filters.end(), [](const QueryFilter& f) {
        return isRange(f.op) && (f.value.isNull() || isNaN(f.value));
    });
}

std::string queryParent(const QString& database, const QString& collectionPath) {
    // "users/u1/posts" has the parent document "users/u1"; a top-level "users" has none, so its
    // parent is the bare documents root.
    const QString parent = firestore::collectionPathOf(collectionPath);
    const bool root = !collectionPath.contains('/');
    std::string path = utf8(database) + "/documents";
    if (!root) path.append("/").append(utf8(parent));  // not "/" + ...: GCC 12 warns (-Wrestrict) on that
    return path;
}

void toProto(const QuerySpec& query, v1::StructuredQuery* out) {
    // Only the collection's id goes here. The path leading to it travels as the request's parent,
    // so the two must come from the same collectionPath.
    out->add_from()->set_collection_id(utf8(firestore::idOf(query.collectionPath)));
    // A lone filter needs no AND around it, and with no filter the where part stays unset.
    if (query.filters.size() == 1) {
        toProto(query.filters.front(), out->mutable_where());
    } else if (!query.filters.empty()) {
        auto* composite = out->mutable_where()->mutable_composite_filter();
        composite->set_op(v1::StructuredQuery::CompositeFilter::AND);
        for (const auto& f : query.filters) toProto(f, composite->add_filters());
    }
    for (const auto& order : query.orders) {
        auto* o = out->add_order_by();
        o->mutable_field()->set_field_path(encodeFieldPath(order.field));
        o->set_direction(order.descending ? v1::StructuredQuery::DESCENDING : v1::StructuredQuery::ASCENDING);
    }
    // The limit is a message of its own, so unset means no limit and differs from 0, a case
    // hasNoResult reports.
    if (query.limit) out->mutable_limit()->set_value(*query.limit);
}

void collectionQuery(const QString& collectionPath, v1::StructuredQuery* out) {
    out->add_from()->set_collection_id(utf8(firestore::idOf(collectionPath)));
    auto* order = out->add_order_by();
    // __name__ stands for the document's full name; within one collection names differ only in
    // their last segment, so this sorts by id.
    order->mutable_field()->set_field_path("__name__");
    order->set_direction(v1::StructuredQuery::ASCENDING);
}

void toProto(const QString& database, const WatchTarget& target, v1::Target* out) {
    if (target.query) {
        out->mutable_query()->set_parent(queryParent(database, target.query->collectionPath));
        toProto(*target.query, out->mutable_query()->mutable_structured_query());
    } else {
        out->mutable_documents()->add_documents(documentName(database, target.documentPath));
    }
}

}  // namespace palvo::cloud
