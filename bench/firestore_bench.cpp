// Document store benchmarks (run by hand): build-*/bench/firestore_bench
//   write throughput (file with synchronous=FULL, and in memory), today's check-ins query over a year of
//   history beside 10,000 members, a member look-up by e-mail, and listener latency.
#include "platform/firestore/firestore.h"
#include "platform/firestore/sqlite/sqlite_backend.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include "bench/bench_main.h"

using namespace palvo;

namespace {

// Times single store operations through the asynchronous interface, as a caller on an event loop
// sees them. The two `run` overloads turn a task into a blocking call by spinning the Qt event
// loop until a wrapper coroutine has stored the result or set a flag. The write and listener
// benchmarks each open a new store, while the two query benchmarks share one large history store.
// Setup stays ahead of the timed loops, and the listener benchmarks wait for their initial
// snapshot before timing any write.
template <typename T>
T run(QCoro::Task<T>&& task) {  // runs the event loop until the store has answered
    // The optional serves as both result and completion signal, and spares T a default
    // constructor.
    std::optional<T> out;
    auto runner = [&](QCoro::Task<T> t) -> QCoro::Task<void> { out.emplace(co_await std::move(t)); };
    // The wrapper's task is kept in a local, as are the lambda and the result it refers to, so all
    // of them outlast the loop below.
    auto started = runner(std::move(task));
    while (!out) QCoreApplication::processEvents();
    return std::move(*out);
}

void run(QCoro::Task<void>&& task) {
    bool done = false;
    auto runner = [&](QCoro::Task<void> t) -> QCoro::Task<void> { co_await std::move(t); done = true; };
    auto started = runner(std::move(task));
    while (!done) QCoreApplication::processEvents();
}

// Zero-padded to three digits, so that text order matches day order: 7 gives "2024-007", which
// sorts before "2024-010".
QString dayId(int day) { return QString("2024-%1").arg(day, 3, 10, QChar('0')); }

// `dateUpdated` rises by one second with `i`, so the entries of one day have distinct values to
// order by.
ValueMap checkIn(int i) {
    return ValueMap{{"name", QString("Member %1").arg(i)}, {"email", QString("m%1@example.com").arg(i)},
                    {"time_in", "08:15"}, {"gymAccessUid", QString("u%1").arg(i)},
                    {"dateUpdated", Timestamp{1700000000 + i, 0}}, {"phone", "+40 700 000 000"}};
}

// A year of check-ins (365 days x 100) and 10,000 members, made once per process.
std::shared_ptr<SqliteBackend> historyStore() {
    // Declared before the store because statics are destroyed in reverse order: this function's
    // hold on the store is dropped before the folder is deleted.
    static QTemporaryDir dir;
    static std::shared_ptr<SqliteBackend> store = [] {
        auto backend = SqliteBackend::open(dir.path() + "/history.sqlite");
        std::vector<Write> writes;
        for (int day = 0; day < 365; ++day) {
            const QString dayPath = "gyms/demo/check_in/" + dayId(day);
            writes.push_back({Write::Kind::Set, dayPath, WriteData{{"date_key", dayId(day)}, {"numberOfAccess", 100}}});
            for (int i = 0; i < 100; ++i)
                writes.push_back({Write::Kind::Set, QString("%1/gym_access_entries/e%2").arg(dayPath).arg(i), checkIn(i)});
        }
        for (int i = 0; i < 10000; ++i)
            writes.push_back({Write::Kind::Set, QString("users/u%1").arg(i),
                              WriteData{{"email", QString("m%1@example.com").arg(i)}, {"name", QString("Member %1").arg(i)},
                                        {"gym_codes", ValueArray{"demo"}}}});
        // One commit carries everything: 365 * (1 + 100) check-in writes plus 10,000 members,
        // 46,865 in all.
        backend->commit(writes);
        return backend;
    }();
    return store;
}

// Writes a check-in per iteration over 1,000 member documents.
void writeCheckIns(benchmark::State& state, Firestore& db) {
    // The counter goes up before use and wraps at 1,000, so the first write goes to u1 and the
    // thousandth to u0. Later writes overwrite those documents with changed content, and the
    // collection stops growing.
    int i = 0;
    for (auto _ : state) {
        ++i;
        run(db.doc(QString("users/u%1").arg(i % 1000)).set(checkIn(i)));
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_WriteFile(benchmark::State& state) {
    // The folder is declared before the database, so it is removed only after `db` is destroyed.
    QTemporaryDir dir;
    Firestore db(SqliteBackend::open(dir.path() + "/w.sqlite"));
    writeCheckIns(state, db);
}
BENCHMARK(BM_WriteFile)->Unit(benchmark::kMicrosecond);

void BM_WriteMemory(benchmark::State& state) {
    Firestore db(SqliteBackend::openInMemory());
    writeCheckIns(state, db);
}
BENCHMARK(BM_WriteMemory)->Unit(benchmark::kMicrosecond);

void BM_IncrementMerge(benchmark::State& state) {
    QTemporaryDir dir;
    Firestore db(SqliteBackend::open(dir.path() + "/w.sqlite"));
    // Every iteration increments the same document, so each result builds on the one before. The
    // first iteration finds no document and creates it.
    for (auto _ : state) run(db.doc("gyms/demo/check_in/today").set({{"numberOfAccess", FieldValue::increment(1)}}, SetOptions{true}));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_IncrementMerge)->Unit(benchmark::kMicrosecond);

void BM_TodaysCheckIns(benchmark::State& state) {
    Firestore db(historyStore());
    // Built once outside the loop, so only the fetch and its delivery are timed. Day 200 holds
    // exactly 100 entries, which the size check relies on.
    auto query = db.collection("gyms/demo/check_in/" + dayId(200) + "/gym_access_entries").orderBy("dateUpdated", true);
    for (auto _ : state) {
        auto snap = run(query.get());
        if (snap.size() != 100) state.SkipWithError("wrong count");
        benchmark::DoNotOptimize(snap);
    }
}
BENCHMARK(BM_TodaysCheckIns)->Unit(benchmark::kMicrosecond);

void BM_MemberByEmail(benchmark::State& state) {
    Firestore db(historyStore());
    // Only users/u5000 has this address within `users`, hence the expected count of one.
    auto query = db.collection("users").where("email", "m5000@example.com");
    for (auto _ : state) {
        auto snap = run(query.get());
        if (snap.size() != 1) state.SkipWithError("wrong count");
    }
}
BENCHMARK(BM_MemberByEmail)->Unit(benchmark::kMillisecond);

void BM_ListenerLatency(benchmark::State& state) {
    QTemporaryDir dir;
    Firestore db(SqliteBackend::open(dir.path() + "/l.sqlite"));
    // Raised by the callback on each snapshot. The wait for the first one keeps the initial
    // delivery from being mistaken for the answer to a write.
    int seen = 0;
    auto reg = db.collection("gyms/demo/check_in/today/gym_access_entries").orderBy("dateUpdated", true)
                   .onSnapshot([&](const QuerySnapshot&, const auto&) { ++seen; });
    while (seen == 0) QCoreApplication::processEvents();
    int i = 0;
    for (auto _ : state) {
        // Taken before the write because `run` turns the event loop and may already deliver the
        // snapshot. Read afterwards, it could leave the loop below waiting for one that has come
        // and gone.
        const int before = seen;
        run(db.doc(QString("gyms/demo/check_in/today/gym_access_entries/e%1").arg(i % 100)).set(checkIn(i)));
        ++i;
        while (seen == before) QCoreApplication::processEvents();
    }
    // The callback refers to locals of this function, so the listener is removed before they go
    // out of scope.
    reg.remove();
}
BENCHMARK(BM_ListenerLatency)->Unit(benchmark::kMicrosecond);

// From the moment the write is committed (the set() has returned) to the delivered snapshot.
void BM_ListenerDeliveryAfterCommit(benchmark::State& state) {
    QTemporaryDir dir;
    Firestore db(SqliteBackend::open(dir.path() + "/l.sqlite"));
    int seen = 0;
    QElapsedTimer clock;
    // Set inside the callback, so the time it takes the waiting loop to notice the snapshot is not
    // added.
    qint64 deliveredAt = 0;
    auto reg = db.collection("gyms/demo/check_in/today/gym_access_entries").orderBy("dateUpdated", true)
                   .onSnapshot([&](const QuerySnapshot&, const auto&) { ++seen; deliveredAt = clock.nsecsElapsed(); });
    while (seen == 0) QCoreApplication::processEvents();
    int i = 0;
    for (auto _ : state) {
        const int before = seen;
        run(db.doc(QString("gyms/demo/check_in/today/gym_access_entries/e%1").arg(i % 100)).set(checkIn(i)));
        ++i;
        clock.start();
        while (seen == before) QCoreApplication::processEvents();
        // Manual time is given in seconds: 250,000 ns becomes 0.00025 s and is reported as 250
        // microseconds.
        state.SetIterationTime(double(deliveredAt) / 1e9);
    }
    reg.remove();
}
// With manual time, the reported figure comes from SetIterationTime, so the write in each
// iteration is not part of it.
BENCHMARK(BM_ListenerDeliveryAfterCommit)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return runBenchmarks<QCoreApplication>(argc, argv); }
