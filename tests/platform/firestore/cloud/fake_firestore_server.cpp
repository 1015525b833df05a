/*
 * Runs an in-process gRPC server on loopback whose Firestore answers come from state the test sets
 * through FakeFirestoreServer. Both sides meet in State under one mutex: gRPC's callbacks record
 * tokens, requests and commits there, and the test's calls read them back or change what comes
 * next. Reads are answered from a map of documents, commits from a queue of failure codes or a
 * hold, and Listen streams from whatever the test sends. Reactors live on after the call that made
 * them returns; WriteAll and ListenReactor delete themselves in OnDone. The free functions at the
 * end build Listen messages for scripts.
 */
#include "tests/platform/firestore/cloud/fake_firestore_server.h"

#include "google/firestore/v1/firestore.grpc.pb.h"

#include <grpcpp/grpcpp.h>

#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <set>

namespace palvo::test {
namespace {

std::string header(const grpc::CallbackServerContext* context, const std::string& name) {
    const auto& metadata = context->client_metadata();
    const auto it = metadata.find(name);
    return it == metadata.end() ? std::string() : std::string(it->second.data(), it->second.size());
}

std::string tokenOf(const grpc::CallbackServerContext* context) {
    const std::string value = header(context, "authorization");
    return value.rfind("Bearer ", 0) == 0 ? value.substr(7) : value;
}

// Answers a server-streaming call with a list of responses, one write at a time.
template <typename Response>
class WriteAll : public grpc::ServerWriteReactor<Response> {
public:
    explicit WriteAll(std::vector<Response> responses) : responses_(std::move(responses)) { next(); }
    void OnWriteDone(bool ok) override {
        if (ok) next();
        else this->Finish(grpc::Status(grpc::StatusCode::UNKNOWN, "the client went away"));
    }
    void OnDone() override { delete this; }

private:
    // gRPC allows one write in flight and reads the message through the pointer until OnWriteDone,
    // so responses_ must not change after construction. With two responses, sent_ goes to 1 and
    // then 2, and the third call of next() finishes the stream; an empty list finishes at once.
    void next() {
        if (sent_ < responses_.size()) this->StartWrite(&responses_[sent_++]);
        else this->Finish(grpc::Status::OK);
    }
    std::vector<Response> responses_;
    std::size_t sent_ = 0;
};

}  // namespace

class ListenReactor;

struct FakeFirestoreServer::State : v1::Firestore::CallbackService {
    // Recursive: gRPC may run a reaction (OnDone) inside a call made under the lock.
    mutable std::recursive_mutex mutex;
    // The _any variant is needed to wait on a recursive mutex. A wait unlocks it once, so the
    // waiter must hold it only once.
    std::condition_variable_any changed;
    std::set<std::string> refused;
    std::vector<Stream> streams;
    std::vector<ListenReactor*> reactors;  // by stream index; nullptr once done
    std::deque<int> commitFailures;
    std::vector<CommitCall> commits;
    std::unique_ptr<grpc::Server> server;
    int port = 0;
    bool holding = false;
    std::vector<std::pair<grpc::ServerUnaryReactor*, v1::CommitResponse*>> held;
    std::map<std::string, v1::Document> documents;

    static void answer(grpc::ServerUnaryReactor* reactor, v1::CommitResponse* response, int writes) {
        response->mutable_commit_time()->set_seconds(1700000000);
        for (int i = 0; i < writes; ++i) response->add_write_results();
        reactor->Finish(grpc::Status::OK);
    }

    grpc::ServerWriteReactor<v1::BatchGetDocumentsResponse>* BatchGetDocuments(
        grpc::CallbackServerContext*, const v1::BatchGetDocumentsRequest* request) override {
        std::vector<v1::BatchGetDocumentsResponse> responses;
        // Documents are copied into the responses under the lock, so a later putDocument or
        // removeDocument does not alter an answer already being written.
        std::lock_guard lock(mutex);
        for (const auto& name : request->documents()) {
            auto& r = responses.emplace_back();
            const auto it = documents.find(name);
            if (it == documents.end()) r.set_missing(name);
            else *r.mutable_found() = it->second;
            r.mutable_read_time()->set_seconds(1700000000);
        }
        return new WriteAll<v1::BatchGetDocumentsResponse>(std::move(responses));
    }

