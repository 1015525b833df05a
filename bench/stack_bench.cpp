// The console on a cloud deployment (`scripts/stack` with the programs of this build), run by hand:
//   build/bench/stack_bench [samples]
// 1. Silent sign-in: the real program started with a stored refresh token, from process start to the
//    dashboard drawn with today's check-ins; median of the runs.
// 2. Another client's check-in on screen: the official Node client writes a check-in (or check-out),
//    as a member's device does, and the whole console, running in this process, shows the new count;
//    from the moment the command leaves for the Node client to the count drawn, median of the samples.
// The program keeps its token in the Secret Service, so this benchmark runs itself again inside a
// private D-Bus session with an unlocked keyring.

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "tests/e2e/console_in_process.h"
#include "tests/support/cloud_stack.h"
#include "tests/support/node_client.h"
#include "tests/support/private_keyring_session.h"

using namespace palvo;
using namespace palvo::test;

namespace {

constexpr char kSessionFlag[] = "PALVO_BENCH_PRIVATE_SECRET_SERVICE";

double median(std::vector<double> samples) {
    std::sort(samples.begin(), samples.end());
    return samples.empty() ? 0 : samples[samples.size() / 2];
}

std::int64_t steadyNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// One run of the real program until `route` is drawn; milliseconds from its start, or -1.
double runUntil(const QString& settings, const QString& data, const QString& route, const QString& signIn = {}) {
    auto env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("PALVO_DEPLOYMENT", settings);
    env.insert("PALVO_DATA_DIR", data);
    env.insert("PALVO_EXIT_ON_ROUTE", route);
    if (!signIn.isEmpty()) env.insert("PALVO_TEST_SIGN_IN", signIn);
    QProcess program;
    program.setProcessEnvironment(env);
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const std::int64_t started = steadyNs();
    program.start(QDir(buildDir()).filePath("palvo_web"), {});
    if (!program.waitForFinished(60000) || program.exitCode() != 0) return -1;
    const QByteArray out = program.readAllStandardOutput();
    const int at = out.indexOf("first frame at ");
    if (at < 0) return -1;
    return double(out.mid(at + 15).split(' ').value(0).toLongLong() - started) / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (!qEnvironmentVariableIsSet(kSessionFlag)) return PrivateKeyringSession::runProgramInside(kSessionFlag, argc, argv);
    const int samples = argc > 1 ? std::atoi(argv[1]) : 21;

    CloudStack stack;
    stack.SetUp();
    if (!stack.unavailableReason().isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(stack.unavailableReason()));
        return 1;
    }
    const DeploymentSettings settings = DeploymentSettings::load(stack.settingsFile());
    const QString email = settings.demo("adminEmail"), password = settings.demo("adminPassword");

    // 1. The first run signs in with the demo login and stores the token; the rest sign in silently.
    QTemporaryDir data;
    if (runUntil(stack.settingsFile(), data.path(), "/dashboard", email + "\t" + password) < 0) {
        std::fprintf(stderr, "the demo login did not reach the dashboard\n");
        return 1;
    }
    std::vector<double> silent;
    for (int i = 0; i < 11; ++i) {
        const double ms = runUntil(stack.settingsFile(), data.path(), "/dashboard");
        if (ms < 0) {
            std::fprintf(stderr, "a silent sign-in did not reach the dashboard\n");
            return 1;
        }
        silent.push_back(ms);
    }
    std::printf("silent sign-in, start to the dashboard with data: median %.1f ms (min %.1f, max %.1f, %zu runs)\n",
                median(silent), *std::min_element(silent.begin(), silent.end()),
                *std::max_element(silent.begin(), silent.end()), silent.size());
    std::fflush(stdout);

    // 2. The console in this process; the count is drawn the moment it changes.
    ConsoleInProcess console;
    if (const QString failure = console.start(stack.settingsFile(), email, password); !failure.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(failure));
        return 1;
    }
    NodeClient node(stack.databaseHost(), stack.projectId());
    QElapsedTimer clock;
    double drawnAtMs = -1;
    int shown = ConsoleInProcess::liveCount();
    const Subscription drawn = ConsoleInProcess::dashboard().activeMembers.subscribe([&](int count) {
        if (count == shown) return;  // the minute tick sets the same count again
        shown = count;
        console.window()->repaint();
        drawnAtMs = double(clock.nsecsElapsed()) / 1e6;
    });
    std::vector<double> onScreen;
    const QString gym = ConsoleInProcess::gym();
    for (int i = 0; i <= samples; ++i) {
        // Alternately in and out, so that every write changes the count.
        const QJsonArray command = checkInFromDevice(gym, "bench-visitor", "Bench Visitor", i % 2 == 1);
        drawnAtMs = -1;
        clock.start();
        node.send(command);
        if (!waitUntil([&] { return drawnAtMs >= 0; }, 10000)) {
            std::fprintf(stderr, "the count did not change\n");
            return 1;
        }
        node.answer();
        if (i > 0) onScreen.push_back(drawnAtMs);  // the first warms both clients up
    }
    std::printf("another client's check-in to the count on screen: median %.1f ms (min %.1f, max %.1f, %zu samples)\n",
                median(onScreen), *std::min_element(onScreen.begin(), onScreen.end()),
                *std::max_element(onScreen.begin(), onScreen.end()), onScreen.size());
    console.stop();
    stack.TearDown();
    return 0;
}
