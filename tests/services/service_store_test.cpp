/*
 * Runs ServiceStore on real files in temporary folders and checks how it opens them, how it fails
 * and what it leaves on disk. The helpers prepare `services.sqlite` directly, as raw bytes or
 * through plain SQLite, so that the store meets a file it did not just write itself.
 * expectRefusedUnchanged then compares bytes and mode before and after a failed opening. Simulated
 * disk faults last as long as a DiskFault object lives, so the scope of that object decides which
 * calls fail. The last tests cover simultaneous first openings and the permissions of folder and
 * file.
 */
#include "services/local/service_store.h"
#include "tests/support/disk_fault.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <sqlite3.h>
#include <sys/stat.h>
#include <thread>

using namespace palvo;
using namespace palvo::services;

namespace {

// A file that cannot be opened gives the same empty array as a file of no bytes.
QByteArray bytesOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A failed ASSERT leaves only this helper, and the calling test runs on. Truncate matters when the
// new content is shorter, as in the half-file case: without it the old tail would remain.
void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// The mask keeps the nine permission bits and drops the file type. A failed stat gives 0, which
// matches neither of the modes expected below (0700 and 0600).
unsigned modeOf(const QString& path) {
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? unsigned(info.st_mode & 0777) : 0u;
}

// Each statement commits by itself, and the connection is closed before the caller opens a store
// on the same file, so no lock of this helper is in the way.
void runSql(const QString& path, const QStringList& statements) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
    for (const QString& sql : statements) ASSERT_EQ(sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr), SQLITE_OK) << sql.toStdString();
    sqlite3_close(db);
}

// A store with an account and enough rows to span several pages, closed again.
QString filledStore(const QTemporaryDir& dir) {
    ServiceStore store(dir.path());
    store.putAccount("uid-1", "admin@gym.test", "secret");
    // The bodies alone come to 200 * 200 = 40000 bytes, well above the 4 * 4096 = 16384 that the
    // overwritten-page case requires.
    for (int i = 0; i < 200; ++i)
        store.record(OutboxEntry{QDateTime::currentDateTimeUtc(), "topic", "gym", std::nullopt, QString(200, 'x')});
    return QDir(dir.path()).filePath("services.sqlite");
}

// Opening must fail with a message naming the file, and leave every byte of it as it was; the message.
std::string expectRefusedUnchanged(const QTemporaryDir& dir, const char* messagePart) {
    const QString path = QDir(dir.path()).filePath("services.sqlite");
    const QByteArray before = bytesOf(path);
    const unsigned modeBefore = modeOf(path);
    // Stays empty if the opening wrongly succeeds. ADD_FAILURE does not throw, so the comparisons
    // below still run, after the store has been closed at the end of the try block.
    std::string message;
    try {
        ServiceStore store(dir.path());
        ADD_FAILURE() << "opened a store that should be refused";
    } catch (const StoreError& error) {
        message = error.what();
        EXPECT_NE(std::string(error.what()).find(QDir::toNativeSeparators(path).toStdString()), std::string::npos)
            << error.what();
        EXPECT_NE(std::string(error.what()).find(messagePart), std::string::npos) << error.what();
    }
    EXPECT_EQ(bytesOf(path), before);
    EXPECT_EQ(modeOf(path), modeBefore);
    // SQLite may leave an empty log beside a store in WAL mode; nothing is written in it.
    EXPECT_EQ(QFileInfo(path + "-wal").size(), 0);
    return message;
}

