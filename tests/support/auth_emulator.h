#pragma once

// The identity service's emulator (npm firebase-tools, installed by `scripts/setup --cloud` into
// .tools/) for one test program: started on 127.0.0.1 before the first test and stopped by its process
// id after the last. Where it is not installed, unavailableReason() says so and the tests skip.

#include <QProcess>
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

    bool running() const { return pid_ > 0; }
    QString unavailableReason() const { return reason_; }
    // The identity service's and the token service's addresses, as the deployment settings give them.
    QString identityBase() const;
    QString tokenBase() const;

private:
    std::unique_ptr<QProcess> process_;
    std::unique_ptr<QTemporaryDir> folder_;
    qint64 pid_ = 0;
    quint16 port_ = 0;
    QString reason_;
};

// The emulator's launcher in the source tree, or empty when it is not installed.
QString firebaseLauncher();
// A port nobody listens on now.
quint16 freePort();
// The HTTP status of a GET on 127.0.0.1, 0 when unanswered within the time.
int httpGetStatus(quint16 port, const QByteArray& path, int timeoutMs);

}  // namespace palvo::test
