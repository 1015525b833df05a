#pragma once

// The store's values, writes, queries and watch targets in the database's v1 messages, and back.

#include "google/firestore/v1/firestore.pb.h"
#include "platform/firestore/backend.h"

#include <string>

namespace palvo::cloud {

namespace v1 = google::firestore::v1;

// `database` is "projects/P/databases/D"; a document's name is "<database>/documents/<path>".
std::string documentName(const QString& database, const QString& path);
// The store's path of a document name; throws FirestoreError(DataLoss) for a name outside `database`.
QString pathOfName(const QString& database, const std::string& name);

// "a.b" for plain segments; others in back quotes with \ before ` and \.
std::string encodeFieldPath(const QStringList& segments);

Timestamp timestampOf(const google::protobuf::Timestamp& t);
void toProto(Timestamp t, google::protobuf::Timestamp* out);

void toProto(const Value& value, v1::Value* out);
// A reference comes as bytes that begin with firestore::kReferencePrefix; a value of another type the
// store has none for comes as foreignValue().
Value fromProto(const v1::Value& value, const QString& where);
// Bytes that toProto turns back into `value` unchanged.
Value foreignValue(const v1::Value& value);
// Keys come in byte order: the database keeps no order of its own.
ValueMap fieldsOf(const google::protobuf::Map<std::string, v1::Value>& fields, const QString& where);
StoredDocument documentOf(const QString& database, const v1::Document& document);

// Throws FirestoreError(NotFound) for an update whose document must be absent.
void toProto(const QString& database, const Write& write, v1::Write* out);

// A query the database would refuse that the store answers with nothing: a limit of 0, or a range
// whose operand is null or NaN (no value lies beyond them).
bool hasNoResult(const QuerySpec& query);
// The parent ("<database>/documents[/<document path>]") and the query on the collection.
std::string queryParent(const QString& database, const QString& collectionPath);
void toProto(const QuerySpec& query, v1::StructuredQuery* out);
// All documents directly in the collection, in id order.
void collectionQuery(const QString& collectionPath, v1::StructuredQuery* out);

void toProto(const QString& database, const WatchTarget& target, v1::Target* out);

}  // namespace palvo::cloud
