// The contract suite on the SQLite back end (in memory and file-backed), plus what only a file can show.
#include "tests/platform/firestore/firestore_contract.h"

#include "platform/firestore/sqlite/sqlite_backend.h"
#include "tests/support/store_faults.h"

#include <QFile>
#include <QProcess>
#include <sqlite3.h>
#include <sys/stat.h>

namespace palvo::test {

// Each factory runs the whole contract suite once, and the last argument turns its name into the
// end of the test's name, as in "/InMemory". GoogleTest accepts only letters, digits and
// underscores there, and each name must be unique.
INSTANTIATE_TEST_SUITE_P(
    Sqlite, FirestoreContract,
    ::testing::Values(BackendFactory{"InMemory", [](const QString&) -> std::shared_ptr<Backend> { return SqliteBackend::openInMemory(); },
                                     true},
                      BackendFactory{"File",
                                     [](const QString& dir) -> std::shared_ptr<Backend> {
                                         return SqliteBackend::open(dir + "/store/firestore.sqlite");
                                     },
                                     true}),
    [](const auto& info) { return info.param.name; });

namespace {

// The cross-process tests start this program from the build directory, so it has to be built
// before they run.
QString helperPath() { return buildDir() + "/tests/firestore_writer_helper"; }

// Reads the whole file, so that two calls can show whether a single byte changed between them.
QByteArray fileBytes(const QString& path) {
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

// Opens a store that is expected to be refused and returns the code of the refusal, with its text
// in `message` if one is given. An open that succeeds fails the test here; Internal is then
// returned only because the function needs a result.
FirestoreError::Code openError(const QString& path, std::string* message = nullptr) {
    try {
        SqliteBackend::open(path);
    } catch (const FirestoreError& e) {
        if (message) *message = e.what();
        return e.code();
    }
    ADD_FAILURE() << "opened " << path.toStdString();
    return FirestoreError::Code::Internal;
}

// Stores at `path` what the store cannot decode (a map 300 deep that an older console stored, say),
// as another process leaves it: the row and its entry in the change log; its index entries stay.
void storeUndecodable(const QString& file, const QString& path) {
    // A plain SQLite connection goes around the store's own encoding, which is how data that the
    // store cannot read back gets into the file.
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(file.toUtf8().constData(), &raw), SQLITE_OK);
    // The tests call this while their own store has the same file open. If that store holds the
    // lock, the statements below wait up to five seconds for it instead of failing at once as
    // busy.
    sqlite3_busy_timeout(raw, 5000);
    // The JSON itself is well formed: one brace opens the document and 300 open the nested maps,
    // so 301 close them. Only the depth is the trouble. The fields "n" and "open" stay readable in
    // the text, so a lost document cannot be blamed on a missing field.
    const QByteArray deep = R"({"n":2,"open":true,"f":)" + QByteArray(R"({"a":)").repeated(300) + "1" + QByteArray("}").repeated(301);
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(raw, "UPDATE documents SET data = ?1 WHERE path = ?2", -1, &stmt, nullptr);
    sqlite3_bind_text(stmt, 1, deep.constData(), int(deep.size()), SQLITE_TRANSIENT);
    const QByteArray utf8 = path.toUtf8();
    sqlite3_bind_text(stmt, 2, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
    EXPECT_EQ(sqlite3_step(stmt), SQLITE_DONE) << sqlite3_errmsg(raw);
    // An UPDATE that matches no row also ends with SQLITE_DONE. The count shows that the document
    // was there and was really overwritten.
    EXPECT_EQ(sqlite3_changes(raw), 1);
    // The pointer is used again for the next statement, and sqlite3_close refuses a connection
    // that still has open statements, so each one is finalized first.
    sqlite3_finalize(stmt);
    // Each statement commits by itself. The log entry comes after the row, so a store that reacts
    // to the entry finds the damaged data already in place.
    sqlite3_prepare_v2(raw, "INSERT INTO changes (path) VALUES (?1)", -1, &stmt, nullptr);
    sqlite3_bind_text(stmt, 1, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
    EXPECT_EQ(sqlite3_step(stmt), SQLITE_DONE) << sqlite3_errmsg(raw);
    sqlite3_finalize(stmt);
    sqlite3_close(raw);
}

// Returns the code that `f` fails with. Unlike openError it does not fail the test when nothing is
// thrown: it returns Internal, and the caller's comparison with the expected code fails instead.
FirestoreError::Code errorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const FirestoreError& e) {
        return e.code();
    }
    return FirestoreError::Code::Internal;
}

}  // namespace

TEST(SqliteBackend, AcknowledgedWritesSurviveReopeningLosslessly) {
    QTemporaryDir dir;
    const QString file = dir.path() + "/firestore.sqlite";
    // The values are ones that a careless encoding would change: a whole number beside an equal
    // double, a null, bytes, and a time before the epoch. Timestamp{-1, 999999000} is -1 s +
    // 0.999999 s, one microsecond before zero. The keys are not in alphabetical order either.
    const ValueMap data{{"i", 45}, {"r", 45.0}, {"n", Value()}, {"t", Timestamp{-1, 999999000}},
                        {"m", ValueMap{{"z", 1}, {"a", ValueMap{{"b", Value::bytes("x")}}}}}};
    {
        // The block ends this Firestore before the file is opened again, so what is read below
        // comes from the file and not from the first instance.
        Firestore db(SqliteBackend::open(file));
        await(db.doc("gyms/g").set(data));
    }
    Firestore db(SqliteBackend::open(file));
    const auto snap = await(db.doc("gyms/g").get());
    EXPECT_TRUE(snap.data() == data);
    // The order of the keys is compared on its own, next to the equality of the maps.
    EXPECT_EQ(snap.data().keys(), data.keys());
    // 45 and 45.0 are the same number, so each one's type is checked separately.
    EXPECT_TRUE(snap.get("i").isInt());
    EXPECT_TRUE(snap.get("r").isDouble());
    // A field that holds null is present, which is not the same as a field that was never set.
    EXPECT_TRUE(snap.contains("n"));
    EXPECT_FALSE(snap.contains("absent"));
}

TEST(SqliteBackend, UsesWalModeAndOneFile) {
    QTemporaryDir dir;
    // The temporary folder is new and has no "sub/dir", so opening the store has to create both
    // levels.
    const QString file = dir.path() + "/sub/dir/firestore.sqlite";
    auto backend = SqliteBackend::open(file);
    sqlite3* raw = nullptr;
    // WAL mode is recorded in the database file, so a second connection sees it without setting
    // it. Opened read-only, this connection cannot be the one that switched the mode.
    ASSERT_EQ(sqlite3_open_v2(file.toUtf8().constData(), &raw, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(raw, "PRAGMA journal_mode", -1, &stmt, nullptr);
    ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)), "wal");
    sqlite3_finalize(stmt);
    sqlite3_close(raw);
    EXPECT_TRUE(SqliteBackend::defaultPath().endsWith("/firestore.sqlite"));
}