    grpc::ServerWriteReactor<v1::RunQueryResponse>* RunQuery(grpc::CallbackServerContext*,
                                                             const v1::RunQueryRequest* request) override {
        const std::string prefix = request->parent() + "/" + request->structured_query().from(0).collection_id() + "/";
        std::vector<v1::RunQueryResponse> responses;
        std::lock_guard lock(mutex);
        for (const auto& [name, document] : documents) {
            // Keeps direct children only. For collection gyms the prefix ends in "/gyms/", so
            // ".../gyms/a" passes, while ".../gyms/a/logs/b" has another slash after the prefix
            // and is skipped.
            if (name.rfind(prefix, 0) != 0 || name.find('/', prefix.size()) != std::string::npos) continue;
            auto& r = responses.emplace_back();
            *r.mutable_document() = document;
            r.mutable_read_time()->set_seconds(1700000000);
        }
        return new WriteAll<v1::RunQueryResponse>(std::move(responses));
    }

    grpc::ServerBidiReactor<v1::ListenRequest, v1::ListenResponse>* Listen(grpc::CallbackServerContext* context) override;

    grpc::ServerUnaryReactor* Commit(grpc::CallbackServerContext* context, const v1::CommitRequest* request,
                                     v1::CommitResponse* response) override {
        auto* reactor = context->DefaultReactor();
        const std::string token = tokenOf(context);
        std::unique_lock lock(mutex);
        // Recorded before the outcome is chosen, so refused, failed and held commits show up in
        // commits() too.
        commits.push_back({token, *request});
        changed.notify_all();
        // The order of these cases matters: a refused token does not use up a scripted failure,
        // and scripted failures are answered even while commits are held. After failCommits({14,
        // 14}), the next two commits with accepted tokens fail with UNAVAILABLE and the third is
        // answered or held.
        if (refused.count(token)) {
            reactor->Finish(grpc::Status(grpc::StatusCode::UNAUTHENTICATED, "the token has expired"));
        } else if (!commitFailures.empty()) {
            const int code = commitFailures.front();
            commitFailures.pop_front();
            reactor->Finish(grpc::Status(grpc::StatusCode(code), "scripted failure"));
        } else if (holding) {
            // The results are added now because releaseCommits has no request to count writes
            // from; it passes 0 to answer. A held commit of two writes so gets two results, not
            // four.
            for (int i = 0; i < request->writes_size(); ++i) response->add_write_results();
            held.emplace_back(reactor, response);
        } else {
            answer(reactor, response, request->writes_size());
        }
        return reactor;
    }
};

// One Listen stream: records what the client sends, writes what the test scripts, one write at a time.
class ListenReactor : public grpc::ServerBidiReactor<v1::ListenRequest, v1::ListenResponse> {
public:
    ListenReactor(FakeFirestoreServer::State* state, int index) : state_(state), index_(index) {}

    void start() { StartRead(&request_); }

    // Under state_->mutex.
    void send(const v1::ListenResponse& response) {
        if (finishing_) return;
        outbox_.push_back(response);
        if (!writing_) writeNext();
    }
    // Finish must wait for a write in flight: with one pending only the status is kept, and
    // OnWriteDone finishes once the queue is empty, so messages queued earlier still go out. The
    // first status wins; a later call does nothing.
    void end(const grpc::Status& status) {
        if (finishing_) return;
        finishing_ = true;
        finalStatus_ = status;
        if (!writing_) Finish(status);
    }

