/*
 * Starts whole local deployments in temporary folders and checks them from outside, over a
 * blocking socket and through the files they leave on disk. Settings come from the deployment.json
 * in the build folder or from a copy of it. blockingRequest carries the HTTP tests, modeOf the
 * permission tests, and two tests look at the size of SQLite's write-ahead log. Where the end of a
 * deployment matters, it lives in an inner block so that the checks run after its destructor.
 */
#include "services/local/local_deployment.h"

#include "platform/firestore/sqlite/sqlite_backend.h"

#include "services/local/service_config.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QUrl>
#include <sys/stat.h>

using namespace palvo;
using namespace palvo::services;

namespace {

// The mask leaves the nine permission bits and drops the file type. A failed stat gives 0, which
// equals neither 0600 nor 0700, so a missing path fails the checks.
unsigned modeOf(const QString& path) {
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? unsigned(info.st_mode & 0777) : 0u;
}

DeploymentSettings builtSettings() { return DeploymentSettings::load(test::buildDir() + "/data/deployment.json"); }

// One request with this thread blocked the whole time: no event of this thread is processed.
QByteArray blockingRequest(const QString& baseUrl, const QByteArray& request) {
    // The waitFor calls drive the socket themselves, so no event loop is needed; a server living
    // on this thread would get no turn to answer.
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, quint16(QUrl(baseUrl).port()));
    // Without a connection the answer is empty, and the callers' startsWith checks then fail.
    if (!socket.waitForConnected(test::kStuckAfterMs)) return {};
    socket.write(request);
    socket.waitForBytesWritten(test::kStuckAfterMs);
    // The answer ends with the connection (Connection: close); a password check on a loaded machine
    // may take seconds before its first byte.
    QByteArray answer;
    while (socket.waitForReadyRead(test::kStuckAfterMs)) answer += socket.readAll();
    return answer;
}

TEST(LocalDeployment, AnswersWhileTheStartingThreadIsBlocked) {
    QTemporaryDir dir;
    LocalDeployment deployment(builtSettings(), dir.path());
    const QByteArray answer =
        blockingRequest(deployment.baseUrl(), "GET /nowhere HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
    EXPECT_TRUE(answer.startsWith("HTTP/1.1 404 ")) << answer.constData();
}

TEST(LocalDeployment, SignInWorksThroughTheServicesThread) {
    QTemporaryDir dir;
    const DeploymentSettings settings = builtSettings();
    LocalDeployment deployment(settings, dir.path());
    deployment.store().putAccount("uid-1", "admin@gym.test", "correct horse");
    // Read from the same settings as the deployment, so the bearer fits and the status turns on
    // the password alone.
    const QByteArray token = ServiceConfig::fromSettings(settings).cloudFunctionsToken.toUtf8();
    for (const auto& [password, status] : {std::pair{"correct horse", "200"}, std::pair{"wrong", "400"}}) {
        // Joined without escaping, which holds as long as the passwords contain no quote or
        // backslash.
        const QByteArray body = QByteArray(R"({"email":"admin@gym.test","password":")") + password + "\"}";
        const QByteArray answer = blockingRequest(
            deployment.baseUrl(),
            "POST /authentication/v1/palvo/authenticate-user HTTP/1.1\r\nHost: x\r\nConnection: close\r\n"
            "Authorization: Bearer " + token + "\r\nContent-Type: application/json\r\nContent-Length: " +
                QByteArray::number(body.size()) + "\r\n\r\n" + body);
        EXPECT_TRUE(answer.startsWith(QByteArray("HTTP/1.1 ") + status)) << answer.constData();
    }
}

TEST(LocalDeployment, SeedingLeavesNoWriteAheadLogForTheNextStartToRead) {
    QTemporaryDir dir;
    LocalDeployment deployment(builtSettings(), dir.path());
    ASSERT_TRUE(deployment.seedDemoIfEmpty());
    const QFileInfo log(QDir(dir.path()).filePath("firestore.sqlite-wal"));
    // A removed log and one cut to zero bytes will both do; either leaves the next start nothing
    // to replay.
    EXPECT_TRUE(!log.exists() || log.size() == 0) << log.size();
    // 1 << 20 is 1,048,576 bytes: the demo data must already be in the main file.
    EXPECT_GT(QFileInfo(QDir(dir.path()).filePath("firestore.sqlite")).size(), 1 << 20);
    EXPECT_FALSE(deployment.seedDemoIfEmpty());
}

TEST(LocalDeployment, FoldsTheSessionsLogBackWhenItEndsThoughTheStoreIsStillHeld) {
    QTemporaryDir dir;
    const QFileInfo log(QDir(dir.path()).filePath("firestore.sqlite-wal"));
    std::shared_ptr<Backend> held;
    {
        LocalDeployment deployment(builtSettings(), dir.path());
        // This reference outlives the deployment, so SQLite's own checkpoint at the last close
        // cannot do the work; the deployment's end has to.
        held = deployment.documents();
        held->commit({Write{Write::Kind::Set, "gyms/g1", WriteData{{"name", QString(5000, 'x')}}}});
        // Shows that there is something to fold back. A new QFileInfo is made for each look
        // because one object caches the size it read.
        ASSERT_GT(QFileInfo(log.filePath()).size(), 0);
    }
    EXPECT_EQ(QFileInfo(log.filePath()).size(), 0);
    EXPECT_TRUE(held->getDocument("gyms/g1").has_value());
}

TEST(LocalDeployment, NarrowsAnOpenDataFolderAndItsFiles) {
    QTemporaryDir root;
    const QString data = QDir(root.path()).filePath("data");
    ASSERT_TRUE(QDir().mkpath(data));
    ASSERT_EQ(::chmod(QFile::encodeName(data).constData(), 0755), 0);
    { LocalDeployment first(builtSettings(), data); }
    QFile loose(QDir(data).filePath("firestore.sqlite"));
    // Gives 0604. The folder is opened again below as well, since the first start may have
    // narrowed both.
    ASSERT_TRUE(loose.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther));
    ASSERT_EQ(::chmod(QFile::encodeName(data).constData(), 0755), 0);

    LocalDeployment again(builtSettings(), data);
    EXPECT_EQ(modeOf(data), 0700u);
    for (const QString& name : QDir(data).entryList(QDir::Files)) EXPECT_EQ(modeOf(QDir(data).filePath(name)), 0600u) << name.toStdString();
}

