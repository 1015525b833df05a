// The only source of ours that includes gRPC's headers.
#include "google/firestore/v1/firestore.grpc.pb.h"
#include "platform/firestore/cloud/firestore_rpc.h"

#include <grpcpp/alarm.h>
#include <grpcpp/grpcpp.h>

#include <QUrl>

#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <climits>
#include <mutex>
#include <optional>
#include <set>
#include <vector>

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

// gRPC's own pause after a failed connection attempt. Attempts are ConnectionWait's, four a second
// while the connection is waited for and the door is open (see Door); gRPC's own, after its pause,
// would be made whether the door is open or not.
constexpr int kGrpcReconnectPause = 120000;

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
    // An attempt (TCP, TLS and the server's first HTTP/2 frame) may take up to twenty seconds: a
    // server that is just starting answers its first connections late.
    args.SetInt(GRPC_ARG_INITIAL_RECONNECT_BACKOFF_MS, kGrpcReconnectPause);
    args.SetInt(GRPC_ARG_MAX_RECONNECT_BACKOFF_MS, kGrpcReconnectPause);
    args.SetInt(GRPC_ARG_MIN_RECONNECT_BACKOFF_MS, 20000);
    // A window of its own for each call, large enough for a big answer over a slow line, in place
    // of gRPC's probing for one: the probe sets a timer every tenth of a second or so while data
    // comes, which leaves gRPC's lists of timers woken more often for good (see alignTimerLists).
    args.SetInt(GRPC_ARG_HTTP2_BDP_PROBE, 0);
    args.SetInt(GRPC_ARG_HTTP2_STREAM_LOOKAHEAD_BYTES, 4 << 20);
    args.SetMaxReceiveMessageSize(-1);
    const bool plain = settings.plainText && isLoopback(settings.target);
    auto credentials = plain ? grpc::InsecureChannelCredentials() : grpc::SslCredentials(grpc::SslCredentialsOptions());
    return grpc::CreateCustomChannel(settings.target, credentials, args);
}

// gRPC keeps its timers in lists, two for each processor, and looks at each about once a second even
// when it is empty. How long "about" is depends on whether the list has held a timer yet: its period
// is then 1001 ms rather than 1000 (the average of its timers' spans rounds the other way). So lists
// that hold their first timer at different times tick apart from then on, each waking the process;
// a list that held a short timer (well under three seconds) is thrown out of step for good as well.
// One long timer on every list at once, cancelled at once, has them all tick together from the start;
// after that only short timers would part them, and none are set (see ConnectionWait, makeChannel).
void alignTimerLists() {
    // A timer's list is chosen by its address: this many reach every list, with room to spare.
    constexpr int kTimers = 256;
    grpc::CompletionQueue queue;
    std::vector<std::unique_ptr<grpc::Alarm>> alarms;
    const auto later = std::chrono::system_clock::now() + std::chrono::seconds(10);
    for (int i = 0; i < kTimers; ++i) {
        alarms.push_back(std::make_unique<grpc::Alarm>());
        alarms.back()->Set(&queue, later, nullptr);
    }
    for (auto& alarm : alarms) alarm->Cancel();
    queue.Shutdown();
    void* tag = nullptr;
    bool ok = false;
    while (queue.Next(&tag, &ok)) {
    }
}

std::chrono::system_clock::time_point systemTime(Deadline deadline) {
    return std::chrono::system_clock::now() +
           std::chrono::duration_cast<std::chrono::system_clock::duration>(deadline - Deadline::clock::now());
}

// Whether the database's address takes a connection now, asked without gRPC. A connection attempt of
// gRPC's that fails sets a timer of gRPC's (its pause before the next attempt), which leaves a list
// of gRPC's timers out of step with the others for good (see alignTimerLists): gRPC is asked to
// connect only once this says yes. Without TLS (an emulator on this machine) the server must also
// answer HTTP/2's opening, which a server that is just starting may not do yet. Through a proxy
// (gRPC's *_proxy variables) it cannot tell, and says yes.
class Door {
public:
    Door(const std::string& target, bool plainText) : plainText_(plainText) {
        for (const char* proxy : {"grpc_proxy", "https_proxy", "http_proxy"}) {
            if (const char* value = std::getenv(proxy); value && *value) return;
        }
        const auto colon = target.rfind(':');
        if (colon == std::string::npos || target.find('/') != std::string::npos) return;
        host_ = target.substr(0, colon);
        port_ = target.substr(colon + 1);
        if (host_.size() > 1 && host_.front() == '[' && host_.back() == ']') host_ = host_.substr(1, host_.size() - 2);
    }

    // Waits up to `within` for the name's addresses and for a connection to one of them.
    bool open(std::chrono::milliseconds within) {
        if (host_.empty()) return true;
        const auto until = Deadline::clock::now() + within;
        const auto addresses = resolve(until);
        if (!addresses) return false;
        for (const auto& address : addresses->addresses) {
            if (connects(address, until)) return true;
        }
        return false;
    }

