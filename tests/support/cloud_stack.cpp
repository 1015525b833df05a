/*
 * Runs the stack script as a child process and steers it through signals and the lines it prints.
 * SetUp reads the settings line and then the database line, and fills the fields that the tests
 * ask for. Every wait goes through one line reader, which consumes the output in order and keeps a
 * copy for failure texts. The outage calls signal the script and then wait for its confirming
 * line, so they need a stack that came up and has not been torn down.
 */
#include "tests/support/cloud_stack.h"

#include "tests/support/node_client.h"
#include "tests/support/test_support.h"

#include <QDeadlineTimer>
#include <QDir>
#include <csignal>
#include <stdexcept>

namespace palvo::test {

namespace {

// Why the stack stopped, in one line: its first line of its own ("stack: ...") and the list under it.
QString stackSummary(const QString& output) {
    // "stack: cannot start; missing:" followed by "- a" and "- b" becomes "cannot start; missing:
    // a; b". The first line after it that is no item ends the list.
    QString first;
    QStringList items;
    for (const QString& line : output.split('\n')) {
        if (first.isEmpty()) {
            if (line.startsWith("stack: ")) first = line.mid(7);
        } else if (line.startsWith("- ")) {
            items << line.mid(2);
        } else {
            break;
        }
    }
    return items.isEmpty() ? first : first + " " + items.join("; ");
}

}  // namespace

void CloudStack::SetUp() {
    const QString script = QDir(sourceDir()).filePath("scripts/stack");
    process_ = std::make_unique<QProcess>();
    process_->setProcessChannelMode(QProcess::MergedChannels);
    // A process group of its own lets TearDown kill the script together with the children still in
    // that group.
    process_->setChildProcessModifier([] { setpgid(0, 0); });
    process_->start("bash", {script, "--built", buildDir()});
    try {
        // Settings must be asked for before the database: lines passed over in a search are not
        // searched again.
        settings_ = lineStartingWith("stack: settings ", 300000);
        // "stack: database 127.0.0.1:PORT project ID"
        const QStringList database = lineStartingWith("stack: database ", 1000).split(' ');
        databaseHost_ = database.value(0);
        projectId_ = database.value(2);
    } catch (const std::exception& error) {
        const QString words = QString::fromStdString(error.what());
        const QString summary = stackSummary(output_);
        reason_ = "the cloud stack did not start: " + (summary.isEmpty() ? words.section('\n', 0, 0) : summary);
        // A part not installed skips the cases; installed parts that do not come up are a broken set-up,
        // and the program fails with the stack's whole output.
        if (!summary.startsWith("cannot start; missing:")) ADD_FAILURE() << words.toStdString();
        TearDown();
        return;
    }
    // Here the stack stays up although the cases have a reason to skip; TearDown still ends it.
    if (const QString node = NodeClient(databaseHost_, projectId_).unavailableReason(); !node.isEmpty()) reason_ = node;
}

void CloudStack::TearDown() {
    // Null after a failed SetUp, which has already torn the stack down.
    if (!process_) return;
    if (process_->state() != QProcess::NotRunning) {
        ::kill(pid_t(process_->processId()), SIGTERM);
        // SIGTERM goes to the script alone, which has 30 seconds to end; after that the negative
        // id kills the whole group.
        if (!process_->waitForFinished(30000)) ::kill(-pid_t(process_->processId()), SIGKILL);
    }
    process_.reset();
}

QString CloudStack::lineStartingWith(const QString& prefix, int timeoutMs) {
    QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        while (process_->canReadLine()) {
            const QString line = QString::fromUtf8(process_->readLine()).trimmed();
            output_ += line + "\n";
            if (line.startsWith(prefix)) return line.mid(prefix.size());
        }
        if (process_->state() == QProcess::NotRunning && !process_->bytesAvailable())
            throw std::runtime_error("the cloud stack ended:\n" + (output_ + process_->readAll()).toStdString());
        if (deadline.hasExpired())
            throw std::runtime_error("the cloud stack did not print \"" + prefix.toStdString() + "\" in time:\n" +
                                     output_.toStdString());
        // Short waits, so that the process's end and the deadline are looked at again about every
        // 200 ms.
        process_->waitForReadyRead(200);
    }
}

void CloudStack::stopDatabase() {
    ::kill(pid_t(process_->processId()), SIGUSR1);
    lineStartingWith("stack: database stopped", 60000);
}

void CloudStack::startDatabase() {
    ::kill(pid_t(process_->processId()), SIGUSR2);
    lineStartingWith("stack: database started", 180000);
}

}  // namespace palvo::test
