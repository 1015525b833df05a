#include "platform/auth/auth.h"
#include "tests/services/services_fixture.h"

#include <gtest/gtest.h>

using namespace palvo;
using namespace palvo::test;

namespace {

class AuthTest : public ::testing::Test {
protected:
    void SetUp() override { services.store->putAccount("admin-uid-1", "admin@gym.test", "correct horse"); }

    AuthSettings settings() const { return AuthSettings{services.base + "/identity", {}, "api-key"}; }
    // Issues a new token on each call, because a token is good for one sign-in only.
    QString customToken() { return services.store->issueToken(services::TokenKind::Custom, "admin-uid-1", 600); }

    // Awaits the task and turns its outcome into text that a test can compare: the exception's
    // code, or "no error" when it succeeds. Exceptions of other types pass through and fail the
    // test.
    template <typename T>
    QString errorCode(QCoro::Task<T>&& task) {
        try {
            await(std::move(task));
        } catch (const AuthException& error) {
            return error.code();
        }
        return "no error";
    }

    // The tests create their Auth as a local, so the client is gone before this server is.
    ServicesFixture services;
};

TEST_F(AuthTest, SignInPublishesTheUserAndSignOutClearsIt) {
    Auth auth(settings());
    std::vector<std::optional<AuthUser>> events;
    Subscription subscription = auth.idTokenChanges([&](const auto& user) { events.push_back(user); });
    // A new listener is told the current state at once, here that nobody is signed in. That is why
    // the sign-in below is the second event and the sign-out the third.
    ASSERT_EQ(events.size(), 1u);
    EXPECT_FALSE(events[0].has_value());

    const AuthUser user = await(auth.signInWithCustomToken(customToken()));
    EXPECT_EQ(user, (AuthUser{"admin-uid-1", "admin@gym.test"}));
    EXPECT_EQ(auth.currentUser(), user);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[1], user);
    EXPECT_FALSE(await(auth.idToken()).isEmpty());

    await(auth.signOut());
    EXPECT_FALSE(auth.currentUser().has_value());
    ASSERT_EQ(events.size(), 3u);
    EXPECT_FALSE(events[2].has_value());
    EXPECT_EQ(errorCode(auth.idToken()), "no-current-user");

    subscription.cancel();
    await(auth.signInWithCustomToken(customToken()));
    // The second sign-in succeeds, but the cancelled listener hears nothing of it.
    EXPECT_EQ(events.size(), 3u);
}

TEST_F(AuthTest, RefusedSignInsCarryTheServiceCode) {
    Auth auth(settings());
    const QString used = customToken();
    // Spends the token, so that the next line presents one that was valid until now.
    await(auth.signInWithCustomToken(used));
    EXPECT_EQ(errorCode(auth.signInWithCustomToken(used)), "invalid-custom-token");  // single use
    EXPECT_EQ(errorCode(auth.signInWithCustomToken("")), "internal-error");
    EXPECT_EQ(auth.currentUser()->uid, "admin-uid-1");  // a refused sign-in keeps the session

    Auth wrongKey(AuthSettings{services.base + "/identity", {}, "not-the-key"});
    EXPECT_EQ(errorCode(wrongKey.signInWithCustomToken(customToken())), "invalid-api-key");
    // Nothing is expected to listen on port 1, so the connection fails before any service can
    // answer. The client must report that with a code of its own.
    Auth unreachable(AuthSettings{"http://127.0.0.1:1/identity", {}, "api-key"});
    EXPECT_EQ(errorCode(unreachable.signInWithCustomToken(customToken())), "network-request-failed");
}

TEST_F(AuthTest, IdTokenIsRenewedBeforeItExpires) {
    services::ServiceConfig config = testServiceConfig();
    // Set before the fixture is built, since the server takes its configuration from the
    // constructor.
    config.idTokenLifetime = 2;
    ServicesFixture shortLived(config);
    shortLived.store->putAccount("admin-uid-1", "admin@gym.test", "pw");
    Auth auth(AuthSettings{shortLived.base + "/identity", {}, "api-key"});
    await(auth.signInWithCustomToken(shortLived.store->issueToken(services::TokenKind::Custom, "admin-uid-1", 60)));
    const QString first = await(auth.idToken());

    int renewals = 0;
    Subscription subscription = auth.idTokenChanges([&](const auto& user) {
        if (user) ++renewals;
    });
    // Subscribing has already reported the signed-in user and counted it, so the count starts over
    // and covers renewals only.
    renewals = 0;
    // Half the two-second life: renewed after about one second, and again after that.
    ASSERT_TRUE(waitUntil([&] { return renewals >= 2; }));
    EXPECT_EQ(auth.currentUser()->uid, "admin-uid-1");
    // The user stays the same across renewals while the token must differ, which shows that the
    // events came from new tokens.
    EXPECT_NE(await(auth.idToken()), first);
}

