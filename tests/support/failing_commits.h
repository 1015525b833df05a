#pragma once

#include "platform/firestore/backend.h"

#include <QString>
#include <atomic>
#include <mutex>
#include <optional>

namespace palvo::test {

// A store that passes everything on to another, except commits while a failure is set: those fail
// with it, after landing when `landed` (an answer lost on its way back) or without landing. The
// failure is a code, or a whole error as a store gives it (see store_faults.h).
class FailingCommits : public Backend {
public:
    explicit FailingCommits(std::shared_ptr<Backend> inner) : inner_(std::move(inner)) {}

    void failWith(FirestoreError::Code code, bool landed) {
        failWith(FirestoreError(code, "the commit failed in the test"), landed);
    }
    void failWith(const FirestoreError& error, bool landed) {
        std::lock_guard lock(mutex_);
        failure_ = error;
        landed_ = landed;
    }
    void heal() {
        std::lock_guard lock(mutex_);
        failure_.reset();
    }
    int failedCommits() const { return failed_; }

    std::optional<ValueMap> getDocument(const QString& path) override { return inner_->getDocument(path); }
    std::vector<std::optional<StoredDocument>> getDocuments(const QStringList& paths) override {
        return inner_->getDocuments(paths);
    }
    std::vector<StoredDocument> listCollection(const QString& path) override { return inner_->listCollection(path); }
    std::vector<StoredDocument> runQuery(const QuerySpec& query) override { return inner_->runQuery(query); }
    void commit(const std::vector<Write>& writes) override {
        failOr([&] { inner_->commit(writes); });
    }
    void commitAt(const std::vector<Write>& writes, Timestamp now) override {
        failOr([&] { inner_->commitAt(writes, now); });
    }
    std::uint64_t watch(const WatchTarget& target, WatchHandler handler) override {
        return inner_->watch(target, std::move(handler));
    }
    void unwatch(std::uint64_t id) override { inner_->unwatch(id); }
    void execute(std::function<void()> job) override { inner_->execute(std::move(job)); }

private:
    template <typename Commit>
    void failOr(Commit commit) {
        std::optional<FirestoreError> failure;
        bool landed = false;
        {
            std::lock_guard lock(mutex_);
            failure = failure_;
            landed = landed_;
        }
        if (!failure || landed) commit();
        if (!failure) return;
        ++failed_;
        throw *failure;
    }

    std::shared_ptr<Backend> inner_;
    std::mutex mutex_;
    std::optional<FirestoreError> failure_;
    bool landed_ = false;
    std::atomic<int> failed_{0};
};

// A row of a table of writes on a store that fails them: the failure, whether the write was stored
// before it (an answer lost on its way back), and the notice that the screen shows for it.
struct FailedCommit {
    const char* name;
    FirestoreError error;
    bool landed;
    QString notice;
};

}  // namespace palvo::test