    void OnReadDone(bool ok) override {
        std::lock_guard lock(state_->mutex);
        if (ok) {
            // The copy comes before StartRead, which reuses request_ for the next message.
            state_->streams[index_].requests.push_back(request_);
            state_->changed.notify_all();
            StartRead(&request_);
        } else {
            // A failed read means the client has finished sending or the call was cancelled. This
            // is also how a stream the client closes reaches OnDone.
            end(grpc::Status::OK);
        }
    }
    void OnWriteDone(bool ok) override {
        std::lock_guard lock(state_->mutex);
        writing_ = false;
        // The front message had to stay in the queue until now, as gRPC was still reading it. A
        // deque keeps it in place while send() adds at the back.
        outbox_.pop_front();
        // After a failed write the rest cannot be delivered; clearing the queue lets a waiting
        // end() finish now.
        if (!ok) outbox_.clear();
        if (!outbox_.empty() && ok) writeNext();
        else if (finishing_) Finish(finalStatus_);
    }
    void OnDone() override {
        {
            // The lock's scope closes before delete, and the null slot makes send() and
            // endStream() pass over this stream from here on.
            std::lock_guard lock(state_->mutex);
            state_->streams[index_].open = false;
            state_->reactors[index_] = nullptr;
            state_->changed.notify_all();
        }
        delete this;
    }

private:
    void writeNext() {
        writing_ = true;
        StartWrite(&outbox_.front());
    }

