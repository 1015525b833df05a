// Transactions under contention (run by hand): build-*/bench/contention_bench [processes] [each]
//   `processes` of ours (4 by default) and the official Node client beside them each run `each` (250)
//   read-modify-write transactions on one counter of one emulator, at once. Reports how many of each
//   failed and whether the counter lost an update (it must equal the number that succeeded).
// Its own main: the figures come from separate processes, as separate consoles would make them.
#include "bench/emulator_bench.h"
#include "platform/firestore/cloud/cloud_backend.h"
#include "platform/firestore/firestore.h"
#include "platform/firestore/transaction.h"
#include "platform/module_loader/module_loader.h"
#include "tests/platform/firestore/cloud/firestore_emulator.h"
#include "tests/support/node_client.h"
#include "tests/support/test_support.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>

#include <cstdio>
#include <map>
#include <memory>

using namespace palvo;

namespace {

// Measures how many read-modify-write transactions survive when several clients hit one document.
// Started plainly, the program brings up an emulator, launches copies of its own executable in
// worker mode, and has the Node client increment the same counter alongside them. Each worker
// prints its failures as the first number on its line, and main adds these to the Node client's
// figure. It then reads the counter back through a new connection and compares it with the number
// of successes.
const QString kCounter = QStringLiteral("k/counter");

// The factory comes from the shared library by symbol name, and the returned shared_ptr owns what
// it creates. The emulator treats the token "owner" as an administrator, so security rules do not
// get in the way.
std::shared_ptr<CloudBackend> connect(const QString& host, const QString& project) {
    const auto create = reinterpret_cast<CloudBackendFactory>(
        moduleEntry(reinterpret_cast<const void*>(&firestore::splitPath), "libpalvo_firestore_cloud.so", "palvo_cloud_backend_create"));
    const CloudBackendOptions options{.projectId = project, .host = host, .plainText = true};
    std::shared_ptr<CloudBackend> backend(create(&options));
    backend->setIdToken("owner");
    return backend;
}

// One of our processes: `each` transactions, then "<failed> <by code...>" on stdout.
int worker(const QString& host, const QString& project, int each) {
    Firestore db(connect(host, project));
    const auto counter = db.doc(kCounter);
    const QString n = QStringLiteral("n");
    int failed = 0;
    std::map<QString, int> codes;
    for (int i = 0; i < each; ++i) {
        try {
            // Waiting here keeps the captured references valid until the transaction ends. The
            // read belongs inside the transaction, since `next` must build on the value it
            // protects. A missing document or field counts as 0, so the first success stores 1.
            test::await(db.runTransaction([&](Transaction& t) -> QCoro::Task<void> {
                              auto s = co_await t.get(counter);
                              const std::int64_t next = (s.exists() && s.contains(n) ? s.get(n).toInt() : 0) + 1;
                              t.set(counter, WriteData{{n, next}});
                          }),
                        120000);
        } catch (const FirestoreError& e) {
            ++failed;
            ++codes[FirestoreError::codeName(e.code())];
        }
    }
    // The failure count must come first because main parses only the first space-separated field:
    // "3 a=2 b=1" is read as 3, and the rest is merely shown.
    std::printf("%d", failed);
    for (const auto& [code, count] : codes) std::printf(" %s=%d", qPrintable(code), count);
    std::printf("\n");
    std::fflush(stdout);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc == 5 && QString(argv[1]) == "worker") return worker(argv[2], argv[3], std::atoi(argv[4]));
    const int processes = argc > 1 ? std::atoi(argv[1]) : 4;
    const int each = argc > 2 ? std::atoi(argv[2]) : 250;

    test::FirestoreEmulator emulator;
    if (!bench::started(emulator)) return 1;
    // The final comparison holds only if the counter starts from nothing, hence a new project for
    // the run.
    const QString project = emulator.freshProject();
    test::NodeClient node(emulator.host(), project);
    if (!node.unavailableReason().isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(node.unavailableReason()));
        return 1;
    }

    QElapsedTimer timer;
    timer.start();
    std::vector<std::unique_ptr<QProcess>> workers;
    for (int i = 0; i < processes; ++i) {
        auto p = std::make_unique<QProcess>();
        // Worker errors go straight to this console, leaving standard output for the result line
        // alone.
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p->start(QCoreApplication::applicationFilePath(),
                 {"worker", emulator.host(), project, QString::number(each)});
        workers.push_back(std::move(p));
    }
    // Sent only after the workers are launched, so that both sides overlap. The workers keep
    // running while this process waits up to 30 minutes for the answer.
    node.send({"increments", kCounter, each});
    const QJsonValue nodeAnswer = node.answer(30 * 60 * 1000);
    int ourFailed = 0;
    QStringList ourLines;
    for (auto& p : workers) {
        p->waitForFinished(30 * 60 * 1000);
        const QString line = QString::fromUtf8(p->readAllStandardOutput()).trimmed();
        ourLines << line;
        ourFailed += line.section(' ', 0, 0).toInt();
    }
    const double seconds = double(timer.elapsed()) / 1000;
    const int nodeFailed = nodeAnswer.toInt();

    auto backend = connect(emulator.host(), project);
    const auto stored = backend->getDocument(kCounter);
    const std::int64_t counter = stored && stored->find("n") ? stored->find("n")->toInt() : 0;
    // The Node client counts as one more process: with the defaults, (4 + 1) * 250 = 1250
    // transactions.
    const int total = (processes + 1) * each;
    const int succeeded = total - ourFailed - nodeFailed;

    std::printf("%d of ours and the Node client, %d transactions each, on one counter, in %.1f s\n", processes,
                each, seconds);
    std::printf("ours failed        %5d of %d (%.1f %%)   %s\n", ourFailed, processes * each,
                100.0 * ourFailed / (processes * each), qPrintable(ourLines.join(" | ")));
    std::printf("Node failed        %5d of %d\n", nodeFailed, each);
    std::printf("all failed         %5d of %d (%.2f %%)\n", ourFailed + nodeFailed, total,
                100.0 * (ourFailed + nodeFailed) / total);
    // With 1250 transactions and 15 failures, 1235 succeeded, so a counter of 1233 means 2 lost
    // updates. A negative figure means that a transaction reported as failed was applied after
    // all.
    std::printf("counter            %5lld, succeeded %d: %lld updates lost\n", (long long)counter, succeeded,
                (long long)(succeeded - counter));
    // Our connection is released before the emulator it talks to is stopped.
    backend.reset();
    emulator.TearDown();
    return 0;
}