// Files the store must not take: refused with what is wrong, every byte and the mode as they were.
TEST(SqliteBackend, FilesThatAreNotItsStoreAreRefusedAndLeftAsTheyAre) {
    // One file to refuse: `make` writes it at the given path, and `messagePart` is a piece of the
    // text that must tell the user what is wrong.
    struct Case {
        const char* name;
        std::function<void(const QString&)> make;
        FirestoreError::Code code;
        const char* messagePart;
    };
    // Gives a maker that builds a real SQLite file with the given statements. An ASSERT inside it
    // leaves only the lambda, not the test.
    auto sql = [](const char* statements) {
        return [statements](const QString& file) {
            sqlite3* raw = nullptr;
            ASSERT_EQ(sqlite3_open(file.toUtf8().constData(), &raw), SQLITE_OK);
            ASSERT_EQ(sqlite3_exec(raw, statements, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(raw);
            sqlite3_close(raw);
        };
    };
    // The content is captured by value because the maker runs later, in the loop, when the
    // argument is long gone.
    auto bytes = [](QByteArray content) {
        return [content](const QString& file) {
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(content);
        };
    };
    const std::vector<Case> cases = {
        {"not a database", bytes(QByteArray("this is a text file, not a database\n").repeated(200)),
         FirestoreError::Code::DataLoss, "firestore.sqlite"},
        {"emptied", bytes({}), FirestoreError::Code::DataLoss, "is empty"},
        {"another program's tables", sql("CREATE TABLE accounts(id INTEGER); INSERT INTO accounts VALUES (7);"),
         FirestoreError::Code::FailedPrecondition, "another program"},
        {"another program's empty database", sql("PRAGMA user_version = 7"), FirestoreError::Code::FailedPrecondition,
         "another program"},
        {"another program's mark", sql("PRAGMA application_id = 42"), FirestoreError::Code::FailedPrecondition,
         "another program"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString file = dir.path() + "/firestore.sqlite";
        c.make(file);
        // The mode is set explicitly so that the check below does not depend on the umask, and a
        // store that narrowed it to 0600, say, would be noticed.
        ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), 0640), 0);
        const QByteArray before = fileBytes(file);
        std::string message;
        EXPECT_EQ(openError(file, &message), c.code);
        EXPECT_NE(message.find(c.messagePart), std::string::npos) << message;
        EXPECT_EQ(fileBytes(file), before);
        struct stat info {};
        ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &info), 0);
        // st_mode also holds the type of the file; the mask leaves only the permission bits.
        EXPECT_EQ(info.st_mode & 0777, 0640u);
        // A "-wal" file would mean that the refused database had been opened in WAL mode, leaving
        // something beside it.
        EXPECT_FALSE(QFile::exists(file + "-wal"));
    }
}

