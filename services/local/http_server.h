#pragma once

#include "services/local/http_exchange.h"

#include <QHash>
#include <QTcpServer>
#include <functional>
#include <memory>

class QTcpSocket;

namespace palvo::services {

// What one client may cost the server. Anything beyond is answered with an error status and the
// connection closed, so a hostile or broken client cannot exhaust memory or file descriptors.
struct HttpLimits {
    qint64 maxBodyBytes = 4 * 1024 * 1024;  // larger bodies get 413 before they are read
    int maxHeaderBytes = 64 * 1024;         // request line and headers together
    int idleTimeoutMs = 30000;              // a connection that sends nothing for this long is closed
    int maxConnections = 256;               // one more gets 503 and is closed at once
};

// A small HTTP/1.1 server for loopback clients: Content-Length bodies, keep-alive with an idle
// timeout, "Connection: close" honoured, one request at a time per connection (answers keep the
// order of the requests). Qt's own server reads whole bodies before a handler can refuse them and
// never closes idle connections, which is why this one exists.
class HttpServer : public QTcpServer {
public:
    using Respond = std::function<void(const HttpReply&)>;

    explicit HttpServer(QObject* parent = nullptr);
    ~HttpServer() override;

    void setLimits(const HttpLimits& limits) { limits_ = limits; }
    const HttpLimits& limits() const { return limits_; }
    int connectionCount() const { return int(connections_.size()); }

protected:
    void incomingConnection(qintptr descriptor) override;
    // Called on the server's thread for each complete request. `respond` must be called exactly once,
    // at once or later on the same thread; calling it after the client left does nothing.
    virtual void dispatch(const HttpRequest& request, Respond respond) = 0;

private:
    struct Connection;
    void readFrom(QTcpSocket* socket);
    void writeReply(QTcpSocket* socket, const HttpReply& reply, bool close, bool headOnly);
    void refuse(QTcpSocket* socket, int status, const QString& message);

    HttpLimits limits_;
    QHash<QTcpSocket*, std::shared_ptr<Connection>> connections_;
};

}  // namespace palvo::services
