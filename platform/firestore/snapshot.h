#pragma once

#include "platform/firestore/firestore_error.h"
#include "platform/value/value.h"

#include <QString>
#include <memory>
#include <optional>
#include <vector>

namespace palvo {

class DocumentReference;

// One document as read: id, full path, existence and typed data (empty when it does not exist).
class DocumentSnapshot {
public:
    DocumentSnapshot() = default;
    DocumentSnapshot(QString path, std::optional<ValueMap> data);

    QString id() const;
    const QString& path() const { return path_; }
    bool exists() const { return exists_; }
    const ValueMap& data() const { return *data_; }
    // The value at a dotted field path, or nullptr when absent.
    const Value* field(const QString& fieldPath) const;
    // The value at a dotted field path; throws FirestoreError(NotFound) naming the field when absent.
    const Value& get(const QString& fieldPath) const;
    bool contains(const QString& fieldPath) const { return field(fieldPath) != nullptr; }
    DocumentReference reference() const;  // on the default instance

    bool operator==(const DocumentSnapshot& other) const {
        return path_ == other.path_ && exists_ == other.exists_ && (data_ == other.data_ || *data_ == *other.data_);
    }

private:
    QString path_;
    bool exists_ = false;
    // Shared: a query's snapshots hand the same documents to every listener and every later snapshot.
    std::shared_ptr<const ValueMap> data_ = emptyData();
    static std::shared_ptr<const ValueMap> emptyData();
};

struct DocumentChange {
    enum class Type { Added, Modified, Removed };
    Type type;
    DocumentSnapshot document;
    int oldIndex = -1;  // -1 for Added
    int newIndex = -1;  // -1 for Removed
};

class QuerySnapshot {
public:
    QuerySnapshot() = default;
    QuerySnapshot(std::vector<DocumentSnapshot> docs, std::vector<DocumentChange> changes)
        : docs_(std::make_shared<const std::vector<DocumentSnapshot>>(std::move(docs))), changes_(std::move(changes)) {}
    // Shares the documents with whoever holds them (a listener's current result).
    QuerySnapshot(std::shared_ptr<const std::vector<DocumentSnapshot>> docs, std::vector<DocumentChange> changes)
        : docs_(std::move(docs)), changes_(std::move(changes)) {}

    const std::vector<DocumentSnapshot>& docs() const { return *docs_; }
    std::size_t size() const { return docs_->size(); }
    bool empty() const { return docs_->empty(); }
    // Against the previous snapshot of the same listener; for a first snapshot or a get(), every
    // document as Added.
    const std::vector<DocumentChange>& docChanges() const { return changes_; }

private:
    std::shared_ptr<const std::vector<DocumentSnapshot>> docs_ = noDocuments();
    std::vector<DocumentChange> changes_;
    static std::shared_ptr<const std::vector<DocumentSnapshot>> noDocuments();
};

}  // namespace palvo