// What a creation killed before its commit leaves: the marker and an empty file. The next open finishes it.
TEST(SqliteBackend, AnInterruptedCreationIsFinished) {
    QTemporaryDir dir;
    const QString file = dir.path() + "/firestore.sqlite";
    for (const QString& path : {file + ".creating", file}) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // The store returned by open lives only until the end of this statement. The read below
    // therefore opens the file a second time, now as a complete store without the marker.
    SqliteBackend::open(file)->commit({Write{Write::Kind::Set, "gyms/g", WriteData{{"x", 1}}}});
    EXPECT_FALSE(QFile::exists(file + ".creating"));
    EXPECT_EQ(SqliteBackend::open(file)->getDocument("gyms/g")->find("x")->toInt(), 1);
}

// The full check runs on the store's thread after opening, so the first frame does not wait for it; a
// damaged store then refuses writes with what to do.
TEST(SqliteBackend, ADamagedDatabaseIsReportedStopsWritesAndIsLeftAlone) {
    QTemporaryDir dir;
    const QString file = dir.path() + "/firestore.sqlite";
    {
        // The block closes the store before its file is read. When the last connection closes,
        // SQLite moves the contents of the WAL into the main file, so the bytes read next hold the
        // documents.
        auto backend = SqliteBackend::open(file);
        for (int i = 0; i < 300; ++i)
            backend->commit({Write{Write::Kind::Set, QString("u/%1").arg(i), WriteData{{"pad", QString(200, 'x')}}}});
    }
    QByteArray bytes = fileBytes(file);
    // The documents hold 300 times 200 characters of padding, so the file must be far longer than
    // two pages of 4096 bytes. Otherwise the loop below would have little to damage.
    ASSERT_GT(bytes.size(), 8192);
    // Every seventh byte is about 585 changes in each 4096 bytes. The first 4096 bytes hold the
    // SQLite header and stay intact, so the file can still be recognised as a database.
    for (qsizetype i = 4096; i < bytes.size(); i += 7) bytes[i] = char(0x5A);  // scribble over every page after the first
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // Two outcomes are accepted, since the damage may be met at different moments: open throws
    // DataLoss itself, or it succeeds and the later check reports the damage and blocks writes.
    try {
        auto backend = SqliteBackend::open(file);
        // The check runs on another thread, so damage() is meaningful only once it has ended.
        backend->waitForIntegrityCheck();
        EXPECT_TRUE(backend->damage().contains("backup")) << backend->damage().toStdString();
        try {
            backend->commit({Write{Write::Kind::Set, "u/new", WriteData{{"x", 1}}}});
            ADD_FAILURE() << "a damaged store took a write";
        } catch (const FirestoreError& e) {
            EXPECT_EQ(e.code(), FirestoreError::Code::DataLoss);
        }
    } catch (const FirestoreError& e) {
        EXPECT_EQ(e.code(), FirestoreError::Code::DataLoss);
    }
    // The backend went out of scope with the try block, so this also shows that closing the store
    // wrote nothing.
    EXPECT_EQ(fileBytes(file), bytes);
}

