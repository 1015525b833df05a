/*
 * Builds the services' configuration from the deployment settings. Secrets are copied by parameter
 * name, the two service paths are cut out of endpoint values, and the remote configuration is the
 * settings' own object or a built-in one. The last step refuses empty secrets, so a caller gets
 * either a complete set of them or an exception.
 */
#include "services/local/service_config.h"

#include "platform/value/json_codec.h"

#include <QJsonDocument>
#include <QUrl>

namespace palvo::services {

namespace {

// The path part of an endpoint ("${LOCAL}/path" or a whole address); the default when it has none.
QString localPath(const DeploymentSettings& settings, const QString& name, const QString& fallback) {
    // A missing entry reads as an empty string and ends in the fallback. "${LOCAL}/pay" gives
    // "/pay", and "${LOCAL}" alone gives "/", not the fallback.
    QString value = settings.json().value("endpoints").toObject().value(name).toString();
    if (value.startsWith("${LOCAL}")) {
        value.remove(0, int(qstrlen("${LOCAL}")));
        return value.isEmpty() ? QStringLiteral("/") : value;
    }
    const QString path = QUrl(value).path();
    return path.isEmpty() ? fallback : path;
}

}  // namespace

ValueMap defaultConfigFile() {
    return ValueMap{
        {"isCriticalUpgrade", false},    {"isAppInMaintenance", false}, {"targetedVersion", PALVO_VERSION},
        {"downloadUpdateUrl", ""},       {"isWindowsTargeted", false},  {"isMacOSTargeted", false},
    };
}

ServiceConfig ServiceConfig::fromSettings(const DeploymentSettings& settings) {
    ServiceConfig config;
    config.cloudFunctionsToken = settings.parameter("cloudFunctionsToken");
    config.privateToken = settings.parameter("privateToken");
    config.apiKey = settings.parameter("apiKey");
    config.projectId = settings.parameter("projectId");
    config.storageBucket = settings.parameter("storageBucket");
    config.getMembersToken = settings.parameter("getMembersToken");
    config.updatePaymentToken = settings.parameter("updatePaymentToken");
    config.configProjectId = settings.json().value("endpoints").toObject().value("configProjectId").toString();
    config.membersListPath = localPath(settings, "membersList", config.membersListPath);
    config.paymentUpdatePath = localPath(settings, "paymentUpdate", config.paymentUpdatePath);
    config.identityEmulator = !settings.isLocal();

    const QJsonValue configFile = settings.json().value("configFile");
    // The settings' object replaces the default whole; keys it leaves out are not filled in. A
    // value that is not an object counts as absent.
    config.configFile = configFile.isObject()
                            ? fromJson(QJsonDocument(configFile.toObject()).toJson(QJsonDocument::Compact)).toMap()
                            : defaultConfigFile();

    // The first empty value in this order is the one reported. projectId and configProjectId are
    // not on the list, so they may be empty in the result.
    for (const auto& [name, value] :
         {std::pair{"cloudFunctionsToken", config.cloudFunctionsToken}, {"privateToken", config.privateToken},
          {"apiKey", config.apiKey}, {"storageBucket", config.storageBucket},
          {"getMembersToken", config.getMembersToken}, {"updatePaymentToken", config.updatePaymentToken}}) {
        if (value.isEmpty())
            throw SettingsError(std::string("the services' secrets lack the parameter ") + name + " (looked in " +
                                (settings.secretsPath().isEmpty() ? std::string("no file")
                                                                  : settings.secretsPath().toStdString()) +
                                "; configure the build again so that the parameters are generated)");
    }
    return config;
}

}  // namespace palvo::services
