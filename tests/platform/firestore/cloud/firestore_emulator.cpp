#include "tests/platform/firestore/cloud/firestore_emulator.h"

#include <thread>

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <csignal>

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
    port_ = freeLoopbackPort();
    reason_ = start();
}

QString FirestoreEmulator::start() {
    auto process = std::make_unique<QProcess>();
    process->setProgram(launcher());
    process->setArguments({"start", "--host=127.0.0.1", QString("--port=%1").arg(port_)});
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    // Java starts it in seconds on an idle machine, much later on a busy one.
    return process_.start(std::move(process), port_, 180000, "the database emulator");
}

void FirestoreEmulator::freeze() { process_.signal(SIGSTOP); }

void FirestoreEmulator::thaw() { process_.signal(SIGCONT); }

QString FirestoreEmulator::restart(std::chrono::milliseconds down) {
    process_.signal(SIGKILL);
    process_.stop();
    std::this_thread::sleep_for(down);
    reason_ = start();
    return reason_;
}

void FirestoreEmulator::TearDown() {
    thaw();
    process_.stop();
}

QString FirestoreEmulator::host() const { return QString("127.0.0.1:%1").arg(port_); }

QString FirestoreEmulator::freshProject() { return QString("test-%1-%2").arg(QCoreApplication::applicationPid()).arg(++projects_); }

void FirestoreEmulator::wipe(const QString& projectId) {
    loopbackHttpStatus(port_, "DELETE", QString("/emulator/v1/projects/%1/databases/(default)/documents").arg(projectId).toUtf8(), 5000);
}

}  // namespace palvo::test
