/*
 * Carries out the back end calls as RPCs to the cloud database. Reads and commits build a request
 * and pass it to call(), which sets the deadline, has a refused token renewed, repeats failed
 * reads and reports whether the database answers; watches go to the ListenStream, which shares the
 * RPC object and the token. Queued work runs on worker threads started on demand: jobs side by
 * side, asynchronous writes one at a time in their order. jobsMutex_ guards the queues and
 * stopping_, mutex_ the token and the owner's callbacks, and refresher and handler are called with
 * mutex_ released.
 */
#include "platform/firestore/cloud/cloud_firestore_backend.h"

#include "platform/firestore/cloud/proto_values.h"

#include <algorithm>
#include <unordered_map>

namespace palvo::cloud {
namespace {

using Code = FirestoreError::Code;
using namespace std::chrono_literals;

// Counts the attempts after the first. The pause doubles each time, so a read that keeps failing
// waits 250, 500 and 1000 ms, 1.75 s in all, unless its deadline cuts this short.
constexpr int kReadRetries = 3;
constexpr auto kFirstReadPause = 250ms;
// How long a call refused for its token waits for the owner to renew it.
constexpr auto kRenewalWait = 10s;

// Failures after which a read is simply made again; a late answer is not among them, as the call
// has already waited as long as a caller should.
bool readAgainAfter(RpcCode code) {
    return code == RpcCode::Unavailable || code == RpcCode::Aborted || code == RpcCode::Internal ||
           code == RpcCode::Unknown || code == RpcCode::ResourceExhausted;
}

// When the caller asked for the job this thread runs; unset for a call made directly.
thread_local std::optional<Deadline> askedAt;

// The job, knowing when it was asked for.
std::function<void()> stamped(std::function<void()> job) {
    // The time is taken when the job is queued, not when it starts, so waiting in the queue uses
    // up the caller's time: with a 10 s limit, a job that queued for 3 s leaves its calls 7 s. The
    // stamp is cleared afterwards so that it cannot shorten the deadline of later work on the same
    // thread.
    return [asked = Deadline::clock::now(), job = std::move(job)] {
        askedAt = asked;
        job();
        askedAt.reset();
    };
}

}  // namespace

CloudFirestoreBackend::CloudFirestoreBackend(QString database, std::unique_ptr<FirestoreRpc> rpc, CallDeadlines deadlines)
    : database_(std::move(database)), rpc_(std::move(rpc)), deadlines_(deadlines) {
    // Built last because it keeps a reference to *rpc_ and its hooks use this object. The refused
    // hook asks for a new token without waiting for it: setIdToken restarts the stream when the
    // token arrives.
    listen_ = std::make_unique<ListenStream>(
        *rpc_, database_,
        ListenHooks{.token = [this] { return token(); },
                    .refused = [this](const std::string& refused) { renewedToken(refused, false); },
                    .reachable = [this](bool reachable) { noteReachable(reachable); }},
        // A new stream is given as long as a read to answer its targets.
        ListenTiming{.firstAnswer = deadlines_.read});
}

// The order matters. stopping_ comes first, so that no thread is added and retry pauses end; then
// the callbacks are dropped, so the owner is not called again; then running calls are cancelled,
// so that joining does not last until their deadlines. listen_ goes last because jobs still
// finishing on the workers use it.
CloudFirestoreBackend::~CloudFirestoreBackend() {
    {
        std::lock_guard lock(jobsMutex_);
        stopping_ = true;
    }
    {
        std::lock_guard lock(mutex_);
        // Releases calls waiting in renewedToken, which would otherwise hold up the join for as
        // long as kRenewalWait.
        renewing_ = false;
        refresher_ = nullptr;
        reachabilityHandler_ = nullptr;
    }
    // A handler running now returns first.
    { std::lock_guard hearing(reachabilityHeard_); }
    rpc_->cancelCalls();
    jobsChanged_.notify_all();
    tokenChanged_.notify_all();
    // The jobs still waiting run too, their calls ended at once: each tells its caller.
    for (auto& worker : workers_) worker.join();
    listen_.reset();
}

// The loop of one worker thread. The lock is held except while a job or write runs, so others can
// queue work meanwhile. Once stopping, a worker may return while another is still draining
// writes_, since that one stays until the queue is empty.
void CloudFirestoreBackend::work() {
    std::unique_lock lock(jobsMutex_);
    for (;;) {
        ++idle_;
        jobsChanged_.wait(lock, [this] { return stopping_ || !jobs_.empty() || (!writing_ && !writes_.empty()); });
        --idle_;
        if (!writing_ && !writes_.empty()) {
            // Stays true while the lock is released around each write, so no other worker takes
            // the next one and writes keep their order. Writes queued meanwhile are picked up by
            // this same loop.
            writing_ = true;
            while (!writes_.empty()) {
                auto write = std::move(writes_.front());
                writes_.pop_front();
                lock.unlock();
                write();
                lock.lock();
            }
            writing_ = false;
        } else if (!jobs_.empty()) {
            auto job = std::move(jobs_.front());
            jobs_.pop_front();
            lock.unlock();
            job();
            lock.lock();
        } else {
            return;  // stopping, and nothing left to run
        }
    }
}

// Under jobsMutex_: a thread more when every idle one already has work waiting for it.
void CloudFirestoreBackend::wake() {
    constexpr std::size_t kMaxThreads = 32;
    // All waiting writes count as one piece of work, since a single thread runs them. A thread
    // that was notified but has not woken yet still counts as idle, hence the comparison with the
    // queue: with one idle thread and two jobs queued, 1 < 2 starts another thread.
    const std::size_t runnable = jobs_.size() + (!writing_ && !writes_.empty() ? 1 : 0);
    // At the limit, work stays queued until a worker is free. Everyone is notified because retry
    // pauses wait on the same condition, and a single notification could go to one of those
    // instead of a worker.
    if (std::size_t(idle_) < runnable && workers_.size() < kMaxThreads && !stopping_)
        workers_.emplace_back([this] { work(); });
    else jobsChanged_.notify_all();
}

void CloudFirestoreBackend::execute(std::function<void()> job) {
    std::lock_guard lock(jobsMutex_);
    jobs_.push_back(stamped(std::move(job)));
    wake();
}

void CloudFirestoreBackend::commitAsync(std::vector<Write> writes, Timestamp now,
                                        std::function<void(std::exception_ptr)> done) {
    std::lock_guard lock(jobsMutex_);
    writes_.push_back(stamped(firestore::commitJob(*this, std::move(writes), now, std::move(done))));
    wake();
}

// Returns false as soon as the back end is stopping, so the caller gives up its retries.
// Notifications for new work do not end the pause early.
bool CloudFirestoreBackend::pauseUnlessStopping(std::chrono::milliseconds pause) {
    std::unique_lock lock(jobsMutex_);
    return !jobsChanged_.wait_for(lock, pause, [this] { return stopping_; });
}

std::string CloudFirestoreBackend::token() {
    std::lock_guard lock(mutex_);
    return token_;
}

void CloudFirestoreBackend::setIdToken(const QString& token) {
    bool changed = false;
    {
        std::lock_guard lock(mutex_);
        const std::string next = token.toStdString();
        changed = next != token_;
        token_ = next;
        // Cleared even when the token is the same, so that waiting calls go on at once with
        // whatever the owner brought.
        renewing_ = false;
    }
    tokenChanged_.notify_all();
    // Done outside mutex_, which the stream's token hook takes.
    if (changed) listen_->restart();
}

void CloudFirestoreBackend::setTokenRefresher(std::function<void()> refresh) {
    std::lock_guard lock(mutex_);
    refresher_ = std::move(refresh);
}

void CloudFirestoreBackend::setReachabilityHandler(std::function<void(bool reachable)> handler) {
    std::lock_guard lock(mutex_);
    reachabilityHandler_ = std::move(handler);
}

// Returns the token to use after `refused` was turned down. The refresher is called once per
// refused token: when several calls fail with the same one, the first asks and the others only
// wait. If no new token comes in time the refused one is returned, which call() takes as a reason
// not to try again.
std::string CloudFirestoreBackend::renewedToken(const std::string& refused, bool wait) {
    std::unique_lock lock(mutex_);
    if (token_ != refused) return token_;
    if (refusedToken_ != refused && refresher_) {
        refusedToken_ = refused;
        renewing_ = true;
        const auto refresh = refresher_;
        // The refresher may call setIdToken right away, which needs mutex_. renewing_ is set
        // before this, so that such an immediate answer is not missed.
        lock.unlock();
        refresh();
        lock.lock();
    }
    // Until the owner answers with setIdToken, whatever token it brings.
    if (wait) tokenChanged_.wait_for(lock, kRenewalWait, [&] { return !renewing_; });
    return token_;
}

// reachable_ is the latest finding, heard_ what the handler was last told. Handler calls are made
// one at a time, and each passes on the latest finding: if one thread notes false and another true
// before either gets its turn, both see true, and the handler hears it at most once.
void CloudFirestoreBackend::noteReachable(bool reachable) {
    {
        std::lock_guard lock(mutex_);
        if (reachable_ == reachable) return;
        reachable_ = reachable;
    }
    std::lock_guard hearing(reachabilityHeard_);
    std::function<void(bool)> handler;
    bool now = reachable;
    {
        std::lock_guard lock(mutex_);
        now = *reachable_;
        if (!reachabilityHandler_ || heard_ == now) return;
        heard_ = now;
        handler = reachabilityHandler_;
    }
    handler(now);
}

// One deadline covers all attempts, the token renewal and the pauses. A refused token is the only
// case in which a commit is sent again; the other retries are for reads.
RpcStatus CloudFirestoreBackend::call(const std::function<RpcStatus(const std::string&, Deadline)>& attempt, bool read) {
    const Deadline deadline = askedAt.value_or(Deadline::clock::now()) + (read ? deadlines_.read : deadlines_.write);
    const ListenStream::CallWaiting waiting(*listen_);
    std::string token = this->token();
    RpcStatus status = attempt(token, deadline);
    if (status.code == RpcCode::Unauthenticated) {
        const std::string renewed = renewedToken(token, true);
        if (renewed != token) status = attempt(renewed, deadline);
    }
    auto pause = kFirstReadPause;
    for (int i = 0; read && i < kReadRetries && readAgainAfter(status.code); ++i) {
        // A pause that would reach the deadline is not begun; the last failure is returned
        // instead.
        if (Deadline::clock::now() + pause >= deadline || !pauseUnlessStopping(pause)) break;
        pause *= 2;
        // Asks for the token again, as it may have been renewed during the pause.
        status = attempt(this->token(), deadline);
    }
    if (status.code == RpcCode::Unavailable || status.code == RpcCode::DeadlineExceeded) {
        // Any other result of a call that was sent, even an error such as a denied permission,
        // shows that the database answers. A cancelled or unsent call shows neither, so it changes
        // nothing.
        noteReachable(false);
    } else if (status.sent && status.code != RpcCode::Cancelled) {
        noteReachable(true);
        // The database answers: a Listen stream waiting to open again need not wait any longer.
        listen_->connectionRestored();
    }
    return status;
}

std::optional<ValueMap> CloudFirestoreBackend::getDocument(const QString& path) {
    auto documents = getDocuments({path});
    if (!documents.front()) return std::nullopt;
    return std::move(documents.front()->data);
}

// Answers are matched to paths by document name, so their order does not matter. The result has
// one entry per path in the order given, also for a path named twice.
std::vector<std::optional<StoredDocument>> CloudFirestoreBackend::getDocuments(const QStringList& paths) {
    if (paths.isEmpty()) return {};
    v1::BatchGetDocumentsRequest request;
    request.set_database(database_.toStdString());
    std::vector<std::string> names;
    for (const auto& path : paths) {
        firestore::splitPath(path);
        names.push_back(documentName(database_, path));
        // Each document once: the database refuses a request that names one twice.
        if (std::find(request.documents().begin(), request.documents().end(), names.back()) == request.documents().end())
            request.add_documents(names.back());
    }
    std::vector<v1::BatchGetDocumentsResponse> responses;
    const auto status = call(
        [&](const std::string& token, Deadline deadline) {
            // A failed attempt may have left part of its answer here.
            responses.clear();
            return rpc_->batchGetDocuments(token, request, &responses, deadline);
        },
        true);
    if (!status.ok()) throw errorOf(status);
    std::unordered_map<std::string, std::optional<StoredDocument>> found;
    for (const auto& r : responses) {
        if (r.has_found()) found[r.found().name()] = documentOf(database_, r.found());
        else if (r.result_case() == v1::BatchGetDocumentsResponse::kMissing) found[r.missing()] = std::nullopt;
    }
    std::vector<std::optional<StoredDocument>> out;
    out.reserve(paths.size());
    for (int i = 0; i < paths.size(); ++i) {
        const auto it = found.find(names[i]);
        // A document without an answer is an error, not an absent one: a caller could otherwise
        // create or overwrite it by mistake.
        if (it == found.end())
            throw FirestoreError(Code::Internal, QString("the database did not answer for %1").arg(paths[i]));
        // Copied rather than moved, since a repeated path needs the same document again.
        out.push_back(it->second);
    }
    return out;
}

std::vector<StoredDocument> CloudFirestoreBackend::query(const std::string& parent, const v1::StructuredQuery& query) {
    v1::RunQueryRequest request;
    request.set_parent(parent);
    *request.mutable_structured_query() = query;
    std::vector<v1::RunQueryResponse> responses;
    const auto status = call(
        [&](const std::string& token, Deadline deadline) {
            responses.clear();
            return rpc_->runQuery(token, request, &responses, deadline);
        },
        true);
    if (!status.ok()) throw errorOf(status);
    std::vector<StoredDocument> out;
    out.reserve(responses.size());
    for (const auto& r : responses) {
        // A response may come without a document, for instance with only a read time.
        if (r.has_document()) out.push_back(documentOf(database_, r.document()));
    }
    return out;
}

std::vector<StoredDocument> CloudFirestoreBackend::listCollection(const QString& collectionPath) {
    // Called for its check alone: a malformed path throws before any request is made.
    firestore::splitPath(collectionPath);
    v1::StructuredQuery q;
    collectionQuery(collectionPath, &q);
    return query(queryParent(database_, collectionPath), q);
}

std::vector<StoredDocument> CloudFirestoreBackend::runQuery(const QuerySpec& spec) {
    firestore::validateQuery(spec);
    if (hasNoResult(spec)) return {};
    v1::StructuredQuery q;
    toProto(spec, &q);
    return query(queryParent(database_, spec.collectionPath), q);
}

// All writes are checked and converted before anything is sent, so a bad one throws with nothing
// saved. A failure is then sorted by what the caller can conclude: not sent, perhaps saved,
// overtaken by another write, or refused.
void CloudFirestoreBackend::commit(const std::vector<Write>& writes) {
    if (writes.empty()) return;
    v1::CommitRequest request;
    request.set_database(database_.toStdString());
    for (const auto& w : writes) {
        firestore::splitPath(w.path);
        firestore::validateWrite(w);
        toProto(database_, w, request.add_writes());
    }
    {
        // Its calls are being ended: a write not yet sent is refused plainly.
        std::lock_guard lock(jobsMutex_);
        if (stopping_) throw FirestoreError(Code::Unavailable, "the store was closed before the write was sent");
    }
    v1::CommitResponse response;
    const auto status = call(
        [&](const std::string& token, Deadline deadline) { return rpc_->commit(token, request, &response, deadline); }, false);
    if (status.ok()) return;
    if (!status.sent)
        throw FirestoreError(Code::Unavailable, QString("the write was not sent, nothing was saved (%1)").arg(QString::fromStdString(status.message)));
    if (outcomeUnknown(status))
        throw FirestoreError(Code::MaybeSaved,
                             QString("the database did not confirm the write, which may have been saved: check it "
                                     "before making it again (%1)")
                                 .arg(QString::fromStdString(status.message)));
    // A document a transaction read changed before its commit: the transaction runs again.
    const bool readChecked = std::any_of(writes.begin(), writes.end(), [](const Write& w) { return w.precondition.has_value(); });
    // For example, a document that had to be absent but was created meanwhile gives AlreadyExists,
    // which becomes Aborted. Without a precondition the same code reaches the caller as an
    // ordinary error.
    if (readChecked && (status.code == RpcCode::FailedPrecondition || status.code == RpcCode::AlreadyExists))
        throw FirestoreError(Code::Aborted, QString::fromStdString(status.message));
    throw errorOf(status);
}

void CloudFirestoreBackend::commitAt(const std::vector<Write>& writes, Timestamp) { commit(writes); }

std::uint64_t CloudFirestoreBackend::watch(const WatchTarget& target, WatchHandler handler) {
    // Checked before the watch is added, so that an invalid target throws and leaves no watch
    // behind.
    if (target.query) firestore::validateQuery(*target.query);
    else firestore::splitPath(target.documentPath);
    const auto id = listen_->add(target, std::move(handler));
    // The answer is given from a worker, so the handler is not called on the caller's thread
    // inside watch().
    if (target.query && hasNoResult(*target.query)) execute([this, id] { listen_->answerLocal(id); });
    return id;
}

void CloudFirestoreBackend::unwatch(std::uint64_t id) { listen_->remove(id); }

}  // namespace palvo::cloud

extern "C" palvo::CloudBackend* palvo_cloud_backend_create(const palvo::CloudBackendOptions* options) {
    using namespace palvo::cloud;
    // Gives, for example, "projects/p/databases/(default)", the prefix from which document names
    // are built.
    const QString database = QString("projects/%1/databases/%2").arg(options->projectId, options->databaseId);
    RpcSettings settings{.target = options->host.toStdString(),
                         .plainText = options->plainText,
                         .database = database.toStdString()};
    return new CloudFirestoreBackend(database, makeGrpcFirestoreRpc(settings));
}
