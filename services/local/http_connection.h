#pragma once

#include <QByteArray>
#include <QSocketNotifier>
#include <functional>

namespace palvo::services {

// One accepted TCP connection on a non-blocking descriptor, for the HTTP server. It reads only when
// asked to, so that what the server does not want yet stays in the kernel and holds the client back;
// it keeps writing after the client has shut its sending side (a Qt socket closes at the first end of
// input, which loses the answer); and it closes by shutting its own sending side first and draining
// what the client still sends, so that a reset does not cut an answer short.
class HttpConnection {
public:
    explicit HttpConnection(int descriptor);
    ~HttpConnection();
    HttpConnection(const HttpConnection&) = delete;
    HttpConnection& operator=(const HttpConnection&) = delete;

    enum class Received { Some, Nothing, Ended, Failed };
    // Appends at most `max` bytes to `into` without waiting. Ended: the client sends nothing more.
    Received receive(QByteArray& into, qint64 max);
    // Whether `onReadable` is called when there is something to receive.
    void setReading(bool on);

    // Queues bytes and writes what the kernel takes at once; the rest goes out as the client reads.
    void send(const QByteArray& bytes);
    qint64 queued() const { return out_.size() - sent_; }

    // Sends what is queued, then shuts the sending side and discards input until the client closes
    // (`onGone`). The owner bounds how long that may take.
    void finish();
    bool finishing() const { return finishing_; }
    // Closes at once; no callback follows.
    void close();
    bool open() const { return fd_ >= 0; }

    std::function<void()> onReadable;
    std::function<void()> onWritten;  // some queued bytes went out
    std::function<void()> onGone;     // the connection failed, or a finish is complete

private:
    void writeQueued();
    void drain();
    void fail();

    int fd_;
    QSocketNotifier reader_;
    QSocketNotifier writer_;
    QByteArray out_;
    qsizetype sent_ = 0;
    bool finishing_ = false;
    bool shut_ = false;
};

}  // namespace palvo::services
