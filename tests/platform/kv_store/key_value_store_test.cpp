#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "platform/kv_store/key_value_store.h"
#include "tests/support/test_support.h"

using namespace palvo;

TEST(KeyValueStore, ValuesSurviveReopening) {
    QTemporaryDir dir;
    const auto path = dir.filePath("nested/kv_store.json");
    {
        auto store = test::await(KeyValueStore::open(path));
        EXPECT_EQ(store->getString("CacheManagerKeys.USER_UUID"), std::nullopt);
        EXPECT_TRUE(store->setString("CacheManagerKeys.USER_UUID", "u-1"));
        EXPECT_TRUE(store->setString("other", "ă ș"));
        EXPECT_TRUE(store->remove("other"));
        EXPECT_TRUE(store->remove("never-there"));
    }
    auto again = test::await(KeyValueStore::open(path));
    EXPECT_EQ(again->getString("CacheManagerKeys.USER_UUID"), QString("u-1"));
    EXPECT_EQ(again->keys(), QStringList{"CacheManagerKeys.USER_UUID"});
}

TEST(KeyValueStore, UnreadableFileIsAnEmptyStoreAndIsReplaced) {
    QTemporaryDir dir;
    const auto path = dir.filePath("kv_store.json");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("{ not json");
    file.close();
    KeyValueStore store(path);
    EXPECT_TRUE(store.keys().isEmpty());
    EXPECT_TRUE(store.setString("k", "v"));
    EXPECT_EQ(KeyValueStore(path).getString("k"), QString("v"));
}

TEST(KeyValueStore, DefaultPathFollowsTheDataDirectory) {
    QTemporaryDir dir;
    qputenv("PALVO_DATA_DIR", dir.path().toUtf8());
    EXPECT_EQ(KeyValueStore::defaultPath(), QDir(dir.path()).filePath("kv_store.json"));
    qunsetenv("PALVO_DATA_DIR");
}
