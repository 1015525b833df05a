#pragma once

// The cloud deployment of `scripts/stack` (the database's and the identity service's emulators and the
// services on the cloud back end, seeded with the demo gym) for one test program, run with the
// programs of this build: started before the first test, stopped by its process id after the last.
// Where an emulator or the Node client is not installed, unavailableReason() says so and the tests skip;
// where they are installed but the stack does not come up, the program fails as well.

#include <QProcess>
#include <QString>
#include <gtest/gtest.h>

#include <memory>

namespace palvo::test {

class CloudStack : public ::testing::Environment {
public:
    void SetUp() override;
    void TearDown() override;

    QString unavailableReason() const { return reason_; }
    // The console's settings file (PALVO_DEPLOYMENT) for this stack.
    QString settingsFile() const { return settings_; }
    QString databaseHost() const { return databaseHost_; }  // "127.0.0.1:PORT"
    QString projectId() const { return projectId_; }

    // Takes the database away, its documents kept, and brings it back on the same address: an outage.
    void stopDatabase();
    void startDatabase();

private:
    // The first line of the stack's output starting with `prefix`, without it; throws after `timeoutMs`.
    QString lineStartingWith(const QString& prefix, int timeoutMs);

    std::unique_ptr<QProcess> process_;
    QString reason_, settings_, databaseHost_, projectId_, output_;
};

}  // namespace palvo::test