// A store that the machine stops from writing says so in words for its user, marked as a fault of the
// store on this machine and with the code a database gives for it: the console tells it apart from a
// database that does not answer, and the services answer it as before.
TEST(SqliteBackend, AFullDiskAReadOnlyOrALockedStoreIsToldInWordsForItsUser) {
    using Code = FirestoreError::Code;
    // A fault to bring about, the code it must carry and the exact end of its message.
    struct Case {
        StoreFault kind;
        Code code;
        QString says;
    };
    for (const Case& c :
         {Case{StoreFault::diskFull, Code::ResourceExhausted,
               "no space is left on the disk; nothing was changed. Free some space, then try again."},
          Case{StoreFault::readOnly, Code::Unavailable,
               "the file or its folder is read-only; nothing was changed. Make both writable for this user, or use "
               "another data folder (PALVO_DATA_DIR)."},
          Case{StoreFault::locked, Code::Unavailable,
               "another program keeps it locked; nothing was changed. Try again in a moment; if it stays locked, "
               "close the other program that uses this data folder."}}) {
        const FirestoreError error = storeFaultError(c.kind);
        SCOPED_TRACE(error.what());
        EXPECT_TRUE(error.isLocalFault());
        EXPECT_EQ(error.code(), c.code);
        // Only the end is compared, because the folder at the start of the path differs from run
        // to run.
        EXPECT_TRUE(error.message().endsWith("/firestore.sqlite\" cannot be written: " + c.says));
    }
    // What the store refuses for the request's sake is no fault of the machine.
    try {
        SqliteBackend::openInMemory()->commit({Write{Write::Kind::Update, "u/missing", WriteData{{"x", 1}}}});
        ADD_FAILURE() << "an update of a missing document was taken";
    } catch (const FirestoreError& e) {
        EXPECT_EQ(e.code(), Code::NotFound);
        EXPECT_FALSE(e.isLocalFault());
    }
}

TEST(SqliteBackend, WritesOfAnotherProcessReachListeners) {
    QTemporaryDir dir;
    const QString file = dir.path() + "/firestore.sqlite";
    Firestore db(SqliteBackend::open(file));
    std::vector<DocumentSnapshot> docs;
    std::vector<QuerySnapshot> queries;
    auto r1 = db.doc("gyms/g").onSnapshot([&](const DocumentSnapshot& s, const auto&) { docs.push_back(s); });
    auto r2 = db.collection("gyms/g/check_in/d/gym_access_entries")
                  .onSnapshot([&](const QuerySnapshot& s, const auto&) { queries.push_back(s); });
    // Both first snapshots must be in before the other process writes. A write that came earlier
    // would already be part of the first snapshot, and the waits for a second one would never end
    // well. The document does not exist yet, and that too is reported as a snapshot.
    ASSERT_TRUE(waitUntil([&] { return docs.size() == 1 && queries.size() == 1; }));

    // Runs the helper to its end, so its commit is finished when this returns. An ASSERT in here
    // leaves only the lambda.
    auto runHelper = [&](const QString& path, const QString& json) {
        QProcess p;
        p.start(helperPath(), {file, "set", path, json});
        ASSERT_TRUE(p.waitForFinished(kStuckAfterMs)) << p.errorString().toStdString();
        ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    };
    // The "__timestamp__" wrapper is the JSON form of a Timestamp; the nanos of 7000 checked below
    // show that it was decoded and kept its microseconds.
    runHelper("gyms/g", R"({"name":"Gym","n":{"__timestamp__":{"seconds":5,"nanos":7000}}})");
    ASSERT_TRUE(waitUntil([&] { return docs.size() == 2; }));
    EXPECT_EQ(docs[1].get("name").toString(), "Gym");
    EXPECT_EQ(docs[1].get("n").toTimestamp().nanos, 7000);

    runHelper("gyms/g/check_in/d/gym_access_entries/e1", R"({"name":"Ana"})");
    // The new entry lies two levels below gyms/g, in the collection that the second listener
    // watches.
    ASSERT_TRUE(waitUntil([&] { return queries.size() == 2; }));
    EXPECT_EQ(queries[1].size(), 1u);
    EXPECT_EQ(docs.size(), 2u);  // the gym document did not change
    r1.remove();
    r2.remove();

    // And this process's writes are seen by the other one.
    await(db.doc("admins/u1").set({{"ok", true}}));
    QProcess p;
    p.start(helperPath(), {file, "get", "admins/u1"});
    ASSERT_TRUE(p.waitForFinished(kStuckAfterMs));
    // The helper prints the JSON with a line break after it, which trimmed() removes.
    EXPECT_EQ(p.readAllStandardOutput().trimmed(), QByteArray(R"({"ok":true})"));
}

