// Attacks on the local services' HTTP server over loopback, with short limits so that each runs in
// well under a second or two. Every loop is bounded in count and time.

#include "tests/services/services_fixture.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QThread>
#include <arpa/inet.h>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <netinet/in.h>
#include <sys/epoll.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace palvo;
using namespace palvo::test;

namespace {

// The real services plus two endpoints that make a limit visible: "/hold" is answered only when the
// test says so, "/big?bytes=N" answers N bytes; and password checks that wait while the test holds them.
class TestServices : public services::LocalServices {
public:
    using LocalServices::LocalServices;
    ~TestServices() override { holdChecks = false; }
    int dispatched = 0;
    std::vector<Respond> held;
    std::atomic<bool> holdChecks = false;
    // The passwords of the checks begun, in order.
    QStringList begun() const {
        const std::lock_guard lock(begunLock_);
        return begun_;
    }

protected:
    bool checkPassword(const services::SignInAttempt& attempt) const override {
        {
            const std::lock_guard lock(begunLock_);
            begun_.append(attempt.password);
        }
        const QDeadlineTimer bound(60000);
        while (holdChecks && !bound.hasExpired()) QThread::msleep(2);
        return LocalServices::checkPassword(attempt);
    }
    void dispatch(const services::HttpRequest& request, Respond respond) override {
        ++dispatched;
        if (request.path == "/hold") return held.push_back(std::move(respond));
        if (request.path == "/big")
            return respond({200, "text/plain", QByteArray(request.query.queryItemValue("bytes").toInt(), 'x')});
        LocalServices::dispatch(request, std::move(respond));
    }

private:
    mutable std::mutex begunLock_;
    mutable QStringList begun_;
};

void pause(int ms) { waitUntil([] { return false; }, ms); }

const QByteArray kCheap = "GET /nowhere HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n";

QByteArray postHead(const QByteArray& path, qint64 length) {
    return "POST " + path + " HTTP/1.1\r\nHost: x\r\nContent-Length: " + QByteArray::number(length) + "\r\n\r\n";
}

const QByteArray kAccount = "admin@gym.test", kPassword = "correct horse";

// A sign-in's head, with the ticket of an earlier refusal when there is one, and its body.
QByteArray signInHead(const QByteArray& body, const QByteArray& ticket = {}) {
    return "POST /authentication/v1/palvo/authenticate-user HTTP/1.1\r\nHost: x\r\nAuthorization: Bearer cf-token\r\n" +
           (ticket.isEmpty() ? QByteArray() : "Cookie: " + QByteArray(services::LocalServices::kTicketCookie) + '=' + ticket + "\r\n") +
           "Content-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n";
}
QByteArray signInBody(const QByteArray& password) {
    return R"({"email":")" + kAccount + R"(","password":")" + password + R"("})";
}
QByteArray signIn(const QByteArray& password, const QByteArray& ticket = {}) {
    return signInHead(signInBody(password), ticket) + signInBody(password);
}

// The ticket a refusal hands out, empty when it has none.
QByteArray ticketIn(const QByteArray& answer) {
    const QByteArray cookie = "\r\nSet-Cookie: " + QByteArray(services::LocalServices::kTicketCookie) + '=';
    const qsizetype at = answer.indexOf(cookie);
    if (at < 0) return {};
    const qsizetype start = at + cookie.size();
    return answer.mid(start, answer.indexOf(';', start) - start);
}

// Connections to 127.0.0.1:port from a thread of their own, each sending `request` and, as soon as the
// server closes it, coming again with a new connection: a flood that never waits as it is asked to.
// Stops when destroyed, after `maxSeconds` or after `maxRequests`, whichever comes first.
class Flood {
public:
    Flood(quint16 port, int connections, QByteArray request, int maxSeconds = 120, int maxRequests = 2'000'000)
        : thread_([=, this] { run(port, connections, request, maxSeconds, maxRequests); }) {}
    ~Flood() {
        stop_ = true;
        thread_.join();
    }
    int requests() const { return requests_; }

private:
    void run(quint16 port, int connections, const QByteArray& request, int maxSeconds, int maxRequests) {
        const int epoll = ::epoll_create1(EPOLL_CLOEXEC);
        int open = 0;
        auto connectOne = [&] {
            const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
            const timeval timeout{1, 0};
            ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
            sockaddr_in address{};
            address.sin_family = AF_INET;
            address.sin_port = htons(port);
            address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
                ::send(fd, request.constData(), size_t(request.size()), MSG_NOSIGNAL) != request.size()) {
                ::close(fd);
                return;
            }
            epoll_event event{};
            event.events = EPOLLIN | EPOLLRDHUP;
            event.data.fd = fd;
            ::epoll_ctl(epoll, EPOLL_CTL_ADD, fd, &event);
            ++open;
            ++requests_;
        };
        const QDeadlineTimer deadline(maxSeconds * 1000);
        auto going = [&] { return !stop_ && !deadline.hasExpired() && requests_ < maxRequests; };
        epoll_event events[256];
        while (going()) {
            while (open < connections && going()) connectOne();
            const int n = ::epoll_wait(epoll, events, 256, 10);
            for (int i = 0; i < n; ++i) {
                char sink[4096];
                const int fd = events[i].data.fd;
                const ssize_t got = ::recv(fd, sink, sizeof sink, MSG_DONTWAIT);
                if (got > 0 || (got < 0 && errno == EAGAIN)) continue;
                ::close(fd);  // closing also takes it out of the epoll set
                --open;
            }
        }
        ::close(epoll);  // and with it the connections still open
    }

