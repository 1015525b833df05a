// The only source of ours that includes gRPC's headers.
#include "google/firestore/v1/firestore.grpc.pb.h"
#include "platform/firestore/cloud/firestore_rpc.h"

#include <grpcpp/grpcpp.h>

#include <QUrl>
#include <mutex>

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

std::shared_ptr<grpc::Channel> makeChannel(const RpcSettings& settings) {
    grpc::ChannelArguments args;
    // A connection that silently died is closed after a ping unanswered for twenty seconds. Pings go
    // out no more often than servers accept (five minutes is grpc's own servers' floor; more often,
    // they answer GOAWAY too_many_pings): a silent Listen stream is noticed by the stream itself,
    // which asks the database for an answer after a quiet while.
    args.SetInt(GRPC_ARG_KEEPALIVE_TIME_MS, 300000);
    args.SetInt(GRPC_ARG_KEEPALIVE_TIMEOUT_MS, 20000);
    args.SetInt(GRPC_ARG_HTTP2_MAX_PINGS_WITHOUT_DATA, 0);
    // Reconnects start soon and slow down to one every ten seconds. An attempt (TCP, TLS and the
    // server's first HTTP/2 frame) may take up to twenty: a server that is just starting answers its
    // first connections late, and an attempt given up too early is tried again only after the pause.
    args.SetInt(GRPC_ARG_INITIAL_RECONNECT_BACKOFF_MS, 250);
    args.SetInt(GRPC_ARG_MIN_RECONNECT_BACKOFF_MS, 20000);
    args.SetInt(GRPC_ARG_MAX_RECONNECT_BACKOFF_MS, 10000);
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
          channel_(makeChannel(settings)),
          stub_(v1::Firestore::NewStub(channel_)) {}

    RpcStatus commit(const std::string& token, const v1::CommitRequest& request, v1::CommitResponse* response) override {
        auto context = unaryContext(token);
        return statusOf(stub_->Commit(context.get(), request, response));
    }

    RpcStatus batchGetDocuments(const std::string& token, const v1::BatchGetDocumentsRequest& request,
                                std::vector<v1::BatchGetDocumentsResponse>* responses) override {
        auto context = unaryContext(token);
        return readAll(stub_->BatchGetDocuments(context.get(), request), responses);
    }

    RpcStatus runQuery(const std::string& token, const v1::RunQueryRequest& request,
                       std::vector<v1::RunQueryResponse>* responses) override {
        auto context = unaryContext(token);
        return readAll(stub_->RunQuery(context.get(), request), responses);
    }

    std::unique_ptr<ListenCall> listen(const std::string& token) override {
        auto context = std::make_unique<grpc::ClientContext>();
        addHeaders(*context, token);
        // The headers go with the first write rather than when the call is made, which would wait for a
        // connection before the call could be cancelled.
        context->set_initial_metadata_corked(true);
        return std::make_unique<GrpcListenCall>(*stub_, std::move(context));
    }

    bool connected() override { return channel_->GetState(true) == GRPC_CHANNEL_READY; }

private:
    void addHeaders(grpc::ClientContext& context, const std::string& token) {
        if (!token.empty()) context.AddMetadata("authorization", "Bearer " + token);
        context.AddMetadata("google-cloud-resource-prefix", settings_.database);
        context.AddMetadata("x-goog-request-params", routing_);
    }

    // A call made while the connection is down waits for it rather than failing at once, so that a
    // write that could not be sent is not reported as one that may have been applied.
    std::unique_ptr<grpc::ClientContext> unaryContext(const std::string& token) {
        auto context = std::make_unique<grpc::ClientContext>();
        addHeaders(*context, token);
        context->set_wait_for_ready(true);
        context->set_deadline(std::chrono::system_clock::now() + settings_.deadline);
        return context;
    }

    template <typename Response>
    static RpcStatus readAll(std::unique_ptr<grpc::ClientReader<Response>> reader, std::vector<Response>* responses) {
        Response response;
        while (reader->Read(&response)) responses->push_back(std::move(response));
        return statusOf(reader->Finish());
    }

    RpcSettings settings_;
    std::string routing_;
    std::shared_ptr<grpc::Channel> channel_;
    std::unique_ptr<v1::Firestore::Stub> stub_;
};

}  // namespace

std::unique_ptr<FirestoreRpc> makeGrpcFirestoreRpc(const RpcSettings& settings) {
    return std::make_unique<GrpcFirestoreRpc>(settings);
}

}  // namespace palvo::cloud
