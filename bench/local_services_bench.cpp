// The local services as the console runs them (LocalDeployment: services on their own thread):
// requests per second of a cheap endpoint over keep-alive connections, and the longest stall of the
// starting (UI) thread's event loop while 1,000 wrong-password sign-ins arrive from 16 clients,
// with the time a cheap request takes in the middle of that flood.
//
//   build/bench/local_services_bench

#include "services/local/local_deployment.h"
#include "services/local/service_config.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <atomic>
#include <functional>
#include "bench/bench_main.h"
#include <thread>

using namespace palvo;
using namespace palvo::services;

namespace {

QString buildDir() { return QDir(QCoreApplication::applicationDirPath() + "/..").absolutePath(); }

DeploymentSettings settings() { return DeploymentSettings::load(buildDir() + "/data/deployment.json"); }

// A keep-alive HTTP/1.1 client that blocks its own thread; the status of each answer, 0 on failure.
class Client {
public:
    explicit Client(quint16 port) {
        socket_.connectToHost(QHostAddress::LocalHost, port);
        socket_.waitForConnected(5000);
    }
    int send(const QByteArray& method, const QByteArray& path, const QByteArray& body = {},
             const QByteArray& extraHeaders = {}) {
        socket_.write(method + ' ' + path + " HTTP/1.1\r\nHost: x\r\n" + extraHeaders +
                      "Content-Type: application/json\r\nContent-Length: " + QByteArray::number(body.size()) +
                      "\r\n\r\n" + body);
        QByteArray in;
        qsizetype end = -1, length = -1;
        while (length < 0 || in.size() < end + 4 + length) {
            if (!socket_.waitForReadyRead(60000)) return 0;
            in += socket_.readAll();
            end = in.indexOf("\r\n\r\n");
            if (end >= 0 && length < 0) {
                const qsizetype at = in.toLower().indexOf("content-length: ");
                length = in.mid(at + 16, in.indexOf("\r\n", at) - at - 16).toLongLong();
            }
        }
        return in.mid(9, 3).toInt();
    }

private:
    QTcpSocket socket_;
};

// The UI thread's event loop with a 1 ms timer until `finished`: the longest gap between two ticks.
qint64 longestStall(const std::function<bool()>& finished) {
    QElapsedTimer clock;
    clock.start();
    qint64 longest = 0, last = 0;
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        longest = std::max(longest, now - last);
        last = now;
    });
    // A real event loop that sleeps between events, as the console's does (processEvents with a time
    // limit would spin and be preempted, which measures the spinning, not the services).
    QEventLoop loop;
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, [&] {
        if (finished()) loop.quit();
    });
    check.start(5);
    tick.start(1);
    loop.exec();
    return longest;
}

quint16 portOf(const LocalDeployment& deployment) { return quint16(QUrl(deployment.baseUrl()).port()); }

void BM_CheapRequestsPerSecond(benchmark::State& state) {
    QTemporaryDir dir;
    LocalDeployment deployment(settings(), dir.path());
    const int clients = int(state.range(0));
    constexpr int kPerClient = 2000;
    for (auto _ : state) {
        std::atomic<int> failures = 0;
        QElapsedTimer clock;
        clock.start();
        std::vector<std::thread> threads;
        for (int c = 0; c < clients; ++c)
            threads.emplace_back([&] {
                Client client(portOf(deployment));
                for (int i = 0; i < kPerClient; ++i)
                    if (client.send("GET", "/nowhere") != 404) ++failures;
            });
        for (auto& t : threads) t.join();
        const double seconds = clock.nsecsElapsed() / 1e9;
        state.SetIterationTime(seconds);
        state.counters["requests_per_second"] = clients * kPerClient / seconds;
        state.counters["failures"] = failures.load();
    }
}

void BM_UiStallDuringWrongPasswordFlood(benchmark::State& state) {
    QTemporaryDir dir;
    const DeploymentSettings s = settings();
    LocalDeployment deployment(s, dir.path());
    deployment.store().putAccount("uid-1", "admin@gym.test", "correct horse");
    const QByteArray bearer = "Authorization: Bearer " + ServiceConfig::fromSettings(s).cloudFunctionsToken.toUtf8() + "\r\n";
    constexpr int kRequests = 1000, kClients = 16;
    // The same measure with nothing arriving: what the machine's own load costs.
    QElapsedTimer idle;
    idle.start();
    const qint64 idleStall = longestStall([&] { return idle.elapsed() > 3000; });

    for (auto _ : state) {
        std::atomic<int> sent = 0, wrongAnswers = 0, done = 0;
        std::atomic<qint64> cheapNanos = -1;
        std::vector<std::thread> threads;
        QElapsedTimer clock;
        clock.start();
        for (int c = 0; c < kClients; ++c)
            threads.emplace_back([&] {
                Client client(portOf(deployment));
                while (sent.fetch_add(1) < kRequests)
                    if (client.send("POST", "/authentication/v1/palvo/authenticate-user",
                                    R"({"email":"admin@gym.test","password":"wrong"})", bearer) != 400)
                        ++wrongAnswers;
                ++done;
            });
        // Once the flood is under way, one cheap request from another client.
        threads.emplace_back([&] {
            while (sent.load() < kRequests / 4) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            Client client(portOf(deployment));
            QElapsedTimer cheap;
            cheap.start();
            if (client.send("GET", "/nowhere") == 404) cheapNanos = cheap.nsecsElapsed();
        });

        const qint64 longestGap = longestStall([&] { return done.load() == kClients; });
        for (auto& t : threads) t.join();
        const double seconds = clock.nsecsElapsed() / 1e9;
        state.SetIterationTime(seconds);
        state.counters["ui_longest_stall_ms"] = longestGap / 1e6;
        state.counters["ui_longest_stall_idle_ms"] = idleStall / 1e6;
        state.counters["flood_requests_per_second"] = kRequests / seconds;
        state.counters["cheap_request_during_flood_ms"] = cheapNanos.load() / 1e6;
        state.counters["unexpected_answers"] = wrongAnswers.load();
    }
}

}  // namespace

BENCHMARK(BM_CheapRequestsPerSecond)->Arg(1)->Arg(8)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UiStallDuringWrongPasswordFlood)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

int main(int argc, char** argv) { return runBenchmarks<QCoreApplication>(argc, argv); }