    // Waits until `fd` is ready for `events`, up to `until`.
    static bool ready(int fd, short events, Deadline until) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Deadline::clock::now());
        pollfd poll{fd, events, 0};
        return ::poll(&poll, 1, int(std::max<std::int64_t>(left.count(), 0))) == 1 && (poll.revents & events);
    }

private:
    struct Lookup {
        std::mutex mutex;
        std::condition_variable done;
        bool finished = false;
        std::vector<std::pair<sockaddr_storage, socklen_t>> addresses;
    };

    // The host's addresses, looked up again after a while; null when not known by `until`. A lookup
    // runs on a thread of its own, so that a slow name server holds up no caller beyond its time.
    std::shared_ptr<Lookup> resolve(Deadline until) {
        constexpr auto kKeepFor = std::chrono::seconds(60);
        std::shared_ptr<Lookup> lookup;
        {
            std::lock_guard lock(mutex_);
            if (known_ && Deadline::clock::now() < knownAt_ + kKeepFor) return known_;
            if (!pending_) {
                pending_ = std::make_shared<Lookup>();
                std::thread([lookup = pending_, host = host_, port = port_] {
                    addrinfo hints{};
                    hints.ai_socktype = SOCK_STREAM;
                    hints.ai_flags = AI_NUMERICSERV;
                    addrinfo* found = nullptr;
                    std::vector<std::pair<sockaddr_storage, socklen_t>> addresses;
                    if (::getaddrinfo(host.c_str(), port.c_str(), &hints, &found) == 0) {
                        for (auto* a = found; a; a = a->ai_next) {
                            sockaddr_storage address{};
                            std::memcpy(&address, a->ai_addr, a->ai_addrlen);
                            addresses.emplace_back(address, a->ai_addrlen);
                        }
                        ::freeaddrinfo(found);
                    }
                    std::lock_guard lock(lookup->mutex);
                    lookup->addresses = std::move(addresses);
                    lookup->finished = true;
                    lookup->done.notify_all();
                }).detach();
            }
            lookup = pending_;
        }
        {
            std::unique_lock lock(lookup->mutex);
            if (!lookup->done.wait_until(lock, until, [&] { return lookup->finished; })) return nullptr;
        }
        std::lock_guard lock(mutex_);
        if (pending_ == lookup) pending_.reset();
        if (lookup->addresses.empty()) return nullptr;
        known_ = lookup;
        knownAt_ = Deadline::clock::now();
        return lookup;
    }

    bool connects(const std::pair<sockaddr_storage, socklen_t>& address, Deadline until) const {
        const int fd = ::socket(address.first.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (fd < 0) return false;
        bool connected = ::connect(fd, reinterpret_cast<const sockaddr*>(&address.first), address.second) == 0;
        if (!connected && errno == EINPROGRESS) {
            int error = 0;
            socklen_t length = sizeof error;
            connected = ready(fd, POLLOUT, until) && ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0;
        }
        if (connected && plainText_) {
            // HTTP/2's opening and an empty SETTINGS frame; the server's first frame is its SETTINGS.
            static constexpr char kOpening[] = "PRI * HTTP/2.0\r\n\r\nSM\r\n\r\n\0\0\0\x04\0\0\0\0\0";
            constexpr std::size_t kFrameHead = 9;
            unsigned char head[kFrameHead];
            std::size_t got = 0;
            connected = ::send(fd, kOpening, sizeof kOpening - 1, MSG_NOSIGNAL) == ssize_t(sizeof kOpening - 1);
            while (connected && got < kFrameHead) {
                const ssize_t n = ready(fd, POLLIN, until) ? ::recv(fd, head + got, kFrameHead - got, 0) : -1;
                connected = n > 0;
                if (connected) got += std::size_t(n);
            }
            connected = connected && head[3] == 0x04;
        }
        ::close(fd);
        return connected;
    }

    const bool plainText_;
    std::string host_, port_;  // empty host: cannot tell
    std::mutex mutex_;
    std::shared_ptr<Lookup> known_, pending_;
    Deadline knownAt_{};
};

// How long a look at the door may take before an attempt.
constexpr std::chrono::milliseconds kDoorWait{1000};

