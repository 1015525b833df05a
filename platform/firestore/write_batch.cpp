/*
 * Gathers writes for documents of one store and hands them to commitWrites() as a single list.
 * set(), update() and remove() go through add(), which fills in the path and validates before
 * storing, so a rejected write leaves the batch as it was. commit() closes the batch for good.
 */
#include "platform/firestore/write_batch.h"

namespace palvo {

WriteBatch& WriteBatch::add(const DocumentReference& ref, Write write) {
    if (ref.core_ != core_)
        throw FirestoreError(FirestoreError::Code::InvalidArgument, QString("%1 belongs to another store").arg(ref.path()));
    if (committed_) throw FirestoreError(FirestoreError::Code::FailedPrecondition, "the batch was already committed");
    write.path = ref.path();
    firestore::validateWrite(write);
    writes_.push_back(std::move(write));
    return *this;
}

WriteBatch& WriteBatch::set(const DocumentReference& ref, WriteData data, SetOptions options) {
    return add(ref, Write{options.merge ? Write::Kind::Merge : Write::Kind::Set, {}, std::move(data), {}});
}

WriteBatch& WriteBatch::update(const DocumentReference& ref, WriteData data) {
    return add(ref, Write{Write::Kind::Update, {}, std::move(data), {}});
}

WriteBatch& WriteBatch::remove(const DocumentReference& ref) { return add(ref, Write{Write::Kind::Delete, {}, {}, {}}); }

QCoro::Task<void> WriteBatch::commit() {
    if (committed_) throw FirestoreError(FirestoreError::Code::FailedPrecondition, "the batch was already committed");
    // Set before the co_await, so a second commit throws even while the first is pending or after
    // it failed.
    committed_ = true;
    if (writes_.empty()) co_return;
    co_await firestore::commitWrites(core_, std::move(writes_));
}

}  // namespace palvo
