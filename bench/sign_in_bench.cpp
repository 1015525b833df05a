// Start-up of the real program (offscreen, local deployment): from process start to the sign-in
// screen's first frame, and to the dashboard's first frame with a stored refresh token (silent
// sign-in), median of repeated runs; a sign-in made on the sign-in screen with the demo login, from
// the screen to the dashboard; then the CPU the console uses while it sits idle on the dashboard with
// the demo gym. The program keeps the token in the Secret Service, so this benchmark runs itself again
// inside a private D-Bus session with an unlocked keyring.
//
//   build/bench/sign_in_bench   (palvo_web of the development build must be built in the same folder)
//
// For a busy machine, run it with a load beside it from the same shell, so that the load and the
// console share the scheduler's group: stress-ng --cpu $((6 * $(nproc))) &

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QCoroTask>
#include <benchmark/benchmark.h>
#include <chrono>

#include "app/core/cache_manager/account_secure_storage.h"
#include "platform/secure_storage/credential_blob.h"
#include "platform/secure_storage/secret_service_store.h"
#include "tests/support/private_keyring_session.h"
#include <cstdio>
#include <unistd.h>

namespace {

constexpr char kSessionFlag[] = "PALVO_BENCH_PRIVATE_SECRET_SERVICE";

QString buildDir() { return QDir(QCoreApplication::applicationDirPath() + "/..").absolutePath(); }

QTemporaryDir& dataDir() {
    static QTemporaryDir dir;
    return dir;
}

// One run of the program until `route` has been drawn; the seconds it took, or -1.
double runUntil(const QString& route, const QString& signIn = {}) {
    auto env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("PALVO_DATA_DIR", dataDir().path());
    env.insert("PALVO_EXIT_ON_ROUTE", route);
    if (!signIn.isEmpty()) env.insert("PALVO_TEST_SIGN_IN", signIn);
    QProcess program;
    program.setProcessEnvironment(env);
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer clock;
    clock.start();
    program.start(buildDir() + "/palvo_web", {});
    if (!program.waitForFinished(60000) || program.exitCode() != 0) return -1;
    return clock.nsecsElapsed() / 1e9;
}

void measure(benchmark::State& state, const QString& route) {
    for (auto _ : state) {
        const double seconds = runUntil(route);
        if (seconds < 0) {
            state.SkipWithError("the program did not reach the route");
            return;
        }
        state.SetIterationTime(seconds);
    }
}

// No token stored yet: every run ends on the sign-in screen.
void BM_StartToSignInScreen(benchmark::State& state) { measure(state, "/authentication"); }

QString demoLogin() {
    QFile file(buildDir() + "/data/deployment.json");
    file.open(QIODevice::ReadOnly);
    const QJsonObject demo = QJsonDocument::fromJson(file.readAll()).object().value("demo").toObject();
    return demo.value("adminEmail").toString() + "\t" + demo.value("adminPassword").toString();
}

// One sign-in with the demo login stores a token; each run then signs in silently (and renews it).
bool signedInOnce() {
    static const bool signedIn = runUntil("/dashboard", demoLogin()) > 0;
    return signedIn;
}

double steadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// From the sign-in screen to the dashboard, as a person signs in: the development build's test door
// types the demo login into the form and presses the button as soon as the form shows. Each run starts
// with no token stored, so it stops on the sign-in screen. Times: until the dashboard's route (the
// sign-in itself: password check, token exchange, custom-token sign-in, the administrator's document,
// the token stored) and until the dashboard's first frame with today's check-ins in it. A sign-in that
// fails counts as not signed in, with the time until the console logged its failure.
void BM_SignInFromTheScreen(benchmark::State& state) {
    const QString login = demoLogin();
    for (auto _ : state) {
        QCoro::waitFor(palvo::writeSecretServiceCredential(AccountSecureStorage::refreshTokenTarget,
                                                           palvo::credentialBlobFromText(QString())));
        auto env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("PALVO_DATA_DIR", dataDir().path());
        env.insert("PALVO_PRINT_ROUTES", "1");
        env.insert("PALVO_EXIT_ON_ROUTE", "/dashboard");
        env.insert("PALVO_TEST_SIGN_IN", login);
        QProcess program;
        program.setProcessEnvironment(env);
        program.setProcessChannelMode(QProcess::MergedChannels);
        program.start(buildDir() + "/palvo_web", {});
        double screen = -1, route = -1, frame = -1, failed = -1;
        QByteArray pending;
        while (frame < 0 && failed < 0 && program.waitForReadyRead(120000)) {
            pending += program.readAll();
            const double now = steadySeconds();
            for (qsizetype end; (end = pending.indexOf('\n')) >= 0; pending.remove(0, end + 1)) {
                const QByteArray line = pending.left(end).trimmed();
                if (line == "route: /authentication") screen = now;
                else if (line == "route: /dashboard") route = now;
                else if (line.startsWith("first frame at ")) frame = line.mid(15).split(' ').first().toDouble() / 1e9;
                else if (line.contains("Error while login")) failed = now;
            }
        }
        program.kill();
        program.waitForFinished(30000);
        if (screen < 0 || (frame < 0 && failed < 0)) {
            state.SkipWithError("the program neither reached the dashboard nor logged a failed sign-in");
            return;
        }
        state.counters["signed_in"] = frame >= 0;
        state.SetIterationTime((frame >= 0 ? route : failed) - screen);
        state.counters["to_dashboard_frame_s"] = frame >= 0 ? frame - screen : -1;
    }
}

void BM_StartToDashboardWithStoredToken(benchmark::State& state) {
    if (!signedInOnce()) {
        state.SkipWithError("the demo login did not reach the dashboard");
        return;
    }
    measure(state, "/dashboard");
}

// The share of one core the console uses, idle on the dashboard, after it has settled: the CPU time of
// the process over a quiet stretch of wall time (the dashboard's 10-second tick included).
void BM_IdleOnDashboard(benchmark::State& state) {
    if (!signedInOnce()) {
        state.SkipWithError("the demo login did not reach the dashboard");
        return;
    }
    auto env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("PALVO_DATA_DIR", dataDir().path());
    env.insert("PALVO_PRINT_ROUTES", "1");
    QProcess program;
    program.setProcessEnvironment(env);
    program.start(buildDir() + "/palvo_web", {});
    while (!program.readAllStandardOutput().contains("route: /dashboard"))
        if (!program.waitForReadyRead(30000)) {
            state.SkipWithError("the program did not reach the dashboard");
            return;
        }
    auto cpuSeconds = [&] {
        QFile stat(QString("/proc/%1/stat").arg(program.processId()));
        stat.open(QIODevice::ReadOnly);
        // utime and stime are the 14th and 15th fields, counted after the command's closing bracket.
        const QList<QByteArray> fields = stat.readAll().split(')').last().trimmed().split(' ');
        return (fields.value(11).toDouble() + fields.value(12).toDouble()) / double(sysconf(_SC_CLK_TCK));
    };
    program.waitForFinished(5000);  // settles: pictures loaded, first tick scheduled
    const double seconds = state.range(0);
    for (auto _ : state) {
        const double before = cpuSeconds();
        program.waitForFinished(int(seconds * 1000));
        state.counters["core_percent"] = 100 * (cpuSeconds() - before) / seconds;
    }
    program.kill();
    program.waitForFinished();
}

BENCHMARK(BM_StartToSignInScreen)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(7)->ReportAggregatesOnly(true);
BENCHMARK(BM_StartToDashboardWithStoredToken)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(7)->ReportAggregatesOnly(true);
BENCHMARK(BM_SignInFromTheScreen)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(7);
BENCHMARK(BM_IdleOnDashboard)->Arg(30)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (!qEnvironmentVariableIsSet(kSessionFlag)) return palvo::test::PrivateKeyringSession::runProgramInside(kSessionFlag, argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