TEST(LocalDeployment, TheServicesSecretsAreTheOwnersAlone) {
    const QString built = test::buildDir() + "/data/" + DeploymentSettings::kSecretsFileName;
    EXPECT_EQ(modeOf(built), 0600u) << "as the build writes it";

    // A copy that others may read is narrowed when the deployment starts on it.
    QTemporaryDir root;
    const QString settingsPath = QDir(root.path()).filePath("deployment.json");
    const QString secretsPath = QDir(root.path()).filePath(DeploymentSettings::kSecretsFileName);
    ASSERT_TRUE(QFile::copy(test::buildDir() + "/data/deployment.json", settingsPath));
    ASSERT_TRUE(QFile::copy(built, secretsPath));
    ASSERT_EQ(::chmod(QFile::encodeName(secretsPath).constData(), 0644), 0);
    const DeploymentSettings settings = DeploymentSettings::load(settingsPath);
    // The secrets are looked for beside the settings file, so it is the copy that gets narrowed.
    EXPECT_EQ(settings.secretsPath(), secretsPath);
    LocalDeployment deployment(settings, QDir(root.path()).filePath("data"));
    EXPECT_EQ(modeOf(secretsPath), 0600u);
}

TEST(LocalDeployment, RefusesToStartWithoutTheServicesSecrets) {
    QTemporaryDir root;
    const QString settingsPath = QDir(root.path()).filePath("deployment.json");
    ASSERT_TRUE(QFile::copy(test::buildDir() + "/data/deployment.json", settingsPath));
    try {
        // Only the settings were copied. Loading and starting share the try block, so either may
        // throw the SettingsError.
        LocalDeployment deployment(DeploymentSettings::load(settingsPath), QDir(root.path()).filePath("data"));
        FAIL() << "started with no bearer token to check";
    } catch (const SettingsError& error) {
        EXPECT_NE(std::string(error.what()).find("service_secrets.json"), std::string::npos) << error.what();
    }
}

}  // namespace
