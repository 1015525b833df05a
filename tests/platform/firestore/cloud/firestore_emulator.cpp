#include "tests/platform/firestore/cloud/firestore_emulator.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

#include <csignal>
#include <unistd.h>

namespace palvo::test {
namespace {

FirestoreEmulator* registered = nullptr;

// Where the Debian package google-cloud-cli-firestore-emulator puts its launcher; PALVO_FIRESTORE_EMULATOR
// names another.
QString launcher() {
    const QString configured = qEnvironmentVariable("PALVO_FIRESTORE_EMULATOR");
    if (!configured.isEmpty()) return configured;
    return "/usr/lib/google-cloud-sdk/platform/cloud-firestore-emulator/cloud_firestore_emulator";
}

quint16 freePort() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

// One HTTP/1.1 request to the emulator; returns the status line's code, 0 when unanswered.
int httpRequest(quint16 port, const QByteArray& method, const QByteArray& path, int timeoutMs) {
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    if (!socket.waitForConnected(timeoutMs)) return 0;
    socket.write(method + " " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
    if (!socket.waitForBytesWritten(timeoutMs)) return 0;
    QByteArray answer;
    QDeadlineTimer deadline(timeoutMs);
    while (!answer.contains("\r\n") && socket.waitForReadyRead(int(deadline.remainingTime()))) answer += socket.readAll();
    const auto parts = answer.split(' ');
    return parts.size() > 1 ? parts[1].toInt() : 0;
}

}  // namespace

FirestoreEmulator* FirestoreEmulator::instance() { return registered; }

FirestoreEmulator::FirestoreEmulator() { registered = this; }

void FirestoreEmulator::SetUp() {
    const QString program = launcher();
    if (!QFileInfo(program).isExecutable() || QStandardPaths::findExecutable("java").isEmpty()) {
        reason_ = QString("Google's database emulator is not installed (%1, with Java 17): install the Debian "
                          "package google-cloud-cli-firestore-emulator to run the cloud back end's cases")
                      .arg(program);
        return;
    }
    port_ = freePort();
    process_ = std::make_unique<QProcess>();
    process_->setProgram(program);
    process_->setArguments({"start", "--host=127.0.0.1", QString("--port=%1").arg(port_)});
    process_->setStandardOutputFile(QProcess::nullDevice());
    process_->setStandardErrorFile(QProcess::nullDevice());
    // A group of its own, led by the launcher: it runs Java as its child, and both stop together.
    process_->setChildProcessModifier([] { setpgid(0, 0); });
    process_->start();
    if (!process_->waitForStarted(10000)) {
        reason_ = "the database emulator did not start: " + process_->errorString();
        process_.reset();
        return;
    }
    pid_ = process_->processId();
    QDeadlineTimer deadline(60000);
    while (!deadline.hasExpired()) {
        if (httpRequest(port_, "GET", "/", 1000) == 200) return;
        QThread::msleep(100);
    }
    reason_ = "the database emulator did not answer within 60 s";
    TearDown();
}

void FirestoreEmulator::TearDown() {
    if (pid_ <= 0) return;
    ::kill(-pid_t(pid_), SIGTERM);
    process_->waitForFinished(5000);  // the launcher, our child
    for (int i = 0; i < 100 && ::kill(-pid_t(pid_), 0) == 0; ++i) QThread::msleep(50);  // Java, its child
    ::kill(-pid_t(pid_), SIGKILL);
    process_.reset();
    pid_ = 0;
}

QString FirestoreEmulator::host() const { return QString("127.0.0.1:%1").arg(port_); }

QString FirestoreEmulator::freshProject() { return QString("test-%1-%2").arg(QCoreApplication::applicationPid()).arg(++projects_); }

void FirestoreEmulator::wipe(const QString& projectId) {
    httpRequest(port_, "DELETE", QString("/emulator/v1/projects/%1/databases/(default)/documents").arg(projectId).toUtf8(), 5000);
}

}  // namespace palvo::test
