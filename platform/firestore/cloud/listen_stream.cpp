#include "platform/firestore/cloud/listen_stream.h"

#include "platform/firestore/cloud/proto_values.h"

#include <algorithm>

namespace palvo::cloud {

using Code = FirestoreError::Code;

struct ListenStream::Watch {
    std::uint64_t id = 0;
    v1::Target target;  // without id and resume token
    WatchHandler handler;
    bool active = true;
    bool local = false;        // answered without the database
    int targetId = 0;          // on the stream now; 0: not on it
    std::string resumeToken;   // of the last point heard
    std::string pendingToken;  // of the changes received since
    bool current = false;      // the database sent all of the target since it was added or reset
    bool reset = false;        // the pending changes are the whole target
    std::map<QString, std::optional<StoredDocument>> pending;  // nullopt: left the target
    std::map<QString, StoredDocument> heard;                  // as of the last event
    bool heardOnce = false;
    bool outageReported = false;
};

namespace {

constexpr std::chrono::milliseconds kFirstPause{250};
constexpr std::chrono::milliseconds kLongestPause{10000};
// How often, during a pause without a connection, the stream looks whether one is up again.
constexpr std::chrono::milliseconds kConnectionPoll{100};
// How long a stream opened again after a break may take to answer before the watches hear of an outage.
constexpr std::chrono::milliseconds kGrace{2000};

bool sameDocument(const StoredDocument& a, const StoredDocument& b) {
    return a.updateTime == b.updateTime && a.data == b.data;
}

}  // namespace

ListenStream::ListenStream(FirestoreRpc& rpc, QString database, ListenHooks hooks)
    : rpc_(rpc), database_(std::move(database)), hooks_(std::move(hooks)) {
    thread_ = std::thread([this] { run(); });
}

ListenStream::~ListenStream() {
    std::shared_ptr<ListenCall> call;
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        call = call_;
    }
    if (call) call->cancel();
    wake_.notify_all();
    thread_.join();
}

std::uint64_t ListenStream::add(const WatchTarget& target, WatchHandler handler) {
    auto watch = std::make_shared<Watch>();
    watch->handler = std::move(handler);
    watch->local = target.query && hasNoResult(*target.query);
    if (!watch->local) toProto(database_, target, &watch->target);
    std::shared_ptr<ListenCall> call;
    std::vector<v1::ListenRequest> requests;
    {
        std::lock_guard lock(mutex_);
        watch->id = nextId_++;
        watches_[watch->id] = watch;
        // An open stream takes the target now; otherwise the next one opened does.
        if (call_ && !watch->local) {
            call = call_;
            requests.push_back(addRequest(*watch));
        }
    }
    if (call) call->write(requests.front());
    wake_.notify_all();
    return watch->id;
}

void ListenStream::remove(std::uint64_t id) {
    std::lock_guard delivering(delivering_);
    std::shared_ptr<ListenCall> call;
    v1::ListenRequest request;
    bool closing = false;
    {
        std::lock_guard lock(mutex_);
        const auto it = watches_.find(id);
        if (it == watches_.end()) return;
        const auto watch = it->second;
        watch->active = false;
        watches_.erase(it);
        if (watch->targetId) {
            byTarget_.erase(watch->targetId);
            if (call_) {
                call = call_;
                request.set_database(database_.toStdString());
                request.set_remove_target(watch->targetId);
            }
        }
        closing = call_ && !needsStream();
        if (closing) call = call_;
    }
    if (closing) call->cancel();
    else if (call) call->write(request);
}

