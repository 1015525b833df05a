#include "platform/firestore/cloud/listen_stream.h"

#include "platform/firestore/cloud/proto_values.h"

#include <algorithm>
#include <utility>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace palvo::cloud {

using Code = FirestoreError::Code;

struct ListenStream::Watch {
    std::uint64_t id = 0;
    v1::Target target;  // without id and resume token
    WatchHandler handler;
    bool active = true;
    bool local = false;        // answered without the database
    bool single = false;       // one document's target
    int targetId = 0;          // on the stream now; 0: not on it
    std::string resumeToken;   // of the last point heard
    std::string pendingToken;  // of the changes received since
    bool current = false;      // the database sent all of the target since it was added or reset
    bool reset = false;        // the pending changes are the whole target
    std::map<QString, std::optional<StoredDocument>> pending;  // nullopt: left the target
    // The update time of each document in the target as of the last event: enough to tell a changed
    // document from one sent again, without a second copy of every result.
    QHash<QString, Timestamp> heard;
    std::optional<StoredDocument> document;  // a single document's watch: its document as last heard
    bool heardOnce = false;
    bool outageReported = false;
};

namespace {

constexpr std::chrono::milliseconds kFirstPause{250};
constexpr std::chrono::milliseconds kLongestPause{10000};
// How often, during a pause without a connection, the stream looks whether it should stop waiting.
constexpr std::chrono::milliseconds kConnectionPoll{100};
// A watch this large gives its memory back to the system a while after it goes, once its listener
// has let go of its copy too.
constexpr qsizetype kLargeWatch = 1000;
constexpr std::chrono::milliseconds kTrimAfter{1000};
// How long a stream whose reading ended may take to close before it is cancelled.
constexpr std::chrono::milliseconds kClosing{500};
// The document a silent stream is asked about. It need not exist: the database answers for an
// absent document as for any other.
const QString kProbeDocument = QStringLiteral("palvo-listen-probe/probe");

bool isProbe(int targetId) { return targetId % 2 != 0; }

}  // namespace

ListenStream::ListenStream(FirestoreRpc& rpc, QString database, ListenHooks hooks, ListenTiming timing)
    : rpc_(rpc), database_(std::move(database)), hooks_(std::move(hooks)), timing_(timing) {
    delivery_ = std::thread([this] { deliver(); });
    {
        std::lock_guard lock(mutex_);
        deliveryThread_ = delivery_.get_id();
    }
    writer_ = std::thread([this] { write(); });
    monitor_ = std::thread([this] { monitor(); });
    reader_ = std::thread([this] { read(); });
}

ListenStream::~ListenStream() {
    // The stream open and one whose reading ended: the monitor, which would cancel the latter, stops
    // now. A call that the reader is just making sees stopping_ and is cancelled by the reader.
    std::shared_ptr<ListenCall> open, closing;
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        open = call_;
        closing = closing_;
    }
    if (open) open->cancel();
    if (closing) closing->cancel();
    wake_.notify_all();
    delivered_.notify_all();
    reader_.join();
    writer_.join();
    monitor_.join();
    delivery_.join();
}

std::uint64_t ListenStream::add(const WatchTarget& target, WatchHandler handler) {
    auto watch = std::make_shared<Watch>();
    watch->handler = std::move(handler);
    watch->local = target.query && hasNoResult(*target.query);
    watch->single = !target.query;
    if (!watch->local) toProto(database_, target, &watch->target);
    {
        std::lock_guard lock(mutex_);
        watch->id = nextId_++;
        watches_[watch->id] = watch;
        // An open stream takes the target now; otherwise the next one opened does.
        if (call_ && !watch->local) sendAdd(*watch);
    }
    wake_.notify_all();
    return watch->id;
}

