// The database restarted under the cloud back end and the official Node client side by side, on the
// emulator (run by hand, with whatever load is wanted beside it):
//   build/bench/cloud_restart_bench [restarts] [seconds down]   (default 20 0)
// Each restart saves the documents, kills the emulator and starts it again on its port with them, as
// scripts/stack does. As soon as it answers, a third client writes a document; each client's listener
// is timed from then until it shows that write ("back"). Writes go on every 100 ms for a few seconds
// after, so that some land just as a listener's stream resumes; after each restart both listeners
// must come to show what the database holds. Prints medians and worsts, the back end's margin over the
// Node client, how long each listener took to show the database after the writes, every listener
// still out of date a minute after them, and the machine's load.
// The writer is a second Node client, in a process of its own: in this one, nothing but the back
// end's listener uses gRPC while it comes back, as in the console (any call in flight in a process
// moves all of its connections on).
#include "bench/emulator_bench.h"
#include "platform/firestore/cloud/cloud_backend.h"
#include "platform/module_loader/module_loader.h"
#include "tests/platform/firestore/cloud/firestore_emulator.h"
#include "tests/platform/firestore/cloud/watch_recorder.h"
#include "tests/support/load_sampler.h"
#include "tests/support/node_client.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>

using namespace palvo;
using palvo::bench::report;
using palvo::bench::waitFor;
using Clock = std::chrono::steady_clock;
using Shown = std::map<QString, std::int64_t>;

namespace {

constexpr auto kWritesFor = std::chrono::seconds(6);
constexpr auto kWriteEvery = std::chrono::milliseconds(100);
constexpr int kShownWithinMs = 60000;

double seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

Shown nodeShown(test::NodeClient& node) {
    Shown out;
    const QJsonObject shown = node.ask({"shown"}).toObject();
    for (auto it = shown.begin(); it != shown.end(); ++it) out[it.key()] = it.value().toInteger();
    return out;
}

// What one shows and the other does not, or shows otherwise.
QString difference(const Shown& shown, const Shown& stored) {
    QStringList out;
    for (const auto& [path, n] : stored) {
        const auto it = shown.find(path);
        if (it == shown.end()) out << path + " missing";
        else if (it->second != n) out << QString("%1 shows %2 for %3").arg(path).arg(it->second).arg(n);
    }
    for (const auto& [path, n] : shown)
        if (!stored.count(path)) out << path + " shown but not stored";
    return out.join(", ");
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int restarts = argc > 1 ? std::atoi(argv[1]) : 20;
    const auto downFor = std::chrono::seconds(argc > 2 ? std::atoi(argv[2]) : 0);
    test::LoadSampler load;
    test::FirestoreEmulator emulator;
    if (!bench::started(emulator)) return 1;
    const QString project = emulator.freshProject();
    test::NodeClient node(emulator.host(), project);
    if (!node.unavailableReason().isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(node.unavailableReason()));
        return 1;
    }
    const auto create = reinterpret_cast<CloudBackendFactory>(
        moduleEntry(reinterpret_cast<const void*>(&firestore::splitPath), "libpalvo_firestore_cloud.so", "palvo_cloud_backend_create"));
    const CloudBackendOptions options{.projectId = project, .host = emulator.host(), .plainText = true};
    std::unique_ptr<CloudBackend> reading(create(&options)), checking(create(&options));
    for (auto* b : {reading.get(), checking.get()}) b->setIdToken("owner");
    test::NodeClient writer(emulator.host(), project);
    const auto write = [&](const QString& path, std::int64_t n) { writer.ask({"set", path, QJsonObject{{"n", qint64(n)}}}); };

    std::mutex reachableMutex;
    std::optional<Clock::time_point> reachableAgain;
    reading->setReachabilityHandler([&](bool reachable) {
        std::lock_guard lock(reachableMutex);
        if (reachable && !reachableAgain) reachableAgain = Clock::now();
    });
    test::WatchRecorder listener;
    reading->watch(WatchTarget{.query = QuerySpec{.collectionPath = "r"}}, listener.handler());
    // Both listeners have their first snapshot before the first write.
    node.ask({"watch", "r"}, kShownWithinMs);
    if (!waitFor([&] { return listener.events() > 0; }, std::chrono::milliseconds(kShownWithinMs))) {
        std::fprintf(stderr, "the back end's listener heard nothing\n");
        return 1;
    }

    const auto shownBy = [&](const QString& path, std::int64_t n) {
        const Shown shown = listener.shown();
        const auto it = shown.find(path);
        return it != shown.end() && it->second == n;
    };
    write("r/start", 0);
    if (!waitFor([&] { return shownBy("r/start", 0); }, std::chrono::milliseconds(kShownWithinMs))) {
        std::fprintf(stderr, "the back end's listener did not show the first write\n");
        return 1;
    }
    if (const QJsonValue seen = node.ask({"seen", "r/start", 0, kShownWithinMs}, kShownWithinMs + 5000); !seen.isDouble()) {
        std::fprintf(stderr, "the Node client's listener did not show the first write (%s); it shows %s\n",
                     QJsonDocument(QJsonArray{seen}).toJson(QJsonDocument::Compact).constData(),
                     QJsonDocument(QJsonArray{node.ask({"shown"})}).toJson(QJsonDocument::Compact).constData());
        return 1;
    }

