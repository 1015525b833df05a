// The only source of ours that includes gRPC's headers.
#include "google/firestore/v1/firestore.grpc.pb.h"
#include "platform/firestore/cloud/firestore_rpc.h"

#include <grpcpp/grpcpp.h>

#include <QUrl>
#include <climits>
#include <mutex>
#include <optional>
#include <set>

namespace palvo::cloud {
namespace {

RpcStatus statusOf(const grpc::Status& s) { return {RpcCode(s.error_code()), s.error_message()}; }

// An emulator listens on this machine; anything else gets TLS, whatever the settings say.
bool isLoopback(const std::string& target) {
    const auto colon = target.rfind(':');
    std::string host = colon == std::string::npos ? target : target.substr(0, colon);
    if (host.size() > 1 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
    return host == "localhost" || host == "::1" || host.rfind("127.", 0) == 0;
}

// Unary calls and the Listen stream go on channels of their own (each its own connection), as they
// need different keep-alive settings.
enum class ChannelUse { Calls, Listen };

std::shared_ptr<grpc::Channel> makeChannel(const RpcSettings& settings, ChannelUse use) {
    grpc::ChannelArguments args;
    if (use == ChannelUse::Listen) {
        // A connection that silently died is closed after a ping unanswered for twenty seconds. Pings go
        // out no more often than servers accept (five minutes is grpc's own servers' floor; more often,
        // they answer GOAWAY too_many_pings, which ends the connection and every call on it): a silent
        // Listen stream is noticed by the stream itself, which asks the database for an answer after a
        // quiet while.
        args.SetInt(GRPC_ARG_KEEPALIVE_TIME_MS, 300000);
        args.SetInt(GRPC_ARG_KEEPALIVE_TIMEOUT_MS, 20000);
        args.SetInt(GRPC_ARG_HTTP2_MAX_PINGS_WITHOUT_DATA, 0);
    } else {
        // No pings: a database that hangs for a while would have its calls in flight ended by an
        // unanswered ping, writes among them, whose outcome would then be unknown though the
        // database applies them when it resumes. A call waits for its answer up to its deadline.
        args.SetInt(GRPC_ARG_KEEPALIVE_TIME_MS, INT_MAX);
    }
    // Reconnects start soon and stay frequent however long the outage: the console shows the database
    // as out of reach until a connection is up again, so the pause after a failed attempt bounds how
    // long it goes on doing so after the database is back. An attempt costs a refused connection or
    // one left waiting. An attempt (TCP, TLS and the server's first HTTP/2 frame) may take up to
    // twenty seconds: a server that is just starting answers its first connections late, and an
    // attempt given up too early is tried again only after the pause.
    args.SetInt(GRPC_ARG_INITIAL_RECONNECT_BACKOFF_MS, 250);
    args.SetInt(GRPC_ARG_MIN_RECONNECT_BACKOFF_MS, 20000);
    args.SetInt(GRPC_ARG_MAX_RECONNECT_BACKOFF_MS, 1000);
    args.SetMaxReceiveMessageSize(-1);
    const bool plain = settings.plainText && isLoopback(settings.target);
    auto credentials = plain ? grpc::InsecureChannelCredentials() : grpc::SslCredentials(grpc::SslCredentialsOptions());
    return grpc::CreateCustomChannel(settings.target, credentials, args);
}

class GrpcListenCall : public ListenCall {
public:
    GrpcListenCall(v1::Firestore::Stub& stub, std::unique_ptr<grpc::ClientContext> context)
        : context_(std::move(context)), stream_(stub.Listen(context_.get())) {}

    bool write(const v1::ListenRequest& request) override {
        std::lock_guard lock(writing_);
        return stream_->Write(request);
    }
    bool read(v1::ListenResponse* response) override { return stream_->Read(response); }
    void cancel() override { context_->TryCancel(); }
    RpcStatus finish() override { return statusOf(stream_->Finish()); }

private:
    std::unique_ptr<grpc::ClientContext> context_;
    std::unique_ptr<grpc::ClientReaderWriter<v1::ListenRequest, v1::ListenResponse>> stream_;
    std::mutex writing_;  // one write at a time; reads run beside them on the stream's thread
};

class GrpcFirestoreRpc : public FirestoreRpc {
public:
    explicit GrpcFirestoreRpc(const RpcSettings& settings)
        : settings_(settings),
          routing_("database=" + QUrl::toPercentEncoding(QString::fromStdString(settings.database)).toStdString()),
          callChannel_(makeChannel(settings, ChannelUse::Calls)),
          listenChannel_(makeChannel(settings, ChannelUse::Listen)),
          calls_(v1::Firestore::NewStub(callChannel_)),
          listenStub_(v1::Firestore::NewStub(listenChannel_)) {}

    RpcStatus commit(const std::string& token, const v1::CommitRequest& request, v1::CommitResponse* response,
                     Deadline deadline) override {
        if (auto unsent = awaitConnection(deadline)) return *unsent;
        Call call(*this, token, deadline);
        return statusOf(calls_->Commit(&call.context, request, response));
    }

    RpcStatus batchGetDocuments(const std::string& token, const v1::BatchGetDocumentsRequest& request,
                                std::vector<v1::BatchGetDocumentsResponse>* responses, Deadline deadline) override {
        if (auto unsent = awaitConnection(deadline)) return *unsent;
        Call call(*this, token, deadline);
        return readAll(calls_->BatchGetDocuments(&call.context, request), responses);
    }

    RpcStatus runQuery(const std::string& token, const v1::RunQueryRequest& request,
                       std::vector<v1::RunQueryResponse>* responses, Deadline deadline) override {
        if (auto unsent = awaitConnection(deadline)) return *unsent;
        Call call(*this, token, deadline);
        return readAll(calls_->RunQuery(&call.context, request), responses);
    }

    std::unique_ptr<ListenCall> listen(const std::string& token) override {
        auto context = std::make_unique<grpc::ClientContext>();
        addHeaders(*context, token);
        // The headers go with the first write rather than when the call is made, which would wait for a
        // connection before the call could be cancelled.
        context->set_initial_metadata_corked(true);
        return std::make_unique<GrpcListenCall>(*listenStub_, std::move(context));
    }

    bool connected() override { return listenChannel_->GetState(true) == GRPC_CHANNEL_READY; }

    void cancelCalls() override {
        std::lock_guard lock(callsMutex_);
        cancelled_ = true;
        for (auto* context : inFlight_) context->TryCancel();
    }

private:
    void addHeaders(grpc::ClientContext& context, const std::string& token) {
        if (!token.empty()) context.AddMetadata("authorization", "Bearer " + token);
        context.AddMetadata("google-cloud-resource-prefix", settings_.database);
        context.AddMetadata("x-goog-request-params", routing_);
    }

    // A call waits here for the connection, up to its deadline, rather than inside gRPC: there a call
    // given up for want of a connection ends as one given up for want of an answer, and a write that
    // was never sent would be reported as one that may have been applied. A call whose time ran out
    // while it waited for its turn is not sent either. Null once connected, with time left.
    std::optional<RpcStatus> awaitConnection(Deadline deadline) {
        constexpr auto kLookAgain = std::chrono::milliseconds(100);  // for cancelCalls()
        for (auto state = callChannel_->GetState(true);; state = callChannel_->GetState(true)) {
            {
                std::lock_guard lock(callsMutex_);
                if (cancelled_) return RpcStatus{RpcCode::Cancelled, "the calls were ended before this one was sent", false};
            }
            const auto now = Deadline::clock::now();
            if (now >= deadline)
                return RpcStatus{RpcCode::Unavailable, state == GRPC_CHANNEL_READY ? "its time ran out before it could be sent"
                                                                                   : "no connection to the database", false};
            if (state == GRPC_CHANNEL_READY) return std::nullopt;
            callChannel_->WaitForStateChange(state, systemTime(std::min(deadline, now + kLookAgain)));
        }
    }

    static std::chrono::system_clock::time_point systemTime(Deadline deadline) {
        return std::chrono::system_clock::now() +
               std::chrono::duration_cast<std::chrono::system_clock::duration>(deadline - Deadline::clock::now());
    }

    // One unary call, known while in flight so that cancelCalls() reaches it. A connection lost between
    // the wait above and the call is waited for again, so that the call is sent if it can be.
    struct Call {
        Call(GrpcFirestoreRpc& rpc, const std::string& token, Deadline deadline) : rpc(rpc) {
            rpc.addHeaders(context, token);
            context.set_wait_for_ready(true);
            context.set_deadline(systemTime(deadline));
            std::lock_guard lock(rpc.callsMutex_);
            if (rpc.cancelled_) context.TryCancel();
            rpc.inFlight_.insert(&context);
        }
        ~Call() {
            std::lock_guard lock(rpc.callsMutex_);
            rpc.inFlight_.erase(&context);
        }
        GrpcFirestoreRpc& rpc;
        grpc::ClientContext context;
    };

    template <typename Response>
    static RpcStatus readAll(std::unique_ptr<grpc::ClientReader<Response>> reader, std::vector<Response>* responses) {
        Response response;
        while (reader->Read(&response)) responses->push_back(std::move(response));
        return statusOf(reader->Finish());
    }

    RpcSettings settings_;
    std::string routing_;
    std::shared_ptr<grpc::Channel> callChannel_;
    std::shared_ptr<grpc::Channel> listenChannel_;
    std::unique_ptr<v1::Firestore::Stub> calls_;
    std::unique_ptr<v1::Firestore::Stub> listenStub_;
    std::mutex callsMutex_;
    std::set<grpc::ClientContext*> inFlight_;
    bool cancelled_ = false;
};

}  // namespace

std::unique_ptr<FirestoreRpc> makeGrpcFirestoreRpc(const RpcSettings& settings) {
    return std::make_unique<GrpcFirestoreRpc>(settings);
}

}  // namespace palvo::cloud
