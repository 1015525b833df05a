/*
 * Checks that saving the user's UUID through CacheManager really reaches the file behind the
 * key-value store, and that a failure to write it is thrown to the caller.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <stdexcept>

#include "app/core/cache_manager/cache_manager.h"
#include "tests/support/test_support.h"

namespace {

using palvo::test::await;

struct ProfileLikeSource : CacheManager {
    using CacheManager::CacheManager;
};

TEST(CacheManager, SaveUserUuidStoresTheEmptyTextOnDisk) {
    QTemporaryDir dir;
    const QString path = dir.filePath("kv_store.json");
    auto store = std::make_shared<palvo::KeyValueStore>(path);
    // A value set beforehand shows that the save overwrites it.
    store->setString(CacheManager::userUuidKey, "stale");

    ProfileLikeSource source(store);
    EXPECT_EQ(await(source.saveUserUUID()), QString());
    // A second store opened on the same path has to read the file, not the first store's memory.
    EXPECT_EQ(palvo::KeyValueStore(path).getString("CacheManagerKeys.USER_UUID"), QString());
}

TEST(CacheManager, AFailedWriteReachesTheCaller) {
    QTemporaryDir dir;
    // A plain file takes the place of the parent folder, so nothing can be created beneath it.
    QFile blocker(dir.filePath("not-a-folder"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    ProfileLikeSource source(std::make_shared<palvo::KeyValueStore>(dir.filePath("not-a-folder/kv_store.json")));
    EXPECT_THROW(await(source.saveUserUUID()), std::runtime_error);
}

}  // namespace
