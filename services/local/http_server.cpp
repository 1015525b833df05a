#include "services/local/http_server.h"

#include "platform/value/json_codec.h"

#include <QPointer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrlQuery>

namespace palvo::services {

namespace {

QByteArray reasonPhrase(int status) {
    switch (status) {
        case 200: return "OK";
        case 400: return "Bad Request";
        case 401: return "Unauthorized";
        case 403: return "Forbidden";
        case 404: return "Not Found";
        case 405: return "Method Not Allowed";
        case 411: return "Length Required";
        case 413: return "Content Too Large";
        case 431: return "Request Header Fields Too Large";
        case 500: return "Internal Server Error";
        case 501: return "Not Implemented";
        case 503: return "Service Unavailable";
        default: return "Status";
    }
}

QByteArray responseBytes(const HttpReply& reply, bool close, bool headOnly) {
    QByteArray out = "HTTP/1.1 " + QByteArray::number(reply.status) + ' ' + reasonPhrase(reply.status) + "\r\n";
    out += "Content-Type: " + reply.contentType + "\r\n";
    out += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\n";
    out += close ? "Connection: close\r\n\r\n" : "Connection: keep-alive\r\n\r\n";
    if (!headOnly) out += reply.body;
    return out;
}

HttpReply errorReply(int status, const QString& message) {
    return jsonReply(ValueMap{{"error", message}}, status);
}

struct Head {
    QByteArray method;
    QByteArray target;
    QByteArray version;
    QMap<QByteArray, QByteArray> headers;
};

// The request line and header lines (without the blank line); false when they are not HTTP/1.x.
bool parseHead(const QByteArray& text, Head& head) {
    const QList<QByteArray> lines = text.split('\n');
    const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
    if (first.size() != 3 || first[0].isEmpty() || !first[1].startsWith('/') || !first[2].startsWith("HTTP/1."))
        return false;
    // A target is printable ASCII; anything else is percent-encoded by a well-formed client.
    for (const char c : first[1])
        if (c <= 0x20 || c >= 0x7f) return false;
    head.method = first[0];
    head.target = first[1];
    head.version = first[2];
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].endsWith('\r') ? lines[i].chopped(1) : lines[i];
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0) return false;
        const QByteArray name = line.left(colon).trimmed().toLower();
        const QByteArray value = line.mid(colon + 1).trimmed();
        // A repeated Content-Length could frame the body two ways; refuse rather than guess.
        if (name == "content-length" && head.headers.contains(name) && head.headers.value(name) != value) return false;
        head.headers.insert(name, value);
    }
    return true;
}

}  // namespace

struct HttpServer::Connection {
    QByteArray buffer;
    QTimer idle;
    bool busy = false;     // a request is being answered; the next one waits
    bool closing = false;  // no further requests are read
    bool invited = false;  // "100 Continue" was sent for the request being read
};

HttpServer::HttpServer(QObject* parent) : QTcpServer(parent) {}

HttpServer::~HttpServer() {
    // The sockets are children; the connections' timers must not outlive this object's thread.
    connections_.clear();
}

void HttpServer::incomingConnection(qintptr descriptor) {
    auto* socket = new QTcpSocket(this);
    if (!socket->setSocketDescriptor(descriptor)) {
        delete socket;
        return;
    }
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    if (connections_.size() >= limits_.maxConnections) {
        refuse(socket, 503, "too many connections");
        return;
    }
    // The socket's own buffer stays small: while a request is being answered, the client waits on TCP.
    socket->setReadBufferSize(limits_.maxHeaderBytes);
    auto connection = std::make_shared<Connection>();
    connection->idle.setSingleShot(true);
    connection->idle.setInterval(limits_.idleTimeoutMs);
    QPointer<QTcpSocket> guard(socket);
    connect(&connection->idle, &QTimer::timeout, socket, [guard] {
        if (guard) guard->abort();
    });
    connections_.insert(socket, connection);
    connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readFrom(socket); });
    connect(socket, &QTcpSocket::destroyed, this, [this, socket] { connections_.remove(socket); });
    connect(socket, &QTcpSocket::disconnected, this, [this, socket] { connections_.remove(socket); });
    connection->idle.start();
    readFrom(socket);
}