void ListenStream::answerLocal(std::uint64_t id) {
    Events events;
    {
        std::lock_guard lock(mutex_);
        const auto it = watches_.find(id);
        if (it == watches_.end() || !it->second->local || it->second->heardOnce) return;
        it->second->heardOnce = true;
        events.push_back({it->second, WatchEvent{.reset = true}});
    }
    deliver(std::move(events));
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

v1::ListenRequest ListenStream::addRequest(Watch& watch) {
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
    return request;
}

// The stream is open only while a watch needs the database.
bool ListenStream::needsStream() const {
    return std::any_of(watches_.begin(), watches_.end(), [](const auto& w) { return !w.second->local; });
}

void ListenStream::run() {
    auto pause = kFirstPause;
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        if (!needsStream()) {
            wake_.wait(lock);
            continue;
        }
        restarting_ = false;
        lock.unlock();
        const std::string token = hooks_.token();
        bool answered = false;
        const RpcStatus status = session(token, answered);
        lock.lock();
        if (stopping_) break;
        // Closed on purpose, or no watch is left to hear of it.
        if (restarting_ || !needsStream()) continue;
        // A stream that had answered and broke is opened again at once, and the watches hear of an
        // outage only when the new one does not answer soon: the database closes streams now and then.
        if (answered && (status.ok() || isTransient(status.code))) {
            pause = kFirstPause;
            unheardOutage_ = true;
            continue;
        }
        // Else the watches hear of the outage once; the stream opens again after a pause that grows.
        Events events;
        if (status.code == RpcCode::Unauthenticated) {
            lock.unlock();
            hooks_.refused(token);
            lock.lock();
        } else if (!status.ok() && !isTransient(status.code)) {
            // The stream itself was refused (not one target): no watch can be served.
            for (auto [id, watch] : std::map(watches_)) {
                if (!watch->local) endWatch(watch, errorOf(status), events);
            }
        } else {
            reportOutage(events);
        }
        unheardOutage_ = false;
        const bool unreachable = status.code != RpcCode::Unauthenticated && (status.ok() || isTransient(status.code));
        lock.unlock();
        if (unreachable) hooks_.reachable(false);
        deliver(std::move(events));
        // Without a connection, the stream opens again as soon as one is up rather than after the whole
        // pause; a database that refused the stream over a working connection gets the whole pause.
        const bool wasConnected = rpc_.connected();
        lock.lock();
        const auto woken = [this] { return stopping_ || restarting_; };
        if (wasConnected) {
            wake_.wait_for(lock, pause, woken);
        } else {
            const auto until = std::chrono::steady_clock::now() + pause;
            while (!wake_.wait_until(lock, std::min(until, std::chrono::steady_clock::now() + kConnectionPoll), woken) &&
                   std::chrono::steady_clock::now() < until) {
                lock.unlock();
                const bool up = rpc_.connected();
                lock.lock();
                if (up) break;
            }
        }
        pause = std::min(pause * 2, kLongestPause);
    }
}

RpcStatus ListenStream::session(const std::string& token, bool& answered) {
    std::shared_ptr<ListenCall> call = rpc_.listen(token);
    std::vector<v1::ListenRequest> requests;
    {
        std::lock_guard lock(mutex_);
        if (stopping_ || restarting_) return {RpcCode::Cancelled, "stopped"};
        call_ = call;
        byTarget_.clear();
        for (auto& [id, watch] : watches_) {
            if (!watch->local) requests.push_back(addRequest(*watch));
        }
    }
    for (const auto& r : requests) {
        if (!call->write(r)) break;
    }
    // After a break, the watches hear of the outage if this stream has not answered in a while.
    std::thread watchdog([this] {
        std::unique_lock lock(mutex_);
        if (!unheardOutage_) return;
        if (answeredOrEnded_.wait_for(lock, kGrace, [this] { return !unheardOutage_ || sessionEnded_; })) return;
        unheardOutage_ = false;
        Events events;
        reportOutage(events);
        lock.unlock();
        hooks_.reachable(false);
        deliver(std::move(events));
    });
    v1::ListenResponse response;
    while (call->read(&response)) {
        if (!answered) {
            answered = true;
            {
                std::lock_guard lock(mutex_);
                unheardOutage_ = false;
            }
            answeredOrEnded_.notify_all();
            hooks_.reachable(true);
        }
        Events events;
        std::vector<v1::ListenRequest> more;
        {
            std::lock_guard lock(mutex_);
            handle(response, events, more);
        }
        write(more);
        deliver(std::move(events));
    }
    RpcStatus status = call->finish();
    {
        std::lock_guard lock(mutex_);
        sessionEnded_ = true;
    }
    answeredOrEnded_.notify_all();
    watchdog.join();
    {
        std::lock_guard lock(mutex_);
        sessionEnded_ = false;
        call_.reset();
        for (auto& [id, watch] : watches_) watch->targetId = 0;
        byTarget_.clear();
    }
    return status;
}

