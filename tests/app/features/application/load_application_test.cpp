/*
 * Follows the start of the app from the stored refresh token to the route it settles on. loadApp
 * fetches the configuration and, when a token is stored, exchanges it for a renewed one and a
 * custom token, signs in with that and looks up the administrator. The tests disturb one of these
 * steps at a time, then compare the sign-in, the stored token and the route. With false as its
 * argument loadApp renews the state but opens no route, which the configuration tests use.
 */
#include "tests/app/features/application/sign_in_fixture.h"

#include "app/features/application/data/repository/load_application_repository_impl.h"
#include "app/features/application/presentation/controller/load_application_controller.h"
#include "platform/package_info/package_info.h"
#include "tests/support/unreachable_backend.h"

namespace palvo::test {
namespace {

const QString kConfigPath = "/api/v4/projects/4711/repository/files/desktop-app-config-prod.json/raw";

class LoadApplication : public SignInFixture {
protected:
    // The base class goes first, because it provides the datasource that freshController passes
    // on.
    void SetUp() override {
        SignInFixture::SetUp();
        freshController();
    }
    // A fresh controller with a fresh state.
    void freshController() {
        // The registry owns the controller; the member is only a pointer to it. It has to be
        // renewed through this method whenever the controller is removed from the registry.
        controller = &controllers().put<LoadApplicationController>(std::make_unique<LoadApplicationController>(
            std::make_shared<LoadApplicationState>(), std::make_shared<LoadApplicationRepositoryImpl>(loadDatasource)));
    }
    // The configuration is served from "/cfg" with the given body.
    void serveConfig(const QByteArray& body) {
        // The route is added on the first call only, while configBody is still null, so this check
        // has to come before the assignment. The handler reads the member when a request arrives,
        // so later calls just change what it answers.
        if (configBody.isNull())
            services->server->addRoute("GET", "/cfg" + kConfigPath, [this](const services::HttpRequest&) {
                return services::HttpReply{200, "application/json", configBody};
            });
        configBody = body;
        // Sends the app's configuration requests to this route; the project and file path are
        // appended to it.
        useEndpoints({{"sourceHostingApi", "${LOCAL}/cfg"}});
    }
    LoadApplicationState& state() { return *controller->state; }

