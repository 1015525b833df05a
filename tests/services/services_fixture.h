/*
 * Runs the services on a temporary store and talks to them over real sockets. ServicesFixture
 * opens the store, starts a server on it and keeps the address, to which its post and get add a
 * path before handing over to httpSend. That function waits for the reply and flattens it into an
 * HttpResult, so tests read as plain sequential calls. RawClient bypasses the HTTP client and
 * works on the bytes of one connection, for which notificationRequest builds a complete request.
 */
#pragma once

// Local services on a loopback port with a private data folder, and a small blocking HTTP helper.

#include "platform/value/json_codec.h"
#include "services/local/local_services.h"
#include "tests/support/test_support.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <memory>
#include <sys/socket.h>

namespace palvo::test {

// Returns a fresh value, so a test can change single fields before passing it to ServicesFixture.
// The tokens all differ, so one accepted in place of another shows up.
inline services::ServiceConfig testServiceConfig() {
    services::ServiceConfig config;
    config.cloudFunctionsToken = "cf-token";
    config.privateToken = "private-token";
    config.apiKey = "api-key";
    config.projectId = "demo-project";
    config.storageBucket = "demo-bucket";
    config.getMembersToken = "members-token";
    config.updatePaymentToken = "payment-token";
    config.configProjectId = "4711";
    config.configFile = services::defaultConfigFile();
    return config;
}

struct HttpResult {
    int status = 0;
    QByteArray body;
    QByteArray contentType;
    // A body that does not parse gives a default Value instead of an exception, so the test fails
    // at its own comparison.
    Value json() const {
        try {
            return fromJson(body);
        } catch (const std::exception&) {
            return Value();
        }
    }
    ValueMap map() const { return json().isMap() ? json().toMap() : ValueMap(); }
};

// `timeoutMs` bounds the wait for the answer (and each silence within it).
inline HttpResult httpSend(const QByteArray& method, const QString& url, const QByteArray& body = {},
                           const QList<QPair<QByteArray, QByteArray>>& headers = {}, int timeoutMs = kStuckAfterMs) {
    // Created at the first call and shared by later ones, so calls belong on one thread. It is
    // never deleted, which avoids destroying it after the application object at exit.
    static QNetworkAccessManager* network = new QNetworkAccessManager();
    QNetworkRequest request{QUrl(url)};
    request.setTransferTimeout(timeoutMs);
    for (const auto& [name, value] : headers) request.setRawHeader(name, value);
    // Comes after the caller's headers are set, so a content type given there wins.
    if (!body.isEmpty() && !request.hasRawHeader("Content-Type")) request.setRawHeader("Content-Type", "application/json");
    QNetworkReply* reply = network->sendCustomRequest(request, method, body);
    waitUntil([&] { return reply->isFinished(); }, timeoutMs);
    // If the wait ran out before any response header came, the status is 0.
    HttpResult result{reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), reply->readAll(),
                      reply->header(QNetworkRequest::ContentTypeHeader).toByteArray()};
    reply->deleteLater();
    return result;
}

struct ServicesFixture {
    explicit ServicesFixture(services::ServiceConfig config = testServiceConfig()) {
        // The server is given a reference to the store, so the store must exist first.
        store = std::make_unique<services::ServiceStore>(dir.path());
        server = std::make_unique<services::LocalServices>(config, *store);
        server->start();
        base = server->baseUrl();
    }
    HttpResult post(const QString& path, const QByteArray& body, const QList<QPair<QByteArray, QByteArray>>& headers = {},
                    int timeoutMs = kStuckAfterMs) {
        return httpSend("POST", base + path, body, headers, timeoutMs);
    }
    HttpResult get(const QString& path, const QList<QPair<QByteArray, QByteArray>>& headers = {}) {
        return httpSend("GET", base + path, {}, headers);
    }

    // Members are destroyed in reverse order: the server goes before the store it refers to, and
    // the folder goes last, once the database is closed.
    QTemporaryDir dir;
    std::unique_ptr<services::ServiceStore> store;
    std::unique_ptr<services::LocalServices> server;
    QString base;
};

// A raw client, for what a well-behaved HTTP client would never send.
struct RawClient {
    // This only begins connecting; connected() waits until the connection stands.
    explicit RawClient(quint16 port) { socket.connectToHost(QHostAddress::LocalHost, port); }
    bool connected() {
        return waitUntil([&] { return socket.state() == QAbstractSocket::ConnectedState; });
    }
    void send(const QByteArray& bytes) { socket.write(bytes); }
    // Everything the server sent until it closed the connection (or the wait ran out).
    QByteArray readUntilClosed(int timeoutMs = kStuckAfterMs) {
        // `received` keeps growing across calls, so the result includes what earlier reads
        // collected. The read after the wait picks up bytes that came in since the last check.
        waitUntil([&] {
            received += socket.readAll();
            return socket.state() == QAbstractSocket::UnconnectedState;
        }, timeoutMs);
        return received += socket.readAll();
    }
    QByteArray readResponse() {
        waitUntil([&] {
            received += socket.readAll();
            const qsizetype end = received.indexOf("\r\n\r\n");
            if (end < 0) return false;
            // Header names may come in any case, hence the lower-casing, which leaves positions
            // unchanged. The searched text is 16 characters long: after "HTTP/1.1 200 OK" and its
            // line break `at` is 17, so the number starts at 33. With a length of 5 the wait ends
            // at `end` + 4 + 5 bytes.
            const qsizetype at = received.toLower().indexOf("content-length: ");
            const qsizetype length = received.mid(at + 16, received.indexOf("\r\n", at) - at - 16).toLongLong();
            return received.size() >= end + 4 + length;
        });
        return received;
    }
    bool closed() { return socket.state() == QAbstractSocket::UnconnectedState; }
    // Sends what is written so far, then says that nothing more follows (the connection stays open
    // for the answer).
    void shutdownSending() {
        // The comma flushes first and then tests. The shutdown goes straight to the system socket
        // and knows nothing of Qt's buffer, so bytes still queued there would never be sent.
        waitUntil([&] { return socket.flush(), socket.bytesToWrite() == 0; });
        ::shutdown(int(socket.socketDescriptor()), SHUT_WR);
    }

    QTcpSocket socket;
    QByteArray received;
};

// The length is counted in bytes from the body itself: {"a":1} gives 7. A test that needs a wrong
// or partial request has to alter the result.
inline QByteArray notificationRequest(const QByteArray& body) {
    return "POST /notifications/v1/palvo/send-notification-to-topic HTTP/1.1\r\nHost: x\r\n"
           "Content-Type: application/json\r\nContent-Length: " +
           QByteArray::number(body.size()) + "\r\n\r\n" + body;
}

inline QStringList keysOf(const ValueMap& map) { return map.keys(); }

}  // namespace palvo::test