    std::atomic<bool> stop_ = false;
    std::atomic<int> requests_ = 0;
    std::thread thread_;
};

// The services on loopback with short limits: the defaults with a small table and `tighten` applied.
struct Served {
    explicit Served(const std::function<void(services::HttpLimits&)>& tighten)
        : store(dir.path()), server(testServiceConfig(), store) {
        services::HttpLimits limits;
        limits.maxConnections = 8;
        tighten(limits);
        server.setLimits(limits);
        server.start();
    }
    quint16 port() const { return server.serverPort(); }
    std::unique_ptr<RawClient> open(const QByteArray& first = {}) {
        auto client = std::make_unique<RawClient>(port());
        EXPECT_TRUE(client->connected());
        if (!first.isEmpty()) client->send(first);
        return client;
    }
    // A cheap request on a fresh connection: the status line of its answer, empty when none came.
    QByteArray cheap() {
        RawClient client(port());
        client.send(kCheap);  // sent once connected; a refusal may close the connection at once
        return client.readUntilClosed(30000).left(12);
    }

    QTemporaryDir dir;
    services::ServiceStore store;
    TestServices server;
};

struct Attack {
    const char* name;
    std::function<void(services::HttpLimits&)> tighten;
    std::function<void(Served&)> run;
};

void PrintTo(const Attack& attack, std::ostream* out) { *out << attack.name; }

