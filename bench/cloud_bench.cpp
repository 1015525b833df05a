// The cloud back end against the official Node client, on one emulator, in one interleaved run (run
// by hand): build-*/bench/cloud_bench [rounds]
//   single-document write, a 100-document query, write to listener, and ten listeners on one stream
//   against a lone one. Rounds alternate between the two clients so that both meet the same emulator
//   state. The Node client is installed into .bench-node/ on first run (npm); nothing of it is committed.
// Its own main rather than Google Benchmark's: the figures are medians of two programs side by side.
#include "platform/firestore/cloud/cloud_backend.h"
#include "platform/module_loader/module_loader.h"
#include "tests/platform/firestore/cloud/firestore_emulator.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <map>
#include <mutex>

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

QString sourceDir() { return qEnvironmentVariable("PALVO_SOURCE_DIR", PALVO_SOURCE_DIR); }

bool ensureNodeClient() {
    const QString dir = sourceDir() + "/.bench-node";
    if (QDir(dir + "/node_modules/@google-cloud/firestore").exists()) return true;
    std::printf("installing the Node client into %s\n", qPrintable(dir));
    QDir().mkpath(dir);
    QProcess npm;
    npm.setWorkingDirectory(dir);
    npm.start("npm", {"install", "--silent", "--no-audit", "--no-fund", "--prefix", ".", "@google-cloud/firestore@8.7.1"});
    return npm.waitForFinished(600000) && npm.exitCode() == 0;
}

class NodeClient {
public:
    NodeClient(const QString& emulatorHost, const QString& project) {
        auto env = QProcessEnvironment::systemEnvironment();
        env.insert("FIRESTORE_EMULATOR_HOST", emulatorHost);
        process_.setProcessEnvironment(env);
        process_.setWorkingDirectory(sourceDir() + "/.bench-node");
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // Copied beside its node_modules so that the package resolves.
        QFile::remove(sourceDir() + "/.bench-node/cloud_node_client.mjs");
        QFile::copy(sourceDir() + "/bench/cloud_node_client.mjs", sourceDir() + "/.bench-node/cloud_node_client.mjs");
        process_.start("node", {"cloud_node_client.mjs"});
        process_.waitForStarted();
        ask("open " + project);
    }
    ~NodeClient() {
        process_.write("quit\n");
        process_.waitForFinished(5000);
    }
    Samples run(const QString& command, int n) {
        Samples out;
        for (const auto& v : QJsonDocument::fromJson(ask(QString("%1 %2").arg(command).arg(n))).array()) out.push_back(v.toDouble());
        return out;
    }

private:
    QByteArray ask(const QString& line) {
        process_.write(line.toUtf8() + "\n");
        while (!process_.canReadLine()) {
            if (!process_.waitForReadyRead(60000)) {
                std::fprintf(stderr, "the Node client did not answer %s\n", qPrintable(line));
                std::exit(1);
            }
        }
        return process_.readLine();
    }
    QProcess process_;
};

// Latest `seq` seen by each watched document, with a wait for a given one.
class Seen {
public:
    WatchHandler handler(const QString& path) {
        return [this, path](WatchEvent e) {
            std::lock_guard lock(mutex_);
            for (const auto& d : e.documents)
                if (const auto* seq = d.data.find("seq")) latest_[path] = seq->toInt();
            changed_.notify_all();
        };
    }
    void waitFor(const QString& path, std::int64_t seq) {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return latest_[path] == seq; });
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::map<QString, std::int64_t> latest_;
};

Write setOf(const QString& path, ValueMap data) { return Write{.kind = Write::Kind::Set, .path = path, .data = WriteData(data)}; }

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 5;
    test::FirestoreEmulator emulator;
    emulator.SetUp();
    if (!emulator.running()) {
        std::fprintf(stderr, "%s\n", qPrintable(emulator.unavailableReason()));
        return 1;
    }
    if (!ensureNodeClient()) {
        std::fprintf(stderr, "the Node client could not be installed (npm)\n");
        return 1;
    }
    const QString project = emulator.freshProject();
    const auto create = reinterpret_cast<CloudBackendFactory>(
        moduleEntry(reinterpret_cast<const void*>(&firestore::splitPath), "libpalvo_firestore_cloud.so", "palvo_cloud_backend_create"));
    const CloudBackendOptions options{.projectId = project, .host = emulator.host(), .plainText = true};
    std::unique_ptr<CloudBackend> backend(create(&options));
    backend->setIdToken("owner");

    std::vector<Write> seed;
    for (int i = 0; i < 100; ++i)
        seed.push_back(setOf(QString("q/m%1").arg(i, 3, 10, QChar('0')),
                             {{"name", QString("Member %1").arg(i)}, {"email", QString("m%1@example.com").arg(i)}, {"rank", i}}));
    backend->commit(seed);

    Seen seen;
    std::int64_t seq = 0;
    const auto lone = backend->watch(WatchTarget{.documentPath = "l/cpp"}, seen.handler("l/cpp"));
    std::vector<std::uint64_t> ten;
    for (int i = 0; i < 10; ++i) {
        const QString path = QString("t/%1").arg(i);
        ten.push_back(backend->watch(WatchTarget{.documentPath = path}, seen.handler(path)));
    }
    auto listenOnce = [&](const QString& path) {
        const std::int64_t s = ++seq;
        QElapsedTimer t;
        t.start();
        backend->commit({setOf(path, {{"seq", s}})});
        seen.waitFor(path, s);
        return msSince(t);
    };

    NodeClient node(emulator.host(), project);
    std::map<QString, Samples> cpp, js;
    std::vector<Samples> tenListeners(10);
    // The first round warms both clients up and is not counted.
    for (int round = 0; round <= rounds; ++round) {
        std::map<QString, Samples> c;
        for (int i = 0; i < kPerRound; ++i) {
            QElapsedTimer t;
            t.start();
            backend->commit({setOf("w/cpp", {{"n", i}, {"name", "Member"}, {"email", "m@example.com"}})});
            c["write"].push_back(msSince(t));
        }
        const auto nodeWrites = node.run("writes", kPerRound);
        for (int i = 0; i < kPerRound; ++i) {
            QElapsedTimer t;
            t.start();
            const auto docs = backend->runQuery(QuerySpec{.collectionPath = "q", .limit = 100});
            if (docs.size() != 100) std::fprintf(stderr, "query gave %zu\n", docs.size());
            c["query100"].push_back(msSince(t));
        }
        const auto nodeQueries = node.run("queries", kPerRound);
        for (int i = 0; i < kPerRound; ++i) c["listen"].push_back(listenOnce("l/cpp"));
        const auto nodeListens = node.run("listens", kPerRound);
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

    backend->unwatch(lone);
    for (auto id : ten) backend->unwatch(id);
    backend.reset();
    emulator.TearDown();
    return 0;
}