// Each process reads, then writes n + 1 in a transaction; a conflicting commit of the other is retried.
// A document the store cannot decode (a map 300 deep that an older console stored, say) is left out of
// its collection's results and logged; only a read of that very document fails.
TEST(SqliteBackend, AnUndecodableDocumentIsLeftOutOfItsCollectionsQueriesAndListeners) {
    QTemporaryDir dir;
    const QString file = dir.path() + "/firestore.sqlite";
    Firestore db(SqliteBackend::open(file));
    // Here "n" equals the number in the id, so g1 has 1 and g4 has 4, and the expected results
    // below can be read from the ids.
    for (int i = 1; i <= 4; ++i) await(db.doc(QString("gyms/g%1").arg(i)).set({{"n", i}, {"open", true}}));
    std::vector<QuerySnapshot> before, after;
    // This listener starts before the damage and `later` starts after it, so both ways of meeting
    // the document are covered: a change that arrives and a first result.
    auto listening = db.collection("gyms").where("open", true).onSnapshot([&](const QuerySnapshot& s, const auto& error) {
        if (!error) before.push_back(s);
    });
    ASSERT_TRUE(waitUntil([&] { return before.size() == 1; }));

    storeUndecodable(file, "gyms/g2");

    const QStringList rest{"g1", "g3", "g4"};
    auto ids = [](const QuerySnapshot& s) {
        QStringList out;
        for (const auto& d : s.docs()) out << d.id();
        return out;
    };
    // Waits on the latest snapshot instead of a count, since what matters is that g2 disappears,
    // not how many snapshots it takes.
    ASSERT_TRUE(waitUntil([&] { return ids(before.back()) == rest; })) << ids(before.back()).join(',').toStdString();
    auto gyms = db.collection("gyms");
    EXPECT_EQ(ids(await(gyms.get())), rest);
    // The index entry of g2 still says n = 2 and matches the filter, so the document has to be
    // dropped when its row is decoded.
    EXPECT_EQ(ids(await(gyms.where("n", FilterOp::GreaterThanOrEqual, 2).get())), QStringList({"g3", "g4"}));
    // By "n" the order is g1, g2, g3, g4. The damaged g2 must not use up a place of the limit: the
    // answer is g1 and g3, not g1 alone.
    EXPECT_EQ(ids(await(gyms.where("open", true).orderBy("n").limit(2).get())), QStringList({"g1", "g3"}));
    auto later = gyms.orderBy("n").limit(3).onSnapshot([&](const QuerySnapshot& s, const auto& error) {
        if (!error) after.push_back(s);
    });
    ASSERT_TRUE(waitUntil([&] { return after.size() == 1; }));
    EXPECT_EQ(ids(after.back()), rest);

    // With n = 0, g5 comes first in the order by "n". The limited listener then holds g5, g1, g3
    // and loses g4, while the one without an order adds g5 at the end, by id.
    await(db.doc("gyms/g5").set({{"n", 0}, {"open", true}}));
    // The two listeners may get the change at different moments, so both are awaited before either
    // is compared.
    ASSERT_TRUE(waitUntil([&] { return ids(before.back()).contains("g5") && ids(after.back()).contains("g5"); }));
    EXPECT_EQ(ids(before.back()), QStringList({"g1", "g3", "g4", "g5"}));
    EXPECT_EQ(ids(after.back()), QStringList({"g5", "g1", "g3"}));
    try {
        await(db.doc("gyms/g2").get());
        ADD_FAILURE() << "an undecodable document was read";
    } catch (const FirestoreError& e) {
        EXPECT_EQ(e.code(), FirestoreError::Code::DataLoss) << e.what();
    }
}

