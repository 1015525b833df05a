#pragma once

// The identity service's emulator (npm firebase-tools, installed by `scripts/setup --cloud` into
// .tools/) for one test program: started on 127.0.0.1 before the first test and stopped by its process
// id after the last. Where it is not installed, unavailableReason() says so and the tests skip; where it
// is installed but does not come up, the program fails as well.

#include "tests/support/emulator_process.h"

#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

namespace palvo::test {

class AuthEmulator : public ::testing::Environment {
public:
    static constexpr const char* kProjectId = "demo-palvo";
    static AuthEmulator* instance();

    AuthEmulator();
    void SetUp() override;
    void TearDown() override;

    bool running() const { return process_.running(); }
    QString unavailableReason() const { return reason_; }
    // For a failed case: whether the emulator still runs, and the last lines it printed; its log is
    // then kept after the program ends, and the text says where.
    QString lastWordsForAFailure();
    // The identity service's and the token service's addresses, as the deployment settings give them.
    QString identityBase() const;
    QString tokenBase() const;

private:
    EmulatorProcess process_;
    std::unique_ptr<QTemporaryDir> folder_;
    quint16 port_ = 0;
    QString reason_;
};

// The emulator's launcher in the source tree, or empty when it is not installed.
QString firebaseLauncher();

}  // namespace palvo::test