const Attack kAttacks[] = {
    {"HeadTrickledByteByByteMeetsItsDeadline",
     [](services::HttpLimits& limits) { limits.headTimeoutMs = 300; },
     [](Served& t) {
         auto slow = t.open("GET / HTTP/1.1\r\n");
         for (int i = 0; i < 40 && !slow->closed(); ++i) {
             slow->send("X");
             pause(50);
         }
         EXPECT_TRUE(slow->readUntilClosed(1000).startsWith("HTTP/1.1 408 ")) << slow->received.constData();
     }},
    {"SlowHeadsFillingTheTableLockNobodyOut", [](services::HttpLimits&) {},
     [](Served& t) {
         std::vector<std::unique_ptr<RawClient>> slow;
         for (int i = 0; i < 12; ++i) slow.push_back(t.open("GET / HTTP/1.1\r\n"));
         for (int round = 0; round < 5; ++round) {
             for (auto& client : slow)
                 if (!client->closed()) client->send("X");
             EXPECT_EQ(t.cheap(), "HTTP/1.1 404") << "round " << round;
         }
     }},
    {"IdleReconnectFloodLocksNobodyOut", [](services::HttpLimits&) {},
     [](Served& t) {
         std::vector<std::unique_ptr<QTcpSocket>> flood(24);
         for (int round = 0; round < 10; ++round) {
             for (auto& socket : flood) {
                 if (socket && socket->state() != QAbstractSocket::UnconnectedState) continue;
                 socket = std::make_unique<QTcpSocket>();
                 socket->connectToHost(QHostAddress::LocalHost, t.port());
             }
             EXPECT_EQ(t.cheap(), "HTTP/1.1 404") << "round " << round;
             EXPECT_LE(t.server.connectionCount(), t.server.limits().maxConnections);
         }
     }},
    {"UnreadPipelinedAnswersStopTheReading",
     [](services::HttpLimits& limits) { limits.maxQueuedOutputBytes = 64 * 1024; },
     [](Served& t) {
         constexpr int kRequests = 60, kBytes = 1024 * 1024;
         const QByteArray request = "GET /big?bytes=" + QByteArray::number(kBytes) + " HTTP/1.1\r\nHost: x\r\n\r\n";
         auto client = t.open();
         // Neither the client's own buffer nor its kernel's grows to take what it does not read.
         client->socket.setReadBufferSize(kBytes);
         client->socket.setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, 64 * 1024);
         client->send(request.repeated(kRequests));
         pause(500);
         // What the kernel's buffers take is answered; no more.
         EXPECT_LT(t.server.dispatched, 30);
         // Reading resumes as the client takes its answers.
         qint64 received = 0;
         waitUntil([&] { return (received += client->socket.readAll().size()) >= kRequests * qint64(kBytes); });
         EXPECT_EQ(t.server.dispatched, kRequests);
         EXPECT_GE(received, kRequests * qint64(kBytes));
     }},
    {"BodyTrickledByteByByteMeetsItsDeadline",
     [](services::HttpLimits& limits) { limits.bodyTimeoutMs = 300; },
     [](Served& t) {
         // Each byte keeps the connection from being idle; only the body's own deadline ends it.
         auto slow = t.open(postHead("/big", 1000));
         for (int i = 0; i < 40 && !slow->closed(); ++i) {
             slow->send("a");
             pause(50);
         }
         EXPECT_TRUE(slow->readUntilClosed(1000).startsWith("HTTP/1.1 408 ")) << slow->received.constData();
     }},
    {"LargeBodiesBeingHandledAreCapped",
     [](services::HttpLimits& limits) { limits.maxHeldBodyBytes = 1024 * 1024; },
     [](Served& t) {
         constexpr qint64 kBody = 300 * 1024;
         std::vector<std::unique_ptr<RawClient>> handled;
         for (int i = 0; i < 3; ++i) handled.push_back(t.open(postHead("/hold", kBody) + QByteArray(kBody, 'a')));
         ASSERT_TRUE(waitUntil([&] { return t.server.held.size() == 3; }));
         auto over = t.open(postHead("/big", kBody));
         const QByteArray refused = over->readUntilClosed(2000);
         EXPECT_TRUE(refused.startsWith("HTTP/1.1 503 ")) << refused.left(100).constData();
         EXPECT_TRUE(refused.contains("\r\nRetry-After: 1\r\n"));
         // Small bodies are not held back by large ones.
         auto small = t.open(notificationRequest(R"({"topic":"gym","body":"hi"})"));
         EXPECT_TRUE(small->readResponse().startsWith("HTTP/1.1 200 "));
         // An answered body frees its part.
         t.server.held[0]({200, "text/plain", "done"});
         EXPECT_TRUE(handled[0]->readResponse().startsWith("HTTP/1.1 200 "));
         auto next = t.open(postHead("/big", kBody) + QByteArray(kBody, 'a'));
         EXPECT_TRUE(next->readResponse().startsWith("HTTP/1.1 200 ")) << next->received.left(100).constData();
     }},
    {"TrickledLargeBodiesGiveWayToNewOnes",
     [](services::HttpLimits& limits) { limits.maxHeldBodyBytes = 1024 * 1024; },
     [](Served& t) {
         constexpr qint64 kBody = 300 * 1024;
         std::vector<std::unique_ptr<RawClient>> trickling;
         for (int i = 0; i < 3; ++i) {
             trickling.push_back(t.open(postHead("/big", kBody) + QByteArray(1024, 'a')));
             pause(20);
         }
         auto whole = t.open(postHead("/big", kBody) + QByteArray(kBody, 'a'));
         EXPECT_TRUE(whole->readResponse().startsWith("HTTP/1.1 200 ")) << whole->received.left(100).constData();
         // The one arriving longest gave way; the others go on.
         EXPECT_TRUE(trickling[0]->readUntilClosed(2000).startsWith("HTTP/1.1 503 ")) << trickling[0]->received.constData();
         trickling[1]->send(QByteArray(kBody - 1024, 'a'));
         EXPECT_TRUE(trickling[1]->readResponse().startsWith("HTTP/1.1 200 ")) << trickling[1]->received.left(100).constData();
     }},
    {"SignInFloodLocksNobodyOut", [](services::HttpLimits&) {},
     [](Served& t) {
         t.store.putAccount("uid-1", kAccount, kPassword);
         std::vector<std::unique_ptr<RawClient>> flood;
         for (int i = 0; i < 3 * t.server.limits().maxConnections; ++i) flood.push_back(t.open(signIn("wrong")));
         for (int round = 0; round < 3; ++round) EXPECT_EQ(t.cheap(), "HTTP/1.1 404") << "round " << round;
         // Those closed to make room were told so; the others had their check. Each check may wait for
         // all those before it on a loaded machine.
         int refused = 0;
         for (auto& client : flood) {
             const QByteArray status = client->readUntilClosed(120000).left(12);
             EXPECT_TRUE(status == "HTTP/1.1 503" || status == "HTTP/1.1 400") << status.constData();
             refused += status == "HTTP/1.1 503";
         }
         EXPECT_GE(refused, 1);
     }},
    {"SignInFloodLetsAClientThatWaitsAsAskedIn",
     [](services::HttpLimits& limits) { limits.maxConnections = services::HttpLimits{}.maxConnections; },
     [](Served& t) {
         t.store.putAccount("uid-1", kAccount, kPassword);
         const Flood flood(t.port(), 300, signIn("wrong"));
         // Once the flood has filled the checks and the table has turned over.
         ASSERT_TRUE(waitUntil([&] { return flood.requests() >= 2000; }));
         QByteArray ticket, answer;
         for (int attempt = 1; attempt <= 3; ++attempt) {
             RawClient client(t.port());
             ASSERT_TRUE(client.connected());
             client.send(signIn(kPassword, ticket));
             answer = client.readUntilClosed(120000);
             if (!answer.startsWith("HTTP/1.1 503 ")) break;
             ASSERT_TRUE(answer.contains("\r\nRetry-After: 1\r\n"));
             ticket = ticketIn(answer);
             if (attempt < 3) pause(1000);
         }
         EXPECT_TRUE(answer.startsWith("HTTP/1.1 200 ")) << answer.constData() << "\nflood requests: " << flood.requests();
     }},
    {"HalfClosedKeepAliveClientGetsItsAnswer", [](services::HttpLimits&) {},
     [](Served& t) {
         auto client = t.open("GET /nowhere HTTP/1.1\r\nHost: x\r\n\r\n");
         client->shutdownSending();
         EXPECT_TRUE(client->readUntilClosed(2000).startsWith("HTTP/1.1 404 ")) << client->received.constData();
     }},
    {"HalfClosedPostClientGetsItsAnswer", [](services::HttpLimits&) {},
     [](Served& t) {
         auto client = t.open(notificationRequest(R"({"topic":"gym","body":"hi"})"));
         client->shutdownSending();
         EXPECT_TRUE(client->readUntilClosed(2000).startsWith("HTTP/1.1 200 ")) << client->received.constData();
         EXPECT_EQ(t.store.outbox().size(), 1);
     }},
};

