/*
 * Checks how deployment settings load: the path comes from the environment, the deployment and its
 * endpoints from that JSON file, and parameters only from a secrets file in the same directory.
 * Each test writes its files into its own temporary directory. Since load reads the files at every
 * call, the second test changes them between loads.
 */
#include "platform/settings/deployment_settings.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace palvo;

namespace {

// A failed ASSERT leaves only this helper, not the calling test. The text is flushed when the
// QFile is destroyed on return.
void write(const QString& path, const QByteArray& text) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
}

// Which deployment runs is read from the file PALVO_DEPLOYMENT names, each time a program starts.
TEST(DeploymentSettings, TheFileNamedAtRunTimeChoosesTheDeployment) {
    QTemporaryDir dir;
    const QString cloud = dir.filePath("cloud.json");
    write(cloud, R"({"deployment": "cloud", "endpoints": {"database": "127.0.0.1:8080", "identity": "http://127.0.0.1:9099/x"}})");
    qputenv("PALVO_DEPLOYMENT", cloud.toUtf8());
    const DeploymentSettings settings = DeploymentSettings::load(DeploymentSettings::defaultPath());
    // Unset at once so that the variable does not leak into later tests.
    qunsetenv("PALVO_DEPLOYMENT");

    EXPECT_FALSE(settings.isLocal());
    EXPECT_EQ(settings.endpoint("database"), "127.0.0.1:8080");
    EXPECT_EQ(settings.endpoint("identity"), "http://127.0.0.1:9099/x");
    EXPECT_EQ(settings.parameter("apiKey"), "") << "no secrets file beside it";
}

TEST(DeploymentSettings, ReadsTheSecretsOnlyFromTheFileBesideTheSettings) {
    QTemporaryDir dir;
    const QString path = dir.filePath("deployment.json");
    write(path, R"({"deployment": "local", "parameters": {"apiKey": "in the settings"}, "endpoints": {}})");
    EXPECT_EQ(DeploymentSettings::load(path).parameter("apiKey"), "") << "the settings are no place for secrets";

    write(dir.filePath(DeploymentSettings::kSecretsFileName), R"({"apiKey": "k-1"})");
    const DeploymentSettings settings = DeploymentSettings::load(path);
    EXPECT_EQ(settings.parameter("apiKey"), "k-1");
    EXPECT_EQ(settings.secretsPath(), dir.filePath(DeploymentSettings::kSecretsFileName));

    // Valid JSON, but an array where an object is needed. A missing secrets file gives empty
    // parameters, while an unusable one is an error.
    write(dir.filePath(DeploymentSettings::kSecretsFileName), "[1]");
    EXPECT_THROW(DeploymentSettings::load(path), SettingsError);
}

}  // namespace
