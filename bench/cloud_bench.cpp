// The cloud back end against the official Node client, on one emulator, in one interleaved run (run
// by hand): build-*/bench/cloud_bench [rounds]
//   single-document write, a 100-document query, write to listener, and ten listeners on one stream
//   against a lone one, each through the store's client as the console makes them (its listeners
//   hear on the event loop). Rounds alternate between the two clients so that both meet the same emulator
//   state. The Node client comes from `scripts/setup`.
//   Then large listeners: a write to a small listener with ten listeners on 10,000 documents open
//   against none, the longest onSnapshot() and remove() call on the UI thread with them, and the
//   process's resident memory before they were opened and after they were removed.
// Its own main rather than Google Benchmark's: the figures are medians of two programs side by side.
#include "bench/emulator_bench.h"
#include "platform/firestore/cloud/cloud_backend.h"
#include "platform/firestore/firestore.h"
#include "platform/module_loader/module_loader.h"
#include "tests/platform/firestore/cloud/firestore_emulator.h"
#include "tests/support/node_client.h"
#include "tests/support/test_support.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <string>

using namespace palvo;

namespace {

constexpr int kPerRound = 20;

using Samples = std::vector<double>;

double median(Samples s) {
    if (s.empty()) return 0;
    std::sort(s.begin(), s.end());
    return s[s.size() / 2];
}

double msSince(const QElapsedTimer& t) { return double(t.nsecsElapsed()) / 1e6; }

// One figure series of the Node client.
Samples nodeRun(test::NodeClient& node, const QString& command, int n) {
    Samples out;
    for (const auto& v : node.ask({command, n}).toArray()) out.push_back(v.toDouble());
    return out;
}

// Latest `seq` each listened document showed, with a wait for a given one.
class Seen {
public:
    DocumentListener listener(const QString& path) {
        return [this, path](const DocumentSnapshot& s, const auto&) {
            if (s.exists() && s.contains("seq")) latest_[path] = s.get("seq").toInt();
        };
    }
    void waitFor(const QString& path, std::int64_t seq) {
        if (!test::waitUntil([&] { return latest_[path] == seq; }, 30000)) {
            std::fprintf(stderr, "no snapshot of %s\n", qPrintable(path));
            std::exit(1);
        }
    }

private:
    std::map<QString, std::int64_t> latest_;
};

Write setOf(const QString& path, ValueMap data) { return Write{.kind = Write::Kind::Set, .path = path, .data = WriteData(data)}; }

double residentMb() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    }
    return 0;
}