// Waits for a channel's connection. gRPC moves a connection on only while a thread of the process
// waits on it: a wait for a change of the channel's state does, a look at the state does not (then
// only gRPC's poll of last resort does, seconds apart). While waited for, the door is looked at four
// times a second, and an attempt is made once it is open.
// The wait sets no timer of gRPC's: a short one would leave gRPC's lists of timers woken more often
// for good (see alignTimerLists). The queue is polled up to the caller's time, while the change of
// state is watched for longer, and the next waiter takes that watch over.
class ConnectionWait {
public:
    // Whether the channel is connected by `until`; asks for a connection.
    bool await(grpc::Channel& channel, Door& door, Deadline until) {
        constexpr auto kAttemptEvery = std::chrono::milliseconds(250);
        constexpr auto kWatchFor = std::chrono::seconds(30);
        for (;;) {
            const auto state = channel.GetState(false);
            if (state == GRPC_CHANNEL_READY) return true;
            const auto now = Deadline::clock::now();
            bool attempt = false;
            {
                std::lock_guard lock(mutex_);
                if ((state == GRPC_CHANNEL_IDLE || state == GRPC_CHANNEL_TRANSIENT_FAILURE) && now >= nextAttempt_) {
                    nextAttempt_ = now + kAttemptEvery;
                    attempt = true;
                }
            }
            if (attempt && door.open(kDoorWait)) {
                connect(channel);
                continue;
            }
            {
                std::lock_guard lock(mutex_);
                if (!watching_) {
                    channel.NotifyOnStateChange(state, systemTime(now + kWatchFor), &queue_, this);
                    watching_ = true;
                }
            }
            if (Deadline::clock::now() >= until) return false;
            void* tag = nullptr;
            bool changed = false;
            if (queue_.AsyncNext(&tag, &changed, systemTime(until)) == grpc::CompletionQueue::GOT_EVENT) {
                std::lock_guard lock(mutex_);
                watching_ = false;
            }
        }
    }
    // Asks for a connection now, whatever gRPC's own pause after a failed attempt.
    static void connect(grpc::Channel& channel) {
        if (channel.GetState(true) == GRPC_CHANNEL_TRANSIENT_FAILURE) grpc::experimental::ChannelResetConnectionBackoff(&channel);
    }
    // Once the channel is gone, which ends a watch left on the queue.
    ~ConnectionWait() {
        queue_.Shutdown();
        void* tag = nullptr;
        bool ok = false;
        while (queue_.Next(&tag, &ok)) {
        }
    }

private:
    grpc::CompletionQueue queue_;
    std::mutex mutex_;
    bool watching_ = false;  // a watch is on the queue
    Deadline nextAttempt_{};
};

// A Listen stream not opened: the database's address accepts no connection.
class RefusedListenCall : public ListenCall {
public:
    bool write(const v1::ListenRequest&) override { return false; }
    bool read(v1::ListenResponse*) override { return false; }
    void cancel() override {}
    RpcStatus finish() override { return {RpcCode::Unavailable, "the database accepts no connection", false}; }
};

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
          door_(settings.target, settings.plainText && isLoopback(settings.target)),
          callChannel_(makeChannel(settings, ChannelUse::Calls)),
          listenChannel_(makeChannel(settings, ChannelUse::Listen)),
          calls_(v1::Firestore::NewStub(callChannel_)),
          listenStub_(v1::Firestore::NewStub(listenChannel_)) {}

    ~GrpcFirestoreRpc() override {
        // The channels go before their waits: a channel destroyed ends the watch of its state.
        calls_.reset();
        listenStub_.reset();
        callChannel_.reset();
        listenChannel_.reset();
    }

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
        const auto state = listenChannel_->GetState(false);
        if (state == GRPC_CHANNEL_IDLE || state == GRPC_CHANNEL_TRANSIENT_FAILURE) {
            if (!door_.open(kDoorWait)) return std::make_unique<RefusedListenCall>();
            ConnectionWait::connect(*listenChannel_);
        }
        auto context = std::make_unique<grpc::ClientContext>();
        addHeaders(*context, token);
        // The headers go with the first write rather than when the call is made, which would wait for a
        // connection before the call could be cancelled.
        context->set_initial_metadata_corked(true);
        return std::make_unique<GrpcListenCall>(*listenStub_, std::move(context));
    }

    bool awaitListenConnection(Deadline until) override { return listenWait_.await(*listenChannel_, door_, until); }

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
        for (;;) {
            {
                std::lock_guard lock(callsMutex_);
                if (cancelled_) return RpcStatus{RpcCode::Cancelled, "the calls were ended before this one was sent", false};
            }
            const auto now = Deadline::clock::now();
            const bool ready = callWait_.await(*callChannel_, door_, std::min(deadline, now + kLookAgain));
            if (Deadline::clock::now() >= deadline)
                return RpcStatus{RpcCode::Unavailable, ready ? "its time ran out before it could be sent" : "no connection to the database", false};
            if (ready) return std::nullopt;
        }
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
    Door door_;
    ConnectionWait callWait_, listenWait_;  // outlive the channels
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
    auto rpc = std::make_unique<GrpcFirestoreRpc>(settings);
    alignTimerLists();
    return rpc;
}

}  // namespace palvo::cloud