void ListenStream::remove(std::uint64_t id) {
    std::shared_ptr<Watch> watch;  // let go after the lock: a large watch takes a while to free
    std::shared_ptr<ListenCall> closing;
    {
        std::unique_lock lock(mutex_);
        const auto it = watches_.find(id);
        if (it == watches_.end()) return;
        watch = it->second;
        watch->active = false;
        watches_.erase(it);
        if (watch->targetId) {
            byTarget_.erase(watch->targetId);
            if (call_) sendRemove(watch->targetId);
            watch->targetId = 0;
        }
        if (call_ && !needsStream()) closing = call_;
        if (watch->heard.size() >= kLargeWatch) trimAt_ = Clock::now() + kTrimAfter;
        // A handler of this watch running now finishes first, unless it is the one removing it.
        if (std::this_thread::get_id() != deliveryThread_)
            delivered_.wait(lock, [&] { return inHandler_ != watch; });
    }
    if (closing) closing->cancel();
    wake_.notify_all();
}

void ListenStream::answerLocal(std::uint64_t id) {
    std::lock_guard lock(mutex_);
    const auto it = watches_.find(id);
    if (it == watches_.end() || !it->second->local || it->second->heardOnce) return;
    it->second->heardOnce = true;
    queue(it->second, WatchEvent{.reset = true});
}

void ListenStream::restart() {
    std::shared_ptr<ListenCall> call;
    {
        std::lock_guard lock(mutex_);
        restarting_ = true;
        call = call_;
    }
    if (call) call->cancel();
    wake_.notify_all();
}

void ListenStream::connectionRestored() {
    {
        std::lock_guard lock(mutex_);
        if (call_ || retryNow_) return;
        retryNow_ = true;
    }
    wake_.notify_all();
}

ListenStream::CallWaiting::CallWaiting(ListenStream& stream) : stream_(stream) { stream_.noteUse(+1); }

ListenStream::CallWaiting::~CallWaiting() { stream_.noteUse(-1); }

void ListenStream::userActed() { noteUse(0); }

void ListenStream::noteUse(int callsChange) {
    {
        std::lock_guard lock(mutex_);
        const auto now = Clock::now();
        if (!inUse(now)) inUseSince_ = now;
        callsWaiting_ += callsChange;
        if (callsChange == 0) userActed_ = now;
    }
    // The monitor looks again: a stream silent for long is asked at once.
    wake_.notify_all();
}

bool ListenStream::inUse(Clock::time_point now) const {
    return callsWaiting_ > 0 || (userActed_ && now < *userActed_ + timing_.inUseFor);
}

void ListenStream::sendAdd(Watch& watch) {
    watch.targetId = nextTargetId_;
    nextTargetId_ += 2;
    byTarget_[watch.targetId] = watches_.at(watch.id);
    watch.current = false;
    watch.reset = watch.resumeToken.empty();
    watch.pending.clear();
    watch.pendingToken.clear();
    v1::ListenRequest request;
    request.set_database(database_.toStdString());
    auto* target = request.mutable_add_target();
    *target = watch.target;
    target->set_target_id(watch.targetId);
    if (!watch.resumeToken.empty()) target->set_resume_token(watch.resumeToken);
    outbox_.push_back(std::move(request));
}

void ListenStream::sendRemove(int targetId) {
    v1::ListenRequest request;
    request.set_database(database_.toStdString());
    request.set_remove_target(targetId);
    outbox_.push_back(std::move(request));
}

// The stream is open only while a watch needs the database.
bool ListenStream::needsStream() const {
    return std::any_of(watches_.begin(), watches_.end(), [](const auto& w) { return !w.second->local; });
}

