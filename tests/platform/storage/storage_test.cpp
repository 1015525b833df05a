/*
 * Runs the sign-in and storage clients against the fixture's services and follows the resulting
 * link with a plain request. Storage is built on the same Auth that signs in later, so one Storage
 * goes from refusal to success.
 */
#include "platform/auth/auth.h"
#include "platform/storage/storage.h"
#include "tests/services/services_fixture.h"

#include <gtest/gtest.h>

using namespace palvo;
using namespace palvo::test;

namespace {

// Turns the outcome into a string that can be compared. Exceptions other than StorageException
// pass through and fail the test.
QString errorCode(QCoro::Task<QString>&& task) {
    try {
        await(std::move(task));
    } catch (const StorageException& error) {
        return error.code();
    }
    return "no error";
}

TEST(StorageTest, DownloadUrlOfAStoredFileServesItsBytes) {
    ServicesFixture services;
    services.store->putAccount("uid-1", "admin@gym.test", "pw");
    services.store->putFile("admins/uid-1/picture.png", "PNG bytes", "image/png");
    Auth auth(AuthSettings{services.base + "/identity", {}, "api-key"});
    Storage storage(StorageSettings{services.base + "/storage", "demo-bucket"}, auth);

    EXPECT_EQ(errorCode(storage.getDownloadURL("admins/uid-1/picture.png")), "unauthenticated");
    await(auth.signInWithCustomToken(services.store->issueToken(services::TokenKind::Custom, "uid-1", 60)));

    const QString url = await(storage.getDownloadURL("admins/uid-1/picture.png"));
    // The slashes of the object path become %2F, so the whole path stays one URL segment.
    EXPECT_TRUE(url.startsWith(services.base + "/storage/v0/b/demo-bucket/o/admins%2Fuid-1%2Fpicture.png?alt=media&token="));
    const HttpResult download = httpSend("GET", url);
    EXPECT_EQ(download.status, 200);
    EXPECT_EQ(download.body, "PNG bytes");

    EXPECT_EQ(errorCode(storage.getDownloadURL("admins/uid-1/none.png")), "object-not-found");
}

}  // namespace
