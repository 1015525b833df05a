/*
 * Drives the emulator as a child process for the life of the test program. SetUp picks a port and
 * starts it, or leaves in reason_ why it could not; the tests then freeze, thaw, restart or wipe
 * it, and TearDown stops it. start() serves both the first start and each restart, always on
 * port_, so clients find the server again at the same address.
 */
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

QString FirestoreEmulator::start(const QString& importFrom) {
    auto process = std::make_unique<QProcess>();
    process->setProgram(launcher());
    QStringList arguments{"start", "--host=127.0.0.1", QString("--port=%1").arg(port_)};
    if (!importFrom.isEmpty()) arguments << "--import-data=" + importFrom;
    process->setArguments(arguments);
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    // Java starts it in seconds on an idle machine, much later on a busy one.
    return process_.start(std::move(process), port_, 180000, "the database emulator");
}

void FirestoreEmulator::freeze() { process_.signal(SIGSTOP); }

void FirestoreEmulator::thaw() { process_.signal(SIGCONT); }

// Returns an empty string on success. If saving fails it returns before the kill, so the old
// server keeps running.
QString FirestoreEmulator::restart(std::chrono::milliseconds down, const QString& keep) {
    QString importFrom;
    if (!keep.isEmpty()) {
        // Held in a member because the new server reads the export from this directory as it
        // starts; a later save replaces it, which deletes the old one.
        saved_ = std::make_unique<QTemporaryDir>();
        const QString body = QString(R"json({"database": "projects/%1/databases/(default)", "export_directory": "%2", "export_name": "documents"})json")
                                 .arg(keep, saved_->path());
        const int status = loopbackHttpStatus(port_, "POST", QString("/emulator/v1/projects/%1:export").arg(keep).toUtf8(), 60000,
                                              body.toUtf8());
        if (status != 200) return QString("the database emulator did not save its documents (HTTP %1)").arg(status);
        importFrom = saved_->filePath("documents/documents.overall_export_metadata");
    }
    // SIGKILL comes before stop() so that the server gets no chance to shut down in order.
    process_.signal(SIGKILL);
    process_.stop();
    std::this_thread::sleep_for(down);
    reason_ = start(importFrom);
    return reason_;
}

void FirestoreEmulator::TearDown() {
    // A process stopped by SIGSTOP does not act on a termination request until it is continued, so
    // one that a test left frozen is woken before stop().
    thaw();
    process_.stop();
}

QString FirestoreEmulator::host() const { return QString("127.0.0.1:%1").arg(port_); }

// Process id and counter together: process 4242 hands out test-4242-1, then test-4242-2.
QString FirestoreEmulator::freshProject() { return QString("test-%1-%2").arg(QCoreApplication::applicationPid()).arg(++projects_); }

void FirestoreEmulator::wipe(const QString& projectId) {
    loopbackHttpStatus(port_, "DELETE", QString("/emulator/v1/projects/%1/databases/(default)/documents").arg(projectId).toUtf8(), 5000);
}

}  // namespace palvo::test