void ListenStream::read() {
    auto pause = kFirstPause;
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        if (!needsStream()) {
            wake_.wait(lock);
            continue;
        }
        restarting_ = false;
        retryNow_ = false;
        lock.unlock();
        const std::string token = hooks_.token();
        bool answered = false;
        const RpcStatus status = session(token, answered);
        lock.lock();
        if (stopping_) break;
        // Closed on purpose, or no watch is left to hear of it.
        if (restarting_ || !needsStream()) continue;
        // A stream that went silent: the watches hear of it now, and a new stream is opened at once,
        // so that it is there to answer as soon as the database does again.
        if (silent_) {
            reportOutage();
            queueReachable(false);
            pause = kFirstPause;
            continue;
        }
        // A stream that had answered and broke is opened again at once, and the watches hear of an
        // outage only when the new one fails or does not answer: the database closes streams now and then.
        if (answered && (status.ok() || isTransient(status.code))) {
            pause = kFirstPause;
            continue;
        }
        // Else the watches hear of the outage once; the stream opens again after a pause that grows.
        if (status.code == RpcCode::Unauthenticated) {
            lock.unlock();
            hooks_.refused(token);
            lock.lock();
        } else if (!status.ok() && !isTransient(status.code)) {
            // The stream itself was refused (not one target): no watch can be served.
            for (auto [id, watch] : std::map(watches_)) {
                if (!watch->local) endWatch(watch, errorOf(status));
            }
        } else {
            reportOutage();
        }
        if (status.code != RpcCode::Unauthenticated && (status.ok() || isTransient(status.code))) queueReachable(false);
        lock.unlock();
        // Without a connection, the stream opens again as soon as one is up rather than after the whole
        // pause, and the pause is spent bringing one up; a database that refused the stream over a
        // working connection gets the whole pause.
        const bool wasConnected = rpc_.awaitListenConnection(Clock::now());
        lock.lock();
        const auto woken = [this] { return stopping_ || restarting_ || retryNow_; };
        if (wasConnected) {
            wake_.wait_for(lock, pause, woken);
        } else {
            for (const auto until = Clock::now() + pause; !woken() && Clock::now() < until;) {
                const auto slice = std::min(until, Clock::now() + kConnectionPoll);
                lock.unlock();
                const bool up = rpc_.awaitListenConnection(slice);
                lock.lock();
                if (up) break;
                wake_.wait_until(lock, slice, woken);
            }
        }
        pause = std::min(pause * 2, kLongestPause);
    }
}

RpcStatus ListenStream::session(const std::string& token, bool& answered) {
    const std::shared_ptr<ListenCall> call = rpc_.listen(token);
    bool opened = false;
    {
        std::lock_guard lock(mutex_);
        if (!stopping_ && !restarting_) {
            opened = true;
            call_ = call;
            outbox_.clear();
            byTarget_.clear();
            opened_ = lastHeard_ = Clock::now();
            answered_ = false;
            consistent_ = false;
            silent_ = false;
            probeSent_.reset();
            for (auto& [id, watch] : watches_) {
                if (!watch->local) sendAdd(*watch);
            }
        }
    }
    if (!opened) {
        // Stopped or restarted while the call was being made: nobody else knows of it, and a call that
        // has not sent its headers yet ends only when cancelled.
        call->cancel();
        call->finish();
        return RpcStatus{RpcCode::Cancelled, "stopped"};
    }
    wake_.notify_all();
    v1::ListenResponse response;
    while (call->read(&response)) {
        // Documents are read outside the lock: a caller's add() or remove() never waits for it.
        std::optional<StoredDocument> parsed;
        std::optional<FirestoreError> unreadable;
        if (response.has_document_change()) {
            try {
                parsed = documentOf(database_, response.document_change().document());
            } catch (const FirestoreError& e) {
                unreadable = e;
            }
        }
        {
            std::lock_guard lock(mutex_);
            lastHeard_ = Clock::now();
            probeSent_.reset();
            if (!answered) {
                answered = answered_ = true;
                queueReachable(true);
            }
            handle(response, parsed, unreadable);
        }
        wake_.notify_all();
    }
    // The stream's end: no write starts on it from now on. A stream that the server ended has its
    // status already, and finish() returns it at once; after a read that failed for another reason
    // (a message that did not parse) the server's side may still be open, and finish() would wait for
    // it for good: the monitor cancels a stream that has not closed within a moment.
    {
        std::unique_lock lock(mutex_);
        if (call_ == call) call_.reset();
        outbox_.clear();
        closing_ = call;
        closeBy_ = Clock::now() + kClosing;
    }
    wake_.notify_all();
    {
        std::unique_lock lock(mutex_);
        written_.wait(lock, [&] { return writing_ != call; });
    }
    RpcStatus status = call->finish();
    {
        std::lock_guard lock(mutex_);
        closing_.reset();
        for (auto& [id, watch] : watches_) watch->targetId = 0;
        byTarget_.clear();
        probeSent_.reset();
    }
    return status;
}

