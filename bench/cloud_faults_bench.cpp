// The cloud back end through the faults of its database, on the emulator (run by hand, not in CI):
//   build-*/bench/cloud_faults_bench [freezes] [restarts] [freeze seconds] [seconds down]   (default 20 20 20 0)
// A listener and a writer run throughout while the emulator is frozen (SIGSTOP) and woken, then
// killed and started again on its port (after its port refused connections for the seconds down). After each fault: the listener must come back and show what
// the database holds, and every write must be acknowledged and stored, or failed and not stored, or
// of unknown outcome (a transient failure: it may have been saved). Prints detection and recovery
// times, median and worst, and every outage the listener heard while the database was up (from its
// start, which a loaded machine makes slow, to the first fault, and after each return).
#include "bench/emulator_bench.h"
#include "platform/firestore/cloud/cloud_backend.h"
#include "platform/module_loader/module_loader.h"
#include "tests/platform/firestore/cloud/firestore_emulator.h"
#include "tests/platform/firestore/cloud/watch_recorder.h"
#include "tests/support/load_sampler.h"

#include <QCoreApplication>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <map>
#include <mutex>
#include <optional>
#include <thread>

using namespace palvo;
using palvo::bench::report;
using palvo::bench::waitFor;
using Clock = std::chrono::steady_clock;

namespace {

double seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

struct WriteOutcome {
    int n = 0;
    enum { Acknowledged, Failed, Unknown } kind = Acknowledged;
    Clock::time_point done;
};

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int freezes = argc > 1 ? std::atoi(argv[1]) : 20;
    const int restarts = argc > 2 ? std::atoi(argv[2]) : 20;
    const auto frozenFor = std::chrono::seconds(argc > 3 ? std::atoi(argv[3]) : 20);
    const auto downFor = std::chrono::seconds(argc > 4 ? std::atoi(argv[4]) : 0);
    test::LoadSampler load;
    test::FirestoreEmulator emulator;
    if (!bench::started(emulator)) return 1;
    const auto create = reinterpret_cast<CloudBackendFactory>(
        moduleEntry(reinterpret_cast<const void*>(&firestore::splitPath), "libpalvo_firestore_cloud.so", "palvo_cloud_backend_create"));
    const CloudBackendOptions options{.projectId = emulator.freshProject(), .host = emulator.host(), .plainText = true};
    std::unique_ptr<CloudBackend> reading(create(&options)), writing(create(&options)), checking(create(&options));
    for (auto* b : {reading.get(), writing.get(), checking.get()}) b->setIdToken("owner");

    test::WatchRecorder listener;
    reading->watch(WatchTarget{.query = QuerySpec{.collectionPath = "f"}}, listener.handler());