    LoadApplicationController* controller = nullptr;
    QByteArray configBody;
};

TEST_F(LoadApplication, NoStoredTokenSendsNoRequestAndOpensTheSignInScreen) {
    // The first pass leaves the storage as it is, the second stores an empty text. They can't be
    // swapped, since after a write the "never written" state is gone.
    for (const QString& stored : {QString("<never written>"), QString()}) {
        SCOPED_TRACE(stored.toStdString());
        if (stored.isEmpty()) storeToken(stored);
        await(controller->loadApp());
        // An exchange without a token could only fail, so none may be sent.
        EXPECT_EQ(exchangeAttempts(), 0);
        EXPECT_EQ(settledRoute(), "/authentication");
        EXPECT_FALSE(state().isLoading.value());
    }
    EXPECT_TRUE(RouteFlags::appLoaded);
    EXPECT_TRUE(shownNotice().isEmpty());
}

TEST_F(LoadApplication, AStoredTokenSignsInSilentlyAndIsRenewed) {
    const QString old = refreshTokenFor(kAdminUid);
    storeToken(old);
    await(controller->loadApp());
    EXPECT_EQ(controllers().find<UserController>().admin.value().user_ID, kAdminUid);
    EXPECT_TRUE(signedIn());
    // The token must be replaced and not just removed: an empty text would also differ from the
    // old one.
    EXPECT_FALSE(storedToken().isEmpty());
    EXPECT_NE(storedToken(), old);
    // The dashboard guard let the signed-in user through.
    EXPECT_EQ(settledRoute(), "/dashboard");

    // The renewed token works at the next start; the old one was used up.
    await(auth->signOut());
    navigator->pushNamed("/");
    await(controller->loadApp());
    EXPECT_EQ(settledRoute(), "/dashboard");
    // Tokens never reach a log line in full.
    for (const QString& line : logs) EXPECT_FALSE(line.contains(old)) << line.toStdString();
}

TEST_F(LoadApplication, ExchangeRepliesThatCannotSignInLeaveTheSignInScreen) {
    useAlternate();
    struct Case {
        const char* name;
        std::function<void(ValueMap&)> edit;
        bool signsIn;
        QString stored;  // "<old>" for the token stored before, "<renewed>" for the one the exchange gave
    };
    // What stays stored depends on how far the exchange got. A reply that is refused as a whole
    // leaves the old token, one that carried a usable refresh token leaves the renewed one even if
    // the sign-in then fails. The last case must stay last, because the check after the loop
    // relies on the empty text it stores.
    const Case cases[] = {
        // The service refuses the token: its answer has no "customToken".
        {"refused", [](ValueMap& m) { m = ValueMap{{"success", false}, {"message", "INVALID_REFRESH_TOKEN"}}; }, false, "<old>"},
        // The exchange renewed the token and so used the old one up: the renewed one is kept.
        {"no custom token", [](ValueMap& m) { m.remove("customToken"); }, false, "<renewed>"},
        {"custom token the sign-in refuses", [](ValueMap& m) { m.set("customToken", "forged"); }, false, "<renewed>"},
        {"custom token of another kind", [](ValueMap& m) { m.set("customToken", 42); }, false, "<old>"},
        // Signed in, but nothing to keep: the empty text is stored and the next start asks again.
        {"no refresh token", [](ValueMap& m) { m.remove("refreshToken"); }, true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rewriteReply = [&](const QString&, services::HttpReply& reply) { editJsonReply(reply, c.edit); };
        // Each pass gets a token of its own, since a successful exchange in an earlier pass has
        // used up the one before.
        const QString old = refreshTokenFor(kAdminUid);
        storeToken(old);
        // Back to the loading screen, so that the settled route comes from this pass and not from
        // the previous one.
        navigator->pushNamed("/");
        await(controller->loadApp());
        EXPECT_EQ(signedIn(), c.signsIn);
        EXPECT_EQ(settledRoute(), c.signsIn ? "/dashboard" : "/authentication");
        if (c.stored == "<renewed>") {
            EXPECT_NE(storedToken(), old);
            EXPECT_FALSE(storedToken().isEmpty());
        } else {
            EXPECT_EQ(storedToken(), c.stored == "<old>" ? old : c.stored);
        }
        EXPECT_TRUE(shownNotice().isEmpty());
        // A session left open would make signedIn() true in the next pass, whatever its exchange
        // did.
        if (signedIn()) await(auth->signOut());
    }
    // With the empty text stored, the next start sends nothing and asks for the password.
    const int attempts = exchangeAttempts();
    await(controller->loadApp());
    EXPECT_EQ(exchangeAttempts(), attempts);
    EXPECT_EQ(settledRoute(), "/authentication");
}

TEST_F(LoadApplication, ATokenRenewedBeforeAFailedSignInStillSignsInAtTheNextStart) {
    useAlternate();
    // Only the custom token is spoiled. The exchange itself succeeds and the reply still holds a
    // good refresh token, which is the one the next start has to use.
    rewriteReply = [](const QString&, services::HttpReply& reply) {
        editJsonReply(reply, [](ValueMap& m) { m.set("customToken", "forged"); });
    };
    storeToken(refreshTokenFor(kAdminUid));
    await(controller->loadApp());
    EXPECT_FALSE(signedIn());
    EXPECT_EQ(settledRoute(), "/authentication");

    // From here the service's replies arrive unchanged. No new token is stored, so this sign-in
    // can only come from the one kept by the failed start.
    rewriteReply = nullptr;
    navigator->pushNamed("/");
    await(controller->loadApp());
    EXPECT_TRUE(signedIn());
    EXPECT_EQ(settledRoute(), "/dashboard");
}

// Exchange and sign-in both work for this account; it fails only at the lookup of its
// administrator document. The store did answer, so trying again would not help and the token is
// cleared, unlike in the next test.
TEST_F(LoadApplication, AnAccountWithoutAdministratorDocumentEndsSignedOutWithTheTokenCleared) {
    storeToken(refreshTokenFor(kMemberUid));
    await(controller->loadApp());
    EXPECT_FALSE(signedIn());
    EXPECT_FALSE(controllers().find<AuthenticationGuardController>().isLoggedIn());
    EXPECT_EQ(storedToken(), "");
    EXPECT_EQ(settledRoute(), "/authentication");
}

TEST_F(LoadApplication, AStoreOutOfReachKeepsTheRenewedTokenAndOffersToTryAgain) {
    const QString old = refreshTokenFor(kAdminUid);
    storeToken(old);
    // The store fails only after the exchange and the sign-in, which don't need it. The user
    // therefore stays signed in and lands on the page that offers another try.
    Firestore::setDefault(std::make_shared<UnreachableBackend>());
    await(controller->loadApp());
    EXPECT_TRUE(signedIn());
    const QString renewed = storedToken();
    EXPECT_FALSE(renewed.isEmpty());
    EXPECT_NE(renewed, old) << "the used-up token must not stay stored";
    EXPECT_EQ(settledRoute(), "/something-went-wrong");
    EXPECT_TRUE(shownNotice().isEmpty());

    // Once the store answers again, trying again signs in with the renewed token.
    Firestore::setDefault(SqliteBackend::openInMemory());
    // The new store starts out empty. Without this document the account would count as no
    // administrator and end signed out with its token cleared.
    await(Firestore::instance().doc(QString("admins/") + kAdminUid).set(adminDoc(kAdminUid, kAdminEmail)));
    await(auth->signOut());
    navigator->pushNamed("/");
    await(controller->loadApp());
    EXPECT_EQ(settledRoute(), "/dashboard");
    EXPECT_EQ(controllers().find<UserController>().admin.value().user_ID, kAdminUid);
}

TEST_F(LoadApplication, ACredentialThatCannotBeWrittenEndsSignedOut) {
    storeToken(refreshTokenFor(kAdminUid));
    // Set after storeToken, so the old token is in place and only the write of the renewed one
    // fails. The load then ends signed out, although the service had accepted the token.
    credentials->failWrites = true;
    await(controller->loadApp());
    EXPECT_FALSE(signedIn());
    EXPECT_EQ(settledRoute(), "/authentication");
}

TEST_F(LoadApplication, TheTargetedVersionSetsTheUpdateFlagsOfTheTargetedPlatforms) {
    // The cases below are built around this installed version, so a change of it has to stop the
    // test here instead of failing in a confusing way.
    ASSERT_EQ(package_info::version(), "1.2.0");
    ASSERT_EQ(package_info::buildNumber(), "1");
    struct Case {
        QByteArray config;
        bool windows, macOS;
    };
    const QByteArray head = R"({"isCriticalUpgrade":false,"isAppInMaintenance":false,)";
    // An update is due when the targeted version differs from the installed 1.2.0, not only when
    // it is higher: 1.1.0 sets the Windows flag just as 1.2.1 does. With 1.2.0 nothing is set,
    // even though both platforms are targeted.
    const Case cases[] = {
        {head + R"("targetedVersion":"1.2.1","downloadUpdateUrl":"https://dl.test/x","isWindowsTargeted":true,"isMacOSTargeted":false})", true, false},
        {head + R"("targetedVersion":"1.2.1","downloadUpdateUrl":"","isWindowsTargeted":false,"isMacOSTargeted":true})", false, true},
        {head + R"("targetedVersion":"1.1.0","downloadUpdateUrl":"","isWindowsTargeted":true,"isMacOSTargeted":false})", true, false},
        {head + R"("targetedVersion":"1.2.0","downloadUpdateUrl":"","isWindowsTargeted":true,"isMacOSTargeted":true})", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.config.toStdString());
        // The update flags are never taken back by a load, so the state of the previous case must
        // not be reused: the first one sets Windows and the second expects it false.
        controllers().remove<LoadApplicationController>(true);
        freshController();
        serveConfig(c.config);
        await(controller->loadApp(false));
        // Asserted because the next line dereferences the value.
        ASSERT_TRUE(state().configFile.value().has_value());
        // Both sides pass through the same JSON conversion, so spacing in the text doesn't matter,
        // only the content.
        EXPECT_EQ(toJson(state().configFile.value()->toJson()), toJson(fromJson(c.config)));
        EXPECT_EQ(state().isWindowsUpdate.value(), c.windows);
        EXPECT_EQ(state().isMacOSUpdate.value(), c.macOS);
        EXPECT_EQ(state().packageInfo.value(), (PackageInfo{"1.2.0", "1"}));
    }
}

TEST_F(LoadApplication, AConfigurationThatCannotBeHadGivesTheDefaultAndNoUpdate) {
    const ConfigFileModel fallback = ConfigFileModel::fromJson(ConfigFileModel::defaultJson());
    EXPECT_EQ(fallback.targetedVersion, "1.2.0");
    EXPECT_FALSE(fallback.isWindowsTargeted);
    struct Case {
        const char* name;
        std::function<void()> arrange;
    };
    // The last two bodies name version 9.9.9 or null and target both platforms. Flags that stay
    // false show that an incomplete configuration is dropped as a whole and not used for the
    // fields it does have.
    const Case cases[] = {
        {"unreachable", [this] { useEndpoints({{"sourceHostingApi", "http://127.0.0.1:1"}}); }},
        {"unknown project (error reply)", [this] { useEndpoints({{"configProjectId", "999"}}); }},
        {"not JSON", [this] { serveConfig("<html>gateway</html>"); }},
        {"not an object", [this] { serveConfig("[1,2]"); }},
        {"lacks isAppInMaintenance",
         [this] { serveConfig(R"({"isCriticalUpgrade":false,"targetedVersion":"9.9.9","downloadUpdateUrl":"u","isWindowsTargeted":true,"isMacOSTargeted":true})"); }},
        {"null version",
         [this] { serveConfig(R"({"isCriticalUpgrade":false,"isAppInMaintenance":false,"targetedVersion":null,"downloadUpdateUrl":"u","isWindowsTargeted":true,"isMacOSTargeted":true})"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared for each case, so that the single log line counted below belongs to this load.
        logs.clear();
        c.arrange();
        await(controller->loadApp(false));
        EXPECT_EQ(state().configFile.value(), fallback);
        EXPECT_FALSE(state().isWindowsUpdate.value());
        EXPECT_FALSE(state().isMacOSUpdate.value());
        // One failed load gives exactly one line, whatever the reason: no connection, an error
        // reply or a body that can't be used.
        EXPECT_EQ(logs.filter("Error retrieving app config file: ").size(), 1) << logs.join('\n').toStdString();
    }
    EXPECT_TRUE(shownNotice().isEmpty());
}

TEST_F(LoadApplication, TheDashboardsRefreshRenewsTheStateButOpensNoRoute) {
    await(controller->loadApp());
    ASSERT_EQ(settledRoute(), "/authentication");
    // The route name alone would not reveal a second "/authentication" pushed on top of the first;
    // the depth does.
    const int depth = navigator->depth();
    serveConfig(R"({"isCriticalUpgrade":false,"isAppInMaintenance":false,"targetedVersion":"2.0.0","downloadUpdateUrl":"https://dl.test/2","isWindowsTargeted":true,"isMacOSTargeted":false})");
    await(controller->loadApp(false));
    EXPECT_EQ(settledRoute(), "/authentication");
    EXPECT_EQ(navigator->depth(), depth);
    // The configuration must still be the new one: skipping the route may not skip the state.
    EXPECT_EQ(state().configFile.value()->downloadUpdateUrl, "https://dl.test/2");
    EXPECT_TRUE(state().isWindowsUpdate.value());

    // The flags are only ever set: a later matching configuration leaves them.
    serveConfig(R"({"isCriticalUpgrade":false,"isAppInMaintenance":false,"targetedVersion":"1.2.0","downloadUpdateUrl":"","isWindowsTargeted":true,"isMacOSTargeted":false})");
    await(controller->loadApp(false));
    EXPECT_TRUE(state().isWindowsUpdate.value());
}

TEST(LoadApplicationLog, TokenValuesAreMaskedInTheReplyLine) {
    // The custom token holds escaped quotes. A mask that stopped at the first quote character
    // would leave "secret-value" readable in the line.
    const QByteArray body = R"({"success":true,"refreshToken":"rt-0123456789abcdef","customToken":"ct-\"quoted\"-secret-value","message":"ok"})";
    const QString line = maskTokensInBody(body);
    EXPECT_FALSE(line.contains("0123456789abcdef"));
    EXPECT_FALSE(line.contains("secret-value"));
    EXPECT_TRUE(line.contains(R"("message":"ok")"));
    // The value is replaced by what maskSecret gives for it, while the field name and the other
    // fields stay, so the line remains useful in a log.
    EXPECT_TRUE(line.contains(R"("refreshToken":")" + maskSecret("rt-0123456789abcdef") + "\""));
}

}  // namespace
}  // namespace palvo::test