class HttpServerAttacks : public ::testing::TestWithParam<Attack> {
protected:
    Served served{GetParam().tighten};
};

TEST_P(HttpServerAttacks, Fails) { GetParam().run(served); }

INSTANTIATE_TEST_SUITE_P(Table, HttpServerAttacks, ::testing::ValuesIn(kAttacks),
                         [](const ::testing::TestParamInfo<Attack>& info) { return std::string(info.param.name); });

TEST(HttpServer, AFullTableClosesItsIdlestConnectionOneWaitingForItsAnswerLast) {
    Served s([](services::HttpLimits& limits) { limits.maxConnections = 3; });
    std::vector<std::unique_ptr<RawClient>> idle;
    for (int i = 0; i < 3; ++i) {
        idle.push_back(s.open("GET /nowhere HTTP/1.1\r\nHost: x\r\n\r\n"));
        ASSERT_TRUE(idle.back()->readResponse().startsWith("HTTP/1.1 404 "));
        idle.back()->received.clear();
        pause(20);
    }
    idle[1]->send("GET /nowhere HTTP/1.1\r\nHost: x\r\n\r\n");
    ASSERT_TRUE(idle[1]->readResponse().startsWith("HTTP/1.1 404 "));
    // The longest silent one makes room, not the one that just had an answer.
    EXPECT_EQ(s.cheap(), "HTTP/1.1 404");
    EXPECT_TRUE(idle[0]->closed());
    EXPECT_FALSE(idle[1]->closed());
    EXPECT_FALSE(idle[2]->closed());

    std::vector<std::unique_ptr<RawClient>> waiting;
    waiting.push_back(s.open("GET /hold HTTP/1.1\r\nHost: x\r\n\r\n"));
    ASSERT_TRUE(waitUntil([&] { return s.server.held.size() == 1; }));
    pause(20);
    for (const int i : {2, 1}) {
        idle[size_t(i)]->received.clear();
        idle[size_t(i)]->send("GET /nowhere HTTP/1.1\r\nHost: x\r\n\r\n");
        ASSERT_TRUE(idle[size_t(i)]->readResponse().startsWith("HTTP/1.1 404 "));
        pause(20);
    }
    // The one waiting for its answer is the idlest now; the idlest of those that are not goes first.
    EXPECT_EQ(s.cheap(), "HTTP/1.1 404");
    EXPECT_TRUE(waitUntil([&] { return idle[2]->closed(); }));
    EXPECT_FALSE(waiting[0]->closed());
    EXPECT_TRUE(s.server.held[0].wanted());

    for (int i = 1; i < 3; ++i) {
        waiting.push_back(s.open("GET /hold HTTP/1.1\r\nHost: x\r\n\r\n"));
        ASSERT_TRUE(waitUntil([&] { return int(s.server.held.size()) == i + 1; }));
        pause(20);
    }
    EXPECT_TRUE(waitUntil([&] { return idle[1]->closed(); }));
    // The one waiting longest is told to come back; its late answer goes nowhere.
    EXPECT_EQ(s.cheap(), "HTTP/1.1 404");
    const QByteArray evicted = waiting[0]->readUntilClosed(2000);
    EXPECT_TRUE(evicted.startsWith("HTTP/1.1 503 ")) << evicted.constData();
    EXPECT_TRUE(evicted.contains("\r\nRetry-After: 1\r\n"));
    EXPECT_FALSE(s.server.held[0].wanted());
    EXPECT_TRUE(s.server.held[1].wanted());
    for (auto& respond : s.server.held) respond({200, "text/plain", "done"});
    EXPECT_EQ(evicted.count("HTTP/1.1"), 1);
    for (int i = 1; i < 3; ++i) EXPECT_TRUE(waiting[size_t(i)]->readResponse().startsWith("HTTP/1.1 200 "));
}

