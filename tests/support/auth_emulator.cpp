#include "tests/support/auth_emulator.h"

#include "tests/support/test_support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace palvo::test {

namespace {
AuthEmulator* registered = nullptr;
}  // namespace

QString firebaseLauncher() {
    const QString launcher = sourceDir() + "/.tools/firebase-tools/node_modules/.bin/firebase";
    return QFileInfo(launcher).isExecutable() ? QFileInfo(launcher).absoluteFilePath() : QString();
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
    port_ = freeLoopbackPort();
    // The emulator's hub and log server take ports of their own; fixed defaults would collide with
    // another run on the machine.
    QFile config(folder_->filePath("firebase.json"));
    config.open(QIODevice::WriteOnly);
    config.write(QString(R"({"emulators": {"auth": {"host": "127.0.0.1", "port": %1},
        "hub": {"host": "127.0.0.1", "port": %2}, "logging": {"host": "127.0.0.1", "port": %3},
        "ui": {"enabled": false}}})")
                     .arg(port_).arg(freeLoopbackPort()).arg(freeLoopbackPort()).toUtf8());
    config.close();

    auto process = std::make_unique<QProcess>();
    process->setWorkingDirectory(folder_->path());
    process->setProgram(launcher);
    process->setArguments({"emulators:start", "--only", "auth", "--project", kProjectId, "--config",
                           folder_->filePath("firebase.json")});
    auto environment = QProcessEnvironment::systemEnvironment();
    environment.insert("CI", "1");  // no prompts, no message of the day from the network
    environment.insert("HOME", folder_->path());
    environment.insert("TMPDIR", folder_->path());  // its locator file names only the project
    process->setProcessEnvironment(environment);
    process->setStandardOutputFile(folder_->filePath("emulator.log"));
    process->setStandardErrorFile(folder_->filePath("emulator.log"), QIODevice::Append);
    // Node starts it in a few seconds on an idle machine, much later on a busy one.
    reason_ = process_.start(std::move(process), port_, 180000, "the identity service's emulator",
                             folder_->filePath("emulator.log"));
    // Installed but not running is a broken set-up, not a missing part: the program fails with the
    // emulator's last words, its cases still skip with the reason.
    if (!reason_.isEmpty()) ADD_FAILURE() << reason_.toStdString() << "\n" << process_.lastWords().toStdString();
}

void AuthEmulator::TearDown() { process_.stop(); }

QString AuthEmulator::lastWordsForAFailure() {
    if (!folder_) return {};
    folder_->setAutoRemove(false);
    const QString log = folder_->filePath("emulator.log");
    return QString("the identity service's emulator %1; the end of its log (%2):\n%3")
        .arg(process_.alive() ? "still runs" : "is no longer running", log, tailOf(log));
}

QString AuthEmulator::identityBase() const {
    return QString("http://127.0.0.1:%1/identitytoolkit.googleapis.com").arg(port_);
}

QString AuthEmulator::tokenBase() const { return QString("http://127.0.0.1:%1/securetoken.googleapis.com").arg(port_); }

}  // namespace palvo::test