// A set or a delete needs nothing of what the document held, so a damaged one can be replaced or
// removed without editing the file; an update or a merge would build on it and is refused.
TEST(SqliteBackend, AnUndecodableDocumentCanBeReplacedOrDeletedButNotUpdatedOrMerged) {
    QTemporaryDir dir;
    const QString file = dir.path() + "/firestore.sqlite";
    Firestore db(SqliteBackend::open(file));
    for (int i = 1; i <= 3; ++i) await(db.doc(QString("gyms/g%1").arg(i)).set({{"n", i}, {"open", true}}));
    // Both documents are damaged before anything reads them. Their index entries still say n = 1
    // and n = 2 with open = true, which the queries at the end rely on.
    storeUndecodable(file, "gyms/g1");
    storeUndecodable(file, "gyms/g2");
    auto g1 = db.doc("gyms/g1");
    // Both refusals must leave the document as it was; the read after them still fails in the same
    // way.
    EXPECT_EQ(errorOf([&] { await(g1.update({{"n", 5}})); }), FirestoreError::Code::DataLoss);
    EXPECT_EQ(errorOf([&] { await(g1.set({{"n", 5}}, SetOptions::mergeAll())); }), FirestoreError::Code::DataLoss);
    EXPECT_EQ(errorOf([&] { await(g1.get()); }), FirestoreError::Code::DataLoss);

    auto ids = [](const QuerySnapshot& s) {
        QStringList out;
        for (const auto& d : s.docs()) out << d.id();
        return out;
    };
    auto gyms = db.collection("gyms");
    std::vector<QuerySnapshot> seen;
    auto listening = gyms.onSnapshot([&](const QuerySnapshot& s, const auto& error) {
        if (!error) seen.push_back(s);
    });
    // The first snapshot already leaves out the two damaged documents.
    ASSERT_TRUE(waitUntil([&] { return !seen.empty() && ids(seen.back()) == QStringList({"g3"}); }));
    // The new data has no "open" field, so g1 must disappear from queries on "open" although its
    // old index entry matched them.
    await(g1.set({{"n", 10}}));
    await(db.doc("gyms/g2").remove());
    // The extra parentheses keep the preprocessor from taking the comma inside the braces as the
    // end of the macro's argument.
    EXPECT_TRUE((await(g1.get()).data() == ValueMap{{"n", 10}}));
    EXPECT_FALSE(await(db.doc("gyms/g2").get()).exists());
    ASSERT_TRUE(waitUntil([&] { return ids(seen.back()) == QStringList({"g1", "g3"}); })) << ids(seen.back()).join(',').toStdString();
    // Queries run over the index entries: the ones the damaged rows left behind are gone with them.
    EXPECT_EQ(ids(await(gyms.where("open", true).get())), QStringList({"g3"}));
    // The old entries, 1 for g1 and 2 for g2, would match here. The current values are 10 for g1
    // and 3 for g3, so nothing may be found.
    EXPECT_EQ(ids(await(gyms.where("n", FilterOp::LessThan, 3).get())), QStringList());
    EXPECT_EQ(ids(await(gyms.where("n", 10).get())), QStringList({"g1"}));
    EXPECT_EQ(ids(await(gyms.orderBy("n").get())), QStringList({"g3", "g1"}));
    // Once replaced, the document can be decoded again, and an update that was refused before now
    // works.
    await(g1.update({{"n", 11}}));
    EXPECT_TRUE((await(g1.get()).data() == ValueMap{{"n", 11}}));
}

TEST(SqliteBackend, TwoProcessesCommittingConflictingTransactionsLoseNoUpdate) {
    QTemporaryDir dir;
    const QString file = dir.path() + "/firestore.sqlite";
    // The store is closed again at the end of this statement, so the two helpers start on a file
    // that this process does not hold open.
    SqliteBackend::open(file)->commit({Write{Write::Kind::Set, "counters/c", WriteData{{"n", 0}}}});
    std::vector<std::unique_ptr<QProcess>> processes;
    // Both are started before either is waited for, so that their transactions overlap.
    for (int i = 0; i < 2; ++i) {
        processes.push_back(std::make_unique<QProcess>());
        processes.back()->start(helperPath(), {file, "increment", "counters/c", "150"});
    }
    for (auto& p : processes) {
        ASSERT_TRUE(p->waitForFinished(60000)) << p->errorString().toStdString();
        EXPECT_EQ(p->exitCode(), 0) << p->readAllStandardError().toStdString();
    }
    // Two processes times 150 increments give 300. If both read 10 and both wrote 11, one
    // increment would be lost and the sum would be 299.
    EXPECT_EQ(SqliteBackend::open(file)->getDocument("counters/c")->find("n")->toInt(), 300);
}