    std::vector<double> oursBack, oursReachable, nodeBack, margin, oursAfterAck, nodeAfterAck, oursEqual, nodeEqual;
    int oursMissed = 0, nodeMissed = 0, unshown = 0, failedWrites = 0, writes = 0;
    for (int round = 1; round <= restarts; ++round) {
        std::this_thread::sleep_for(std::chrono::seconds(2));
        listener.clearMarks();
        {
            std::lock_guard lock(reachableMutex);
            reachableAgain.reset();
        }
        const QString reason = emulator.restart(downFor, project);
        const auto ready = Clock::now();
        if (!reason.isEmpty()) {
            std::fprintf(stderr, "%s\n", qPrintable(reason));
            return 1;
        }
        // The write made as soon as the database answers, and more while the listeners come back; the
        // back end's listener is watched meanwhile on a thread of its own (the Node client's listener
        // notes when it first showed each write, asked afterwards).
        const QString marker = QString("r/m%1").arg(round);
        std::optional<Clock::time_point> oursAt;
        std::thread watching([&] {
            if (waitFor([&] { return shownBy(marker, round); }, std::chrono::milliseconds(kShownWithinMs))) oursAt = Clock::now();
        });
        int failed = 0, made = 1;
        std::optional<Clock::time_point> acknowledged;
        try {
            write(marker, round);
            acknowledged = Clock::now();
        } catch (const std::exception& e) {
            ++failed;
            std::printf("restart %d: the write made at once failed: %s\n", round, e.what());
        }
        for (int k = 1; Clock::now() < ready + kWritesFor; ++k, ++made) {
            std::this_thread::sleep_until(ready + k * kWriteEvery);
            try {
                write(QString("r/w%1-%2").arg(round).arg(k), k);
            } catch (const std::exception&) {
                ++failed;
            }
        }
        const QJsonValue nodeAt = node.ask({"seen", marker, round, kShownWithinMs}, kShownWithinMs + 5000);
        watching.join();
        writes += made;
        failedWrites += failed;
        const bool ours = oursAt.has_value();
        if (ours) oursBack.push_back(seconds(*oursAt - ready));
        if (ours && acknowledged) oursAfterAck.push_back(seconds(*oursAt - *acknowledged));
        if (!nodeAt.isNull()) {
            const Clock::time_point at{std::chrono::nanoseconds(std::int64_t(nodeAt.toDouble() * 1e6))};
            nodeBack.push_back(seconds(at - ready));
            if (acknowledged) nodeAfterAck.push_back(seconds(at - *acknowledged));
            if (ours) margin.push_back(seconds(*oursAt - at));
        }
        {
            std::lock_guard lock(reachableMutex);
            if (reachableAgain) oursReachable.push_back(seconds(*reachableAgain - ready));
        }
        if (!ours || nodeAt.isNull()) {
            ++unshown;
            std::printf("restart %d: %s did not show the write within %d s\n", round,
                        !ours && nodeAt.isNull() ? "neither listener" : !ours ? "the back end's listener" : "the Node client's listener",
                        kShownWithinMs / 1000);
        }

        // Both listeners come to show what the database holds.
        Shown stored;
        for (int attempt = 0; attempt < 10; ++attempt) {
            try {
                stored.clear();
                for (const auto& d : checking->listCollection("r")) stored[d.path] = d.data.find("n")->toInt();
                break;
            } catch (const FirestoreError&) {
            }
        }
        const auto checked = Clock::now();
        const bool oursSame = waitFor([&] { return listener.shown() == stored; }, std::chrono::seconds(60));
        if (oursSame) oursEqual.push_back(seconds(Clock::now() - checked));
        bool nodeSame = false;
        for (int i = 0; i < 600 && !(nodeSame = nodeShown(node) == stored); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
        if (nodeSame) nodeEqual.push_back(seconds(Clock::now() - checked));
        if (!oursSame) {
            ++oursMissed;
            std::printf("restart %d: the back end's listener differs from the database: %s\n", round,
                        qPrintable(difference(listener.shown(), stored)));
        }
        if (!nodeSame) {
            ++nodeMissed;
            std::printf("restart %d: the Node client's listener differs from the database: %s\n", round,
                        qPrintable(difference(nodeShown(node), stored)));
        }
        std::printf("restart %d/%d: write acknowledged %.2f s after ready; shown by the back end %.2f s (reachable %.2f s), by the Node client %.2f s\n",
                    round, restarts, acknowledged ? seconds(*acknowledged - ready) : -1.0, ours ? oursBack.back() : -1.0,
                    reachableAgain ? oursReachable.back() : -1.0, nodeAt.isNull() ? -1.0 : nodeBack.back());
        std::fflush(stdout);
    }

    std::printf("\n%d restarts after %lld s down; load average %s\n", restarts, static_cast<long long>(downFor.count()),
                qPrintable(load.range()));
    report("back end: shows the write, after ready", oursBack);
    report("back end: reachable again, after ready", oursReachable);
    report("Node client: shows the write, after ready", nodeBack);
    report("back end: shows the write, after its answer", oursAfterAck);
    report("Node client: shows the write, after its answer", nodeAfterAck);
    report("back end later than the Node client by", margin);
    report("back end: shows the database, after the writes", oursEqual);
    report("Node client: shows the database, after the writes", nodeEqual);
    std::printf("listeners not showing the database 60 s after the writes: back end %d, Node client %d; writes not shown within %d s: %d\n",
                oursMissed, nodeMissed, kShownWithinMs / 1000, unshown);
    std::printf("writes: %d, failed: %d\n", writes, failedWrites);
    reading.reset();
    checking.reset();
    emulator.TearDown();
    return oursMissed == 0 && unshown == 0 ? 0 : 1;
}