// The ID token's renewal against a token endpoint that answers as a test says: only an answer about
// the account ends the session; an outage or a server fault keeps it and tries again later.
TEST_F(AuthTest, ARenewalFailureSignsOutOnlyForAnAnswerAboutTheAccount) {
    services::ServiceConfig config = testServiceConfig();
    config.idTokenLifetime = 2;
    ServicesFixture shortLived(config);
    shortLived.store->putAccount("admin-uid-1", "admin@gym.test", "pw");
    services::HttpReply answer;
    int asked = 0;
    // The route captures the answer and the counter by reference, so each case changes the reply
    // without adding a route. Both are declared after the fixture but are used only while the test
    // is waiting.
    shortLived.server->addRoute("POST", "/failing/v1/token", [&](const services::HttpRequest&) {
        ++asked;
        return answer;
    });
    const struct {
        const char* name;
        services::HttpReply reply;
        bool staysSignedIn;
    } cases[] = {
        {"outage", {503, "text/plain", "unavailable"}, true},
        {"server fault", {500, "application/json", R"({"error":{"message":"INTERNAL"}})"}, true},
        {"not found", {404, "text/html", "<html/>"}, true},
        {"token expired", {400, "application/json", R"({"error":{"message":"TOKEN_EXPIRED"}})"}, false},
        {"refresh token refused", {400, "application/json", R"({"error":{"message":"INVALID_REFRESH_TOKEN"}})"}, false},
        {"account disabled", {400, "application/json", R"({"error":{"message":"USER_DISABLED"}})"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Must be set before the client signs in, because the renewal follows about a second later
        // and would otherwise get the reply of the case before.
        answer = c.reply;
        asked = 0;
        // Sign-in goes to the working identity service and only the renewal to the failing route,
        // so each case begins with a real session. The client lives for one pass of the loop, and
        // so its retries do not count towards the next case.
        Auth auth(AuthSettings{shortLived.base + "/identity", shortLived.base + "/failing", "api-key"});
        await(auth.signInWithCustomToken(shortLived.store->issueToken(services::TokenKind::Custom, "admin-uid-1", 60)));
        ASSERT_TRUE(waitUntil([&] { return asked > 0; }));
        // The answer reaches the client a moment after the server saw the request.
        waitUntil([&] { return !auth.currentUser(); }, 500);
        // The wait above may run out, and for the first three cases it should: the user is still
        // there after 500 ms. For the last three it ends as soon as the client has signed out.
        EXPECT_EQ(auth.currentUser().has_value(), c.staysSignedIn);
    }
}

// Covers a plain code, a code followed by detail after a colon, whole sentences about the API key
// or a blocked method, and a message the client does not know, which becomes "internal-error".
TEST(AuthErrorCode, TheServicesAnswersMapToTheClientsCodes) {
    const struct {
        const char* message;
        int status;
        const char* code;
    } cases[] = {
        {"MISSING_IDENTIFIER", 400, "missing-identifier"},
        {"EMAIL_NOT_FOUND", 400, "user-not-found"},
        {"INVALID_REFRESH_TOKEN : detail", 400, "invalid-user-token"},
        {"API key not valid. Please pass a valid API key.", 400, "invalid-api-key"},
        {"API key expired. Please renew the API key.", 400, "invalid-api-key"},
        {"Requests to this API method are blocked.", 403, "app-not-authorized"},
        {"SOMETHING_NEW", 400, "internal-error"},
    };
    for (const auto& c : cases) EXPECT_EQ(authErrorCode(c.message, c.status), c.code) << c.message;
}

TEST_F(AuthTest, PasswordResetEmail) {
    Auth auth(settings());
    // The account was stored in lower case, so this also shows that the look-up ignores case and
    // that the mail goes to the stored address.
    await(auth.sendPasswordResetEmail("ADMIN@gym.test"));
    const auto outbox = services.store->outbox();
    ASSERT_EQ(outbox.size(), 1);
    EXPECT_EQ(outbox[0].channel, "email");
    EXPECT_EQ(outbox[0].target, "admin@gym.test");

    const std::pair<QString, QString> cases[] = {
        {"", "missing-email"},
        {"not-an-address", "invalid-email"},
        {"admin@gym", "invalid-email"},
        {"nobody@gym.test", "user-not-found"},
    };
    for (const auto& [email, code] : cases) EXPECT_EQ(errorCode(auth.sendPasswordResetEmail(email)), code) << email.toStdString();
    // Still the one message from the start of the test: a refused request sends nothing.
    EXPECT_EQ(services.store->outbox().size(), 1);
}

}  // namespace
