// An idle console on a cloud deployment (`scripts/stack` with the programs of this build), run by hand:
//   build/bench/idle_console_bench [minutes] [restarts]   (default 10 0)
// The real program signs in with the demo login and is left alone on the dashboard. Its database
// connections pass through a proxy on loopback that counts the questions the Listen stream puts to the
// database when it has been silent for a while (each names the probe document, which travels in plain
// bytes to the emulator); each is a read the project pays for. Prints them per day, extrapolated from
// the minutes measured, and the program's CPU time as a share of one core and its wake-ups a second
// (voluntary and involuntary context switches), by thread name, with the machine's load beside it.
// With restarts, the database is then restarted that many times as `kill -USR1`/`-USR2` of the stack
// do, each time once the console shows the dashboard again (the time from the database answering to
// the dashboard is printed), and the console is measured left alone once more: an outage leaves
// nothing behind that wakes it. With DISPLAY set, the program draws on that display; else offscreen.
// The program keeps its token in the Secret Service, so this benchmark runs itself again inside a
// private D-Bus session with an unlocked keyring.

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <map>
#include <string_view>
#include <utility>
#include <thread>
#include <vector>

#include "platform/settings/deployment_settings.h"
#include "tests/platform/firestore/cloud/loopback_proxy.h"
#include "tests/support/cloud_stack.h"
#include "tests/support/private_keyring_session.h"
#include "tests/support/test_support.h"

using namespace palvo;
using namespace palvo::test;

namespace {

constexpr char kSessionFlag[] = "PALVO_BENCH_PRIVATE_SECRET_SERVICE";
const std::string kProbeName = "palvo-listen-probe/probe";

// How many times a text passes in the pieces of each connection (it may be cut between two pieces).
class Counter {
public:
    explicit Counter(std::string needle) : needle_(std::move(needle)) {}
    void see(int connection, std::string_view piece) {
        std::string bytes = std::exchange(tails_[connection], {});
        bytes.append(piece);
        for (auto at = bytes.find(needle_); at != std::string::npos; at = bytes.find(needle_, at + needle_.size())) ++count_;
        const std::size_t keep = std::min(bytes.size(), needle_.size() - 1);
        tails_[connection] = bytes.substr(bytes.size() - keep);
    }
    int count() const { return count_; }

private:
    std::string needle_;
    std::map<int, std::string> tails_;  // the proxy's thread only
    std::atomic<int> count_ = 0;
};

struct ThreadUse {
    long long ticks = 0;   // CPU time, in clock ticks
    long long wakes = 0;   // context switches: the times it slept and was woken, or was put aside
    int threads = 0;
};

// What the threads of a process used, by the thread's name.
std::map<QString, ThreadUse> useByThread(qint64 pid) {
    std::map<QString, ThreadUse> out;
    const QDir tasks(QString("/proc/%1/task").arg(pid));
    for (const QString& tid : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile stat(tasks.filePath(tid + "/stat"));
        if (!stat.open(QIODevice::ReadOnly)) continue;
        const QByteArray line = stat.readAll();
        const int open = line.indexOf('('), close = line.lastIndexOf(')');
        const QString name = QString::fromUtf8(line.mid(open + 1, close - open - 1));
        const QList<QByteArray> fields = line.mid(close + 2).split(' ');
        // After the name: state is field 3 of stat(5), utime 14 and stime 15.
        auto& use = out[name];
        ++use.threads;
        use.ticks += fields.value(11).toLongLong() + fields.value(12).toLongLong();
        QFile status(tasks.filePath(tid + "/status"));
        if (!status.open(QIODevice::ReadOnly)) continue;
        for (const QByteArray& entry : status.readAll().split('\n')) {
            if (entry.startsWith("voluntary_ctxt_switches:")) use.wakes += entry.mid(24).trimmed().toLongLong();
            if (entry.startsWith("nonvoluntary_ctxt_switches:")) use.wakes += entry.mid(27).trimmed().toLongLong();
        }
    }
    return out;
}

QString loadAverage() {
    QFile file("/proc/loadavg");
    file.open(QIODevice::ReadOnly);
    return QString::fromUtf8(file.readAll()).section(' ', 0, 2);
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (!qEnvironmentVariableIsSet(kSessionFlag)) return PrivateKeyringSession::runProgramInside(kSessionFlag, argc, argv);
    const int minutes = argc > 1 ? std::atoi(argv[1]) : 10;
    const int restarts = argc > 2 ? std::atoi(argv[2]) : 0;

    CloudStack stack;
    stack.SetUp();
    if (!stack.unavailableReason().isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(stack.unavailableReason()));
        return 1;
    }
    Counter asked(kProbeName);
    LoopbackProxy proxy(stack.databaseHost().section(':', -1).toInt(),
                        [&](int connection, std::string_view bytes) { asked.see(connection, bytes); });
    QFile original(stack.settingsFile());
    original.open(QIODevice::ReadOnly);
    QJsonObject settings = QJsonDocument::fromJson(original.readAll()).object();
    QJsonObject endpoints = settings["endpoints"].toObject();
    endpoints["database"] = proxy.host();
    settings["endpoints"] = endpoints;
    QTemporaryDir dir;
    const QString settingsFile = dir.filePath("deployment.json");
    QFile copy(settingsFile);
    copy.open(QIODevice::WriteOnly);
    copy.write(QJsonDocument(settings).toJson());
    copy.close();
    const DeploymentSettings deployment = DeploymentSettings::load(stack.settingsFile());

