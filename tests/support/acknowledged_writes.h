#pragma once

// A writer that goes on writing through outages of its database, and the check that what it was told
// had landed is stored: an outage may cost the writes whose answer was lost (they failed, or their
// outcome is unknown), never one that was acknowledged.

#include "platform/firestore/backend.h"
#include "platform/firestore/firestore_error.h"

#include <QStringList>
#include <atomic>
#include <mutex>
#include <thread>

namespace palvo::test {

class AcknowledgedWrites {
public:
    // Writes `collection`/1, /2, ... one after the other through `backend`, from a thread of its own.
    AcknowledgedWrites(Backend& backend, QString collection) : backend_(backend), collection_(std::move(collection)) {
        thread_ = std::thread([this] { run(); });
    }
    ~AcknowledgedWrites() { stop(); }
    AcknowledgedWrites(const AcknowledgedWrites&) = delete;
    AcknowledgedWrites& operator=(const AcknowledgedWrites&) = delete;

    // Ends the writing once the write under way has its answer.
    void stop() {
        stopping_ = true;
        if (thread_.joinable()) thread_.join();
    }
    int acknowledged() const {
        const std::lock_guard lock(mutex_);
        return int(acknowledged_.size());
    }
    int unanswered() const { return unanswered_; }
    // The acknowledged writes that `reader` does not find stored.
    QStringList missing(Backend& reader) const {
        QStringList paths;
        {
            const std::lock_guard lock(mutex_);
            paths = acknowledged_;
        }
        QStringList absent;
        const auto stored = reader.getDocuments(paths);
        for (qsizetype i = 0; i < paths.size(); ++i)
            if (!stored[size_t(i)]) absent << paths[i];
        return absent;
    }

private:
    void run() {
        for (int n = 1; !stopping_; ++n) {
            const QString path = collection_ + "/" + QString::number(n);
            try {
                backend_.commit({Write{.kind = Write::Kind::Set, .path = path, .data = WriteData{{"n", n}}}});
                const std::lock_guard lock(mutex_);
                acknowledged_ << path;
            } catch (const FirestoreError&) {
                ++unanswered_;
            }
        }
    }

    Backend& backend_;
    const QString collection_;
    mutable std::mutex mutex_;
    QStringList acknowledged_;
    std::atomic<int> unanswered_ = 0;
    std::atomic<bool> stopping_ = false;
    std::thread thread_;
};

}  // namespace palvo::test
