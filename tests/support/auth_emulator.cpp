#include "tests/support/auth_emulator.h"

#include "tests/support/test_support.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

#include <csignal>
#include <unistd.h>

namespace palvo::test {

namespace {
AuthEmulator* registered = nullptr;
}  // namespace

QString firebaseLauncher() {
    const QString launcher = sourceDir() + "/.tools/firebase-tools/node_modules/.bin/firebase";
    return QFileInfo(launcher).isExecutable() ? QFileInfo(launcher).absoluteFilePath() : QString();
}

quint16 freePort() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

int httpGetStatus(quint16 port, const QByteArray& path, int timeoutMs) {
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    if (!socket.waitForConnected(timeoutMs)) return 0;
    socket.write("GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
    if (!socket.waitForBytesWritten(timeoutMs)) return 0;
    QByteArray answer;
    QDeadlineTimer deadline(timeoutMs);
    while (!answer.contains("\r\n") && socket.waitForReadyRead(int(deadline.remainingTime()))) answer += socket.readAll();
    const auto parts = answer.split(' ');
    return parts.size() > 1 ? parts[1].toInt() : 0;
}

AuthEmulator* AuthEmulator::instance() { return registered; }

AuthEmulator::AuthEmulator() { registered = this; }

void AuthEmulator::SetUp() {
    const QString launcher = firebaseLauncher();
    if (launcher.isEmpty()) {
        reason_ = "the identity service's emulator is not installed: scripts/setup --cloud installs it";
        return;
    }
    folder_ = std::make_unique<QTemporaryDir>();
    port_ = freePort();
    // The emulator's hub and log server take ports of their own; fixed defaults would collide with
    // another run on the machine.
    QFile config(folder_->filePath("firebase.json"));
    config.open(QIODevice::WriteOnly);
    config.write(QString(R"({"emulators": {"auth": {"host": "127.0.0.1", "port": %1},
        "hub": {"host": "127.0.0.1", "port": %2}, "logging": {"host": "127.0.0.1", "port": %3},
        "ui": {"enabled": false}}})")
                     .arg(port_).arg(freePort()).arg(freePort()).toUtf8());
    config.close();

    process_ = std::make_unique<QProcess>();
    process_->setWorkingDirectory(folder_->path());
    process_->setProgram(launcher);
    process_->setArguments({"emulators:start", "--only", "auth", "--project", kProjectId, "--config",
                            folder_->filePath("firebase.json")});
    auto environment = QProcessEnvironment::systemEnvironment();
    environment.insert("CI", "1");  // no prompts, no message of the day from the network
    environment.insert("HOME", folder_->path());
    environment.insert("TMPDIR", folder_->path());  // its locator file names only the project
    process_->setProcessEnvironment(environment);
    process_->setStandardOutputFile(folder_->filePath("emulator.log"));
    process_->setStandardErrorFile(folder_->filePath("emulator.log"), QIODevice::Append);
    process_->setChildProcessModifier([] { setpgid(0, 0); });
    process_->start();
    if (!process_->waitForStarted(10000)) {
        reason_ = "the identity service's emulator did not start: " + process_->errorString();
        process_.reset();
        return;
    }
    pid_ = process_->processId();
    // Node starts it in a few seconds on an idle machine, much later on a busy one.
    QDeadlineTimer deadline(180000);
    while (!deadline.hasExpired() && process_->state() == QProcess::Running) {
        if (httpGetStatus(port_, "/", 1000) == 200) return;
        QThread::msleep(200);
    }
    reason_ = "the identity service's emulator did not answer within 180 s";
    TearDown();
}

void AuthEmulator::TearDown() {
    if (pid_ <= 0) return;
    ::kill(-pid_t(pid_), SIGTERM);
    if (!process_->waitForFinished(10000)) ::kill(-pid_t(pid_), SIGKILL);
    process_->waitForFinished(2000);
    process_.reset();
    pid_ = 0;
}

QString AuthEmulator::identityBase() const {
    return QString("http://127.0.0.1:%1/identitytoolkit.googleapis.com").arg(port_);
}

QString AuthEmulator::tokenBase() const { return QString("http://127.0.0.1:%1/securetoken.googleapis.com").arg(port_); }

}  // namespace palvo::test