void ListenStream::write() {
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        if (!call_ || outbox_.empty()) {
            wake_.wait(lock);
            continue;
        }
        const auto call = call_;
        const v1::ListenRequest request = std::move(outbox_.front());
        outbox_.pop_front();
        writing_ = call;
        lock.unlock();
        const bool sent = call->write(request);
        lock.lock();
        writing_.reset();
        written_.notify_all();
        // The stream is gone: its reader hears so and opens another with every target.
        if (!sent && call_ == call) outbox_.clear();
    }
}

void ListenStream::monitor() {
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        std::optional<Clock::time_point> until;
        const auto earliest = [&](Clock::time_point t) { until = until ? std::min(*until, t) : t; };
        if (trimAt_) {
            if (Clock::now() >= *trimAt_) {
                trimAt_.reset();
                lock.unlock();
#ifdef __GLIBC__
                malloc_trim(0);
#endif
                lock.lock();
                continue;
            }
            earliest(*trimAt_);
        }
        if (closing_) {
            if (Clock::now() >= closeBy_) {
                const auto call = std::exchange(closing_, nullptr);
                lock.unlock();
                call->cancel();
                lock.lock();
                continue;
            }
            earliest(closeBy_);
        }
        if (call_ && !silent_) {
            const auto now = Clock::now();
            // The targets are a new stream's first question. A server that has just started or a loaded
            // machine takes a while to answer them, as long as a read may take; no other question is
            // put before that answer. Until the stream's first consistent point, its watches are not up
            // to date: it is given up after as long a silence (a server that reset a target and then
            // stopped, say). A question is answered within a short while.
            std::optional<Clock::time_point> giveUpAt;
            const auto upTo = [&](Clock::time_point t) { giveUpAt = giveUpAt ? std::min(*giveUpAt, t) : t; };
            if (!consistent_) upTo(lastHeard_ + timing_.firstAnswer);
            if (probeSent_) upTo(*probeSent_ + timing_.answer);
            if (giveUpAt && now >= *giveUpAt) {
                silent_ = true;
                const auto call = call_;
                lock.unlock();
                call->cancel();
                lock.lock();
                continue;
            }
            if (giveUpAt) earliest(*giveUpAt);
            // In use, a stream silent since before is asked a short while after the use began, so
            // that a hang is heard within seconds of when it matters and not sooner.
            const bool used = inUse(now);
            const auto askAt = used ? std::max(lastHeard_, inUseSince_) + timing_.quiet : lastHeard_ + timing_.idle;
            if (!answered_ || probeSent_) {
                // Waiting for an answer already.
            } else if (now >= askAt) {
                // The database must answer a new target, even one on an absent document.
                probeSent_ = now;
                v1::ListenRequest probe;
                probe.set_database(database_.toStdString());
                auto* target = probe.mutable_add_target();
                target->set_target_id(nextProbeId_);
                nextProbeId_ += 2;
                target->mutable_documents()->add_documents(documentName(database_, kProbeDocument));
                outbox_.push_back(std::move(probe));
                wake_.notify_all();
                continue;
            } else {
                earliest(askAt);
            }
        }
        if (until) wake_.wait_until(lock, *until);
        else wake_.wait(lock);
    }
}

void ListenStream::deliver() {
    std::unique_lock lock(mutex_);
    for (;;) {
        delivered_.wait(lock, [this] { return stopping_ || !deliveries_.empty(); });
        if (stopping_) return;
        Delivery next = std::move(deliveries_.front());
        deliveries_.pop_front();
        if (!next.watch) {
            lock.unlock();
            hooks_.reachable(next.reachable);
            lock.lock();
            continue;
        }
        if (!next.watch->active) continue;
        // An ended watch hears its error and nothing after it.
        if (next.event.error && next.event.error->code() != Code::Unavailable) next.watch->active = false;
        inHandler_ = next.watch;
        lock.unlock();
        try {
            next.watch->handler(std::move(next.event));
        } catch (...) {
            // A handler's failure is its own; the stream and the other watches go on.
        }
        lock.lock();
        inHandler_.reset();
        delivered_.notify_all();
        lock.unlock();
        next = {};  // a watch removed meanwhile is freed here, outside the lock
        lock.lock();
    }
}