    auto env = QProcessEnvironment::systemEnvironment();
    // On a display (DISPLAY set, Xvfb for one), the program draws on it as for a user.
    env.insert("QT_QPA_PLATFORM", env.contains("DISPLAY") ? "xcb" : "offscreen");
    env.insert("PALVO_DEPLOYMENT", settingsFile);
    env.insert("PALVO_DATA_DIR", dir.filePath("data"));
    env.insert("PALVO_PRINT_ROUTES", "1");
    env.insert("PALVO_TEST_SIGN_IN", deployment.demo("adminEmail") + "\t" + deployment.demo("adminPassword"));
    QProcess program;
    program.setProcessEnvironment(env);
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start(QDir(buildDir()).filePath("palvo_web"), {});
    QByteArray out;
    if (!waitUntil([&] {
            program.waitForReadyRead(100);
            out += program.readAllStandardOutput();
            return out.contains("route: /dashboard");
        }, 120000)) {
        std::fprintf(stderr, "the console did not reach the dashboard\n");
        return 1;
    }
    // Reads the console's output until `line` comes; false after `timeoutMs`.
    const auto awaitLine = [&](const QByteArray& line, int timeoutMs) {
        return waitUntil([&] {
            program.waitForReadyRead(100);
            out += program.readAllStandardOutput();
            const qsizetype at = out.indexOf(line);
            if (at < 0) return false;
            out.remove(0, at + line.size());
            return true;
        }, timeoutMs);
    };
    out.clear();
    // The dashboard's first loads settle.
    std::this_thread::sleep_for(std::chrono::seconds(30));

    // The console left alone for the minutes given.
    const auto leftAlone = [&](const char* when) {
        const QString loadBefore = loadAverage();
        const auto before = useByThread(program.processId());
        const int askedBefore = asked.count();
        const auto started = std::chrono::steady_clock::now();
        std::printf("%s: left alone on the dashboard for %d minutes...\n", when, minutes);
        std::fflush(stdout);
        std::this_thread::sleep_for(std::chrono::minutes(minutes));
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        const int probes = asked.count() - askedBefore;
        const auto after = useByThread(program.processId());
        const QString loadAfter = loadAverage();

        std::printf("questions to a silent stream: %d in %.0f s, %.0f a day (each a read of the project's)\n", probes, seconds,
                    probes * 86400.0 / seconds);
        const double tick = double(::sysconf(_SC_CLK_TCK));
        struct Row {
            double share, wakesPerSecond;
            QString name;
            int threads;
        };
        std::vector<Row> rows;
        double total = 0, wakes = 0;
        for (const auto& [name, use] : after) {
            const ThreadUse was = before.count(name) ? before.at(name) : ThreadUse{};
            const Row row{100.0 * double(use.ticks - was.ticks) / tick / seconds, double(use.wakes - was.wakes) / seconds, name, use.threads};
            total += row.share;
            wakes += row.wakesPerSecond;
            if (row.share > 0 || row.wakesPerSecond > 0.05) rows.push_back(row);
        }
        std::sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return a.share > b.share || (a.share == b.share && a.wakesPerSecond > b.wakesPerSecond); });
        std::printf("CPU of the console: %.3f %% of a core, %.2f wake-ups a second (load average %s before, %s after)\n", total, wakes,
                    qPrintable(loadBefore), qPrintable(loadAfter));
        for (const auto& row : rows)
            std::printf("  %-20s x%-3d %.3f %%   %.2f wake-ups a second\n", qPrintable(row.name), row.threads, row.share, row.wakesPerSecond);
        std::fflush(stdout);
    };
    leftAlone(restarts > 0 ? "before the first restart" : "alone");
    if (restarts > 0) {
        std::vector<double> back;
        for (int i = 1; i <= restarts; ++i) {
            stack.stopDatabase();
            if (!awaitLine("route: /out-of-signal", 120000)) {
                std::fprintf(stderr, "restart %d: the console did not show the database out of reach\n", i);
                return 1;
            }
            stack.startDatabase();
            const auto answered = std::chrono::steady_clock::now();
            if (!awaitLine("route: /dashboard", 120000)) {
                std::fprintf(stderr, "restart %d: the console did not come back to the dashboard\n", i);
                return 1;
            }
            back.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - answered).count());
            std::printf("restart %d/%d: back on the dashboard %.2f s after the database answered\n", i, restarts, back.back());
            std::fflush(stdout);
            std::this_thread::sleep_for(std::chrono::seconds(5));
        }
        std::sort(back.begin(), back.end());
        std::printf("back on the dashboard after the database answered: median %.2f s, worst %.2f s\n", back[back.size() / 2], back.back());
        std::this_thread::sleep_for(std::chrono::seconds(30));
        leftAlone("after the restarts");
    }
    program.kill();
    program.waitForFinished(10000);
    stack.TearDown();
    return 0;
}
