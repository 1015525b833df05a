#pragma once

#include "platform/firestore/cloud/cloud_backend.h"
#include "platform/firestore/cloud/firestore_rpc.h"
#include "platform/firestore/cloud/listen_stream.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace palvo::cloud {

// How long a call may take, counted from when its caller asked for it (a call waiting for its turn
// spends its own time). A write waits as long as the console waits for the database; after that,
// its outcome is unknown if it was sent.
struct CallDeadlines {
    std::chrono::milliseconds read{20000};
    std::chrono::milliseconds write{60000};
};

// The back end on the database's v1 API. Calls block their thread; Firestore makes them through
// execute(), where they run side by side, each with its own deadline, and through commitAsync(),
// where writes run one at a time in the order given. A read that failed on the way is made again, a
// write never is: its answer may have been lost after the database applied it (MaybeSaved).
// Destroying the back end ends the calls in flight, each telling its caller, and calls none of the
// owner's handlers from then on.
class CloudFirestoreBackend : public CloudBackend {
public:
    CloudFirestoreBackend(QString database, std::unique_ptr<FirestoreRpc> rpc, CallDeadlines deadlines = {});
    ~CloudFirestoreBackend() override;

    std::optional<ValueMap> getDocument(const QString& path) override;
    std::vector<std::optional<StoredDocument>> getDocuments(const QStringList& paths) override;
    std::vector<StoredDocument> listCollection(const QString& collectionPath) override;
    std::vector<StoredDocument> runQuery(const QuerySpec& query) override;
    void commit(const std::vector<Write>& writes) override;
    // The database stamps server timestamps with its own request time: `now` is not used.
    void commitAt(const std::vector<Write>& writes, Timestamp now) override;
    std::uint64_t watch(const WatchTarget& target, WatchHandler handler) override;
    void unwatch(std::uint64_t id) override;
    // Jobs run side by side, each on a thread of its own.
    void execute(std::function<void()> job) override;
    void commitAsync(std::vector<Write> writes, Timestamp now, std::function<void(std::exception_ptr)> done) override;

    void setIdToken(const QString& token) override;
    void setTokenRefresher(std::function<void()> refresh) override;
    void setReachabilityHandler(std::function<void(bool reachable)> handler) override;
    void noteUserActivity() override { listen_->userActed(); }

private:
    // Makes the call with the current token; after a refusal of the token, once more with a renewed one.
    // `read`: the call changes nothing, so it is made again after a failure on the way.
    RpcStatus call(const std::function<RpcStatus(const std::string& token, Deadline deadline)>& attempt, bool read);
    std::string token();
    // Asks the owner for a new token once per refused token; `wait`: for its answer, a while.
    std::string renewedToken(const std::string& refused, bool wait);
    void noteReachable(bool reachable);
    std::vector<StoredDocument> query(const std::string& parent, const v1::StructuredQuery& query);

    const QString database_;
    std::unique_ptr<FirestoreRpc> rpc_;
    const CallDeadlines deadlines_;

    std::mutex mutex_;  // the token, the owner's handlers and the reachability below
    std::condition_variable tokenChanged_;
    std::string token_;
    std::string refusedToken_;  // the owner was asked to renew this one
    bool renewing_ = false;     // and has not called setIdToken since
    std::function<void()> refresher_;
    std::function<void(bool)> reachabilityHandler_;
    std::optional<bool> reachable_;
    // The owner hears of reachability one call at a time, under this lock, always the state as it
    // stands (which two threads noting it at once could otherwise hear in reverse order).
    std::mutex reachabilityHeard_;
    std::optional<bool> heard_;  // under reachabilityHeard_ (and mutex_)

    // Waits `pause`; false when the back end is being destroyed meanwhile.
    bool pauseUnlessStopping(std::chrono::milliseconds pause);
    void work();
    void wake();

    std::unique_ptr<ListenStream> listen_;

    // The threads of execute() and the write lane of commitAsync(): a write waits for the one before.
    std::mutex jobsMutex_;
    std::condition_variable jobsChanged_;
    std::deque<std::function<void()>> jobs_;
    std::deque<std::function<void()>> writes_;
    bool writing_ = false;  // a thread runs the write lane
    int idle_ = 0;
    bool stopping_ = false;
    std::vector<std::thread> workers_;
};

}  // namespace palvo::cloud
