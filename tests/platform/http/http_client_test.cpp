/*
 * Runs the HTTP client against small servers on the loopback address, so no outside network is
 * needed. The fixture's server answers fixed routes, for the tests of what is sent and how a reply
 * is read. The other tests use bare TCP servers that refuse, stay silent or hang up, to produce
 * failures of the connection itself. Client and servers share the test's thread, so an answer can
 * come only while test::await keeps the event loop running.
 */
#include <QHttpServer>
#include <QHttpServerRequest>
#include <QHttpServerResponse>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpServer>
#include <QTcpSocket>
#include <gtest/gtest.h>

#include "platform/http/http_client.h"
#include "tests/support/test_support.h"

using namespace palvo;
using namespace std::chrono_literals;

namespace {

class HttpClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Sends back what arrived as JSON, so a test can check what really went over the wire. Any
        // method other than POST is reported as GET.
        server.route("/echo", [](const QHttpServerRequest& request) {
            QJsonObject reply{{"method", request.method() == QHttpServerRequest::Method::Post ? "POST" : "GET"},
                              {"query", request.query().toString()},
                              {"contentType", QString::fromUtf8(request.value("Content-Type"))},
                              {"authorization", QString::fromUtf8(request.value("Authorization"))},
                              {"body", QString::fromUtf8(request.body())}};
            return QHttpServerResponse(reply);
        });
        server.route("/invoice.pdf", [] {
            // The length is given because the content has a zero byte: 8 characters of text and 4
            // bytes make 12, and without it the array would end after the 8.
            QByteArray pdf("%PDF-1.4\0\x01\x02\xff", 12);
            return QHttpServerResponse("application/pdf", pdf, QHttpServerResponse::StatusCode::Ok);
        });
        server.route("/missing", [] {
            return QHttpServerResponse("text/plain", "not here", QHttpServerResponse::StatusCode::NotFound);
        });
        // Port 0 lets the system choose a free port, so tests running at the same time do not
        // collide.
        port = server.listen(QHostAddress::LocalHost, 0);
        ASSERT_GT(port, 0);
    }
    QUrl url(const QString& path) const { return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(port).arg(path)); }

    QHttpServer server;
    int port = 0;
};

TEST_F(HttpClientTest, GetSendsHeadersAndQuery) {
    HttpClient client;
    auto response = test::await(client.get(url("/echo?gymCode=G1"),
                                           {{"Content-Type", "application/json"}, {"Authorization", "Bearer t0k"}}));
    ASSERT_FALSE(response.networkError) << response.error.toStdString();
    EXPECT_EQ(response.status, 200);
    const auto json = QJsonDocument::fromJson(response.body).object();
    EXPECT_EQ(json["method"].toString(), "GET");
    EXPECT_EQ(json["query"].toString(), "gymCode=G1");
    EXPECT_EQ(json["authorization"].toString(), "Bearer t0k");
    EXPECT_EQ(json["contentType"].toString(), "application/json");
}

TEST_F(HttpClientTest, PostSendsTheBody) {
    HttpClient client;
    auto response = test::await(client.post(url("/echo"), {{"Content-Type", "application/json"}}, R"({"a":1})"));
    EXPECT_TRUE(response.isSuccess());
    const auto json = QJsonDocument::fromJson(response.body).object();
    EXPECT_EQ(json["method"].toString(), "POST");
    EXPECT_EQ(json["body"].toString(), R"({"a":1})");
}

TEST_F(HttpClientTest, BinaryBodyWithStatus) {
    HttpClient client;
    auto response = test::await(client.get(url("/invoice.pdf")));
    EXPECT_EQ(response.status, 200);
    // Compared over all 12 bytes, so a body cut at its zero byte would fail.
    EXPECT_EQ(response.body, QByteArray("%PDF-1.4\0\x01\x02\xff", 12));
}

