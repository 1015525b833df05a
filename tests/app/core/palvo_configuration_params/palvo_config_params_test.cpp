#include <gtest/gtest.h>

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include "app/core/palvo_configuration_params/palvo_config_params.h"
#include "tests/support/test_support.h"

namespace {

// The build scrambles the settings' parameters into the library and writes them plainly into
// data/deployment.json; a set built from the library gives back exactly those.
TEST(PalvoConfigParams, ProductionGivesTheDeploymentsValuesInFieldOrder) {
    QFile file(palvo::test::buildDir() + "/data/deployment.json");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const auto plain = QJsonDocument::fromJson(file.readAll()).object().value("parameters").toObject();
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

}  // namespace