    std::mutex outcomesMutex;
    std::vector<WriteOutcome> outcomes;
    std::atomic<bool> stop = false;
    std::thread writer([&] {
        for (int n = 1; !stop; ++n) {
            WriteOutcome o{.n = n};
            try {
                writing->commit({Write{.kind = Write::Kind::Set, .path = QString("f/w%1").arg(n), .data = ValueMap{{"n", n}}}});
            } catch (const FirestoreError& e) {
                // Any other failure says the write was not saved: one never sent is Unavailable.
                o.kind = e.code() == FirestoreError::Code::MaybeSaved ? WriteOutcome::Unknown : WriteOutcome::Failed;
            }
            o.done = Clock::now();
            {
                std::lock_guard lock(outcomesMutex);
                outcomes.push_back(o);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
    });

    std::vector<double> freezeDetect, freezeRecover, restartDetect, restartRecover;
    // From a fault's start to the listener's return: outages heard outside these were false.
    std::vector<std::pair<Clock::time_point, Clock::time_point>> faults;
    const auto benchStart = Clock::now();
    int stopped = 0, mismatched = 0, badWrites = 0, unknownWrites = 0, writesChecked = 0;
    Clock::time_point validFrom = Clock::now();  // acknowledged writes before it were lost with a killed emulator

    // After a fault: the listener shows the database, and each write since `validFrom` kept its word.
    const auto check = [&](const char* fault, int round) {
        std::map<QString, std::int64_t> stored;
        for (int attempt = 0; attempt < 20; ++attempt) {
            try {
                stored.clear();
                for (const auto& d : checking->listCollection("f")) stored[d.path] = d.data.find("n")->toInt();
                if (waitFor([&] { return listener.shown() == stored; }, std::chrono::seconds(3))) break;
            } catch (const FirestoreError&) {
            }
        }
        if (listener.shown() != stored) {
            ++mismatched;
            std::printf("%s %d: the listener shows %zu documents, the database holds %zu\n", fault, round, listener.shown().size(), stored.size());
        }
        std::lock_guard lock(outcomesMutex);
        for (const auto& o : outcomes) {
            if (o.done < validFrom) continue;
            ++writesChecked;
            const bool there = stored.count(QString("f/w%1").arg(o.n)) != 0;
            if (o.kind == WriteOutcome::Unknown) ++unknownWrites;
            if ((o.kind == WriteOutcome::Acknowledged && !there) || (o.kind == WriteOutcome::Failed && there)) {
                ++badWrites;
                std::printf("%s %d: write %d %s but %s\n", fault, round, o.n, o.kind == WriteOutcome::Acknowledged ? "acknowledged" : "failed",
                            there ? "stored" : "not stored");
            }
        }
        outcomes.clear();
    };
    // Waits until the listener is back from its outage and follows a change made now.
    const auto comesBack = [&](Clock::time_point from, std::vector<double>& recover, const char* fault, int round) {
        if (!waitFor([&] { return listener.cameBack().has_value() || listener.ended(); }, std::chrono::seconds(60)) || listener.ended()) {
            ++stopped;
            std::printf("%s %d: the listener did not come back\n", fault, round);
            return false;
        }
        recover.push_back(seconds(*listener.cameBack() - from));
        return true;
    };

    // The first stream's first answer, slow on a loaded machine, is no outage: the listener is left
    // alone past the longest a first answer may take before the first fault.
    if (!waitFor([&] { return !listener.shown().empty(); }, std::chrono::seconds(120)))
        std::printf("the listener showed nothing within 120 s of its start\n");
    std::this_thread::sleep_for(std::chrono::seconds(25));
    for (int i = 1; i <= freezes; ++i) {
        listener.clearMarks();
        // A console in use hears of a hang within seconds; one left alone, within about a minute.
        reading->noteUserActivity();
        const auto frozen = Clock::now();
        emulator.freeze();
        std::this_thread::sleep_for(frozenFor);
        if (auto heard = listener.heardOutage()) freezeDetect.push_back(seconds(*heard - frozen));
        else std::printf("freeze %d: the listener heard nothing while the database was frozen\n", i);
        const auto woken = Clock::now();
        emulator.thaw();
        const bool back = comesBack(woken, freezeRecover, "freeze", i);
        faults.emplace_back(frozen, back ? *listener.cameBack() : Clock::now());
        if (!back) break;
        std::this_thread::sleep_for(std::chrono::seconds(2));
        check("freeze", i);
        std::printf("freeze %d/%d done\n", i, freezes);
        std::fflush(stdout);
    }
    for (int i = 1; i <= restarts && stopped == 0; ++i) {
        listener.clearMarks();
        const auto killed = Clock::now();
        const QString reason = emulator.restart(downFor);
        if (!reason.isEmpty()) {
            std::fprintf(stderr, "%s\n", qPrintable(reason));
            break;
        }
        const auto ready = Clock::now();
        validFrom = killed + std::chrono::milliseconds(100);
        // A restart shorter than the grace of a reopened stream is no outage to the watches.
        waitFor([&] { return listener.heardOutage().has_value(); }, std::chrono::seconds(3));
        if (const auto heard = listener.heardOutage()) {
            restartDetect.push_back(seconds(*heard - killed));
            const bool back = comesBack(ready, restartRecover, "restart", i);
            faults.emplace_back(killed, back ? *listener.cameBack() : Clock::now());
            if (!back) break;
        } else {
            faults.emplace_back(killed, Clock::now());
        }
        std::this_thread::sleep_for(std::chrono::seconds(2));
        check("restart", i);
        std::printf("restart %d/%d done\n", i, restarts);
        std::fflush(stdout);
    }
    stop = true;
    writer.join();

    std::printf("\n%d freezes of %lld s, %d restarts after %lld s down; load average %s\n", freezes,
                static_cast<long long>(frozenFor.count()), restarts, static_cast<long long>(downFor.count()), qPrintable(load.range()));
    report("freeze: outage heard after", freezeDetect);
    report("freeze: back, after waking", freezeRecover);
    report("restart: outage heard after kill", restartDetect);
    report("restart: back, after ready", restartRecover);
    int falseOutages = 0;
    for (const auto heard : listener.outages()) {
        const bool inFault = std::any_of(faults.begin(), faults.end(), [&](const auto& f) { return heard >= f.first && heard <= f.second; });
        if (inFault) continue;
        ++falseOutages;
        std::printf("outage heard %.2f s after the start, while the database was up\n", seconds(heard - benchStart));
    }
    std::printf("outages heard while the database was up: %d\n", falseOutages);
    std::printf("listeners that stopped: %d; final states unequal to the database: %d\n", stopped, mismatched);
    std::printf("writes checked: %d, outcome unknown: %d, broken promises: %d\n", writesChecked, unknownWrites, badWrites);
    reading.reset();
    writing.reset();
    checking.reset();
    emulator.TearDown();
    return stopped == 0 && mismatched == 0 && badWrites == 0 && falseOutages == 0 ? 0 : 1;
}
