// A second process for the cross-process tests: works on a document store file and exits.
//   firestore_writer_helper <file> set <document path> <JSON map>
//   firestore_writer_helper <file> get <document path>     (prints the JSON, or "missing")
//   firestore_writer_helper <file> timed-set <document path> <JSON map>
//       as set, then prints the moment of the commit (nanoseconds since the epoch)
//   firestore_writer_helper <file> increment <document path> <times>
//       adds 1 to the document's field "n" that many times, each in a transaction
#include "platform/firestore/sqlite/sqlite_backend.h"
#include "platform/firestore/transaction.h"
#include "platform/value/json_codec.h"

#include <QCoreApplication>
#include <chrono>
#include <cstdio>

namespace {

QCoro::Task<void> incrementMany(palvo::Firestore& db, QString path, int times) {
    const auto ref = db.doc(path);
    const QString n = QStringLiteral("n");
    for (int i = 0; i < times; ++i) {
        co_await db.runTransaction(
            [&](palvo::Transaction& t) -> QCoro::Task<void> {
                const auto snap = co_await t.get(ref);
                const std::int64_t value = snap.exists() ? snap.get(n).toInt() : 0;
                t.set(ref, palvo::WriteData{{n, value + 1}});
            },
            1000);
    }
}

QCoro::Task<void> runIncrements(palvo::Firestore& db, QString path, int times, int& exitCode) {
    try {
        co_await incrementMany(db, path, times);
        exitCode = 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        exitCode = 1;
    }
    QCoreApplication::exit(exitCode);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 4) {
        std::fprintf(stderr, "usage: %s FILE set PATH JSON | FILE get PATH | FILE increment PATH TIMES\n", argv[0]);
        return 2;
    }
    try {
        auto backend = palvo::SqliteBackend::open(args[1]);
        if ((args[2] == "set" || args[2] == "timed-set") && args.size() == 5) {
            palvo::Write write{palvo::Write::Kind::Set, args[3], palvo::WriteData(palvo::fromJson(args[4].toUtf8()).toMap())};
            backend->commit({write});
            if (args[2] == "timed-set")
                std::printf("%lld\n", static_cast<long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                                                  std::chrono::system_clock::now().time_since_epoch())
                                                                  .count()));
            return 0;
        }
        if (args[2] == "get") {
            auto doc = backend->getDocument(args[3]);
            std::puts(doc ? palvo::toJson(palvo::Value(*doc)).constData() : "missing");
            return 0;
        }
        if (args[2] == "increment" && args.size() == 5) {
            palvo::Firestore db(backend);
            int exitCode = 1;
            auto task = runIncrements(db, args[3], args[4].toInt(), exitCode);
            app.exec();
            return exitCode;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 2;
}
