#include "services/local/http_server.h"

#include "services/local/http_connection.h"

#include <QTimer>
#include <QUrlQuery>
#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <optional>
#include <sys/socket.h>
#include <unistd.h>
#include <utility>

namespace palvo::services {

namespace {

// A full accept queue drops new clients' first packet, which costs them a second before they retry;
// the kernel trims this to its own maximum.
constexpr int kListenBacklog = 4096;
// A connection is taken from the kernel once its first bytes are there, or after this long: sockets
// that connect and say nothing, again and again, then reach the table slowly instead of crowding the
// accept queue in front of real requests. HTTP clients always speak first.
constexpr int kSilentAcceptDelaySeconds = 1;
// Accepted per turn of the event loop, so that a flood of connections cannot hold the requests of
// the connections already there.
constexpr int kAcceptsPerTurn = 64;
// Bodies up to this size are not counted against HttpLimits::maxHeldBodyBytes.
constexpr qint64 kSmallBodyBytes = 64 * 1024;

QByteArray reasonPhrase(int status) {
    switch (status) {
        case 200: return "OK";
        case 400: return "Bad Request";
        case 401: return "Unauthorized";
        case 403: return "Forbidden";
        case 404: return "Not Found";
        case 405: return "Method Not Allowed";
        case 408: return "Request Timeout";
        case 411: return "Length Required";
        case 413: return "Content Too Large";
        case 431: return "Request Header Fields Too Large";
        case 500: return "Internal Server Error";
        case 501: return "Not Implemented";
        case 503: return "Service Unavailable";
        case 507: return "Insufficient Storage";
        default: return "Status";
    }
}

QByteArray responseBytes(const HttpReply& reply, bool close, bool headOnly) {
    QByteArray out = "HTTP/1.1 " + QByteArray::number(reply.status) + ' ' + reasonPhrase(reply.status) + "\r\n";
    out += "Content-Type: " + reply.contentType + "\r\n";
    out += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\n";
    if (reply.status == 503) out += "Retry-After: 1\r\n";
    for (const auto& [name, value] : reply.headers) out += name + ": " + value + "\r\n";
    out += close ? "Connection: close\r\n\r\n" : "Connection: keep-alive\r\n\r\n";
    if (!headOnly) out += reply.body;
    return out;
}

HttpReply errorReply(int status, const QString& message) {
    return jsonReply(ValueMap{{"error", message}}, status);
}

// HTTP lines end with CR LF. A bare LF is refused as soon as it is there: a client that ends its lines
// so would otherwise wait for the head deadline, and a proxy in front could read such a head otherwise.
bool hasBareLineFeed(const QByteArray& text, qsizetype length) {
    for (qsizetype i = text.indexOf('\n'); i >= 0 && i < length; i = text.indexOf('\n', i + 1))
        if (i == 0 || text[i - 1] != '\r') return true;
    return false;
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

// The request without its body.
HttpRequest requestOf(const Head& head) {
    HttpRequest request;
    request.method = head.method;
    // Split by hand: read as a URL, a target such as "//host/x" would lose its first segment.
    const qsizetype question = head.target.indexOf('?');
    request.path = QString::fromLatin1(question < 0 ? head.target : head.target.left(question));
    if (question >= 0) request.query = QUrlQuery(QString::fromLatin1(head.target.mid(question + 1)));
    request.headers = head.headers;
    return request;
}

}  // namespace

struct HttpServer::Connection {
    explicit Connection(int descriptor) : io(descriptor) {}
    HttpConnection io;
    QTimer deadline;
    QByteArray in;              // received, not yet taken by a request
    std::optional<Head> head;   // of the request whose body is being read
    qint64 bodyAt = 0;          // where that body starts in `in`
    qint64 length = 0;          // and its length
    qint64 lastActivity = 0;    // when bytes last went in or out
    qint64 headStarted = -1;    // when the first byte of the head being read was there
    qint64 bodyStarted = -1;    // when the head of the body being read was whole
    qint64 held = 0;            // this connection's part of the bodies held
    bool busy = false;          // a request is being answered; the next one waits
    // Of the request being answered: set when the answer is no longer wanted.
    std::shared_ptr<std::atomic<bool>> abandoned;
    bool closing = false;       // the last answer is going out; nothing more is read
    bool invited = false;       // "100 Continue" was sent for the request being read
    bool gone = false;          // dropped from the table
};

HttpServer::HttpServer(QObject* parent) : QObject(parent) { clock_.start(); }

HttpServer::~HttpServer() {
    for (const Handle& c : std::as_const(connections_)) {
        c->gone = true;
        abandon(c);
        c->io.close();
    }
    connections_.clear();
    accepting_.reset();
    if (listener_ >= 0) ::close(listener_);
}

bool HttpServer::listen(quint16 port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    const int one = 1;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    if (fd < 0 || ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one) != 0 ||
        ::setsockopt(fd, IPPROTO_TCP, TCP_DEFER_ACCEPT, &kSilentAcceptDelaySeconds, sizeof(int)) != 0 ||
        ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, kListenBacklog) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
        error_ = QString::fromLocal8Bit(std::strerror(errno));
        if (fd >= 0) ::close(fd);
        return false;
    }
    if (listener_ >= 0) ::close(listener_);
    listener_ = fd;
    port_ = ntohs(address.sin_port);
    accepting_ = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
    connect(accepting_.get(), &QSocketNotifier::activated, this, &HttpServer::acceptWaiting);
    return true;
}

