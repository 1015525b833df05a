/*
 * Drives the local services over sockets and checks how they refuse, delay or close: oversized and
 * deeply nested bodies, malformed heads, idle connections, too many password checks and a store
 * that cannot write. RawClient sends hand-written bytes where the wire form or the timing matters;
 * services.post and services.get do for the rest. Two tests also look at the outbox, which must
 * stay empty after a refused notification. The body and password limits are asked of the server,
 * so those tests follow its values.
 */
#include "tests/support/disk_fault.h"
#include "tests/services/services_fixture.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <memory>

using namespace palvo;
using namespace palvo::test;

namespace {


// Googletest builds a new fixture for each test, so limits set or a server swapped by one do not
// reach the next. port() asks the current server on each call, which the swapping test relies on.
class LocalServicesLimits : public ::testing::Test {
protected:
    quint16 port() const { return services.server->serverPort(); }
    ServicesFixture services;
};

TEST_F(LocalServicesLimits, AnOversizedBodyGets413BeforeItIsSent) {
    RawClient client(port());
    ASSERT_TRUE(client.connected());
    // Only the head is sent: the answer must not wait for the 100 MB.
    client.send("POST /notifications/v1/palvo/send-notification-to-topic HTTP/1.1\r\nHost: x\r\n"
                "Content-Type: application/json\r\nContent-Length: 104857600\r\n\r\n{\"topic\":");
    const QByteArray answer = client.readUntilClosed();
    EXPECT_TRUE(answer.startsWith("HTTP/1.1 413 ")) << answer.constData();
    // Closing belongs to the refusal: the body still owed by the client could otherwise be taken
    // for the next request.
    EXPECT_TRUE(client.closed());
    EXPECT_TRUE(services.store->outbox().isEmpty());

    // A body just under the cap is still taken.
    const QByteArray text(services.server->limits().maxBodyBytes - 100, 'a');
    // The JSON around the text is 25 bytes, so the body comes to 75 bytes below the cap.
    const HttpResult ok = services.post("/notifications/v1/palvo/send-notification-to-topic",
                                        R"({"topic":"gym","body":")" + text + "\"}");
    EXPECT_EQ(ok.status, 200) << ok.body.left(200).constData();
}

