// A second process for the cross-process tests: writes to a document store file and exits.
//   firestore_writer_helper <file> set <document path> <JSON map>
//   firestore_writer_helper <file> get <document path>     (prints the JSON, or "missing")
#include "platform/firestore/sqlite/sqlite_backend.h"
#include "platform/value/json_codec.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 4) {
        std::fprintf(stderr, "usage: %s FILE set PATH JSON | FILE get PATH\n", argv[0]);
        return 2;
    }
    try {
        auto backend = palvo::SqliteBackend::open(args[1]);
        if (args[2] == "set" && args.size() == 5) {
            palvo::Write write{palvo::Write::Kind::Set, args[3], palvo::WriteData(palvo::fromJson(args[4].toUtf8()).toMap())};
            backend->commit({write});
            return 0;
        }
        if (args[2] == "get") {
            auto doc = backend->getDocument(args[3]);
            std::puts(doc ? palvo::toJson(palvo::Value(*doc)).constData() : "missing");
            return 0;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 2;
}
