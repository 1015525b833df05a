/*
 * Tests the refresh token's way through AccountSecureStorage into a credential store held in
 * memory. The tests look into that store's map to see what was written, and its switch makes
 * writes fail on demand.
 */
#include <gtest/gtest.h>

#include "app/core/cache_manager/account_secure_storage.h"
#include "tests/app/core/cache_manager/memory_credentials.h"
#include "tests/support/test_support.h"

namespace {

using palvo::test::await;

using palvo::test::MemoryCredentials;

TEST(AccountSecureStorage, KeepsTheTokenUnderItsTargetName) {
    auto store = std::make_shared<MemoryCredentials>();
    AccountSecureStorage account(store);
    EXPECT_EQ(await(account.getRefreshToken()), QString());

    // The four escaped bytes are one character outside the basic plane, held by QString as two
    // units, and it has to come back whole.
    await(account.setRefreshToken(QString::fromUtf8("rt-\xF0\x9F\x98\x80")));
    ASSERT_EQ(store->credentials.size(), 1u);
    EXPECT_EQ(store->credentials.begin()->first, QStringLiteral("_palvo.desktop.user.account.refresh.token"));
    EXPECT_EQ(await(account.getRefreshToken()), QString::fromUtf8("rt-\xF0\x9F\x98\x80"));

    // Sign-out stores the empty text; the credential stays.
    await(account.setRefreshToken(QString()));
    EXPECT_EQ(store->credentials.size(), 1u);
    EXPECT_EQ(await(account.getRefreshToken()), QString());
}

TEST(AccountSecureStorage, AFailedWriteReachesTheCallerAndKeepsTheOldToken) {
    auto store = std::make_shared<MemoryCredentials>();
    AccountSecureStorage account(store);
    await(account.setRefreshToken("old"));
    // The store throws before touching its map, so the old token survives; the exception surfaces
    // when the task is awaited.
    store->failWrites = true;
    EXPECT_THROW(await(account.setRefreshToken("new")), std::runtime_error);
    EXPECT_EQ(await(account.getRefreshToken()), QStringLiteral("old"));
}

}  // namespace
