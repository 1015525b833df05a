#pragma once

// Google's database emulator for one test program: started once on 127.0.0.1 before the first test
// and stopped by its process id after the last. Each test takes a project of its own, so no test sees
// another's documents.

#include "tests/support/emulator_process.h"

#include <QString>
#include <QTemporaryDir>
#include <chrono>
#include <memory>
#include <gtest/gtest.h>


namespace palvo::test {

class FirestoreEmulator : public ::testing::Environment {
public:
    // The environment registered for this program (AddGlobalTestEnvironment), or nullptr.
    static FirestoreEmulator* instance();

    FirestoreEmulator();
    void SetUp() override;
    void TearDown() override;

    bool running() const { return process_.running(); }
    // Why the emulator is not running, for GTEST_SKIP.
    QString unavailableReason() const { return reason_; }
    QString host() const;       // "127.0.0.1:port"
    QString freshProject();     // an id no test has used
    // Deletes every document of the project.
    void wipe(const QString& projectId);
    // Faults of a database server: frozen (its connections stay open, nothing answers) and woken, or
    // killed and started again on its port, after `down` (its port refusing meanwhile), with nothing
    // stored, or with the documents of project `keep` as they were when it was killed (saved first, as
    // scripts/stack saves them).
    void freeze();
    void thaw();
    QString restart(std::chrono::milliseconds down = {}, const QString& keep = {});

private:
    QString start(const QString& importFrom = {});

    EmulatorProcess process_;
    quint16 port_ = 0;
    int projects_ = 0;
    QString reason_;
    std::unique_ptr<QTemporaryDir> saved_;
};

}  // namespace palvo::test