void HttpServer::acceptWaiting() {
    for (int i = 0; i < kAcceptsPerTurn; ++i) {
        const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd >= 0) {
            admit(fd);
            continue;
        }
        if (errno == EINTR || errno == ECONNABORTED) continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK) {
            // Out of descriptors: the waiting client would wake this loop without end; look again shortly.
            accepting_->setEnabled(false);
            QTimer::singleShot(100, accepting_.get(), [n = accepting_.get()] { n->setEnabled(true); });
        }
        return;
    }
}

void HttpServer::admit(int descriptor) {
    const bool room = connectionCount() < limits_.maxConnections || makeRoom();
    const int one = 1;
    ::setsockopt(descriptor, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    auto c = std::make_shared<Connection>(descriptor);
    c->lastActivity = now();
    const std::weak_ptr<Connection> weak = c;
    auto live = [weak]() -> Handle {
        Handle c = weak.lock();
        return c && !c->gone ? c : nullptr;
    };
    c->io.onReadable = [this, live] {
        if (const Handle c = live()) serve(c);
    };
    c->io.onWritten = [this, live] {
        const Handle c = live();
        if (!c) return;
        c->lastActivity = now();
        if (c->closing) arm(c);
        else if (c->io.queued() <= limits_.maxQueuedOutputBytes) serve(c);
    };
    c->io.onGone = [this, live] {
        if (const Handle c = live()) drop(c);
    };
    c->deadline.setSingleShot(true);
    connect(&c->deadline, &QTimer::timeout, this, [this, live] {
        if (const Handle c = live()) expire(c);
    });
    connections_.insert(c.get(), c);
    // A refusal lingers like any last answer, so that the client reads it rather than a reset.
    if (!room) return refuse(c, 503, "too many connections");
    arm(c);
    serve(c);
}

bool HttpServer::makeRoom() {
    // A connection that has not sent a whole request goes first: its client has lost the least, while
    // one waiting for its answer may have waited its turn for slow work (a password check). Those
    // waiting go only when nothing else is left: otherwise slow requests could fill the table and lock
    // every other client out.
    Handle idlest;
    for (const Handle& c : std::as_const(connections_))
        if (!c->closing && (!idlest || std::pair(c->busy, c->lastActivity) < std::pair(idlest->busy, idlest->lastActivity)))
            idlest = c;
    if (!idlest) return false;
    if (idlest->busy) refuse(idlest, 503, "the server is busy; try again shortly");
    else drop(idlest);
    return true;
}

bool HttpServer::makeBodyRoom(const Handle& c, qint64 length) {
    // Bodies still arriving give way, the longest arriving first: clients that trickle their bodies
    // cannot keep the budget from the others. Bodies being handled cannot.
    while (heldBodyBytes_ + length > limits_.maxHeldBodyBytes) {
        Handle oldest;
        for (const Handle& other : std::as_const(connections_))
            if (other != c && other->held > 0 && other->head && (!oldest || other->bodyStarted < oldest->bodyStarted))
                oldest = other;
        if (!oldest) return false;
        refuse(oldest, 503, "too many large requests at once; try again shortly");
    }
    return true;
}

void HttpServer::serve(const Handle& c) {
    if (c->gone || c->busy || c->closing) return;
    // The client is not taking its answers: it waits on TCP until it does (see onWritten).
    if (c->io.queued() > limits_.maxQueuedOutputBytes) return;
    if (!c->head) {
        if (!readHead(c)) return;
        if (const std::optional<HttpReply> refusal = screen(requestOf(*c->head))) return refuse(c, *refusal);
    }
    if (!readBody(c)) return;

    const Head head = std::move(*c->head);
    c->head.reset();
    c->invited = false;
    HttpRequest request = requestOf(head);
    // The body keeps the buffer it arrived in: a large one is not copied.
    const qint64 total = c->bodyAt + c->length;
    QByteArray rest = c->in.size() > total ? c->in.sliced(total) : QByteArray();
    c->in.truncate(total);
    c->in.remove(0, c->bodyAt);
    request.body = std::exchange(c->in, std::move(rest));

    const QByteArray connectionHeader = head.headers.value("connection").toLower();
    const bool close = head.version == "HTTP/1.0" ? !connectionHeader.contains("keep-alive")
                                                  : connectionHeader.contains("close");
    const bool headOnly = head.method == "HEAD";
    c->busy = true;
    c->bodyStarted = -1;
    c->deadline.stop();
    c->abandoned = std::make_shared<std::atomic<bool>>(false);

    const std::weak_ptr<Connection> weak = c;
    const std::shared_ptr<std::atomic<bool>> abandoned = c->abandoned;
    auto answered = std::make_shared<bool>(false);
    dispatch(request, Respond([this, weak, close, headOnly, answered, abandoned](const HttpReply& reply) {
        const Handle c = weak.lock();
        if (*answered || abandoned->load() || !c || c->gone) return;
        *answered = true;
        answer(c, reply, close, headOnly);
    }, abandoned));
}

bool HttpServer::readHead(const Handle& c) {
    qsizetype end;
    while ((end = c->in.indexOf("\r\n\r\n")) < 0) {
        if (hasBareLineFeed(c->in, c->in.size())) {
            refuse(c, 400, "malformed request: lines must end with CR LF");
            return false;
        }
        if (c->in.size() > limits_.maxHeaderBytes) {
            refuse(c, 431, "the request head is too large");
            return false;
        }
        if (!c->in.isEmpty() && c->headStarted < 0) {
            c->headStarted = now();
            arm(c);
        }
        switch (c->io.receive(c->in, limits_.maxHeaderBytes + 4 - c->in.size())) {
            case HttpConnection::Received::Some: c->lastActivity = now(); continue;
            case HttpConnection::Received::Nothing: c->io.setReading(true); return false;
            case HttpConnection::Received::Ended: finish(c); return false;
            case HttpConnection::Received::Failed: drop(c); return false;
        }
    }
    if (end > limits_.maxHeaderBytes) {
        refuse(c, 431, "the request head is too large");
        return false;
    }
    Head head;
    if (hasBareLineFeed(c->in, end)) {
        refuse(c, 400, "malformed request: lines must end with CR LF");
        return false;
    }
    if (!parseHead(c->in.left(end), head)) {
        refuse(c, 400, "malformed request");
        return false;
    }
    if (head.headers.contains("transfer-encoding")) {
        refuse(c, 501, "only bodies with a Content-Length are accepted");
        return false;
    }
    qint64 length = 0;
    if (head.headers.contains("content-length")) {
        bool ok = false;
        length = head.headers.value("content-length").toLongLong(&ok);
        if (!ok || length < 0) {
            refuse(c, 400, "malformed Content-Length");
            return false;
        }
    }
    if (length > limits_.maxBodyBytes) {
        refuse(c, 413, QStringLiteral("the body is larger than %1 bytes").arg(limits_.maxBodyBytes));
        return false;
    }
    if (length > kSmallBodyBytes) {
        if (!makeBodyRoom(c, length)) {
            refuse(c, 503, "too many large requests at once; try again shortly");
            return false;
        }
        heldBodyBytes_ += length;
        c->held = length;
        c->in.reserve(end + 4 + length);
    }
    c->head = std::move(head);
    c->bodyAt = end + 4;
    c->length = length;
    c->headStarted = -1;
    c->bodyStarted = now();
    arm(c);
    return true;
}

bool HttpServer::readBody(const Handle& c) {
    const qint64 total = c->bodyAt + c->length;
    while (c->in.size() < total) {
        switch (c->io.receive(c->in, total - c->in.size())) {
            case HttpConnection::Received::Some: c->lastActivity = now(); continue;
            case HttpConnection::Received::Nothing:
                // A client that asks first (curl does for large bodies) sends the body only when invited.
                if (!c->invited && c->head->headers.value("expect").toLower() == "100-continue") {
                    c->invited = true;
                    c->io.send("HTTP/1.1 100 Continue\r\n\r\n");
                }
                c->io.setReading(true);
                return false;
            case HttpConnection::Received::Ended: finish(c); return false;
            case HttpConnection::Received::Failed: drop(c); return false;
        }
    }
    return true;
}

void HttpServer::answer(const Handle& c, const HttpReply& reply, bool close, bool headOnly) {
    c->busy = false;
    release(c);
    c->lastActivity = now();
    c->io.send(responseBytes(reply, close, headOnly));
    if (close) return finish(c);
    arm(c);
    // A request that arrived meanwhile is read on the next turn, so that one client cannot hold the
    // server with an endless pipeline.
    serveLater(c);
}

void HttpServer::refuse(const Handle& c, int status, const QString& message) { refuse(c, errorReply(status, message)); }

void HttpServer::refuse(const Handle& c, const HttpReply& reply) {
    abandon(c);
    c->head.reset();
    c->in.clear();
    release(c);
    c->io.send(responseBytes(reply, true, false));
    finish(c);
}

void HttpServer::finish(const Handle& c) {
    if (!c->closing) ++closing_;
    c->closing = true;
    c->lastActivity = now();  // the linger is counted from here
    c->io.finish();
    arm(c);
    // Closing connections are not in the table's count, but they hold descriptors: the oldest goes
    // when there are more of them than the table has places.
    if (closing_ <= limits_.maxConnections) return;
    Handle oldest;
    for (const Handle& other : std::as_const(connections_))
        if (other->closing && (!oldest || other->lastActivity < oldest->lastActivity)) oldest = other;
    drop(oldest);
}

// The answer being prepared for the connection, if any, is no longer wanted.
void HttpServer::abandon(const Handle& c) {
    if (!c->busy) return;
    c->busy = false;
    c->abandoned->store(true);
}

void HttpServer::release(const Handle& c) {
    heldBodyBytes_ -= c->held;
    c->held = 0;
}

qint64 HttpServer::due(const Handle& c) const {
    if (c->closing) return c->lastActivity + (c->io.queued() > 0 ? limits_.idleTimeoutMs : limits_.lingerMs);
    qint64 due = c->lastActivity + limits_.idleTimeoutMs;
    if (c->headStarted >= 0) due = std::min(due, c->headStarted + limits_.headTimeoutMs);
    if (c->head) due = std::min(due, c->bodyStarted + limits_.bodyTimeoutMs);
    return due;
}

void HttpServer::arm(const Handle& c) {
    if (c->gone || c->busy) return c->deadline.stop();
    c->deadline.start(int(std::max<qint64>(0, due(c) - now())));
}

void HttpServer::expire(const Handle& c) {
    if (c->busy) return;
    const qint64 t = now();
    if (t < due(c)) return arm(c);
    if (!c->closing && c->headStarted >= 0 && t >= c->headStarted + limits_.headTimeoutMs) {
        c->headStarted = -1;
        return refuse(c, 408, "the request head took too long");
    }
    if (!c->closing && c->head && t >= c->bodyStarted + limits_.bodyTimeoutMs)
        return refuse(c, 408, "the request body took too long");
    drop(c);
}

void HttpServer::serveLater(const Handle& c) {
    QMetaObject::invokeMethod(this, [this, weak = std::weak_ptr<Connection>(c)] {
        const Handle c = weak.lock();
        if (c && !c->gone) serve(c);
    }, Qt::QueuedConnection);
}

void HttpServer::drop(const Handle& c) {
    if (c->gone) return;
    Handle keep = c;  // `c` may refer to the table's own handle
    keep->gone = true;
    abandon(keep);
    if (keep->closing) --closing_;
    keep->io.close();
    keep->deadline.stop();
    release(keep);
    connections_.remove(keep.get());
    // Destroyed on the next turn: this may run inside one of the connection's own notifications.
    QMetaObject::invokeMethod(this, [keep] {}, Qt::QueuedConnection);
}

}  // namespace palvo::services
