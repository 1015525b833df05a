#pragma once

#include "services/local/http_exchange.h"

#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QSocketNotifier>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>

namespace palvo::services {

// What clients may cost the server. Anything beyond is answered with an error status and the
// connection closed, so a hostile or broken client cannot exhaust memory, file descriptors or the
// connection table. Tests shorten the times; the defaults suit the console.
struct HttpLimits {
    qint64 maxBodyBytes = 4 * 1024 * 1024;  // larger bodies get 413 before they are read
    int maxHeaderBytes = 64 * 1024;         // request line and headers together
    int idleTimeoutMs = 30000;              // a connection that sends or takes nothing for this long is closed
    int headTimeoutMs = 10000;              // a head must be whole this long after its first byte, or 408
    int bodyTimeoutMs = 30000;              // a body must be whole this long after its head, or 408
    // When the table is full, the idlest connection that has not sent a whole request is closed to make
    // room; only when every one is waiting for its answer does the idlest of those go (it gets 503).
    // Connections whose last answer is going out are not counted; there may be as many of them again.
    int maxConnections = 256;
    // Answers the client has not taken yet; above this no further request is read from it.
    qint64 maxQueuedOutputBytes = 64 * 1024;
    // Bodies above 64 KiB being received or handled, all connections together. One that would go
    // beyond takes the place of the bodies that have been arriving longest (they get 503), or gets 503
    // with Retry-After when only bodies being handled are in the way. Smaller bodies are bounded by
    // the connection cap already.
    qint64 maxHeldBodyBytes = 32 * 1024 * 1024;
    int lingerMs = 2000;  // after a last answer, how long the client may take to close its side
};

// A small HTTP/1.1 server on 127.0.0.1: Content-Length bodies, keep-alive with an idle timeout,
// "Connection: close" honoured, one request at a time per connection (answers keep the order of the
// requests). Qt's own server reads whole bodies before a handler can refuse them, never closes idle
// connections and cannot answer a client that shut its sending side, which is why this one exists.
class HttpServer : public QObject {
public:
    // Answers one request: call it exactly once, at once or later on the server's thread; calling it
    // after the client left does nothing.
    class Respond {
    public:
        Respond(std::function<void(const HttpReply&)> send, std::shared_ptr<const std::atomic<bool>> abandoned)
            : send_(std::move(send)), abandoned_(std::move(abandoned)) {}
        void operator()(const HttpReply& reply) const { send_(reply); }
        // False once the client left or its connection was closed to make room, so that slow work for
        // it can be skipped. Safe on any thread.
        bool wanted() const { return !abandoned_->load(); }

    private:
        std::function<void(const HttpReply&)> send_;
        std::shared_ptr<const std::atomic<bool>> abandoned_;
    };

    explicit HttpServer(QObject* parent = nullptr);
    ~HttpServer() override;

    // Listens on 127.0.0.1 at the port (0: one the system picks); false with errorString() when not.
    bool listen(quint16 port);
    quint16 serverPort() const { return port_; }
    QString errorString() const { return error_; }

    void setLimits(const HttpLimits& limits) { limits_ = limits; }
    const HttpLimits& limits() const { return limits_; }
    // Connections being read from or answered; those whose last answer is going out are not counted.
    int connectionCount() const { return int(connections_.size()) - closing_; }

protected:
    // Called on the server's thread for each complete request.
    virtual void dispatch(const HttpRequest& request, Respond respond) = 0;
    // Called when a request's head is whole, before its body is read (`head` has no body): an answer
    // given here refuses the request at once, and the connection is closed without reading the body.
    virtual std::optional<HttpReply> screen(const HttpRequest& head) {
        Q_UNUSED(head);
        return std::nullopt;
    }

private:
    struct Connection;
    using Handle = std::shared_ptr<Connection>;
    void acceptWaiting();
    void admit(int descriptor);
    bool makeRoom();
    bool makeBodyRoom(const Handle& c, qint64 length);
    void serve(const Handle& c);
    bool readHead(const Handle& c);
    bool readBody(const Handle& c);
    void answer(const Handle& c, const HttpReply& reply, bool close, bool headOnly);
    void refuse(const Handle& c, int status, const QString& message);
    void refuse(const Handle& c, const HttpReply& reply);
    void abandon(const Handle& c);
    void finish(const Handle& c);
    void release(const Handle& c);
    qint64 due(const Handle& c) const;
    void arm(const Handle& c);
    void expire(const Handle& c);
    void serveLater(const Handle& c);
    void drop(const Handle& c);
    qint64 now() const { return clock_.elapsed(); }

    HttpLimits limits_;
    int listener_ = -1;
    std::unique_ptr<QSocketNotifier> accepting_;
    quint16 port_ = 0;
    QString error_;
    QElapsedTimer clock_;
    qint64 heldBodyBytes_ = 0;
    int closing_ = 0;
    QHash<Connection*, Handle> connections_;
};

}  // namespace palvo::services
