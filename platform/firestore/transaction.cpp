/*
 * Collects a transaction's reads and writes and turns them into one list of writes that commits
 * only if the reads still hold. get() records what it read, and the first write closes the reading
 * phase. Writes pass through add(), and writesToCommit() then attaches the recorded update times
 * as preconditions.
 */
#include "platform/firestore/transaction.h"

#include <QHash>
#include <QSet>

namespace palvo {

QCoro::Task<DocumentSnapshot> Transaction::get(const DocumentReference& ref) {
    if (ref.core_ != core_)
        throw FirestoreError(FirestoreError::Code::InvalidArgument, QString("%1 belongs to another store").arg(ref.path()));
    if (!writes_.empty())
        throw FirestoreError(FirestoreError::Code::InvalidArgument, "a transaction reads every document before its first write");
    // Copied before the co_await, so the caller's reference is not touched after a suspension.
    const QString path = ref.path();
    auto it = reads_.constFind(path);
    if (it == reads_.constEnd()) it = reads_.insert(path, co_await firestore::readStored(core_, path));
    co_return DocumentSnapshot(path, *it ? std::optional<ValueMap>((*it)->data) : std::nullopt);
}

Transaction& Transaction::add(const DocumentReference& ref, Write write) {
    if (ref.core_ != core_)
        throw FirestoreError(FirestoreError::Code::InvalidArgument, QString("%1 belongs to another store").arg(ref.path()));
    write.path = ref.path();
    firestore::validateWrite(write);
    writes_.push_back(std::move(write));
    return *this;
}

Transaction& Transaction::set(const DocumentReference& ref, WriteData data, SetOptions options) {
    return add(ref, Write{options.merge ? Write::Kind::Merge : Write::Kind::Set, {}, std::move(data), {}});
}

Transaction& Transaction::update(const DocumentReference& ref, WriteData data) {
    return add(ref, Write{Write::Kind::Update, {}, std::move(data), {}});
}

Transaction& Transaction::remove(const DocumentReference& ref) { return add(ref, Write{Write::Kind::Delete, {}, {}, {}}); }

std::vector<Write> Transaction::writesToCommit() const {
    // An update of a document read as absent, and not created since by this transaction, fails as it
    // would have at the read: nothing is committed, and a retry would read it absent again.
    QHash<QString, bool> exists;
    for (auto it = reads_.constBegin(); it != reads_.constEnd(); ++it) exists.insert(it.key(), it->has_value());
    for (const auto& w : writes_) {
        // A document neither read nor written earlier counts as existing here, leaving the check
        // to the commit. Read as absent, then set, then updated passes; read as absent and updated
        // directly throws.
        if (w.kind == Write::Kind::Update && !exists.value(w.path, true))
            throw FirestoreError(FirestoreError::Code::NotFound, QString("no document to update: %1").arg(w.path));
        if (w.kind != Write::Kind::Update) exists.insert(w.path, w.kind != Write::Kind::Delete);
    }
    std::vector<Write> out = writes_;
    QSet<QString> guarded;
    for (auto& w : out) {
        auto it = reads_.constFind(w.path);
        // Only the first write to a read document is guarded, because the recorded update time
        // describes the document before this transaction's own writes.
        if (it == reads_.constEnd() || guarded.contains(w.path)) continue;
        w.precondition = Precondition{*it ? std::optional<Timestamp>((*it)->updateTime) : std::nullopt};
        guarded.insert(w.path);
    }
    // Documents read but not written get a Verify: reading a and b and writing a yields the
    // guarded write of a, then a Verify of b.
    for (auto it = reads_.constBegin(); it != reads_.constEnd(); ++it)
        if (!guarded.contains(it.key()))
            out.push_back(Write{Write::Kind::Verify, it.key(), {},
                                Precondition{*it ? std::optional<Timestamp>((*it)->updateTime) : std::nullopt}});
    return out;
}

}  // namespace palvo
