/*
 * Sends real requests to the local services and checks status, reply body and what the store holds
 * afterwards. The helpers signIn and exchange wrap the two authentication endpoints; the other
 * tests post or get directly through the fixture. The tests cover sign-in, the exchange of refresh
 * tokens, notifications and the configuration file, and the last one sends broken input to many
 * paths. Replies are mostly compared as whole maps or key lists, so an added, missing or reordered
 * key can fail a test.
 */
#include "tests/services/services_fixture.h"

#include <gtest/gtest.h>

using namespace palvo;
using namespace palvo::test;

namespace {

const QList<QPair<QByteArray, QByteArray>> kBearer{{"Authorization", "Bearer cf-token"}};

class CloudFunctionsTest : public ::testing::Test {
protected:
    void SetUp() override { services.store->putAccount("admin-uid-1", "Admin@Gym.test", "correct horse"); }

    // A sign-in waits for a password check, which takes seconds of a loaded machine; the bound only
    // tells a service that never answers from a slow one.
    HttpResult signIn(const QByteArray& body, const QList<QPair<QByteArray, QByteArray>>& headers = kBearer) {
        return services.post("/authentication/v1/palvo/authenticate-user", body, headers, 120000);
    }
    HttpResult exchange(const QString& refreshToken) {
        return services.post("/authentication/v1/palvo/get-access-token",
                             toJson(ValueMap{{"refreshToken", refreshToken}}), kBearer);
    }
    // GoogleTest builds a new fixture object for each test, so tokens and outbox entries of one
    // test are not seen by the next.
    ServicesFixture services;
};

TEST_F(CloudFunctionsTest, SignInAnswersTheDataObjectTheConsoleReads) {
    const HttpResult reply = signIn(R"({"email":"admin@gym.test","password":"correct horse"})");
    ASSERT_EQ(reply.status, 200) << reply.body.constData();
    const ValueMap data = reply.map().find("data")->toMap();
    // Comparing lists checks the order of the keys too, not just their presence.
    EXPECT_EQ(keysOf(data), QStringList({"kind", "localId", "email", "displayName", "idToken", "registered",
                                         "refreshToken", "expiresIn"}));
    EXPECT_EQ(data.find("localId")->toString(), "admin-uid-1");
    EXPECT_EQ(data.find("email")->toString(), "admin@gym.test");
    EXPECT_TRUE(data.find("registered")->toBool());
    EXPECT_FALSE(data.find("refreshToken")->toString().isEmpty());
    EXPECT_EQ(data.find("expiresIn")->toString(), "3600");
}

TEST_F(CloudFunctionsTest, SignInRefusals) {
    // Each case changes one thing about a valid request. A wrong password and an unknown address
    // must give the same status and message, so the answer does not tell which addresses have an
    // account. The address with a trailing blank counts as unknown because it is not trimmed.
    struct Case {
        const char* name;
        QByteArray body;
        QList<QPair<QByteArray, QByteArray>> headers;
        int status;
        const char* message;
    } cases[] = {
        {"wrong password", R"({"email":"admin@gym.test","password":"wrong"})", kBearer, 400, "INVALID_LOGIN_CREDENTIALS"},
        {"unknown address", R"({"email":"nobody@gym.test","password":"correct horse"})", kBearer, 400, "INVALID_LOGIN_CREDENTIALS"},
        {"trailing blank kept", R"({"email":"admin@gym.test ","password":"correct horse"})", kBearer, 400, "INVALID_LOGIN_CREDENTIALS"},
        {"wrong bearer", R"({"email":"admin@gym.test","password":"correct horse"})", {{"Authorization", "Bearer nope"}}, 401, "UNAUTHENTICATED"},
        {"no bearer", R"({"email":"admin@gym.test","password":"correct horse"})", {}, 401, "UNAUTHENTICATED"},
        {"not JSON", "{email", kBearer, 400, "INVALID_ARGUMENT: the body must be a JSON object"},
        {"not an object", "[1,2]", kBearer, 400, "INVALID_ARGUMENT: the body must be a JSON object"},
        {"e-mail not text", R"({"email":5,"password":"x"})", kBearer, 400, "INVALID_ARGUMENT: \"email\" must be a text"},
        {"no password", R"({"email":"admin@gym.test"})", kBearer, 400, "MISSING_PASSWORD"},
    };
    for (const Case& c : cases) {
        const HttpResult reply = signIn(c.body, c.headers);
        EXPECT_EQ(reply.status, c.status) << c.name;
        // The whole map is compared, so a refusal may carry nothing besides `success` and
        // `message`.
        EXPECT_EQ(reply.map(), (ValueMap{{"success", false}, {"message", c.message}})) << c.name << reply.body.constData();
        EXPECT_FALSE(reply.map().contains("data")) << c.name;
    }
}

// Follows a chain of tokens: sign-in gives the first, exchanging it gives the second, and each is
// accepted exactly once.
TEST_F(CloudFunctionsTest, TokenExchangeRotatesTheRefreshToken) {
    const QString first =
        signIn(R"({"email":"admin@gym.test","password":"correct horse"})").map().find("data")->toMap().find("refreshToken")->toString();

    const HttpResult reply = exchange(first);
    ASSERT_EQ(reply.status, 200) << reply.body.constData();
    EXPECT_EQ(keysOf(reply.map()), QStringList({"success", "refreshToken", "customToken", "message"}));
    const QString second = reply.map().find("refreshToken")->toString();
    EXPECT_NE(second, first);
    EXPECT_FALSE(reply.map().find("customToken")->toString().isEmpty());

    // The old token stops working at once; the new one works once.
    const HttpResult reused = exchange(first);
    EXPECT_EQ(reused.status, 400);
    EXPECT_EQ(reused.map(), (ValueMap{{"success", false}, {"message", "INVALID_REFRESH_TOKEN"}}));
    EXPECT_FALSE(reused.map().contains("customToken"));
    EXPECT_EQ(exchange(second).status, 200);
    // The call above used up the second token, so the same request now fails. The order of these
    // two lines is the test.
    EXPECT_EQ(exchange(second).status, 400);
}

TEST_F(CloudFunctionsTest, TokenExchangeRefusals) {
    EXPECT_EQ(exchange("made-up").status, 400);
    EXPECT_EQ(services.post("/authentication/v1/palvo/get-access-token", "{}", kBearer).map().find("message")->toString(),
              "MISSING_REFRESH_TOKEN");
    // This bearer begins with the right token and goes on, so a comparison of prefixes alone would
    // accept it. The refresh token is made up too; getting 401 and not 400 shows that the bearer
    // is checked first.
    EXPECT_EQ(services.post("/authentication/v1/palvo/get-access-token", R"({"refreshToken":"x"})",
                            {{"Authorization", "Bearer cf-token-but-longer"}}).status, 401);
}

TEST_F(CloudFunctionsTest, NotificationsGoToTheOutbox) {
    // The null title must arrive in the outbox as no title, not as an empty text, and the quotes
    // and apostrophe in the body must survive unchanged. Unlike the authentication calls, these
    // requests carry no bearer.
    const HttpResult toToken = services.post("/notifications/v1/palvo/send-notification-to-token",
                                             R"({"token":"device-1","title":null,"body":"You're a member of \"Iron\" now."})");
    EXPECT_EQ(toToken.status, 200) << toToken.body.constData();
    const HttpResult toTopic = services.post("/notifications/v1/palvo/send-notification-to-topic",
                                             R"({"topic":"Iron Gym","title":"Iron Gym","body":"New post"})");
    EXPECT_EQ(toTopic.status, 200);

    const auto outbox = services.store->outbox();
    // Fatal, because the lines below index both entries.
    ASSERT_EQ(outbox.size(), 2);
    EXPECT_EQ(outbox[0].channel, "token");
    EXPECT_EQ(outbox[0].target, "device-1");
    EXPECT_FALSE(outbox[0].title.has_value());
    EXPECT_EQ(outbox[0].body, "You're a member of \"Iron\" now.");
    // The time is set by the service during the request, so it is compared with a tolerance of 5
    // seconds either way.
    EXPECT_LE(qAbs(outbox[0].time.secsTo(QDateTime::currentDateTimeUtc())), 5);
    EXPECT_EQ(outbox[1].channel, "topic");
    EXPECT_EQ(outbox[1].target, "Iron Gym");
    EXPECT_EQ(outbox[1].title, "Iron Gym");
}

TEST_F(CloudFunctionsTest, MalformedNotificationsAreRefusedAndNotRecorded) {
    // In order: no body, text that is not JSON, an array in place of an object, an empty token, a
    // missing body text, a title that is a number, and a token that is an array.
    const QByteArray bodies[] = {"", "nonsense", "[]", R"({"token":"","body":"b"})", R"({"token":"t"})",
                                 R"({"token":"t","title":3,"body":"b"})", R"({"token":["t"],"body":"b"})"};
    for (const QByteArray& body : bodies) {
        const HttpResult reply = services.post("/notifications/v1/palvo/send-notification-to-token", body);
        EXPECT_EQ(reply.status, 400) << body.constData();
        EXPECT_EQ(reply.map().find("success")->toBool(), false) << body.constData();
    }
    EXPECT_EQ(services.post("/notifications/v1/palvo/send-notification-to-topic", R"({"title":"t","body":"b"})").status, 400);
    // Covers the topic request above as well: a refused notification must leave no trace in the
    // store.
    EXPECT_TRUE(services.store->outbox().isEmpty());
}

TEST_F(CloudFunctionsTest, ConfigurationFileNeedsThePrivateToken) {
    const QString path = "/api/v4/projects/4711/repository/files/desktop-app-config-prod.json/raw";
    const HttpResult ok = services.get(path, {{"private-token", "private-token"}});
    ASSERT_EQ(ok.status, 200);
    EXPECT_EQ(keysOf(ok.map()), QStringList({"isCriticalUpgrade", "isAppInMaintenance", "targetedVersion",
                                             "downloadUpdateUrl", "isWindowsTargeted", "isMacOSTargeted"}));
    EXPECT_EQ(ok.map().find("targetedVersion")->toString(), "1.2.0");
    EXPECT_EQ(services.get(path, {{"private-token", "guess"}}).status, 401);
    EXPECT_EQ(services.get(path).status, 401);
    // The token is right here, so the 404 comes from the other project number and not from the
    // access check.
    EXPECT_EQ(services.get("/api/v4/projects/1/repository/files/desktop-app-config-prod.json/raw",
                           {{"private-token", "private-token"}}).status, 404);
}

// Sends 9 paths, 5 bodies and 3 methods in every combination, 135 requests in all. Each must be
// answered with a 4xx status and a JSON object, so neither a server error nor a plain-text error
// page passes.
TEST_F(CloudFunctionsTest, EveryEndpointAnswersGarbageWithJson) {
    const char* paths[] = {"/authentication/v1/palvo/authenticate-user", "/authentication/v1/palvo/get-access-token",
                           "/notifications/v1/palvo/send-notification-to-token",
                           "/notifications/v1/palvo/send-notification-to-topic",
                           "/identity/v1/accounts:signInWithCustomToken?key=api-key",
                           "/identity/v1/accounts:sendOobCode?key=api-key", "/identity/v1/token?key=api-key",
                           "/storage/v0/b/demo-bucket/o/x", "/nowhere"};
    // The bodies fail at different depths: nothing at all, bytes that are not valid UTF-8, JSON
    // cut off in the middle, valid JSON that is not an object, and an object whose fields have the
    // wrong types.
    const QByteArray bodies[] = {"", "\xff\xfe", "{\"a\":", "null", "{\"email\":{\"x\":1},\"token\":[],\"refreshToken\":7}"};
    for (const char* path : paths) {
        for (const QByteArray& body : bodies) {
            for (const QByteArray& method : {QByteArray("POST"), QByteArray("GET"), QByteArray("DELETE")}) {
                // The right bearer is sent along so that the authentication endpoints get past
                // their token check and have to deal with the body.
                const HttpResult reply = httpSend(method, services.base + path, body, kBearer);
                EXPECT_GE(reply.status, 400) << method.constData() << path;
                EXPECT_LT(reply.status, 500) << method.constData() << path << reply.body.constData();
                EXPECT_TRUE(reply.json().isMap()) << method.constData() << path << reply.body.constData();
            }
        }
    }
}

}  // namespace