TEST(SqliteBackend, ProcessesCreatingANewStoreTogetherAllSucceed) {
    QTemporaryDir dir;
    // The folder "new" does not exist either, so the processes compete to create the folder, the
    // file and its tables.
    const QString file = dir.path() + "/new/firestore.sqlite";
    std::vector<std::unique_ptr<QProcess>> processes;
    for (int i = 0; i < 8; ++i) {
        processes.push_back(std::make_unique<QProcess>());
        processes.back()->start(helperPath(), {file, "set", QString("gyms/g%1").arg(i), R"({"x":1})"});
    }
    for (auto& p : processes) {
        ASSERT_TRUE(p->waitForFinished(30000));
        EXPECT_EQ(p->exitCode(), 0) << p->readAllStandardError().toStdString();
    }
    Firestore db(SqliteBackend::open(file));
    // The query filters on "x", so a document counts only if its index entries were written along
    // with it.
    EXPECT_EQ(await(db.collection("gyms").where("x", 1).get()).size(), 8u);
}

// A store written before the index entries existed opens with every document indexed.
TEST(SqliteBackend, AStoreOfTheFirstSchemaIsMigratedWithNothingLost) {
    QTemporaryDir dir;
    const QString file = dir.path() + "/firestore.sqlite";
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(file.toUtf8().constData(), &raw), SQLITE_OK);
    // Builds the old file by hand: a documents table with its data as JSON text, and neither a
    // change log nor index entries nor update times. The two numbers set at the end mark the file
    // as a store of this kind at version 1, so opening it migrates it instead of refusing it.
    ASSERT_EQ(sqlite3_exec(raw,
                           "PRAGMA journal_mode=WAL;"
                           "CREATE TABLE documents (path TEXT PRIMARY KEY NOT NULL, parent TEXT NOT NULL, id TEXT NOT NULL,"
                           " data TEXT NOT NULL) WITHOUT ROWID;"
                           "CREATE INDEX documents_by_parent ON documents (parent, id);"
                           "INSERT INTO documents VALUES ('users/u1', 'users', 'u1', '{\"email\":\"a@x\",\"gymIds\":[7,8]}');"
                           "INSERT INTO documents VALUES ('users/u2', 'users', 'u2', '{\"email\":\"b@x\",\"gymIds\":[8]}');"
                           "PRAGMA application_id=1346456662; PRAGMA user_version=1;",
                           nullptr, nullptr, nullptr),
              SQLITE_OK)
        << sqlite3_errmsg(raw);
    sqlite3_close(raw);
    Firestore db(SqliteBackend::open(file));
    auto users = db.collection("users");
    // Both users have 8 in their arrays, and only an entry for each array element can find them.
    EXPECT_EQ(await(users.where("gymIds", FilterOp::ArrayContains, 8).get()).size(), 2u);
    EXPECT_EQ(await(users.where("email", "b@x").get()).docs().at(0).id(), "u2");
    EXPECT_EQ(await(db.doc("users/u1").get()).get("gymIds"), Value(ValueArray{7, 8}));
    // Documents written before update times existed have one, and a write gives a later one.
    const auto migrated = db.backend().getDocuments({"users/u1"}).at(0)->updateTime;
    // A time left at zero would fail here: the migration has to give the old documents a real
    // moment.
    EXPECT_GT(migrated.seconds, 1700000000);
    await(db.doc("users/u1").update({{"email", "c@x"}}));
    // The update must also take away the index entry for the old address, not only add the new
    // one.
    EXPECT_TRUE(await(users.where("email", "a@x").get()).empty());
    EXPECT_LT(migrated, db.backend().getDocuments({"users/u1"}).at(0)->updateTime);
}

TEST(SqliteBackend, DefaultInstanceIsSetByTheHost) {
    Firestore::setDefault(SqliteBackend::openInMemory());
    ASSERT_TRUE(Firestore::hasDefault());
    // Written through the collection and read by full path: both must lead to the same document of
    // the default instance.
    await(Firestore::instance().collection("gyms").doc("g").set({{"x", 1}}));
    const auto snap = await(Firestore::instance().doc("gyms/g").get());
    EXPECT_EQ(snap.reference().path(), "gyms/g");
    EXPECT_EQ(snap.get("x").toInt(), 1);
}

}  // namespace palvo::test
