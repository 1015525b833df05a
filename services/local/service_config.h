#pragma once

#include "platform/settings/deployment_settings.h"
#include "platform/value/value.h"

#include <QString>

namespace palvo::services {

// What the local services need from the deployment settings: the secrets they check, the paths they
// serve and the remote configuration they hand out.
struct ServiceConfig {
    QString cloudFunctionsToken;
    QString privateToken;
    QString apiKey;
    QString projectId;
    QString storageBucket;
    QString getMembersToken;
    QString updatePaymentToken;
    QString configProjectId;
    QString membersListPath = "/members/v1/palvo/get-members";
    QString paymentUpdatePath = "/payments/v1/palvo/update-payment";
    ValueMap configFile;
    qint64 idTokenLifetime = 3600;      // seconds
    qint64 customTokenLifetime = 3600;  // seconds
    // A cloud deployment's stand-ins: the identity service is its emulator, so custom tokens and ID
    // tokens are the emulator's kind rather than the local identity service's.
    bool identityEmulator = false;

    // Throws SettingsError when a secret the services check is missing (for instance parameters that
    // were never generated), because an empty secret would let anyone in.
    static ServiceConfig fromSettings(const DeploymentSettings& settings);
};

// The remote configuration served when the settings name none: the running version, no update offered.
ValueMap defaultConfigFile();

}  // namespace palvo::services