TEST_F(HttpClientTest, HttpErrorIsAReplyNotAnError) {
    HttpClient client;
    auto response = test::await(client.get(url("/missing")));
    // An error status is still an answer: networkError stays false, and only isSuccess() tells
    // that the request did not succeed.
    EXPECT_EQ(response.status, 404);
    EXPECT_FALSE(response.networkError);
    EXPECT_FALSE(response.isSuccess());
    EXPECT_EQ(response.body, "not here");
    // Its headers come with it, found whatever their case.
    EXPECT_EQ(response.header("CONTENT-TYPE"), "text/plain");
}

TEST(HttpClient, TransportFailures) {
    // A port that refuses: find a free one and close it again.
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
    const auto closedPort = probe.serverPort();
    probe.close();
    HttpClient client;
    auto refused = test::await(client.get(QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(closedPort))));
    EXPECT_TRUE(refused.networkError);
    // No reply came, so there is no HTTP status, and 0 stands for that.
    EXPECT_EQ(refused.status, 0);
    EXPECT_FALSE(refused.error.isEmpty());
}

TEST(HttpClient, TransferTimeoutIsAlwaysSet) {
    QTcpServer silent;  // accepts and never answers
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost, 0));
    QList<QTcpSocket*> held;
    // The connection is taken but never answered. The server owns its sockets and deletes them
    // with itself, so the list needs no cleanup.
    QObject::connect(&silent, &QTcpServer::newConnection, [&] { held << silent.nextPendingConnection(); });
    HttpClient client(300ms);
    EXPECT_EQ(client.timeout(), 300ms);
    QElapsedTimer elapsed;
    elapsed.start();
    auto response = test::await(client.get(QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(silent.serverPort()))));
    EXPECT_TRUE(response.networkError);
    EXPECT_TRUE(response.error.contains("300 ms")) << response.error.toStdString();
    // Far above 300 ms to allow for a slow machine, yet low enough to show that the request did
    // not hang.
    EXPECT_LT(elapsed.elapsed(), 5000);
    client.setTimeout(0ms);  // "no timeout" is not accepted
    // Zero brings back the default limit, not the 300 ms set before.
    EXPECT_EQ(client.timeout(), HttpClient::kDefaultTimeout);
}

// A transport failure after the request went out leaves what the server did unknown; one before it
// means that nothing reached the server.
TEST(HttpClient, TellsWhetherTheRequestWentOutBeforeAFailure) {
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
    const auto closedPort = probe.serverPort();
    probe.close();
    QTcpServer silent;  // reads and never answers
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost, 0));
    QList<QTcpSocket*> held;
    QObject::connect(&silent, &QTcpServer::newConnection, [&] { held << silent.nextPendingConnection(); });
    QTcpServer dropping;  // reads the whole request, then closes without answering
    ASSERT_TRUE(dropping.listen(QHostAddress::LocalHost, 0));
    QObject::connect(&dropping, &QTcpServer::newConnection, [&] {
        QTcpSocket* socket = dropping.nextPendingConnection();
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket] {
            // A request may arrive in pieces. The JSON body ends with the brace, so a piece that
            // holds only headers is passed over and the connection is closed only once the body is
            // in.
            if (!socket->readAll().endsWith('}')) return;
            socket->abort();
            // This runs inside the socket's own signal, where deleting it directly would pull it
            // away from under the caller.
            socket->deleteLater();
        });
    });
    // The table reads the ports, so it comes after the servers have started to listen.
    const struct {
        const char* name;
        quint16 port;
        bool sent;
    } cases[] = {{"refused", closedPort, false}, {"no answer in time", silent.serverPort(), true},
                 {"closed after the request", dropping.serverPort(), true}};
    // The silent server never answers, so this limit is what ends its case.
    HttpClient client(2000ms);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto response = test::await(client.post(QUrl(QStringLiteral("http://127.0.0.1:%1/pay").arg(c.port)),
                                                      {{"Content-Type", "application/json"}}, R"({"amount":1})"));
        EXPECT_TRUE(response.networkError);
        // All three cases are network errors; only this flag tells a caller whether repeating the
        // request could make the server act twice.
        EXPECT_EQ(response.requestSent, c.sent) << response.error.toStdString();
    }
}

}  // namespace