TEST_F(LocalServicesLimits, DeeplyNestedJsonIsRefusedWithoutParsing) {
    // depth counts the outer object too: 256 is that object with 255 arrays inside, 401 the object
    // with 400 arrays, one level past the scan's limit.
    struct Case {
        int depth;
        int status;
    };
    // The value codec takes 256 levels; the scan before parsing stops what lies deeper than 400.
    for (const Case& c : {Case{256, 200}, Case{401, 400}, Case{1000000, 400}}) {
        SCOPED_TRACE(c.depth);
        // "body" must be a text; the nesting sits in an extra member the service ignores.
        const QByteArray deep = QByteArray(c.depth - 1, '[') + QByteArray(c.depth - 1, ']');
        const HttpResult reply = services.post("/notifications/v1/palvo/send-notification-to-topic",
                                               R"({"topic":"gym","body":"hi","extra":)" + deep + "}");
        EXPECT_EQ(reply.status, c.status) << reply.body.left(200).constData();
    }
    // Brackets inside texts are not nesting.
    EXPECT_TRUE(services::nestingWithin(R"({"a":"[[[[\"[[[["})", 1));
    // The object, the array and the inner object make three levels, one more than allowed.
    EXPECT_FALSE(services::nestingWithin(R"({"a":[{}]})", 2));
    EXPECT_TRUE(services::nestingWithin(QByteArray(400, '[') + QByteArray(400, ']'), services::kMaxJsonNesting));
    // No closing bracket is needed for a refusal: the 401st opener decides it.
    EXPECT_FALSE(services::nestingWithin(QByteArray(401, '['), services::kMaxJsonNesting));
}

TEST_F(LocalServicesLimits, ConnectionCloseIsHonouredAndKeepAliveServesSeveralRequests) {
    RawClient keep(port());
    ASSERT_TRUE(keep.connected());
    // Both requests go out in one write, so the second may already be waiting while the first is
    // answered; neither may be lost.
    keep.send(notificationRequest(R"({"topic":"gym","body":"one"})") + notificationRequest(R"({"topic":"gym","body":"two"})"));
    ASSERT_TRUE(waitUntil([&] {
        keep.received += keep.socket.readAll();
        return keep.received.count("HTTP/1.1 200 ") == 2;
    }));
    EXPECT_FALSE(keep.closed());
    EXPECT_EQ(services.store->outbox().size(), 2);

    // A client that asks before sending its body is invited to, once.
    RawClient asking(port());
    ASSERT_TRUE(asking.connected());
    const QByteArray body = R"({"topic":"gym","body":"three"})";
    asking.send("POST /notifications/v1/palvo/send-notification-to-topic HTTP/1.1\r\nHost: x\r\n"
                "Expect: 100-continue\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n\r\n");
    ASSERT_TRUE(waitUntil([&] { return (asking.received += asking.socket.readAll()).contains("\r\n\r\n"); }));
    // Comparing everything received so far also rules out a second invitation or an early final
    // answer.
    EXPECT_EQ(asking.received, "HTTP/1.1 100 Continue\r\n\r\n");
    // Cleared so that the next read starts at the final answer and not at the interim one.
    asking.received.clear();
    asking.send(body);
    EXPECT_TRUE(asking.readResponse().startsWith("HTTP/1.1 200 "));

    RawClient once(port());
    ASSERT_TRUE(once.connected());
    once.send("GET /nowhere HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
    const QByteArray answer = once.readUntilClosed();
    EXPECT_TRUE(answer.startsWith("HTTP/1.1 404 ")) << answer.constData();
    EXPECT_TRUE(once.closed());
}

TEST_F(LocalServicesLimits, IdleKeepAliveConnectionsAreClosed) {
    services::HttpLimits limits;
    limits.idleTimeoutMs = 300;
    services.server->setLimits(limits);
    std::vector<std::unique_ptr<RawClient>> idle;
    for (int i = 0; i < 5; ++i) {
        idle.push_back(std::make_unique<RawClient>(port()));
        ASSERT_TRUE(idle.back()->connected());
        // Without a Connection header HTTP/1.1 keeps the connection open, so the close awaited
        // below is the idle limit's doing.
        idle.back()->send("GET /nowhere HTTP/1.1\r\nHost: x\r\n\r\n");
        ASSERT_TRUE(idle.back()->readResponse().startsWith("HTTP/1.1 404 "));
    }
    for (auto& client : idle) EXPECT_TRUE(waitUntil([&] { return client->closed(); }));
    // The server must have dropped its side too, and the request below shows that it still takes
    // new connections.
    EXPECT_EQ(services.server->connectionCount(), 0);
    EXPECT_EQ(services.get("/nowhere").status, 404);
}

TEST_F(LocalServicesLimits, SlowPasswordChecksDoNotHoldOtherRequests) {
    // Checks that last until the test lets them go: a request answered meanwhile was not held by them.
    class HeldChecks : public services::LocalServices {
    public:
        using LocalServices::LocalServices;
        // A failed ASSERT leaves the test early with checks still waiting; clearing the flag ends
        // their wait before the base class is torn down.
        ~HeldChecks() override { held = false; }
        // Atomic because the test clears it while checks on other threads poll it.
        std::atomic<bool> held = true;

    protected:
        bool checkPassword(const services::SignInAttempt& attempt) const override {
            // Bounds the wait, so a flag that is never cleared ends in a failed test and not in a
            // hang.
            const QDeadlineTimer bound(kStuckAfterMs);
            while (held && !bound.hasExpired()) QThread::msleep(2);
            return LocalServices::checkPassword(attempt);
        }
    };
    auto server = std::make_unique<HeldChecks>(testServiceConfig(), *services.store);
    // Taken before the move, because held is out of reach through the fixture's pointer. The
    // reference is good for as long as the fixture keeps this server.
    HeldChecks& checks = *server;
    services.server = std::move(server);
    services.server->start();
    services.store->putAccount("uid-1", "admin@gym.test", "correct horse");
    const QByteArray body = R"({"email":"admin@gym.test","password":"wrong"})";
    const QByteArray signIn = "POST /authentication/v1/palvo/authenticate-user HTTP/1.1\r\nHost: x\r\n"
                              "Authorization: Bearer cf-token\r\nContent-Length: " +
                              QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
    const int sent = std::min(8, services.server->passwordCheckLimit());  // none refused for want of room
    std::vector<std::unique_ptr<RawClient>> flood;
    for (int i = 0; i < sent; ++i) {
        flood.push_back(std::make_unique<RawClient>(port()));
        ASSERT_TRUE(flood.back()->connected());
        flood.back()->send(signIn);
    }
    // The sign-ins must be inside their checks before the cheap request goes out; otherwise a
    // quick 404 would prove nothing.
    ASSERT_TRUE(waitUntil([&] { return services.server->pendingPasswordChecks() == sent; }));
    RawClient cheap(port());
    ASSERT_TRUE(cheap.connected());
    cheap.send("GET /nowhere HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
    EXPECT_TRUE(cheap.readUntilClosed().startsWith("HTTP/1.1 404 "));
    // No byte and no close on any sign-in: the 404 came while they were still held.
    for (auto& client : flood) EXPECT_FALSE(client->socket.bytesAvailable() > 0 || client->closed());

    checks.held = false;
    for (auto& client : flood) EXPECT_TRUE(client->readUntilClosed().startsWith("HTTP/1.1 400 "));
}

TEST_F(LocalServicesLimits, PasswordChecksBeyondTheirLimitAreRefusedWith503) {
    services.store->putAccount("uid-1", "admin@gym.test", "correct horse");
    const QByteArray body = R"({"email":"admin@gym.test","password":"wrong"})";
    const QByteArray signIn = "POST /authentication/v1/palvo/authenticate-user HTTP/1.1\r\nHost: x\r\n"
                              "Authorization: Bearer cf-token\r\nContent-Length: " +
                              QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
    std::vector<std::unique_ptr<RawClient>> flood;
    // Sixteen more than the limit. With a limit of 4, 20 go out, at least 4 are taken and at most
    // 16 refused.
    for (int i = 0; i < services.server->passwordCheckLimit() + 16; ++i) {
        flood.push_back(std::make_unique<RawClient>(port()));
        ASSERT_TRUE(flood.back()->connected());
        flood.back()->send(signIn);
    }
    int refused = 0;
    for (auto& client : flood) {
        const QByteArray answer = client->readUntilClosed();
        if (answer.startsWith("HTTP/1.1 503 ")) {
            ++refused;
            EXPECT_TRUE(answer.contains("\r\nRetry-After: 1\r\n"));
            EXPECT_TRUE(answer.endsWith(R"({"success":false,"message":"too many sign-ins at once; try again shortly"})"))
                << answer.constData();
        } else {
            EXPECT_TRUE(answer.startsWith("HTTP/1.1 400 ")) << answer.left(100).constData();
        }
    }
    // The number varies between runs, since a check that ends during the flood makes room for
    // another sign-in.
    EXPECT_GE(refused, 1);
    EXPECT_LE(refused, 16);
    // Once the checks are done, sign-ins are taken again.
    EXPECT_EQ(services.post("/authentication/v1/palvo/authenticate-user", body, {{"Authorization", "Bearer cf-token"}}).status,
              400);
}

TEST_F(LocalServicesLimits, AFullDiskOrAReadOnlyStoreIsAnsweredWithTheStoresError) {
    struct Case {
        DiskFault::Kind kind;
        int status;
        const char* says;
    };
    for (const Case& c : {Case{DiskFault::Kind::Full, 507, "no space is left on the disk; nothing was changed"},
                          Case{DiskFault::Kind::ReadOnly, 503, "the file or its folder is read-only; nothing was changed"}}) {
        SCOPED_TRACE(c.says);
        HttpResult reply;
        {
            // Named so that it lasts until the closing brace; the outbox is then read with the
            // fault gone.
            const DiskFault fault(c.kind);
            reply = services.post("/notifications/v1/palvo/send-notification-to-topic", R"({"topic":"gym","body":"hi"})");
        }
        EXPECT_EQ(reply.status, c.status) << reply.body.constData();
        const ValueMap answer = reply.map();
        const Value* error = answer.find("error");
        // find gives a null pointer for a missing key, so a reply of another shape fails here
        // instead of crashing.
        EXPECT_TRUE(error && error->isString() && error->toString().contains(c.says)) << reply.body.constData();
        EXPECT_TRUE(services.store->outbox().isEmpty());
    }
}

TEST_F(LocalServicesLimits, MalformedHeadsAreRefused) {
    struct Case {
        const char* name;
        QByteArray request;
        const char* status;
    };
    // The endless head is 65,540 bytes, 4 above 64 KiB: 16 for the request line, 3 for "X: " and
    // 65,521 letters, with no blank line to end it. Two different lengths leave it open where the
    // body ends. The bare LF requests ask for a path that gives 404 elsewhere, so a 400 shows they
    // were stopped at the head.
    const std::vector<Case> cases = {
        {"no HTTP version", "GET /\r\n\r\n", "400"},
        {"raw bytes in the target", "GET /st\xc3\xa4rage HTTP/1.1\r\n\r\n", "400"},
        {"negative length", "POST / HTTP/1.1\r\nContent-Length: -1\r\n\r\n", "400"},
        {"two lengths", "POST / HTTP/1.1\r\nContent-Length: 1\r\nContent-Length: 5\r\n\r\n", "400"},
        {"chunked", "POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n", "501"},
        {"endless head", "GET / HTTP/1.1\r\nX: " + QByteArray(65540 - 19, 'a'), "431"},
        // Answered at once, not when the head deadline (longer than the wait here) runs out.
        {"request line ended by a bare LF", "GET /nowhere HTTP/1.1\n", "400"},
        {"header line ended by a bare LF", "GET /nowhere HTTP/1.1\r\nHost: x\nX: y\r\n\r\n", "400"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RawClient client(port());
        ASSERT_TRUE(client.connected());
        client.send(c.request);
        // Reads to the end of the connection, so each refusal has to close it as well.
        const QByteArray answer = client.readUntilClosed();
        EXPECT_TRUE(answer.startsWith(QByteArray("HTTP/1.1 ") + c.status)) << answer.left(100).constData();
    }
}

}  // namespace
