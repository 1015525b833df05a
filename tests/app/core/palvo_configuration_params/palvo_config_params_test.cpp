#include <gtest/gtest.h>

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include "app/core/palvo_configuration_params/palvo_config_params.h"
#include "tests/support/test_support.h"

namespace {

QByteArray builtFile(const char* name) {
    QFile file(palvo::test::buildDir() + "/data/" + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The build scrambles the drawn parameters into the library and gives them plainly only to the local
// services' secrets file; a set built from the library gives back exactly those.
TEST(PalvoConfigParams, ProductionGivesTheDeploymentsValuesInFieldOrder) {
    const auto plain = QJsonDocument::fromJson(builtFile("service_secrets.json")).object();
    ASSERT_EQ(plain.size(), 11);

    const auto params = PalvoConfigParams::production();
    const std::pair<const char*, QString> fields[] = {
        {"updatePaymentToken", params.updatePaymentToken}, {"getMembersToken", params.getMembersToken},
        {"apiKey", params.apiKey},                         {"authDomain", params.authDomain},
        {"projectId", params.projectId},                   {"storageBucket", params.storageBucket},
        {"messagingSenderId", params.messagingSenderId},   {"appId", params.appId},
        {"measurementId", params.measurementId},           {"privateToken", params.privateToken},
        {"cloudFunctionsToken", params.cloudFunctionsToken},
    };
    for (const auto& [name, value] : fields) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(value == plain.value(name).toString()) << "differs from the deployment's value";
    }
}

// The settings that travel beside the library hold addresses only: no parameter, under any key.
TEST(PalvoConfigParams, TheBuiltSettingsHoldNoParameter) {
    const QByteArray settings = builtFile("deployment.json");
    ASSERT_FALSE(settings.isEmpty());
    EXPECT_FALSE(QJsonDocument::fromJson(settings).object().contains("parameters"));
    const auto plain = QJsonDocument::fromJson(builtFile("service_secrets.json")).object();
    for (const char* secret : {"updatePaymentToken", "getMembersToken", "apiKey", "privateToken", "cloudFunctionsToken"}) {
        const QByteArray value = plain.value(secret).toString().toUtf8();
        ASSERT_GE(value.size(), 20) << secret;
        EXPECT_FALSE(settings.contains(value)) << secret << " is in data/deployment.json";
    }
}

}  // namespace
