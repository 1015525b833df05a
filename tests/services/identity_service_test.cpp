/*
 * Requests to the identity and storage endpoints, checked for status, body fields and error
 * messages. Each test reaches the services in two ways: it prepares tokens, files and the account
 * directly in the store, then sends requests and compares the replies. Tokens link the steps: a
 * custom token is exchanged for an ID token and a refresh token, the refresh token renews the
 * session, and the ID token opens stored files' metadata.
 */
#include "tests/services/services_fixture.h"

#include <gtest/gtest.h>

using namespace palvo;
using namespace palvo::test;

namespace {

// GoogleTest builds a new fixture for each test, so used-up tokens and stored files don't carry
// over.
class IdentityServiceTest : public ::testing::Test {
protected:
    void SetUp() override { services.store->putAccount("uid-7", "admin@gym.test", "pw"); }
    // The body is form-encoded, so the token is percent-encoded: a raw '&' or '+' in it would
    // change what the server reads.
    HttpResult refresh(const QString& token) {
        return services.post("/identity/v1/token?key=api-key", "grant_type=refresh_token&refresh_token=" + QUrl::toPercentEncoding(token),
                             {{"Content-Type", "application/x-www-form-urlencoded"}});
    }
    // Call it only on replies with an error object, since the result of find is dereferenced
    // directly.
    QString errorMessage(const HttpResult& reply) {
        return reply.map().find("error")->toMap().find("message")->toString();
    }
    ServicesFixture services;
};

TEST_F(IdentityServiceTest, CustomTokenSignInAndRefreshRotate) {
    const QString custom = services.store->issueToken(services::TokenKind::Custom, "uid-7", 60);
    const HttpResult signIn = services.post("/identity/v1/accounts:signInWithCustomToken?key=api-key",
                                            toJson(ValueMap{{"token", custom}, {"returnSecureToken", true}}));
    ASSERT_EQ(signIn.status, 200) << signIn.body.constData();
    // Lists compare element by element, so a missing, extra or moved key fails.
    EXPECT_EQ(keysOf(signIn.map()), QStringList({"kind", "idToken", "refreshToken", "expiresIn", "isNewUser"}));
    // Two dots mean three parts, the shape of a JWT.
    EXPECT_EQ(signIn.map().find("idToken")->toString().count('.'), 2);

    const QString first = signIn.map().find("refreshToken")->toString();
    const HttpResult renewed = refresh(first);
    ASSERT_EQ(renewed.status, 200) << renewed.body.constData();
    EXPECT_EQ(keysOf(renewed.map()), QStringList({"access_token", "expires_in", "token_type", "refresh_token",
                                                  "id_token", "user_id", "project_id"}));
    EXPECT_EQ(renewed.map().find("user_id")->toString(), "uid-7");
    // The renewal above used this token up, so a second use is refused while its replacement
    // works.
    EXPECT_EQ(errorMessage(refresh(first)), "INVALID_REFRESH_TOKEN");
    EXPECT_EQ(refresh(renewed.map().find("refresh_token")->toString()).status, 200);
}

TEST_F(IdentityServiceTest, ErrorsHaveTheServiceShape) {
    const HttpResult reply = services.post("/identity/v1/accounts:sendOobCode?key=api-key",
                                           R"({"requestType":"PASSWORD_RESET","email":"nobody@gym.test"})");
    EXPECT_EQ(reply.status, 400);
    // The whole map is compared, so an additional field fails too.
    EXPECT_EQ(reply.map(), (ValueMap{{"error", ValueMap{{"code", 400}, {"message", "EMAIL_NOT_FOUND"},
                                                        {"errors", ValueArray{ValueMap{{"message", "EMAIL_NOT_FOUND"},
                                                                                       {"domain", "global"},
                                                                                       {"reason", "invalid"}}}}}}}));
    // Each row is meant to fail for one reason. The VERIFY_EMAIL row uses the existing account's
    // address, so only the type can be refused, and the row with key=wrong expects the key's
    // message although its token "x" is bad too. The token rows send JSON where refresh() sends a
    // form.
    struct Case {
        const char* path;
        QByteArray body;
        const char* message;
    } cases[] = {
        {"/identity/v1/accounts:signInWithCustomToken?key=api-key", R"({"token":"forged"})", "INVALID_CUSTOM_TOKEN"},
        {"/identity/v1/accounts:signInWithCustomToken?key=wrong", R"({"token":"x"})", "API key not valid. Please pass a valid API key."},
        {"/identity/v1/accounts:signInWithCustomToken", R"({"token":"x"})", "API key not valid. Please pass a valid API key."},
        {"/identity/v1/accounts:sendOobCode?key=api-key", R"({"requestType":"PASSWORD_RESET"})", "MISSING_EMAIL"},
        {"/identity/v1/accounts:sendOobCode?key=api-key", R"({"requestType":"PASSWORD_RESET","email":"a b@c.d"})", "INVALID_EMAIL"},
        {"/identity/v1/accounts:sendOobCode?key=api-key", R"({"requestType":"VERIFY_EMAIL","email":"admin@gym.test"})", "INVALID_REQ_TYPE"},
        {"/identity/v1/token?key=api-key", R"({"grant_type":"password","refresh_token":"x"})", "INVALID_GRANT_TYPE"},
        {"/identity/v1/token?key=api-key", R"({"grant_type":"refresh_token"})", "MISSING_REFRESH_TOKEN"},
    };
    for (const Case& c : cases) {
        const HttpResult r = services.post(c.path, c.body);
        EXPECT_EQ(r.status, 400) << c.path;
        EXPECT_EQ(errorMessage(r), c.message) << c.path << c.body.constData();
    }
    // A refused request must leave nothing in the outbox.
    EXPECT_TRUE(services.store->outbox().isEmpty());
}

TEST_F(IdentityServiceTest, StoredFilesNeedASignedInUserOrTheDownloadToken) {
    const auto file = services.store->putFile("invoices/3_2024/inv 1.pdf", "%PDF-1.4 test", "application/pdf");
    // Encoding turns the name into invoices%2F3_2024%2Finv%201.pdf, a single path segment despite
    // its slashes and space.
    const QString object = "/storage/v0/b/demo-bucket/o/" + QUrl::toPercentEncoding(file.name);
    const HttpResult media = services.get(object + "?alt=media&token=" + file.downloadToken);
    EXPECT_EQ(media.status, 200);
    EXPECT_EQ(media.body, "%PDF-1.4 test");
    EXPECT_EQ(media.contentType, "application/pdf");
    EXPECT_EQ(services.get(object + "?alt=media&token=guess").status, 403);
    EXPECT_EQ(services.get(object).status, 403);  // metadata without an ID token

    const QString custom = services.store->issueToken(services::TokenKind::Custom, "uid-7", 60);
    const QByteArray idToken = services.post("/identity/v1/accounts:signInWithCustomToken?key=api-key",
                                             toJson(ValueMap{{"token", custom}})).map().find("idToken")->toString().toLatin1();
    // Metadata reveals the download token, which alone opens the content, so it takes a signed-in
    // user.
    const HttpResult metadata = services.get(object, {{"Authorization", "Firebase " + idToken}});
    ASSERT_EQ(metadata.status, 200);
    EXPECT_EQ(metadata.map().find("downloadTokens")->toString(), file.downloadToken);
    // One extra character must spoil the ID token.
    EXPECT_EQ(services.get(object, {{"Authorization", "Firebase " + idToken + "x"}}).status, 403);
    // With a valid ID token, a 404 comes from the lookup and not from the sign-in check.
    EXPECT_EQ(services.get("/storage/v0/b/demo-bucket/o/missing.png", {{"Authorization", "Firebase " + idToken}}).status, 404);
    EXPECT_EQ(services.get("/storage/v0/b/other-bucket/o/x", {{"Authorization", "Firebase " + idToken}}).status, 404);
}

}  // namespace
