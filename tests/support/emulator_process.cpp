#include "tests/support/emulator_process.h"

#include "tests/support/test_support.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

#include <algorithm>
#include <csignal>
#include <fcntl.h>
#include <mutex>
#include <random>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace palvo::test {

namespace {

// The kernel's range for ports it hands out itself (a listen on port 0, any outgoing connection).
std::pair<int, int> ephemeralPorts() {
    QFile range("/proc/sys/net/ipv4/ip_local_port_range");
    if (range.open(QIODevice::ReadOnly)) {
        const QList<QByteArray> bounds = range.readAll().simplified().split(' ');
        if (bounds.size() == 2) return {bounds[0].toInt(), bounds[1].toInt()};
    }
    return {32768, 60999};
}

}  // namespace

quint16 freeLoopbackPort() {
    // An emulator takes its port seconds after it was chosen, half a minute on a loaded machine. A port
    // from the kernel's own range could meanwhile go to any server that listens on port 0 (a test's
    // proxy in front of another emulator, say), whose answers would then pass for the emulator's. So
    // the port comes from below that range, where the kernel hands out nothing by itself, and is held
    // for the program's life by a lock that every test program of the machine respects.
    static std::mutex mutex;
    static std::vector<int> held;  // the lock files' descriptors, closed when the program ends
    const std::lock_guard lock(mutex);
    const auto [ephemeralLow, ephemeralHigh] = ephemeralPorts();
    const int low = 10000, high = std::max(low + 1000, ephemeralLow);
    const QString folder = QDir::temp().filePath("palvo-test-ports");
    if (QDir().mkpath(folder)) ::chmod(QFile::encodeName(folder).constData(), 01777);
    std::mt19937 pick(std::random_device{}());
    for (int attempt = 0; attempt < 1000; ++attempt) {
        const int port = std::uniform_int_distribution<int>(low, high - 1)(pick);
        if (port >= ephemeralLow && port <= ephemeralHigh) continue;
        const QByteArray file = QFile::encodeName(folder + "/" + QString::number(port));
        const int fd = ::open(file.constData(), O_RDONLY | O_CREAT | O_CLOEXEC, 0644);
        if (fd < 0) continue;
        QTcpServer probe;
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || !probe.listen(QHostAddress::LocalHost, quint16(port))) {
            ::close(fd);
            continue;
        }
        held.push_back(fd);
        return quint16(port);
    }
    QTcpServer probe;  // no lock to be had: the kernel's choice, as before
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

int loopbackHttpStatus(quint16 port, const QByteArray& method, const QByteArray& path, int timeoutMs, const QByteArray& jsonBody) {
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    if (!socket.waitForConnected(timeoutMs)) return 0;
    const QByteArray type = jsonBody.isEmpty() ? QByteArray() : "Content-Type: application/json\r\n";
    socket.write(method + " " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + type +
                 "Content-Length: " + QByteArray::number(jsonBody.size()) + "\r\nConnection: close\r\n\r\n" + jsonBody);
    if (!socket.waitForBytesWritten(timeoutMs)) return 0;
    QByteArray answer;
    QDeadlineTimer deadline(timeoutMs);
    while (!answer.contains("\r\n") && socket.waitForReadyRead(int(deadline.remainingTime()))) answer += socket.readAll();
    const auto parts = answer.split(' ');
    return parts.size() > 1 ? parts[1].toInt() : 0;
}

QString tailOf(const QString& logFile) {
    QFile log(logFile);
    if (logFile.isEmpty() || !log.open(QIODevice::ReadOnly)) return {};
    const qint64 kTail = 2000;
    if (log.size() > kTail) log.seek(log.size() - kTail);
    return QString::fromUtf8(log.readAll()).trimmed();
}

namespace {

// The line of those words that names the error (a stack trace's message, not its frames), else the
// last one: enough for a list of skipped cases, where a whole trace would drown the other reasons.
QString errorLine(const QString& words) {
    const QStringList lines = words.split('\n', Qt::SkipEmptyParts);
    for (const QString& line : lines)
        if (line.contains("error", Qt::CaseInsensitive)) return line.trimmed();
    return lines.isEmpty() ? QString() : lines.last().trimmed();
}

}  // namespace

QString EmulatorProcess::start(std::unique_ptr<QProcess> process, quint16 port, int answerWithinMs, const QString& name,
                               const QString& logFile) {
    process_ = std::move(process);
    // A session of its own, as the emulator has when started by hand or by scripts/stack: the scheduler
    // shares the processors between sessions first, and an emulator's start is mostly computation
    // (the identity emulator's is half a minute of it), which in the test run's session would queue
    // behind every test program running beside it, many times slower on a loaded machine.
    process_->setChildProcessModifier([] { setsid(); });
    process_->start();
    if (!process_->waitForStarted(kStuckAfterMs)) {
        const QString reason = name + " did not start: " + process_->errorString();
        process_.reset();
        return reason;
    }
    pid_ = process_->processId();
    QDeadlineTimer deadline(answerWithinMs);
    while (!deadline.hasExpired()) {
        if (loopbackHttpStatus(port, "GET", "/", 1000) == 200) return {};
        // Waiting on the process, not sleeping: QProcess learns of its end only while it is waited on.
        if (process_->state() != QProcess::Running || process_->waitForFinished(100)) {
            words_ = tailOf(logFile);
            const QString error = errorLine(words_);
            const QString reason = QString("%1 ended before it answered (exit code %2)%3")
                                       .arg(name)
                                       .arg(process_->exitCode())
                                       .arg(error.isEmpty() ? QString() : ": " + error);
            stop();
            return reason;
        }
    }
    stop();
    return QString("%1 did not answer within %2 s").arg(name).arg(answerWithinMs / 1000);
}

bool EmulatorProcess::alive() { return pid_ > 0 && process_->state() == QProcess::Running && !process_->waitForFinished(0); }

void EmulatorProcess::signal(int signal) {
    if (pid_ > 0) ::kill(-pid_t(pid_), signal);
}

void EmulatorProcess::stop() {
    if (pid_ <= 0) return;
    ::kill(-pid_t(pid_), SIGTERM);
    process_->waitForFinished(10000);  // the launcher, our child
    for (int i = 0; i < 100 && ::kill(-pid_t(pid_), 0) == 0; ++i) QThread::msleep(50);  // its own children
    ::kill(-pid_t(pid_), SIGKILL);
    process_.reset();
    pid_ = 0;
}

}  // namespace palvo::test
