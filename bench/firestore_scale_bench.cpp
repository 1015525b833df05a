// Document store at scale (run by hand): build-*/bench/firestore_scale_bench
//   a durable write against one fsync of 4 KiB on the same disk; member look-ups over 100,000 users
//   against the same queries written by hand in SQLite; where + orderBy + limit(100) at 10,000, 100,000
//   and 1,000,000 documents; writes under a 10,000-document listener; write-to-listener latency in this
//   process and from another one; the UI thread's longest stall while a 1,000,000-document query runs;
//   equality + ordering on another field returning 100 at the three sizes; 1,000 writes started at once
//   against 1,000 one after another; a write with and without a 10,000-document listener, alternating;
//   the resident memory before a 1,000,000-document read and after its result is freed.
// The stores are built once per process in the temporary folder (the 1,000,000-document one takes a
// while). Medians and stalls are reported as counters.
#include "platform/firestore/firestore.h"
#include "platform/firestore/sqlite/sqlite_backend.h"
#include "platform/value/json_codec.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include "bench/bench_main.h"
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <fcntl.h>
#include <malloc.h>
#include <unistd.h>

using namespace palvo;

namespace {

QTemporaryDir& scratch() {
    static QTemporaryDir dir(QDir::tempPath() + "/palvo-scale-XXXXXX");
    return dir;
}

template <typename T>
T run(QCoro::Task<T>&& task) {
    std::optional<T> out;
    auto runner = [&](QCoro::Task<T> t) -> QCoro::Task<void> { out.emplace(co_await std::move(t)); };
    auto started = runner(std::move(task));
    while (!out) QCoreApplication::processEvents();
    return std::move(*out);
}

void run(QCoro::Task<void>&& task) {
    bool done = false;
    auto runner = [&](QCoro::Task<void> t) -> QCoro::Task<void> {
        co_await std::move(t);
        done = true;
    };
    auto started = runner(std::move(task));
    while (!done) QCoreApplication::processEvents();
}

double median(std::vector<double> samples) {
    std::sort(samples.begin(), samples.end());
    return samples.empty() ? 0 : samples[samples.size() / 2];
}

std::int64_t nowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

constexpr int kUsers = 100000;
constexpr int kGyms = 50;  // 2,000 members each

ValueMap user(int i) {
    return ValueMap{{"email", QString("m%1@example.com").arg(i)},
                    {"name", QString("Member %1").arg(i)},
                    {"gymIds", ValueArray{i % kGyms}},
                    {"phone", "+40 700 000 000"},
                    {"gym_codes", ValueArray{QString("G%1").arg(i % kGyms)}}};
}

// 100,000 users in the store, and the same users in a hand-made SQLite file with an index on e-mail
// and a table of (gym, user) pairs.
std::shared_ptr<SqliteBackend> userStore() {
    static std::shared_ptr<SqliteBackend> store = [] {
        auto backend = SqliteBackend::open(scratch().path() + "/users.sqlite");
        std::vector<Write> writes;
        for (int i = 0; i < kUsers; ++i) {
            writes.push_back({Write::Kind::Set, QString("users/u%1").arg(i), WriteData(user(i))});
            if (writes.size() == 10000) backend->commit(std::exchange(writes, {}));
        }
        return backend;
    }();
    return store;
}

sqlite3* handStore() {
    static sqlite3* db = [] {
        sqlite3* raw = nullptr;
        sqlite3_open((scratch().path() + "/hand.sqlite").toUtf8().constData(), &raw);
        sqlite3_exec(raw,
                     "PRAGMA journal_mode=WAL; CREATE TABLE users (id TEXT PRIMARY KEY, email TEXT, data TEXT) WITHOUT ROWID;"
                     "CREATE INDEX users_email ON users (email);"
                     "CREATE TABLE member_gyms (gym INTEGER, id TEXT, PRIMARY KEY (gym, id)) WITHOUT ROWID; BEGIN",
                     nullptr, nullptr, nullptr);
        sqlite3_stmt *u = nullptr, *g = nullptr;
        sqlite3_prepare_v2(raw, "INSERT INTO users VALUES (?1, ?2, ?3)", -1, &u, nullptr);
        sqlite3_prepare_v2(raw, "INSERT INTO member_gyms VALUES (?1, ?2)", -1, &g, nullptr);
        for (int i = 0; i < kUsers; ++i) {
            const QByteArray id = QString("u%1").arg(i).toUtf8(), json = toJson(Value(user(i)));
            const QByteArray email = QString("m%1@example.com").arg(i).toUtf8();
            sqlite3_bind_text(u, 1, id.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(u, 2, email.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(u, 3, json.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_step(u);
            sqlite3_reset(u);
            sqlite3_bind_int(g, 1, i % kGyms);
            sqlite3_bind_text(g, 2, id.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_step(g);
            sqlite3_reset(g);
        }
        sqlite3_finalize(u);
        sqlite3_finalize(g);
        sqlite3_exec(raw, "COMMIT", nullptr, nullptr, nullptr);
        return raw;
    }();
    return db;
}

// Reads and decodes every row, as the store does.
std::size_t handQuery(sqlite3_stmt* stmt) {
    std::size_t rows = 0;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        Value v = fromJson(QByteArray(text, sqlite3_column_bytes(stmt, 0)));
        benchmark::DoNotOptimize(v);
        ++rows;
    }
    sqlite3_reset(stmt);
    return rows;
}

// ---------------------------------------------------------------- durable write

void BM_Fsync4KiB(benchmark::State& state) {
    const QByteArray path = (scratch().path() + "/fsync.bin").toUtf8();
    const int fd = ::open(path.constData(), O_CREAT | O_WRONLY, 0600);
    const QByteArray page(4096, 'x');
    for (auto _ : state) {
        if (::pwrite(fd, page.constData(), page.size(), 0) != page.size() || ::fsync(fd) != 0) state.SkipWithError("write failed");
    }
    ::close(fd);
}
BENCHMARK(BM_Fsync4KiB)->Unit(benchmark::kMicrosecond);

void BM_DurableWrite(benchmark::State& state) {
    QTemporaryDir dir(scratch().path() + "/w-XXXXXX");
    Firestore db(SqliteBackend::open(dir.path() + "/w.sqlite"));
    int i = 0;
    for (auto _ : state) {
        ++i;
        run(db.doc(QString("users/u%1").arg(i % 1000)).set(user(i)));
    }
}
BENCHMARK(BM_DurableWrite)->Unit(benchmark::kMicrosecond);

// The two side by side, alternating, so that the disk's moods hit both alike: medians and their ratio.
void BM_DurableWriteAgainstFsync(benchmark::State& state) {
    QTemporaryDir dir(scratch().path() + "/v-XXXXXX");
    Firestore db(SqliteBackend::open(dir.path() + "/v.sqlite"));
    const QByteArray path = (dir.path() + "/fsync.bin").toUtf8();
    const int fd = ::open(path.constData(), O_CREAT | O_WRONLY, 0600);
    const QByteArray page(4096, 'x');
    std::vector<double> writes, syncs;
    int i = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        if (::pwrite(fd, page.constData(), page.size(), 0) != page.size() || ::fsync(fd) != 0) state.SkipWithError("write failed");
        syncs.push_back(double(t.nsecsElapsed()) / 1e6);
        t.restart();
        ++i;
        run(db.doc(QString("users/u%1").arg(i % 1000)).set(user(i)));
        writes.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    ::close(fd);
    state.counters["fsync_ms"] = median(syncs);
    state.counters["write_ms"] = median(writes);
    state.counters["ratio"] = median(writes) / median(syncs);
}
BENCHMARK(BM_DurableWriteAgainstFsync)->Iterations(400)->Unit(benchmark::kMicrosecond);

// ---------------------------------------------------------------- member look-ups

void BM_MemberByEmail(benchmark::State& state) {
    Firestore db(userStore());
    int i = 0;
    for (auto _ : state) {
        auto snap = run(db.collection("users").where("email", QString("m%1@example.com").arg((i++ * 7919) % kUsers)).get());
        if (snap.size() != 1) state.SkipWithError("wrong count");
    }
}
BENCHMARK(BM_MemberByEmail)->Unit(benchmark::kMicrosecond);

void BM_MemberByEmailByHand(benchmark::State& state) {
    sqlite3* db = handStore();
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, "SELECT data FROM users WHERE email = ?1", -1, &stmt, nullptr);
    int i = 0;
    for (auto _ : state) {
        const QByteArray email = QString("m%1@example.com").arg((i++ * 7919) % kUsers).toUtf8();
        sqlite3_bind_text(stmt, 1, email.constData(), -1, SQLITE_TRANSIENT);
        if (handQuery(stmt) != 1) state.SkipWithError("wrong count");
    }
    sqlite3_finalize(stmt);
}
BENCHMARK(BM_MemberByEmailByHand)->Unit(benchmark::kMicrosecond);

// The same look-up on the calling thread, without the trip to the store's thread and back.
void BM_MemberByEmailInStore(benchmark::State& state) {
    auto store = userStore();
    int i = 0;
    for (auto _ : state) {
        QuerySpec spec{"users", {QueryFilter{{"email"}, QString("m%1@example.com").arg((i++ * 7919) % kUsers)}}, {}, {}};
        if (store->runQuery(spec).size() != 1) state.SkipWithError("wrong count");
    }
}
BENCHMARK(BM_MemberByEmailInStore)->Unit(benchmark::kMicrosecond);

void BM_GymMembersArrayContains(benchmark::State& state) {
    Firestore db(userStore());
    int i = 0;
    for (auto _ : state) {
        auto snap = run(db.collection("users").where("gymIds", FilterOp::ArrayContains, i++ % kGyms).get());
        if (snap.size() != kUsers / kGyms) state.SkipWithError("wrong count");
    }
}
BENCHMARK(BM_GymMembersArrayContains)->Unit(benchmark::kMillisecond);

void BM_GymMembersByHand(benchmark::State& state) {
    sqlite3* db = handStore();
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, "SELECT u.data FROM member_gyms g JOIN users u ON u.id = g.id WHERE g.gym = ?1", -1, &stmt, nullptr);
    int i = 0;
    for (auto _ : state) {
        sqlite3_bind_int(stmt, 1, i++ % kGyms);
        if (handQuery(stmt) != std::size_t(kUsers / kGyms)) state.SkipWithError("wrong count");
    }
    sqlite3_finalize(stmt);
}
BENCHMARK(BM_GymMembersByHand)->Unit(benchmark::kMillisecond);

// ---------------------------------------------------------------- where + orderBy + limit at three sizes

std::shared_ptr<SqliteBackend> sizedStore() {
    static std::shared_ptr<SqliteBackend> store = [] {
        auto backend = SqliteBackend::open(scratch().path() + "/sized.sqlite");
        for (int size : {10000, 100000, 1000000}) {
            std::vector<Write> writes;
            for (int i = 0; i < size; ++i) {
                // Ranks scattered over the ids, so that id order gives no head start.
                const std::int64_t rank = (std::int64_t(i) * 7919) % size;
                // 100 documents a day, their update moments scattered too.
                writes.push_back({Write::Kind::Set, QString("items%1/i%2").arg(size).arg(i),
                                  WriteData{{"gym", i % 2 ? "g1" : "g2"},
                                            {"rank", rank},
                                            {"name", QString("Item %1").arg(i)},
                                            {"dayId", QString("d%1").arg(i % (size / 100))},
                                            {"dateUpdated", Timestamp{1700000000 + (std::int64_t(i) * 104729) % size, 0}}}});
                if (writes.size() == 20000) backend->commit(std::exchange(writes, {}));
            }
            if (!writes.empty()) backend->commit(writes);
        }
        return backend;
    }();
    return store;
}

void BM_WhereOrderByLimit(benchmark::State& state) {
    Firestore db(sizedStore());
    auto query = db.collection(QString("items%1").arg(state.range(0))).where("gym", "g1").orderBy("rank", true).limit(100);
    for (auto _ : state) {
        auto snap = run(query.get());
        if (snap.size() != 100) state.SkipWithError("wrong count");
    }
}
BENCHMARK(BM_WhereOrderByLimit)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMicrosecond);

// where(==) on one field, orderBy on another, returning the day's 100 documents: by one ordering, and by
// two with limit(100).
void BM_EqualityOrderByOtherField(benchmark::State& state) {
    Firestore db(sizedStore());
    const int size = int(state.range(0));
    auto items = db.collection(QString("items%1").arg(size));
    int i = 0;
    for (auto _ : state) {
        const QString day = QString("d%1").arg((i++ * 37) % (size / 100));
        auto query = state.range(1) ? items.where("dayId", day).orderBy("dateUpdated").orderBy("name", true).limit(100)
                                    : items.where("dayId", day).orderBy("dateUpdated");
        auto snap = run(query.get());
        if (snap.size() != 100) state.SkipWithError("wrong count");
    }
}
BENCHMARK(BM_EqualityOrderByOtherField)
    ->ArgsProduct({{10000, 100000, 1000000}, {0, 1}})
    ->ArgNames({"docs", "twoOrderingsLimit"})
    ->Unit(benchmark::kMillisecond);

// The same queries on the calling thread: the store's own work, without the trip to its thread and back.
void BM_EqualityOrderByOtherFieldInStore(benchmark::State& state) {
    auto store = sizedStore();
    const int size = int(state.range(0));
    int i = 0;
    for (auto _ : state) {
        QuerySpec spec{QString("items%1").arg(size), {QueryFilter{{"dayId"}, QString("d%1").arg((i++ * 37) % (size / 100))}},
                       {QueryOrder{{"dateUpdated"}, false}}, {}};
        if (state.range(1)) {
            spec.orders.push_back(QueryOrder{{"name"}, true});
            spec.limit = 100;
        }
        if (store->runQuery(spec).size() != 100) state.SkipWithError("wrong count");
    }
}
BENCHMARK(BM_EqualityOrderByOtherFieldInStore)
    ->ArgsProduct({{10000, 100000, 1000000}, {0, 1}})
    ->ArgNames({"docs", "twoOrderingsLimit"})
    ->Unit(benchmark::kMillisecond);

// ---------------------------------------------------------------- writes started together

// 1,000 durable set()s one after another, then 1,000 started at once (the store's thread puts the waiting
// ones into one transaction): writes per second of each and their ratio, in one run.
void BM_WritesStartedTogether(benchmark::State& state) {
    QTemporaryDir dir(scratch().path() + "/t-XXXXXX");
    Firestore db(SqliteBackend::open(dir.path() + "/t.sqlite"));
    std::vector<double> sequential, together;
    int round = 0;
    for (auto _ : state) {
        ++round;
        QElapsedTimer t;
        t.start();
        for (int i = 0; i < 1000; ++i) run(db.doc(QString("users/s%1").arg(i)).set(user(i + round)));
        sequential.push_back(1000.0 / (double(t.nsecsElapsed()) / 1e9));
        t.restart();
        std::vector<QCoro::Task<void>> tasks;
        tasks.reserve(1000);
        for (int i = 0; i < 1000; ++i) tasks.push_back(db.doc(QString("users/t%1").arg(i)).set(user(i + round)));
        for (auto& task : tasks) run(std::move(task));
        together.push_back(1000.0 / (double(t.nsecsElapsed()) / 1e9));
    }
    state.counters["sequential_per_s"] = median(sequential);
    state.counters["together_per_s"] = median(together);
    state.counters["ratio"] = median(together) / median(sequential);
}
BENCHMARK(BM_WritesStartedTogether)->Iterations(3)->Unit(benchmark::kMillisecond);

// ---------------------------------------------------------------- listeners

// A write into a collection that a 10,000-document query listener watches (range 1) or nobody (0).
void BM_WriteUnderListener(benchmark::State& state) {
    QTemporaryDir dir(scratch().path() + "/l-XXXXXX");
    auto backend = SqliteBackend::open(dir.path() + "/l.sqlite");
    std::vector<Write> writes;
    for (int i = 0; i < 10000; ++i) writes.push_back({Write::Kind::Set, QString("users/u%1").arg(i), WriteData(user(i))});
    backend->commit(writes);
    Firestore db(backend);
    int seen = 0;
    ListenerRegistration reg;
    if (state.range(0)) {
        reg = db.collection("users").onSnapshot([&](const QuerySnapshot& s, const auto&) { seen += int(s.size() > 0); });
        while (seen == 0) QCoreApplication::processEvents();
    }
    int i = 0;
    for (auto _ : state) {
        ++i;
        run(db.doc(QString("users/u%1").arg(i % 10000)).set(user(i + 7)));
    }
    reg.remove();
}
BENCHMARK(BM_WriteUnderListener)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The same write into two stores of 10,000 users, one watched by a query listener on the whole
// collection, alternating so that the disk's moods hit both alike: medians and their ratio. The
// listener's snapshot is awaited too, so its work on this thread is counted.
void BM_WriteUnderListenerAgainstNone(benchmark::State& state) {
    QTemporaryDir dir(scratch().path() + "/r-XXXXXX");
    auto filled = [&](const QString& name) {
        auto backend = SqliteBackend::open(dir.path() + "/" + name);
        std::vector<Write> writes;
        for (int i = 0; i < 10000; ++i) writes.push_back({Write::Kind::Set, QString("users/u%1").arg(i), WriteData(user(i))});
        backend->commit(writes);
        return backend;
    };
    Firestore watched(filled("watched.sqlite")), plain(filled("plain.sqlite"));
    int seen = 0;
    std::size_t size = 0;
    auto reg = watched.collection("users").onSnapshot([&](const QuerySnapshot& s, const auto&) {
        ++seen;
        size = s.size();
    });
    while (seen == 0) QCoreApplication::processEvents();
    std::vector<double> with, without;
    int i = 0;
    for (auto _ : state) {
        ++i;
        const QString path = QString("users/u%1").arg((i * 7919) % 10000);
        QElapsedTimer t;
        t.start();
        run(plain.doc(path).set(user(i + 3)));
        without.push_back(double(t.nsecsElapsed()) / 1e6);
        const int before = seen;
        t.restart();
        run(watched.doc(path).set(user(i + 3)));
        while (seen == before) QCoreApplication::processEvents();
        with.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    if (size != 10000) state.SkipWithError("wrong count");
    state.counters["without_ms"] = median(without);
    state.counters["with_listener_ms"] = median(with);
    state.counters["ratio"] = median(with) / median(without);
    reg.remove();
}
BENCHMARK(BM_WriteUnderListenerAgainstNone)->Iterations(300)->Unit(benchmark::kMicrosecond);

// From the start of the write to the listener's snapshot, in this process: on a file (the commit's
// fsync included) and in memory (the store's own path alone).
void BM_WriteToListenerSameProcess(benchmark::State& state) {
    QTemporaryDir dir(scratch().path() + "/s-XXXXXX");
    Firestore db(state.range(0) ? std::shared_ptr<Backend>(SqliteBackend::openInMemory())
                                : std::shared_ptr<Backend>(SqliteBackend::open(dir.path() + "/s.sqlite")));
    int seen = 0;
    auto reg = db.collection("gyms/demo/check_in/today/gym_access_entries").onSnapshot([&](const QuerySnapshot&, const auto&) { ++seen; });
    while (seen == 0) QCoreApplication::processEvents();
    std::vector<double> samples;
    int i = 0;
    for (auto _ : state) {
        const int before = seen;
        QElapsedTimer clock;
        clock.start();
        auto task = db.doc(QString("gyms/demo/check_in/today/gym_access_entries/e%1").arg(i % 100)).set(user(i));
        ++i;
        while (seen == before) QCoreApplication::processEvents();
        samples.push_back(double(clock.nsecsElapsed()) / 1e6);
        run(std::move(task));
    }
    state.counters["median_ms"] = median(samples);
    reg.remove();
}
BENCHMARK(BM_WriteToListenerSameProcess)->Arg(0)->Arg(1)->Iterations(300)->Unit(benchmark::kMicrosecond);

// From another process's commit to this process's snapshot (the helper prints its commit moment).
void BM_WriteToListenerOtherProcess(benchmark::State& state) {
    const QString helper = QCoreApplication::applicationDirPath() + "/../tests/firestore_writer_helper";
    if (!QFile::exists(helper)) return state.SkipWithError("build firestore_writer_helper first");
    QTemporaryDir dir(scratch().path() + "/x-XXXXXX");
    const QString file = dir.path() + "/x.sqlite";
    Firestore db(SqliteBackend::open(file));
    int seen = 0;
    std::int64_t deliveredAt = 0;
    auto reg = db.collection("gyms/demo/check_in/today/gym_access_entries").onSnapshot([&](const QuerySnapshot&, const auto&) {
        ++seen;
        deliveredAt = nowNs();
    });
    while (seen == 0) QCoreApplication::processEvents();
    std::vector<double> samples;
    int i = 0;
    for (auto _ : state) {
        const int before = seen;
        QProcess p;
        p.start(helper, {file, "timed-set", QString("gyms/demo/check_in/today/gym_access_entries/e%1").arg(i++),
                         R"({"name":"Ana","time_in":"08:15"})"});
        while (p.state() != QProcess::NotRunning || seen == before) {
            QCoreApplication::processEvents();
            p.waitForFinished(0);
        }
        const std::int64_t committedAt = p.readAllStandardOutput().trimmed().toLongLong();
        if (!committedAt) return state.SkipWithError("the helper failed");
        samples.push_back(double(deliveredAt - committedAt) / 1e6);
    }
    state.counters["median_ms"] = median(samples);
    reg.remove();
}
BENCHMARK(BM_WriteToListenerOtherProcess)->Iterations(40)->Unit(benchmark::kMillisecond);

// ---------------------------------------------------------------- the UI thread during a large query

void BM_UiStallDuringMillionDocumentQuery(benchmark::State& state) {
    Firestore db(sizedStore());
    double longest = 0;
    for (auto _ : state) {
        std::optional<QuerySnapshot> result;
        auto runner = [&](QCoro::Task<QuerySnapshot> t) -> QCoro::Task<void> { result.emplace(co_await std::move(t)); };
        auto started = runner(db.collection("items1000000").get());
        QElapsedTimer gap;
        gap.start();
        while (!result) {
            QCoreApplication::processEvents();
            longest = std::max(longest, double(gap.nsecsElapsed()) / 1e6);
            gap.restart();
        }
        if (result->size() != 1000000) state.SkipWithError("wrong count");
        state.PauseTiming();
        result.reset();  // freeing a million documents is the caller's, not the query's
        state.ResumeTiming();
    }
    state.counters["longest_stall_ms"] = longest;
}
BENCHMARK(BM_UiStallDuringMillionDocumentQuery)->Iterations(2)->Unit(benchmark::kMillisecond);

// Resident memory before reading 1,000,000 documents, at the read's peak and after its result is freed.
double residentMb() {
    QFile statm("/proc/self/statm");
    if (!statm.open(QIODevice::ReadOnly)) return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? double(fields[1].toLongLong()) * double(sysconf(_SC_PAGESIZE)) / 1048576.0 : 0;
}

void BM_MemoryAfterMillionDocumentRead(benchmark::State& state) {
    Firestore db(sizedStore());
    run(db.collection("items10000").limit(1).get());  // the store open and its thread running
    malloc_trim(0);  // what building the store left behind is not the read's
    const double before = residentMb();
    double peak = 0;
    for (auto _ : state) {
        auto snap = run(db.collection("items1000000").get());
        if (snap.size() != 1000000) state.SkipWithError("wrong count");
        peak = std::max(peak, residentMb());
    }
    const double after = residentMb();
    state.counters["before_mb"] = before;
    state.counters["peak_mb"] = peak;
    state.counters["after_mb"] = after;
    state.counters["after_minus_before_mb"] = after - before;
}
BENCHMARK(BM_MemoryAfterMillionDocumentRead)->Iterations(1)->Unit(benchmark::kMillisecond);

// The control: the same event loop for 4 seconds with nothing running, for the machine's own stalls.
void BM_UiStallIdle(benchmark::State& state) {
    double longest = 0;
    for (auto _ : state) {
        QElapsedTimer total, gap;
        total.start();
        gap.start();
        while (total.elapsed() < 4000) {
            QCoreApplication::processEvents();
            longest = std::max(longest, double(gap.nsecsElapsed()) / 1e6);
            gap.restart();
        }
    }
    state.counters["longest_stall_ms"] = longest;
}
BENCHMARK(BM_UiStallIdle)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return runBenchmarks<QCoreApplication>(argc, argv); }
