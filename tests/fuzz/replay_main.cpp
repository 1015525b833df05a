// Replays a fuzz target's corpus, then a bounded number of pseudo-random and mutated inputs, so the
// ordinary build (which has no libFuzzer) runs every target in the test suite.
//   <program> [--random N] <corpus folder or file>...
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {
void run(const QByteArray& input) {
    LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(input.constData()), std::size_t(input.size()));
}
}  // namespace

int main(int argc, char** argv) {
    int randomRuns = 2000;
    std::vector<QByteArray> corpus;
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        // As the last argument, with no number after it, --random fails this test and is taken for
        // a path.
        if (arg == "--random" && i + 1 < argc) {
            // atoi gives 0 for text that is no number, and then only the corpus is replayed.
            randomRuns = std::atoi(argv[++i]);
            continue;
        }
        QStringList files;
        if (QFileInfo(arg).isDir()) {
            QDirIterator it(arg, QDir::Files, QDirIterator::Subdirectories);
            while (it.hasNext()) files << it.next();
            // The iterator promises no order. The mutations below pick corpus entries by index, so
            // without sorting the fixed seed would not give the same inputs on every machine.
            files.sort();
        } else {
            files << arg;
        }
        for (const QString& path : files) {
            QFile file(path);
            // A path that does not exist also lands here, and the program ends with code 2 before
            // any input has run.
            if (!file.open(QIODevice::ReadOnly)) {
                std::fprintf(stderr, "cannot read %s\n", qPrintable(path));
                return 2;
            }
            corpus.push_back(file.readAll());
        }
    }
    for (const QByteArray& input : corpus) run(input);

    std::mt19937_64 random(20240305);  // fixed, so a failure repeats
    for (int n = 0; n < randomRuns; ++n) {
        QByteArray input;
        // Even rounds mutate a corpus entry and odd rounds make up bytes; with an empty corpus
        // every round makes them up.
        if (!corpus.empty() && n % 2 == 0) {
            input = corpus[random() % corpus.size()];
            const int edits = 1 + int(random() % 8);
            for (int e = 0; e < edits; ++e) {
                // The position is taken anew for each edit because the edits change the length.
                // Empty input uses 0, which avoids a modulo by zero and leaves insertion as the
                // only edit with an effect.
                const qsizetype at = input.isEmpty() ? 0 : qsizetype(random() % std::uint64_t(input.size()));
                switch (random() % 3) {
                case 0: if (!input.isEmpty()) input[at] = char(random()); break;
                case 1: input.insert(at, char(random())); break;
                default: if (!input.isEmpty()) input.remove(at, 1); break;
                }
            }
        } else {
            // Lengths run from 0 to 511, so empty input is covered too.
            input.resize(qsizetype(random() % 512));
            for (char& c : input) c = char(random());
        }
        run(input);
    }
    std::printf("%zu corpus inputs and %d generated inputs ran clean\n", corpus.size(), randomRuns);
    return 0;
}