void HttpServer::refuse(QTcpSocket* socket, int status, const QString& message) {
    if (auto connection = connections_.value(socket)) {
        connection->closing = true;
        connection->idle.stop();
    }
    // What the client already sent is dropped, so that closing does not reset the connection before
    // it has read the answer.
    socket->readAll();
    socket->write(responseBytes(errorReply(status, message), true, false));
    socket->disconnectFromHost();
}

void HttpServer::readFrom(QTcpSocket* socket) {
    const std::shared_ptr<Connection> connection = connections_.value(socket);
    if (!connection || connection->busy || connection->closing) return;
    connection->idle.start();

    const qsizetype headEnd = [&] {
        for (;;) {
            const qsizetype end = connection->buffer.indexOf("\r\n\r\n");
            if (end >= 0 || !socket->bytesAvailable() || connection->buffer.size() > limits_.maxHeaderBytes) return end;
            connection->buffer += socket->read(limits_.maxHeaderBytes + 4 - connection->buffer.size());
        }
    }();
    if (headEnd < 0) {
        if (connection->buffer.size() > limits_.maxHeaderBytes) refuse(socket, 431, "the request head is too large");
        return;
    }
    if (headEnd > limits_.maxHeaderBytes) return refuse(socket, 431, "the request head is too large");

    Head head;
    if (!parseHead(connection->buffer.left(headEnd), head)) return refuse(socket, 400, "malformed request");
    if (head.headers.contains("transfer-encoding"))
        return refuse(socket, 501, "only bodies with a Content-Length are accepted");
    qint64 length = 0;
    if (head.headers.contains("content-length")) {
        bool ok = false;
        length = head.headers.value("content-length").toLongLong(&ok);
        if (!ok || length < 0) return refuse(socket, 400, "malformed Content-Length");
    }
    if (length > limits_.maxBodyBytes)
        return refuse(socket, 413, QStringLiteral("the body is larger than %1 bytes").arg(limits_.maxBodyBytes));

    const qint64 total = headEnd + 4 + length;
    if (connection->buffer.size() < total)
        connection->buffer += socket->read(total - connection->buffer.size());
    if (connection->buffer.size() < total) {
        // A client that asks first (curl does for large bodies) sends the body only when invited.
        if (!connection->invited && head.headers.value("expect").toLower() == "100-continue") {
            connection->invited = true;
            socket->write("HTTP/1.1 100 Continue\r\n\r\n");
        }
        return;  // the rest of the body is still on its way
    }
    connection->invited = false;

    HttpRequest request;
    request.method = head.method;
    // Split by hand: read as a URL, a target such as "//host/x" would lose its first segment.
    const qsizetype question = head.target.indexOf('?');
    request.path = QString::fromLatin1(question < 0 ? head.target : head.target.left(question));
    if (question >= 0) request.query = QUrlQuery(QString::fromLatin1(head.target.mid(question + 1)));
    request.headers = head.headers;
    request.body = connection->buffer.mid(headEnd + 4, length);
    connection->buffer.remove(0, total);

    const QByteArray connectionHeader = head.headers.value("connection").toLower();
    const bool close = head.version == "HTTP/1.0" ? !connectionHeader.contains("keep-alive")
                                                  : connectionHeader.contains("close");
    const bool headOnly = head.method == "HEAD";
    connection->busy = true;
    connection->closing = close;
    connection->idle.stop();

    QPointer<QTcpSocket> guard(socket);
    auto answered = std::make_shared<bool>(false);
    dispatch(request, [this, guard, close, headOnly, answered](const HttpReply& reply) {
        if (*answered || !guard) return;
        *answered = true;
        writeReply(guard, reply, close, headOnly);
    });
}

void HttpServer::writeReply(QTcpSocket* socket, const HttpReply& reply, bool close, bool headOnly) {
    socket->write(responseBytes(reply, close, headOnly));
    const std::shared_ptr<Connection> connection = connections_.value(socket);
    if (close || !connection) {
        socket->disconnectFromHost();
        return;
    }
    connection->busy = false;
    connection->idle.start();
    // A request that arrived while this one was answered is already waiting in the buffers.
    if (!connection->buffer.isEmpty() || socket->bytesAvailable())
        QMetaObject::invokeMethod(this, [this, guard = QPointer<QTcpSocket>(socket)] {
            if (guard) readFrom(guard);
        }, Qt::QueuedConnection);
}

}  // namespace palvo::services