void ListenStream::queue(std::shared_ptr<Watch> watch, WatchEvent event) {
    deliveries_.push_back(Delivery{std::move(watch), std::move(event)});
    delivered_.notify_all();
}

void ListenStream::queueReachable(bool reachable) {
    deliveries_.push_back(Delivery{.reachable = reachable});
    delivered_.notify_all();
}

std::vector<std::shared_ptr<ListenStream::Watch>> ListenStream::watchesOf(const google::protobuf::RepeatedField<int>& targetIds) {
    std::vector<std::shared_ptr<Watch>> out;
    if (targetIds.empty()) {  // the change is about every target
        for (auto& [id, watch] : byTarget_) out.push_back(watch);
        return out;
    }
    for (int id : targetIds) {
        const auto it = byTarget_.find(id);
        if (it != byTarget_.end()) out.push_back(it->second);
    }
    return out;
}

void ListenStream::handle(const v1::ListenResponse& response, const std::optional<StoredDocument>& parsed,
                          const std::optional<FirestoreError>& unreadable) {
    // A document deleted, or removed from some targets: those targets no longer hold it. (An empty list
    // of targets would mean every target to watchesOf.)
    const auto forget = [this](const auto& gone) {
        if (gone.removed_target_ids().empty()) return;
        const QString path = pathOfName(database_, gone.document());
        for (auto& w : watchesOf(gone.removed_target_ids())) w->pending[path] = std::nullopt;
    };
    switch (response.response_type_case()) {
    case v1::ListenResponse::kTargetChange: {
        const auto& change = response.target_change();
        switch (change.target_change_type()) {
        case v1::TargetChange::NO_CHANGE:
            if (change.target_ids().empty() && change.has_read_time()) {
                consistent_ = true;
                consistentPoint(change.resume_token());
            } else if (!change.resume_token().empty()) {
                for (auto& w : watchesOf(change.target_ids())) w->pendingToken = change.resume_token();
            }
            break;
        case v1::TargetChange::CURRENT:
            // A probe has served its purpose once answered.
            for (int id : change.target_ids()) {
                if (isProbe(id)) sendRemove(id);
            }
            for (auto& w : watchesOf(change.target_ids())) {
                w->current = true;
                if (!change.resume_token().empty()) w->pendingToken = change.resume_token();
            }
            break;
        case v1::TargetChange::RESET:
            for (auto& w : watchesOf(change.target_ids())) {
                w->reset = true;
                w->current = false;
                w->pending.clear();
            }
            break;
        case v1::TargetChange::REMOVE:
            // Without a cause it answers our own removal; with one, the database gave up the target.
            if (change.has_cause() && change.cause().code() != 0) {
                const RpcStatus cause{RpcCode(change.cause().code()), change.cause().message()};
                for (auto& w : watchesOf(change.target_ids())) endWatch(w, errorOf(cause));
            }
            break;
        case v1::TargetChange::ADD:
        default: break;
        }
        break;
    }
    case v1::ListenResponse::kDocumentChange: {
        const auto& change = response.document_change();
        if (unreadable) {
            // A document the store cannot hold ends the watches that would show it, rather than
            // showing it without the field.
            for (auto& w : watchesOf(change.target_ids())) {
                sendRemove(w->targetId);
                endWatch(w, *unreadable);
            }
        }
        if (parsed && !change.target_ids().empty()) {
            for (auto& w : watchesOf(change.target_ids())) w->pending[parsed->path] = parsed;
        }
        if (!change.removed_target_ids().empty()) {
            const QString path = pathOfName(database_, change.document().name());
            for (auto& w : watchesOf(change.removed_target_ids())) w->pending[path] = std::nullopt;
        }
        break;
    }
    case v1::ListenResponse::kDocumentDelete:
        forget(response.document_delete());
        break;
    case v1::ListenResponse::kDocumentRemove:
        forget(response.document_remove());
        break;
    case v1::ListenResponse::kFilter: {
        const auto it = byTarget_.find(response.filter().target_id());
        if (it == byTarget_.end()) break;
        auto watch = it->second;
        qsizetype count = watch->reset ? 0 : watch->heard.size();
        for (const auto& [path, doc] : watch->pending) {
            const bool before = !watch->reset && watch->heard.contains(path);
            if (doc && !before) ++count;
            if (!doc && before) --count;
        }
        if (count == qsizetype(response.filter().count())) break;
        // Some removal never reached us: read the whole target again under a new id, and forget the
        // resume token that would bring back the same mistake.
        sendRemove(watch->targetId);
        byTarget_.erase(watch->targetId);
        watch->resumeToken.clear();
        sendAdd(*watch);
        break;
    }
    default: break;
    }
}

