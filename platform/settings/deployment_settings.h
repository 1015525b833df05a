#pragma once

#include <QJsonObject>
#include <QString>
#include <stdexcept>

namespace palvo {

class SettingsError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The deployment settings (deploy/<name>.json as built into data/deployment.json): which deployment
// runs, the addresses of the outside services and, for the local deployment, its demo values. They
// hold no secret: the services that stand in for the outside ones read the values they check from
// the secrets file beside the settings (service_secrets.json, the owner's alone), when there is one.
// The host loads them once; the app and the local services read them through instance().
class DeploymentSettings {
public:
    // Reads a settings file and the secrets file beside it, when present; throws SettingsError naming
    // the file when either is unreadable or not a JSON object.
    static DeploymentSettings load(const QString& path);
    static constexpr const char* kSecretsFileName = "service_secrets.json";
    // The file named by PALVO_DEPLOYMENT, else data/deployment.json beside the program.
    static QString defaultPath();
    static DeploymentSettings fromJson(QJsonObject json);

    // The process-wide settings; empty until the host sets them.
    static const DeploymentSettings& instance();
    static void setInstance(DeploymentSettings settings);

    bool isLocal() const;
    // An endpoint address with "${LOCAL}" replaced by the local services' base address.
    QString endpoint(const QString& name) const;
    QString webPage(const QString& name) const;
    // A plain configuration parameter from the secrets file; only the local services read these.
    QString parameter(const QString& name) const;
    // Where the secrets were looked for (empty for settings not read from a file).
    QString secretsPath() const { return secretsPath_; }
    QString demo(const QString& name) const;

    // The base address of the local services ("http://127.0.0.1:PORT"), set when they start.
    void setLocalBaseUrl(const QString& url) { localBaseUrl_ = url; }
    QString localBaseUrl() const { return localBaseUrl_; }

    const QJsonObject& json() const { return json_; }

private:
    QJsonObject json_;
    QJsonObject secrets_;
    QString secretsPath_;
    QString localBaseUrl_;
};

// The folder that holds the local deployment's data: PALVO_DATA_DIR, else the user's data folder.
QString dataDirectory();

}  // namespace palvo
