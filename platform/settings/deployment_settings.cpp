/*
 * Loads the deployment's JSON and an optional secrets file into one object, which the host
 * installs as the process-wide settings. The getters look values up in the JSON at each call; a
 * missing section, a missing name or a value that is not a string gives an empty string, not an
 * error.
 */
#include "platform/settings/deployment_settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QStandardPaths>

namespace palvo {

namespace {
// Built on first use, so instance() works before setInstance() and then shows empty settings.
DeploymentSettings& current() {
    static DeploymentSettings settings;
    return settings;
}
}  // namespace

namespace {
QJsonObject readObject(const QString& path, const char* what) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw SettingsError(std::string("cannot read the ") + what + " " + path.toStdString() + ": " +
                            file.errorString().toStdString());
    QJsonParseError error;
    const auto doc = QJsonDocument::fromJson(file.readAll(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        throw SettingsError(std::string("the ") + what + " " + path.toStdString() + " are not a JSON object: " +
                            error.errorString().toStdString());
    return doc.object();
}
}  // namespace

DeploymentSettings DeploymentSettings::load(const QString& path) {
    DeploymentSettings settings = fromJson(readObject(path, "deployment settings"));
    // The secrets sit in the settings file's own folder: x/deployment.json leads to
    // x/service_secrets.json. The path is kept even when no file is there.
    settings.secretsPath_ = QFileInfo(path).dir().filePath(kSecretsFileName);
    // Absence is accepted and leaves parameter() empty for every name; a file that exists but
    // cannot be read or parsed throws.
    if (QFileInfo::exists(settings.secretsPath_))
        settings.secrets_ = readObject(settings.secretsPath_, "services' secrets");
    return settings;
}

QString DeploymentSettings::defaultPath() {
    const QString fromEnv = qEnvironmentVariable("PALVO_DEPLOYMENT");
    if (!fromEnv.isEmpty()) return fromEnv;
    return QDir(QCoreApplication::applicationDirPath()).filePath("data/deployment.json");
}

DeploymentSettings DeploymentSettings::fromJson(QJsonObject json) {
    DeploymentSettings settings;
    settings.json_ = std::move(json);
    return settings;
}

const DeploymentSettings& DeploymentSettings::instance() { return current(); }

// Assigns into the same object, so references from instance() stay valid and show the new values.
// They are const, so the local base URL has to be set before the settings are passed in.
void DeploymentSettings::setInstance(DeploymentSettings settings) { current() = std::move(settings); }

bool DeploymentSettings::isLocal() const { return json_.value("deployment").toString() == "local"; }

QString DeploymentSettings::endpoint(const QString& name) const {
    QString value = json_.value("endpoints").toObject().value(name).toString();
    value.replace("${LOCAL}", localBaseUrl_);
    return value;
}

QString DeploymentSettings::webPage(const QString& name) const {
    // Web pages are an object nested inside "endpoints", and "${LOCAL}" is not replaced in them.
    return json_.value("endpoints").toObject().value("webPages").toObject().value(name).toString();
}

QString DeploymentSettings::parameter(const QString& name) const {
    return secrets_.value(name).toString();
}

QString DeploymentSettings::demo(const QString& name) const {
    return json_.value("demo").toObject().value(name).toString();
}

QString dataDirectory() {
    const QString fromEnv = qEnvironmentVariable("PALVO_DATA_DIR");
    if (!fromEnv.isEmpty()) return fromEnv;
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)).filePath("palvo");
}

}  // namespace palvo