// Each watch's work here is its own pending changes: a watch with none costs nothing, however large.
void ListenStream::consistentPoint(const std::string& resumeToken) {
    for (auto& [targetId, watch] : byTarget_) {
        if (!resumeToken.empty()) watch->pendingToken = resumeToken;
        if (!watch->current) continue;
        const bool quiet = watch->heardOnce && !watch->reset && watch->pending.empty() && !watch->outageReported;
        if (!watch->pendingToken.empty()) watch->resumeToken = watch->pendingToken;
        if (quiet) continue;
        WatchEvent event;
        if (!watch->heardOnce || watch->reset) {
            // The pending changes are the whole target.
            event.reset = !watch->heardOnce;
            QHash<QString, Timestamp> now;
            now.reserve(qsizetype(watch->pending.size()));
            for (auto& [path, doc] : watch->pending) {
                if (!doc) continue;
                now.insert(path, doc->updateTime);
                const auto before = watch->heard.constFind(path);
                if (event.reset || before == watch->heard.constEnd() || *before != doc->updateTime)
                    event.documents.push_back(std::move(*doc));
            }
            if (!event.reset) {
                for (auto it = watch->heard.constBegin(); it != watch->heard.constEnd(); ++it) {
                    if (!now.contains(it.key())) event.removed << it.key();
                }
                event.removed.sort();
            }
            watch->heard = std::move(now);
        } else {
            // A document's update time changes with every write of it: the same time is the same document.
            for (auto& [path, doc] : watch->pending) {
                const auto before = watch->heard.find(path);
                if (!doc) {
                    if (before != watch->heard.end()) {
                        watch->heard.erase(before);
                        event.removed << path;
                    }
                } else if (before == watch->heard.end() || *before != doc->updateTime) {
                    watch->heard.insert(path, doc->updateTime);
                    event.documents.push_back(std::move(*doc));
                }
            }
        }
        const bool changed = event.reset || !event.documents.empty() || !event.removed.isEmpty();
        if (watch->single) {
            if (!event.documents.empty()) watch->document = event.documents.back();
            else if (event.reset || !event.removed.isEmpty()) watch->document.reset();
            // Up to date again after an outage without a change: a document's watch hears the document
            // itself, since an event without it says that the document does not exist.
            if (!changed && watch->document) event.documents.push_back(*watch->document);
        }
        watch->pending.clear();
        watch->reset = false;
        watch->heardOnce = true;
        // After an outage the watch hears that it is up to date again, even when nothing changed.
        if (changed || watch->outageReported) {
            watch->outageReported = false;
            queue(watch, std::move(event));
        }
    }
}

void ListenStream::endWatch(const std::shared_ptr<Watch>& watch, FirestoreError error) {
    if (watch->targetId) byTarget_.erase(watch->targetId);
    watch->targetId = 0;
    watches_.erase(watch->id);
    queue(watch, WatchEvent{.error = std::move(error)});
}

void ListenStream::reportOutage() {
    for (auto& [id, watch] : watches_) {
        if (watch->local || watch->outageReported) continue;
        watch->outageReported = true;
        queue(watch, WatchEvent{.error = FirestoreError(Code::Unavailable, "the database cannot be reached; retrying")});
    }
}

}  // namespace palvo::cloud
