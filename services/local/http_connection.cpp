/*
 * Moves bytes between a socket and its owner, driven by two notifiers on the event loop. Input is
 * pulled: a readable signal switches itself off and the owner then calls receive. Output is
 * pushed: send writes at once and leaves the rest to the writer notifier. After finish, the last
 * queued byte triggers the half-close, and from then on readable signals only discard input until
 * the peer closes.
 */
#include "services/local/http_connection.h"

#include <QTimer>
#include <cerrno>
#include <sys/socket.h>
#include <unistd.h>

namespace palvo::services {

namespace {

constexpr qint64 kChunk = 64 * 1024;

}  // namespace

HttpConnection::HttpConnection(int descriptor)
    : fd_(descriptor), reader_(descriptor, QSocketNotifier::Read), writer_(descriptor, QSocketNotifier::Write) {
    // Qt creates socket notifiers enabled, so both are switched off until reading is asked for or
    // a write would block.
    reader_.setEnabled(false);
    writer_.setEnabled(false);
    QObject::connect(&reader_, &QSocketNotifier::activated, &reader_, [this] {
        if (finishing_) return drain();
        // The signal would repeat on every loop turn while bytes wait, so the owner must ask again
        // through setReading.
        reader_.setEnabled(false);
        if (onReadable) onReadable();
    });
    QObject::connect(&writer_, &QSocketNotifier::activated, &writer_, [this] {
        // Compaction in writeQueued lowers the buffer size and sent_ equally, so a changed
        // difference means bytes really went out.
        const qint64 before = queued();
        writeQueued();
        if (queued() != before && onWritten) onWritten();
    });
}

HttpConnection::~HttpConnection() { close(); }

HttpConnection::Received HttpConnection::receive(QByteArray& into, qint64 max) {
    if (fd_ < 0) return Received::Failed;
    // Through a small buffer of our own: a connection that trickles keeps a small input buffer.
    char chunk[kChunk];
    ssize_t n;
    do {
        n = ::recv(fd_, chunk, size_t(std::min(max, kChunk)), 0);
    } while (n < 0 && errno == EINTR);
    if (n > 0) {
        into.append(chunk, n);
        return Received::Some;
    }
    if (n == 0) return Received::Ended;
    return errno == EAGAIN || errno == EWOULDBLOCK ? Received::Nothing : Received::Failed;
}

void HttpConnection::setReading(bool on) { reader_.setEnabled(on && fd_ >= 0 && !finishing_); }

void HttpConnection::send(const QByteArray& bytes) {
    if (fd_ < 0 || shut_) return;
    out_ += bytes;
    writeQueued();
}

void HttpConnection::writeQueued() {
    while (fd_ >= 0 && sent_ < out_.size()) {
        // MSG_NOSIGNAL turns a write to a closed peer into an error; otherwise SIGPIPE would by
        // default end the process.
        const ssize_t n = ::send(fd_, out_.constData() + sent_, size_t(out_.size() - sent_), MSG_NOSIGNAL);
        if (n >= 0) {
            sent_ += n;
        } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
            writer_.setEnabled(true);
            // What went out is not kept: a slow reader holds only what it has not read yet.
            if (sent_ > kChunk && sent_ * 2 > out_.size()) {
                // With 200000 bytes buffered and 120000 sent, the front is cut and 80000 stay; at
                // 70000 sent nothing moves, which keeps the copying rare.
                out_.remove(0, sent_);
                sent_ = 0;
            }
            return;
        } else if (errno != EINTR) {
            return fail();
        }
    }
    if (fd_ < 0) return;
    // A socket with room is always writable, so a notifier left on would spin the loop.
    writer_.setEnabled(false);
    out_ = QByteArray();
    sent_ = 0;
    if (finishing_ && !shut_) {
        shut_ = true;
        ::shutdown(fd_, SHUT_WR);
        reader_.setEnabled(true);
    }
}

void HttpConnection::finish() {
    if (finishing_ || fd_ < 0) return;
    finishing_ = true;
    reader_.setEnabled(false);
    writeQueued();
}

void HttpConnection::drain() {
    char chunk[kChunk];
    // At most four chunks a turn, so a client that keeps sending cannot hold the loop; leftover
    // input signals again.
    for (int i = 0; i < 4; ++i) {
        const ssize_t n = ::recv(fd_, chunk, sizeof chunk, 0);
        if (n > 0) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) return;
        return fail();  // the client closed: the finish is complete
    }
}

void HttpConnection::fail() {
    // The timer is bound to reader_, so destroying the connection before it fires cancels the
    // call.
    close();
    // Later, never from inside the owner's own call: the owner may destroy this connection in it.
    QTimer::singleShot(0, &reader_, [this] {
        if (onGone) onGone();
    });
}

void HttpConnection::close() {
    if (fd_ < 0) return;
    // Notifiers go off before the descriptor closes, since the system may reuse its number for
    // another socket.
    reader_.setEnabled(false);
    writer_.setEnabled(false);
    ::close(fd_);
    fd_ = -1;
}

}  // namespace palvo::services
