// The authentication client against the identity service's official emulator, signing in with the
// custom tokens that the stand-in services of a cloud deployment mint for it.
#include "platform/auth/auth.h"
#include "platform/clock/clock.h"
#include "services/local/id_token.h"
#include "tests/services/services_fixture.h"
#include "tests/support/auth_emulator.h"

#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace palvo;
using namespace palvo::test;

namespace {

// One emulator for the program, started before the first test.
const auto* const environment = ::testing::AddGlobalTestEnvironment(new AuthEmulator);

class AuthEmulatorTest : public ::testing::Test {
protected:
    void SetUp() override {
        emulator = AuthEmulator::instance();
        if (!emulator->running()) GTEST_SKIP() << emulator->unavailableReason().toStdString();
    }
    void TearDown() override {
        clock::reset();
        // What the emulator said goes with the failure: a refused connection may be its own doing.
        if (HasFailure()) ADD_FAILURE() << emulator->lastWordsForAFailure().toStdString();
    }

    AuthSettings settings() const { return AuthSettings{emulator->identityBase(), emulator->tokenBase(), "any-key"}; }

    AuthEmulator* emulator = nullptr;
};

TEST_F(AuthEmulatorTest, SignsInWithTheServicesCustomTokenRenewsAndSignsOut) {
    // The services' token exchange, as the console calls it, on a cloud deployment's stand-ins.
    services::ServiceConfig config = testServiceConfig();
    config.identityEmulator = true;
    ServicesFixture services(config);
    services.store->putAccount("admin-uid-7", "admin@gym.test", "correct horse");
    const QString refresh = services.store->issueToken(services::TokenKind::Refresh, "admin-uid-7");
    const HttpResult exchanged = services.post("/authentication/v1/palvo/get-access-token",
                                               R"({"refreshToken": ")" + refresh.toUtf8() + R"("})",
                                               {{"Authorization", "Bearer cf-token"}});
    ASSERT_EQ(exchanged.status, 200) << exchanged.body.constData();
    const Value* customTokenValue = exchanged.map().find("customToken");
    ASSERT_TRUE(customTokenValue && customTokenValue->isString()) << exchanged.body.constData();
    const QString customToken = customTokenValue->toString();
    ASSERT_TRUE(customToken.endsWith('.')) << "unsigned, as the emulator takes them";

    clock::setFixed(QDateTime::currentDateTime());
    Auth auth(settings());
    std::vector<std::optional<AuthUser>> events;
    Subscription subscription = auth.idTokenChanges([&](const auto& user) { events.push_back(user); });

    const AuthUser user = await(auth.signInWithCustomToken(customToken));
    EXPECT_EQ(user.uid, "admin-uid-7");
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[1], user);
    const QString first = await(auth.idToken());
    const auto claims = services::readEmulatorIdToken(first, AuthEmulator::kProjectId, QDateTime::currentSecsSinceEpoch());
    ASSERT_TRUE(claims.has_value()) << "the services take the emulator's ID tokens for file look-ups";
    EXPECT_EQ(claims->uid, "admin-uid-7");

    // The emulator's tokens live an hour; the client renews five minutes before the end.
    clock::advance(56 * 60 * 1000);
    ASSERT_TRUE(waitUntil([&] { return events.size() >= 3; })) << "no renewal reached the stream";
    EXPECT_EQ(events[2], user);
    EXPECT_EQ(auth.currentUser(), user);

    // A service that refused the token asks for a fresh one at once.
    EXPECT_FALSE(await(auth.idToken(true)).isEmpty());
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[3], user);

    await(auth.signOut());
    ASSERT_EQ(events.size(), 5u);
    EXPECT_FALSE(events[4].has_value());
}

TEST_F(AuthEmulatorTest, RefusesATokenThatIsNoCustomToken) {
    Auth auth(settings());
    try {
        await(auth.signInWithCustomToken("not-a-token"));
        FAIL() << "signed in with nonsense";
    } catch (const AuthException& error) {
        EXPECT_EQ(error.code(), "invalid-custom-token");
    }
    EXPECT_FALSE(auth.currentUser().has_value());
}

// A launcher that gives up at once (one too new for the installed runtime, say) ends the wait then,
// with its own words in the reason.
TEST(EmulatorProcessTest, ALauncherThatEndsAtOnceEndsTheWaitWithItsOwnWords) {
    QTemporaryDir folder;
    const QString log = folder.filePath("emulator.log");
    auto process = std::make_unique<QProcess>();
    process->setProgram("/bin/sh");
    process->setArguments({"-c", "echo 'this launcher is incompatible with the runtime' >&2; exit 3"});
    process->setStandardOutputFile(log);
    process->setStandardErrorFile(log, QIODevice::Append);
    EmulatorProcess emulator;
    const QString reason = emulator.start(std::move(process), freeLoopbackPort(), 30000, "the emulator", log);
    EXPECT_FALSE(emulator.running());
    EXPECT_TRUE(reason.startsWith("the emulator ended before it answered (exit code 3)")) << reason.toStdString();
    EXPECT_TRUE(reason.contains("incompatible with the runtime")) << reason.toStdString();
}

}  // namespace