    FakeFirestoreServer::State* state_;
    int index_;
    v1::ListenRequest request_;
    std::deque<v1::ListenResponse> outbox_;
    bool writing_ = false;
    bool finishing_ = false;
    grpc::Status finalStatus_;
};

grpc::ServerBidiReactor<v1::ListenRequest, v1::ListenResponse>* FakeFirestoreServer::State::Listen(
    grpc::CallbackServerContext* context) {
    std::lock_guard lock(mutex);
    // streams and reactors grow together under the lock, so one index fits both.
    const int index = int(streams.size());
    streams.push_back(Stream{tokenOf(context), header(context, "google-cloud-resource-prefix"),
                             header(context, "x-goog-request-params"), {}, true});
    auto* reactor = new ListenReactor(this, index);
    // Registered before end() may be called below, because OnDone writes to this slot.
    reactors.push_back(reactor);
    changed.notify_all();
    if (refused.count(streams.back().token)) reactor->end(grpc::Status(grpc::StatusCode::UNAUTHENTICATED, "the token has expired"));
    else reactor->start();
    return reactor;
}

FakeFirestoreServer::FakeFirestoreServer() : state_(std::make_shared<State>()) {
    grpc::ServerBuilder builder;
    // Port 0 lets the system choose; BuildAndStart writes the chosen port into state_->port, from
    // which host() is built.
    builder.AddListeningPort("127.0.0.1:0", grpc::InsecureServerCredentials(), &state_->port);
    builder.RegisterService(state_.get());
    state_->server = builder.BuildAndStart();
}

// Held commits are released first, since the server cannot finish shutting down while a call waits
// for its reactor. Calls still open after two seconds are cancelled, which fails a Listen stream's
// pending read and ends it through OnReadDone. Wait returns before State and its mutex go away.
FakeFirestoreServer::~FakeFirestoreServer() {
    releaseCommits();
    state_->server->Shutdown(std::chrono::system_clock::now() + std::chrono::seconds(2));
    state_->server->Wait();
}

QString FakeFirestoreServer::host() const { return QString("127.0.0.1:%1").arg(state_->port); }

void FakeFirestoreServer::refuseToken(const std::string& token) {
    std::lock_guard lock(state_->mutex);
    state_->refused.insert(token);
}

bool FakeFirestoreServer::waitForStream(int index, std::size_t requests, std::chrono::milliseconds timeout) {
    std::unique_lock lock(state_->mutex);
    return state_->changed.wait_for(lock, timeout, [&] {
        return int(state_->streams.size()) > index && state_->streams[index].requests.size() >= requests;
    });
}

FakeFirestoreServer::Stream FakeFirestoreServer::stream(int index) const {
    std::lock_guard lock(state_->mutex);
    return state_->streams.at(index);
}

int FakeFirestoreServer::streamCount() const {
    std::lock_guard lock(state_->mutex);
    return int(state_->streams.size());
}

void FakeFirestoreServer::send(const v1::ListenResponse& response) {
    std::lock_guard lock(state_->mutex);
    // Searches from the newest stream back past those already done. With all slots null, the
    // message is dropped.
    for (auto it = state_->reactors.rbegin(); it != state_->reactors.rend(); ++it) {
        if (*it) {
            (*it)->send(response);
            return;
        }
    }
}

void FakeFirestoreServer::endStream(int code, const std::string& message) {
    std::lock_guard lock(state_->mutex);
    for (auto it = state_->reactors.rbegin(); it != state_->reactors.rend(); ++it) {
        if (*it) {
            (*it)->end(grpc::Status(grpc::StatusCode(code), message));
            return;
        }
    }
}

void FakeFirestoreServer::failCommits(std::vector<int> codes) {
    std::lock_guard lock(state_->mutex);
    state_->commitFailures.assign(codes.begin(), codes.end());
}

void FakeFirestoreServer::holdCommits() {
    std::lock_guard lock(state_->mutex);
    state_->holding = true;
}

void FakeFirestoreServer::releaseCommits() {
    std::lock_guard lock(state_->mutex);
    state_->holding = false;
    for (auto [reactor, response] : state_->held) State::answer(reactor, response, 0);
    state_->held.clear();
}

void FakeFirestoreServer::putDocument(const v1::Document& document) {
    std::lock_guard lock(state_->mutex);
    state_->documents[document.name()] = document;
}

void FakeFirestoreServer::removeDocument(const std::string& name) {
    std::lock_guard lock(state_->mutex);
    state_->documents.erase(name);
}

std::vector<FakeFirestoreServer::CommitCall> FakeFirestoreServer::commits() const {
    std::lock_guard lock(state_->mutex);
    return state_->commits;
}

// An empty target list stands for every target of the stream, which globalSnapshot relies on.
v1::ListenResponse targetChange(v1::TargetChange::TargetChangeType type, std::vector<int> targets, const std::string& resumeToken) {
    v1::ListenResponse r;
    auto* change = r.mutable_target_change();
    change->set_target_change_type(type);
    for (int t : targets) change->add_target_ids(t);
    change->set_resume_token(resumeToken);
    return r;
}

v1::ListenResponse globalSnapshot(const std::string& resumeToken) {
    v1::ListenResponse r = targetChange(v1::TargetChange::NO_CHANGE, {}, resumeToken);
    // The read time together with the empty target list is what marks a consistent snapshot; a
    // plain NO_CHANGE without it does not.
    r.mutable_target_change()->mutable_read_time()->set_seconds(1700000000);
    return r;
}

v1::ListenResponse documentChange(const v1::Document& document, std::vector<int> targets, std::vector<int> removedFrom) {
    v1::ListenResponse r;
    *r.mutable_document_change()->mutable_document() = document;
    for (int t : targets) r.mutable_document_change()->add_target_ids(t);
    for (int t : removedFrom) r.mutable_document_change()->add_removed_target_ids(t);
    return r;
}

v1::ListenResponse documentDelete(const std::string& name, std::vector<int> removedFrom) {
    v1::ListenResponse r;
    r.mutable_document_delete()->set_document(name);
    for (int t : removedFrom) r.mutable_document_delete()->add_removed_target_ids(t);
    return r;
}

v1::ListenResponse documentRemove(const std::string& name, std::vector<int> removedFrom) {
    v1::ListenResponse r;
    r.mutable_document_remove()->set_document(name);
    for (int t : removedFrom) r.mutable_document_remove()->add_removed_target_ids(t);
    return r;
}

v1::ListenResponse existenceFilter(int target, int count) {
    v1::ListenResponse r;
    r.mutable_filter()->set_target_id(target);
    r.mutable_filter()->set_count(count);
    return r;
}

}  // namespace palvo::test