TEST(HttpServer, SignInsBeyondTheLimitAreRefusedFromTheirHeadAndComeBackFirstWithTheirTicket) {
    Served s([](services::HttpLimits& limits) { limits.maxConnections = 128; });
    s.store.putAccount("uid-1", kAccount, kPassword);
    const int limit = s.server.passwordCheckLimit();
    s.server.holdChecks = true;
    std::vector<std::unique_ptr<RawClient>> waiting;
    for (int i = 0; i < limit; ++i) waiting.push_back(s.open(signIn("wrong-" + QByteArray::number(i))));
    ASSERT_TRUE(waitUntil([&] { return s.server.pendingPasswordChecks() == limit; }));

    // Answered from the head: the body never comes.
    auto refused = s.open(signInHead(signInBody(kPassword)));
    QByteArray answer = refused->readUntilClosed();
    ASSERT_TRUE(answer.startsWith("HTTP/1.1 503 ")) << answer.constData();
    EXPECT_TRUE(answer.contains("\r\nRetry-After: 1\r\n"));
    EXPECT_TRUE(answer.endsWith(R"({"success":false,"message":"too many sign-ins at once; try again shortly"})"));
    const QByteArray ticket = ticketIn(answer);
    ASSERT_FALSE(ticket.isEmpty()) << answer.constData();

    // Before the time the refusal gave, the ticket is no better than none.
    answer = s.open(signIn(kPassword, ticket))->readUntilClosed();
    EXPECT_TRUE(answer.startsWith("HTTP/1.1 503 ")) << answer.constData();

    // When it is due, it takes the place of the latest sign-in that came without one.
    pause(services::SignInTickets::kDueAfterSeconds * 1000 + 100);
    const int running = int(s.server.begun().size());  // as many as the pool has threads
    ASSERT_GE(running, 1);
    ASSERT_LT(running, limit);
    auto polite = s.open(signIn(kPassword, ticket));
    auto answered = [](RawClient& client) { return (client.received += client.socket.readAll()).startsWith("HTTP/1.1 "); };
    RawClient* gaveWay = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        for (auto& client : waiting)
            if (answered(*client)) gaveWay = client.get();
        return gaveWay;
    }));
    EXPECT_TRUE(gaveWay->received.startsWith("HTTP/1.1 503 ")) << gaveWay->received.constData();
    EXPECT_FALSE(ticketIn(gaveWay->received).isEmpty());
    EXPECT_EQ(s.server.pendingPasswordChecks(), limit);
    // Once only.
    answer = s.open(signIn(kPassword, ticket))->readUntilClosed();
    EXPECT_TRUE(answer.startsWith("HTTP/1.1 503 ")) << answer.constData();

    // It is checked as soon as a thread is free, before those that came earlier without one.
    s.server.holdChecks = false;
    answer = polite->readUntilClosed();
    EXPECT_TRUE(answer.startsWith("HTTP/1.1 200 ")) << answer.constData();
    ASSERT_TRUE(waitUntil([&] { return s.server.pendingPasswordChecks() == 0; }));
    const qsizetype politeAt = s.server.begun().indexOf(kPassword);
    EXPECT_GE(politeAt, running);
    EXPECT_LT(politeAt, 2 * running);
    for (auto& client : waiting) {
        if (client.get() != gaveWay) {
            EXPECT_TRUE(client->readUntilClosed(120000).startsWith("HTTP/1.1 400 "));
        }
    }
}

}  // namespace

