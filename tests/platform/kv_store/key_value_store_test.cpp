/*
 * Exercises a string store that keeps its entries in a JSON file, with a new temporary directory
 * for each case so that no state carries over. A value is written through one store object and
 * read back through another on the same path, which proves that it went through the disk. Content
 * the store cannot use must end up in a renamed file beside the original path, and the store then
 * starts empty and stays writable. File permissions and the environment variable behind the
 * default path are checked too.
 */
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "platform/kv_store/key_value_store.h"
#include "tests/support/test_support.h"

using namespace palvo;

TEST(KeyValueStore, ValuesSurviveReopening) {
    QTemporaryDir dir;
    // The "nested" directory does not exist yet, so the store has to create it before the first
    // write can succeed.
    const auto path = dir.filePath("nested/kv_store.json");
    {
        auto store = test::await(KeyValueStore::open(path));
        EXPECT_EQ(store->getString("CacheManagerKeys.USER_UUID"), std::nullopt);
        EXPECT_TRUE(store->setString("CacheManagerKeys.USER_UUID", "u-1"));
        EXPECT_TRUE(store->setString("other", "ă ș"));
        EXPECT_TRUE(store->remove("other"));
        // Removing an absent key counts as success: the result tells whether the store is in the
        // wanted state, not whether a key was found.
        EXPECT_TRUE(store->remove("never-there"));
    }
    auto again = test::await(KeyValueStore::open(path));
    EXPECT_EQ(again->getString("CacheManagerKeys.USER_UUID"), QString("u-1"));
    EXPECT_EQ(again->keys(), QStringList{"CacheManagerKeys.USER_UUID"});
}

TEST(KeyValueStore, ADamagedFileIsMovedAsideNotOverwritten) {
    for (const QByteArray& damaged : {QByteArray("{ not json"), QByteArray("[1, 2]"), QByteArray("\x00\x01\x02"),
                                      QByteArray(R"({"kept": "text", "count": 3})"), QByteArray(R"({"a": null})")}) {
        QTemporaryDir dir;
        const auto path = dir.filePath("kv_store.json");
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(damaged);
        file.close();
        KeyValueStore store(path);
        // One value that is not a string rejects the whole file: in the fourth sample "kept" holds
        // a proper string, yet no key is loaded.
        EXPECT_TRUE(store.keys().isEmpty());
        const QStringList aside = QDir(dir.path()).entryList({"kv_store.json.damaged-*"}, QDir::Files);
        ASSERT_EQ(aside.size(), 1);
        QFile kept(dir.filePath(aside[0]));
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), damaged);
        EXPECT_TRUE(store.setString("k", "v"));
        EXPECT_EQ(KeyValueStore(path).getString("k"), QString("v"));
    }
}

TEST(KeyValueStore, TheFileIsPrivateToTheUser) {
    QTemporaryDir dir;
    const auto path = dir.filePath("kv_store.json");
    EXPECT_TRUE(KeyValueStore(path).setString("k", "v"));
    // Qt may report the current user's rights as User bits beside the Owner bits, so those are
    // masked out. Any group or other bit would remain and fail the comparison.
    EXPECT_EQ(QFile(path).permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
              QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

TEST(KeyValueStore, DefaultPathFollowsTheDataDirectory) {
    QTemporaryDir dir;
    qputenv("PALVO_DATA_DIR", dir.path().toUtf8());
    EXPECT_EQ(KeyValueStore::defaultPath(), QDir(dir.path()).filePath("kv_store.json"));
    // The variable belongs to the whole process, so it is cleared before other tests run.
    qunsetenv("PALVO_DATA_DIR");
}