// Runs the event loop for a while, so that what is queued for the UI thread is done.
void settle(int ms) { test::waitUntil([] { return false; }, ms); }

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 5;
    test::FirestoreEmulator emulator;
    if (!bench::started(emulator)) return 1;
    const QString project = emulator.freshProject();
    const auto create = reinterpret_cast<CloudBackendFactory>(
        moduleEntry(reinterpret_cast<const void*>(&firestore::splitPath), "libpalvo_firestore_cloud.so", "palvo_cloud_backend_create"));
    const CloudBackendOptions options{.projectId = project, .host = emulator.host(), .plainText = true};
    std::shared_ptr<CloudBackend> backend(create(&options));
    backend->setIdToken("owner");
    auto db = std::make_unique<Firestore>(backend);

    std::vector<Write> seed;
    for (int i = 0; i < 100; ++i)
        seed.push_back(setOf(QString("q/m%1").arg(i, 3, 10, QChar('0')),
                             {{"name", QString("Member %1").arg(i)}, {"email", QString("m%1@example.com").arg(i)}, {"rank", i}}));
    backend->commit(seed);

    Seen seen;
    std::int64_t seq = 0;
    auto lone = db->doc("l/cpp").onSnapshot(seen.listener("l/cpp"));
    std::vector<ListenerRegistration> ten;
    for (int i = 0; i < 10; ++i) {
        const QString path = QString("t/%1").arg(i);
        ten.push_back(db->doc(path).onSnapshot(seen.listener(path)));
    }
    auto listenOnce = [&](const QString& path) {
        const std::int64_t s = ++seq;
        QElapsedTimer t;
        t.start();
        test::await(db->doc(path).set({{"seq", s}}));
        seen.waitFor(path, s);
        return msSince(t);
    };

    test::NodeClient node(emulator.host(), project);
    if (!node.unavailableReason().isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(node.unavailableReason()));
        return 1;
    }
    std::map<QString, Samples> cpp, js;
    std::vector<Samples> tenListeners(10);
    // The first round warms both clients up and is not counted.
    for (int round = 0; round <= rounds; ++round) {
        std::map<QString, Samples> c;
        for (int i = 0; i < kPerRound; ++i) {
            QElapsedTimer t;
            t.start();
            test::await(db->doc("w/cpp").set({{"n", i}, {"name", "Member"}, {"email", "m@example.com"}}));
            c["write"].push_back(msSince(t));
        }
        const auto nodeWrites = nodeRun(node, "writes", kPerRound);
        for (int i = 0; i < kPerRound; ++i) {
            QElapsedTimer t;
            t.start();
            const auto docs = test::await(db->collection("q").limit(100).get()).docs();
            if (docs.size() != 100) std::fprintf(stderr, "query gave %zu\n", docs.size());
            c["query100"].push_back(msSince(t));
        }
        const auto nodeQueries = nodeRun(node, "queries", kPerRound);
        for (int i = 0; i < kPerRound; ++i) c["listen"].push_back(listenOnce("l/cpp"));
        const auto nodeListens = nodeRun(node, "listens", kPerRound);
        std::vector<Samples> t(10);
        for (int i = 0; i < kPerRound; ++i)
            for (int l = 0; l < 10; ++l) t[l].push_back(listenOnce(QString("t/%1").arg(l)));
        if (round == 0) continue;
        for (auto& [k, v] : c) cpp[k].insert(cpp[k].end(), v.begin(), v.end());
        js["write"].insert(js["write"].end(), nodeWrites.begin(), nodeWrites.end());
        js["query100"].insert(js["query100"].end(), nodeQueries.begin(), nodeQueries.end());
        js["listen"].insert(js["listen"].end(), nodeListens.begin(), nodeListens.end());
        for (int l = 0; l < 10; ++l) tenListeners[l].insert(tenListeners[l].end(), t[l].begin(), t[l].end());
    }

    std::printf("%d rounds of %d, medians in ms\n", rounds, kPerRound);
    std::printf("%-28s %10s %10s %8s\n", "", "ours", "Node", "ratio");
    for (const QString name : {"write", "query100", "listen"}) {
        const double a = median(cpp[name]), b = median(js[name]);
        std::printf("%-28s %10.2f %10.2f %8.2f\n", qPrintable(name), a, b, a / b);
    }
    const double loneMedian = median(cpp["listen"]);
    double worst = 0;
    for (const auto& s : tenListeners) worst = std::max(worst, median(s));
    std::printf("%-28s %10.2f\n", "lone listener", loneMedian);
    std::printf("%-28s %10.2f %8.2f x lone\n", "slowest of ten listeners", worst, worst / loneMedian);

    // Large listeners: ten on one collection of 10,000 documents.
    constexpr int kLarge = 10000;
    for (int from = 0; from < kLarge; from += 500) {
        std::vector<Write> batch;
        for (int i = from; i < from + 500; ++i)
            batch.push_back(setOf(QString("big/m%1").arg(i, 5, 10, QChar('0')),
                                  {{"name", QString("Member %1").arg(i)}, {"email", QString("m%1@example.com").arg(i)}, {"rank", i}}));
        backend->commit(batch);
    }
    Samples none, withTen, onSnapshotMs, removeMs;
    for (int i = 0; i < 2 * kPerRound; ++i) none.push_back(listenOnce("l/cpp"));
    settle(500);
    const double rssBefore = residentMb();
    std::vector<std::size_t> sizes(10, 0);
    std::vector<ListenerRegistration> large;
    for (int i = 0; i < 10; ++i) {
        QElapsedTimer t;
        t.start();
        large.push_back(db->collection("big").onSnapshot([&sizes, i](const QuerySnapshot& s, const auto&) { sizes[i] = s.size(); }));
        onSnapshotMs.push_back(msSince(t));
    }
    if (!test::waitUntil([&] { return std::all_of(sizes.begin(), sizes.end(), [](std::size_t n) { return n == kLarge; }); }, 120000)) {
        std::fprintf(stderr, "the large listeners were not filled\n");
        return 1;
    }
    for (int i = 0; i < 2 * kPerRound; ++i) {
        withTen.push_back(listenOnce("l/cpp"));
        // A small listener opened and closed beside the large ones, as a page does.
        QElapsedTimer t;
        t.start();
        auto small = db->doc(QString("s/%1").arg(i)).onSnapshot([](const DocumentSnapshot&, const auto&) {});
        onSnapshotMs.push_back(msSince(t));
        t.restart();
        small.remove();
        removeMs.push_back(msSince(t));
    }
    for (auto& r : large) {
        QElapsedTimer t;
        t.start();
        r.remove();
        removeMs.push_back(msSince(t));
    }
    large.clear();
    settle(2000);
    const double rssAfter = residentMb();
    const double a = median(withTen), b = median(none);
    std::printf("%-28s %10.2f %10.2f %8.2f x none\n", "write to listener, 10 large", a, b, a / b);
    std::printf("%-28s %10.2f\n", "longest onSnapshot() (ms)", *std::max_element(onSnapshotMs.begin(), onSnapshotMs.end()));
    std::printf("%-28s %10.2f\n", "longest remove() (ms)", *std::max_element(removeMs.begin(), removeMs.end()));
    std::printf("%-28s %10.1f %10.1f %8.1f MB\n", "RSS before, after, growth", rssBefore, rssAfter, rssAfter - rssBefore);

    lone.remove();
    for (auto& r : ten) r.remove();
    db.reset();
    backend.reset();
    emulator.TearDown();
    return 0;
}