void ListenStream::write(const std::vector<v1::ListenRequest>& requests) {
    if (requests.empty()) return;
    std::shared_ptr<ListenCall> call;
    {
        std::lock_guard lock(mutex_);
        call = call_;
    }
    if (!call) return;
    for (const auto& r : requests) call->write(r);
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

void ListenStream::handle(const v1::ListenResponse& response, Events& events, std::vector<v1::ListenRequest>& requests) {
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
                consistentPoint(change.resume_token(), events);
            } else if (!change.resume_token().empty()) {
                for (auto& w : watchesOf(change.target_ids())) w->pendingToken = change.resume_token();
            }
            break;
        case v1::TargetChange::CURRENT:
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
                for (auto& w : watchesOf(change.target_ids())) endWatch(w, errorOf(cause), events);
            }
            break;
        case v1::TargetChange::ADD:
        default: break;
        }
        break;
    }
    case v1::ListenResponse::kDocumentChange: {
        const auto& change = response.document_change();
        const QString path = pathOfName(database_, change.document().name());
        std::optional<StoredDocument> document;
        try {
            document = documentOf(database_, change.document());
        } catch (const FirestoreError& e) {
            // A document the store cannot hold ends the watches that would show it, rather than
            // showing it without the field.
            for (auto& w : watchesOf(change.target_ids())) {
                v1::ListenRequest remove;
                remove.set_database(database_.toStdString());
                remove.set_remove_target(w->targetId);
                requests.push_back(remove);
                endWatch(w, e, events);
            }
        }
        if (document && !change.target_ids().empty()) {
            for (auto& w : watchesOf(change.target_ids())) w->pending[path] = document;
        }
        if (!change.removed_target_ids().empty()) {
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
        std::size_t count = watch->reset ? 0 : watch->heard.size();
        for (const auto& [path, doc] : watch->pending) {
            const bool before = !watch->reset && watch->heard.count(path);
            if (doc && !before) ++count;
            if (!doc && before) --count;
        }
        if (count == std::size_t(response.filter().count())) break;
        // Some removal never reached us: read the whole target again under a new id, and forget the
        // resume token that would bring back the same mistake.
        v1::ListenRequest remove;
        remove.set_database(database_.toStdString());
        remove.set_remove_target(watch->targetId);
        byTarget_.erase(watch->targetId);
        requests.push_back(remove);
        watch->resumeToken.clear();
        requests.push_back(addRequest(*watch));
        break;
    }
    default: break;
    }
}

void ListenStream::consistentPoint(const std::string& resumeToken, Events& events) {
    for (auto& [targetId, watch] : byTarget_) {
        if (!resumeToken.empty()) watch->pendingToken = resumeToken;
        if (!watch->current) continue;
        std::map<QString, StoredDocument> now = watch->reset ? std::map<QString, StoredDocument>() : watch->heard;
        for (auto& [path, doc] : watch->pending) {
            if (doc) now[path] = *doc;
            else now.erase(path);
        }
        WatchEvent event;
        if (!watch->heardOnce) {
            event.reset = true;
            for (const auto& [path, doc] : now) event.documents.push_back(doc);
        } else {
            for (const auto& [path, doc] : now) {
                const auto before = watch->heard.find(path);
                if (before == watch->heard.end() || !sameDocument(before->second, doc)) event.documents.push_back(doc);
            }
            for (const auto& [path, doc] : watch->heard) {
                if (!now.count(path)) event.removed << path;
            }
        }
        const bool changed = event.reset || !event.documents.empty() || !event.removed.isEmpty();
        watch->heard = std::move(now);
        watch->pending.clear();
        watch->reset = false;
        watch->heardOnce = true;
        if (!watch->pendingToken.empty()) watch->resumeToken = watch->pendingToken;
        // After an outage the watch hears that it is up to date again, even when nothing changed.
        if (changed || watch->outageReported) {
            watch->outageReported = false;
            events.push_back({watch, std::move(event)});
        }
    }
}

void ListenStream::endWatch(const std::shared_ptr<Watch>& watch, FirestoreError error, Events& events) {
    if (watch->targetId) byTarget_.erase(watch->targetId);
    watch->targetId = 0;
    watches_.erase(watch->id);
    events.push_back({watch, WatchEvent{.error = std::move(error)}});
}

void ListenStream::reportOutage(Events& events) {
    for (auto& [id, watch] : watches_) {
        if (watch->local || watch->outageReported) continue;
        watch->outageReported = true;
        events.push_back({watch, WatchEvent{.error = FirestoreError(Code::Unavailable, "the database cannot be reached; retrying")}});
    }
}

void ListenStream::deliver(Events events) {
    std::lock_guard delivering(delivering_);
    for (auto& [watch, event] : events) {
        {
            std::lock_guard lock(mutex_);
            if (!watch->active) continue;
            // An ended watch hears its error and nothing after it.
            if (event.error && event.error->code() != Code::Unavailable) watch->active = false;
        }
        try {
            watch->handler(std::move(event));
        } catch (...) {
            // A handler's failure is its own; the stream and the other watches go on.
        }
    }
}

}  // namespace palvo::cloud