TEST(ServiceStoreOpen, DamagedFilesAreRefusedAndLeftAsTheyAre) {
    struct Case {
        const char* name;
        std::function<void(const QString&)> damage;
    };
    const std::vector<Case> cases = {
        {"not a database", [](const QString& p) { writeBytes(p, QByteArray(8192, 'z')); }},
        {"a page overwritten", [](const QString& p) {
             QByteArray bytes = bytesOf(p);
             ASSERT_GT(bytes.size(), 4 * 4096);
             // Replaces bytes 8192 to 12287, the third page when pages are 4096 bytes. The header
             // in the first page stays intact, so the file still passes for a SQLite database and
             // the damage shows only further in.
             bytes.replace(2 * 4096, 4096, QByteArray(4096, '\xff'));
             writeBytes(p, bytes);
         }},
        {"cut in half", [](const QString& p) {
             QByteArray bytes = bytesOf(p);
             // The surviving first page still records the full number of pages, which the
             // shortened file no longer has.
             writeBytes(p, bytes.left(bytes.size() / 2));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        // filledStore has closed its store by the time it returns the path, so the damage is done
        // to a file at rest.
        c.damage(filledStore(dir));
        expectRefusedUnchanged(dir, "Restore it from your copy, or move it aside");
    }
}

// One row serves both the opening and the writing test. `says` is searched for within the message
// and also labels the trace; `cause` is compared only in the writing test, where the error object
// itself is caught.
struct MachineFault {
    test::DiskFault::Kind kind;
    StoreError::Cause cause;
    const char* says;
};
const MachineFault kMachineFaults[] = {
    {test::DiskFault::Kind::Full, StoreError::Cause::DiskFull, "cannot be written: no space is left on the disk; nothing was changed."},
    {test::DiskFault::Kind::ReadOnly, StoreError::Cause::ReadOnly,
     "cannot be written: the file or its folder is read-only; nothing was changed."},
};

TEST(ServiceStoreOpen, AFullDiskOrAReadOnlyStoreIsToldAsSuchNotAsDamage) {
    for (const MachineFault& c : kMachineFaults) {
        SCOPED_TRACE(c.says);
        QTemporaryDir dir;
        filledStore(dir);
        // Created after filledStore, whose writes must succeed, and destroyed before `dir`, so the
        // folder is removed without the fault.
        const test::DiskFault fault(c.kind);
        const std::string message = expectRefusedUnchanged(dir, c.says);
        // The advice for a damaged file would throw the accounts away.
        EXPECT_EQ(message.find("damaged"), std::string::npos) << message;
        EXPECT_EQ(message.find("move it aside"), std::string::npos) << message;
    }
}

TEST(ServiceStore, AWriteOnAFullDiskOrAReadOnlyStoreSaysWhyAndChangesNothing) {
    for (const MachineFault& c : kMachineFaults) {
        SCOPED_TRACE(c.says);
        QTemporaryDir dir;
        ServiceStore store(dir.path());
        store.putAccount("uid-1", "admin@gym.test", "secret");
        const OutboxEntry entry{QDateTime::currentDateTimeUtc(), "topic", "gym", std::nullopt, "hi"};
        {
            // The inner block ends the fault before the checks below, which read and write through
            // the same store object.
            const test::DiskFault fault(c.kind);
            try {
                store.record(entry);
                ADD_FAILURE() << "a write went through";
            } catch (const StoreError& error) {
                EXPECT_EQ(error.cause(), c.cause);
                EXPECT_NE(std::string(error.what()).find(c.says), std::string::npos) << error.what();
            }
        }
        EXPECT_TRUE(store.outbox().isEmpty());
        EXPECT_TRUE(store.accountByUid("uid-1"));
        // The same entry must now go in: the failed attempt may not leave the connection stuck in
        // a broken transaction. A count of 1, not 2, also shows that the refused write was not
        // kept and carried out later.
        store.record(entry);
        EXPECT_EQ(store.outbox().size(), 1);
    }
}

TEST(ServiceStoreOpen, AnotherProgramsDatabaseIsNeverChanged) {
    // Three ways to be foreign: a table the store does not know, a table named `accounts` with
    // other columns, and no table at all but an application_id of 42. A check of table names alone
    // would let the second through.
    const QStringList foreignSchemas[] = {
        {"CREATE TABLE notes(id INTEGER PRIMARY KEY, text TEXT)", "INSERT INTO notes(text) VALUES('mine')"},
        {"CREATE TABLE accounts(id INTEGER PRIMARY KEY, owner TEXT)", "INSERT INTO accounts(owner) VALUES('x')"},
        {"PRAGMA application_id = 42"},
    };
    for (const QStringList& schema : foreignSchemas) {
        SCOPED_TRACE(schema.join("; ").toStdString());
        QTemporaryDir dir;
        // Plain SQLite leaves the file in its default rollback-journal mode. Switching it to WAL
        // before recognising it as foreign would already alter header bytes and fail the
        // comparison.
        runSql(QDir(dir.path()).filePath("services.sqlite"), schema);
        expectRefusedUnchanged(dir, "belongs to another program");
    }
}

TEST(ServiceStoreOpen, AnEmptiedStoreIsRefusedButAnInterruptedCreationIsFinished) {
    QTemporaryDir emptied;
    // SQLite itself accepts a file of zero bytes as a new, empty database, so the refusal has to
    // come from the store's own check.
    writeBytes(QDir(emptied.path()).filePath("services.sqlite"), {});
    expectRefusedUnchanged(emptied, "the accounts it held are lost");

    // What a creation killed before its commit leaves behind: the marker and an empty file.
    QTemporaryDir interrupted;
    const QString path = QDir(interrupted.path()).filePath("services.sqlite");
    writeBytes(path + ".creating", {});
    writeBytes(path, {});
    ServiceStore store(interrupted.path());
    // A key of 32 bytes shows that the creation was carried through. The marker must then be gone,
    // or a store emptied later would look like another interrupted creation.
    EXPECT_EQ(store.signingKey().size(), 32);
    EXPECT_FALSE(QFile::exists(path + ".creating"));
}

TEST(ServiceStoreOpen, KeepsAStoreMadeBeforeItCarriedItsMark) {
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath("services.sqlite");
    // These tables carry no application_id, so the store has to be recognised by its schema. The
    // two-byte key differs in length from the 32 bytes of a new one, so a regenerated key could
    // not go unnoticed.
    runSql(path, {"CREATE TABLE accounts(uid TEXT PRIMARY KEY, email TEXT NOT NULL UNIQUE, password_hash TEXT NOT NULL)",
                  "CREATE TABLE tokens(hash TEXT PRIMARY KEY, kind TEXT NOT NULL, uid TEXT NOT NULL, expires_at INTEGER NOT NULL)",
                  "CREATE TABLE outbox(id INTEGER PRIMARY KEY AUTOINCREMENT, time TEXT NOT NULL, channel TEXT NOT NULL,"
                  " target TEXT NOT NULL, title TEXT, body TEXT NOT NULL)",
                  "CREATE TABLE files(name TEXT PRIMARY KEY, content_type TEXT NOT NULL, token TEXT NOT NULL, bytes BLOB NOT NULL)",
                  "CREATE TABLE marks(name TEXT PRIMARY KEY, value TEXT NOT NULL)",
                  "CREATE TABLE secrets(name TEXT PRIMARY KEY, value BLOB NOT NULL)",
                  "INSERT INTO secrets VALUES('signing-key', x'0102')",
                  "INSERT INTO accounts VALUES('uid-1', 'admin@gym.test', 'hash')"});
    ServiceStore store(dir.path());
    EXPECT_EQ(store.signingKey(), QByteArray("\x01\x02"));
    ASSERT_TRUE(store.accountByUid("uid-1"));
}

// Two threads with a store each stand in for the processes. Every round takes a new root whose
// `data` folder does not exist yet, because the race is only in the first creation.
TEST(ServiceStoreOpen, ProcessesOpeningANewFolderTogetherAllSucceed) {
    for (int pair = 0; pair < 20; ++pair) {
        QTemporaryDir root;
        const QString dir = QDir(root.path()).filePath("data");
        QByteArray keys[2];
        std::string errors[2];
        std::vector<std::thread> openers;
        for (int i = 0; i < 2; ++i)
            openers.emplace_back([&, i] {
                // An exception leaving a thread function would end the whole test program, so its
                // text is kept for the main thread. Each thread writes only its own slots, which
                // are read after the join, so no lock is needed.
                try {
                    keys[i] = ServiceStore(dir).signingKey();
                } catch (const std::exception& error) {
                    errors[i] = error.what();
                }
            });
        for (auto& t : openers) t.join();
        ASSERT_EQ(errors[0], "") << "pair " << pair;
        ASSERT_EQ(errors[1], "") << "pair " << pair;
        // Whoever comes second must read the first one's key instead of storing its own. Two empty
        // keys would be equal as well, hence the next check.
        EXPECT_EQ(keys[0], keys[1]);
        EXPECT_FALSE(keys[0].isEmpty());
    }
}

TEST(ServiceStoreOpen, TheFolderAndTheStoreArePrivateToTheUser) {
    QTemporaryDir root;
    const QString fresh = QDir(root.path()).filePath("fresh/data");
    ServiceStore(fresh).putAccount("uid-1", "a@gym.test", "pw");
    // Under a common umask such as 022 a plain creation would give 0755 and 0644, so these exact
    // modes have to be set by the store.
    EXPECT_EQ(modeOf(fresh), 0700u);
    EXPECT_EQ(modeOf(QDir(fresh).filePath("services.sqlite")), 0600u);

    // A folder left open by an earlier version is narrowed at the next start.
    ASSERT_EQ(::chmod(QFile::encodeName(fresh).constData(), 0755), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(QDir(fresh).filePath("services.sqlite")).constData(), 0644), 0);
    ServiceStore reopened(fresh);
    EXPECT_EQ(modeOf(fresh), 0700u);
    EXPECT_EQ(modeOf(QDir(fresh).filePath("services.sqlite")), 0600u);
    EXPECT_TRUE(reopened.accountByEmail("a@gym.test"));
}

}  // namespace
