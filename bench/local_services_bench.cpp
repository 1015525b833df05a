// The local services as the console runs them (LocalDeployment: services on their own thread, the
// server's default limits): requests per second of a cheap endpoint over keep-alive connections; the
// longest stall (and 99th percentile) of the starting (UI) thread's event loop while 1,000 (or 100)
// wrong-password sign-ins arrive from 16 clients, with the time a cheap request takes in the middle of
// that flood; a well-behaved client's answers (one cheap request every 100 ms on a fresh connection)
// during slowloris, during a flood of idle reconnecting sockets and during a flood of sign-ins (with a
// person signing in once a second, who waits as each refusal asks, three tries at most), and a polite
// client's large bodies (128 KiB every 100 ms) while others trickle theirs; and the process's resident
// memory above idle under unread pipelining and under held large bodies.
//
//   build/bench/local_services_bench

#include "services/local/local_deployment.h"
#include "services/local/service_config.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <cerrno>
#include <functional>
#include "bench/bench_main.h"
#include <netinet/in.h>
#include <poll.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <unordered_map>
#include <vector>

using namespace palvo;
using namespace palvo::services;

namespace {

// Takes the parent of the program's own directory, so the deployment data is found whatever the
// working directory is. With the program at build/bench/local_services_bench it gives build. It
// needs the application object to exist.
QString buildDir() { return QDir(QCoreApplication::applicationDirPath() + "/..").absolutePath(); }

DeploymentSettings settings() { return DeploymentSettings::load(buildDir() + "/data/deployment.json"); }

// A keep-alive HTTP/1.1 client that blocks its own thread; the status of each answer, 0 on failure.
class Client {
public:
    // QTcpSocket belongs to the thread that makes it, so a Client must be built inside the thread
    // that sends with it. The result of the wait is not looked at here: without a connection the
    // first send finds nothing to read and returns 0.
    explicit Client(quint16 port) {
        socket_.connectToHost(QHostAddress::LocalHost, port);
        socket_.waitForConnected(5000);
    }
    // Strictly one request at a time: the bytes read are kept only for this call, so an answer
    // must be read whole before the next request goes out. No event loop is needed, since
    // waitForReadyRead also flushes what write has queued.
    int send(const QByteArray& method, const QByteArray& path, const QByteArray& body = {},
             const QByteArray& extraHeaders = {}) {
        socket_.write(method + ' ' + path + " HTTP/1.1\r\nHost: x\r\n" + extraHeaders +
                      "Content-Type: application/json\r\nContent-Length: " + QByteArray::number(body.size()) +
                      "\r\n\r\n" + body);
        QByteArray in;
        // Until the head is complete, length stays -1 and the loop goes on reading. With the
        // head's end at 80 and a body of 9 bytes, it then reads until 80 + 4 + 9 = 93 bytes are
        // there, the 4 being the blank line.
        qsizetype end = -1, length = -1;
        while (length < 0 || in.size() < end + 4 + length) {
            if (!socket_.waitForReadyRead(60000)) return 0;
            in += socket_.readAll();
            end = in.indexOf("\r\n\r\n");
            if (end >= 0 && length < 0) {
                // The lower-case copy has the same offsets as the original, so the position found
                // in it serves for both. The 16 skips the header's name, colon and space. The
                // answer has to carry a Content-Length, as that alone tells where it ends.
                const qsizetype at = in.toLower().indexOf("content-length: ");
                length = in.mid(at + 16, in.indexOf("\r\n", at) - at - 16).toLongLong();
            }
        }
        // In "HTTP/1.1 404 Not Found" the version and its space take 9 characters, so the three
        // from there on are the status.
        return in.mid(9, 3).toInt();
    }

private:
    QTcpSocket socket_;
};

// The gaps between the ticks of a 1 ms timer on the UI thread's event loop: the longest, and the 99th
// percentile, which a single preemption by an unrelated program does not move.
struct Stalls {
    qint64 longest = 0;
    qint64 p99 = 0;
};

// The UI thread's event loop with a 1 ms timer until `finished`.
Stalls uiStalls(const std::function<bool()>& finished) {
    // Blocks the calling thread in an event loop of its own and reports nanoseconds. A gap
    // includes the timer's period, so an undisturbed loop shows about 1 ms, not 0; only what goes
    // beyond that is a stall.
    QElapsedTimer clock;
    clock.start();
    qint64 last = 0;
    std::vector<qint64> gaps;
    QTimer tick;
    // The default timer type may shift its ticks to save wake-ups, which would show up here as
    // stalls that nobody caused.
    tick.setTimerType(Qt::PreciseTimer);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        gaps.push_back(now - last);
        last = now;
    });
    // A real event loop that sleeps between events, as the console's does (processEvents with a time
    // limit would spin and be preempted, which measures the spinning, not the services).
    QEventLoop loop;
    QTimer check;
    // `finished` runs on the measured loop itself, so it must return at once or it would be
    // counted as a stall. The end is noticed up to about 5 ms late.
    QObject::connect(&check, &QTimer::timeout, [&] {
        if (finished()) loop.quit();
    });
    check.start(5);
    tick.start(1);
    loop.exec();
    std::sort(gaps.begin(), gaps.end());
    // The loop may quit before the first tick; without this, back() would read from an empty
    // vector.
    if (gaps.empty()) return {};
    // The gaps are sorted, so the longest is last. Of 3,000 gaps the 99th percentile is at index
    // 2970, with 29 larger ones above it; the index stays below the size even for a single gap.
    return {gaps.back(), gaps[gaps.size() * 99 / 100]};
}

// The base URL must name its port, since QUrl gives -1 for a URL without one.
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
                // Connecting happens within the measured time, once per thread, and is spread over
                // that client's 2,000 requests.
                Client client(portOf(deployment));
                for (int i = 0; i < kPerClient; ++i)
                    if (client.send("GET", "/nowhere") != 404) ++failures;
            });
        // The time runs to the end of the slowest client. The threads also use the locals of this
        // iteration by reference, so they must be joined before it ends.
        for (auto& t : threads) t.join();
        const double seconds = clock.nsecsElapsed() / 1e9;
        state.SetIterationTime(seconds);
        // With 8 clients that is 8 * 2000 = 16,000 requests; done in 2 s they give 8,000 a second.
        // Failed requests are part of this figure, so read it together with the failures counter.
        state.counters["requests_per_second"] = clients * kPerClient / seconds;
        state.counters["failures"] = failures.load();
    }
}

void BM_UiStallDuringWrongPasswordFlood(benchmark::State& state) {
    QTemporaryDir dir;
    const DeploymentSettings s = settings();
    LocalDeployment deployment(s, dir.path());
    // The flood names this account with another password, so each of its sign-ins is expected to
    // be answered 400.
    deployment.store().putAccount("uid-1", "admin@gym.test", "correct horse");
    // Ends in a line break because Client::send pastes it between two other header lines as it is.
    const QByteArray bearer = "Authorization: Bearer " + ServiceConfig::fromSettings(s).cloudFunctionsToken.toUtf8() + "\r\n";
    // 1,000 sign-ins; 100 on a loaded machine, where each check gets a sliver of a core.
    const int kRequests = int(state.range(0));
    constexpr int kClients = 16;
    // The same measure with nothing arriving: what the machine's own load costs.
    QElapsedTimer idle;
    idle.start();
    // Taken with the deployment already running, over 3 s or about 3,000 ticks, and once for all
    // iterations.
    const Stalls idleStall = uiStalls([&] { return idle.elapsed() > 3000; });

    for (auto _ : state) {
        std::atomic<int> sent = 0, wrongAnswers = 0, done = 0;
        // Stays negative when the cheap request gets no 404, which tells a failure from a very
        // quick answer.
        std::atomic<qint64> cheapNanos = -1;
        std::vector<std::thread> threads;
        QElapsedTimer clock;
        clock.start();
        for (int c = 0; c < kClients; ++c)
            threads.emplace_back([&] {
                Client client(portOf(deployment));
                // Each number drawn stands for one sign-in, so the clients share the work without
                // a lock. With 1,000 requests the numbers 0 to 999 are sent; each of the 16
                // clients then draws one more and stops, leaving `sent` at 1,016.
                while (sent.fetch_add(1) < kRequests)
                    if (client.send("POST", "/authentication/v1/palvo/authenticate-user",
                                    R"({"email":"admin@gym.test","password":"wrong"})", bearer) != 400)
                        ++wrongAnswers;
                // Counted after the client's last answer, so the stall measurement covers the
                // flood to its end. The thread with the cheap request is not counted; the join
                // waits for it.
                ++done;
            });
        // Once the flood is under way, one cheap request from another client.
        threads.emplace_back([&] {
            while (sent.load() < kRequests / 4) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            // Reached once a quarter of the sign-ins has been drawn: 250 of 1,000, or 25 of 100.
            // The clock starts after the connection is made, so only the request and its answer
            // are timed.
            Client client(portOf(deployment));
            QElapsedTimer cheap;
            cheap.start();
            if (client.send("GET", "/nowhere") == 404) cheapNanos = cheap.nsecsElapsed();
        });

        // This thread plays the console's UI thread: it runs nothing but the timers while the
        // clients work on threads of their own.
        const Stalls stalls = uiStalls([&] { return done.load() == kClients; });
        for (auto& t : threads) t.join();
        const double seconds = clock.nsecsElapsed() / 1e9;
        state.SetIterationTime(seconds);
        state.counters["ui_longest_stall_ms"] = stalls.longest / 1e6;
        state.counters["ui_longest_stall_idle_ms"] = idleStall.longest / 1e6;
        state.counters["ui_p99_stall_ms"] = stalls.p99 / 1e6;
        state.counters["ui_p99_stall_idle_ms"] = idleStall.p99 / 1e6;
        state.counters["flood_requests_per_second"] = kRequests / seconds;
        state.counters["cheap_request_during_flood_ms"] = cheapNanos.load() / 1e6;
        state.counters["unexpected_answers"] = wrongAnswers.load();
    }
}

using Clock = std::chrono::steady_clock;

// A blocking connection to 127.0.0.1:port, each wait bounded by `timeoutMs`; -1 when it cannot be had.
int connectTo(quint16 port, int timeoutMs = 1000) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // The milliseconds are split into seconds and microseconds: 1500 becomes 1 s and 500,000 µs.
    // On Linux the send timeout also bounds connect, so it is set before connecting.
    const timeval timeout{timeoutMs / 1000, (timeoutMs % 1000) * 1000};
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    // The caller owns the descriptor and has to close it.
    return fd;
}

// The close header matters: exchange knows the end of an answer only by the server closing the
// connection.
const QByteArray kCheapRequest = "GET /nowhere HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n";

// One request on a fresh connection that the server closes after its answer: what came back.
QByteArray exchange(quint16 port, const QByteArray& request, int timeoutMs = 1000) {
    const int fd = connectTo(port, timeoutMs);
    if (fd < 0) return {};
    QByteArray answer;
    // A blocking send normally takes the whole request; if the timeout cuts it short, the answer
    // stays empty. MSG_NOSIGNAL turns writing to a closed connection into an error instead of a
    // SIGPIPE that would end the program.
    if (::send(fd, request.constData(), size_t(request.size()), MSG_NOSIGNAL) == request.size()) {
        char chunk[4096];
        // Reading ends with 0 when the server closes and with -1 on a timeout or an error. What
        // came until then is returned either way, so callers judge by the status line, and a
        // connection left open costs the full timeout.
        ssize_t n;
        while ((n = ::recv(fd, chunk, sizeof chunk, 0)) > 0) answer.append(chunk, n);
    }
    ::close(fd);
    return answer;
}

double msSince(Clock::time_point start) { return std::chrono::duration<double, std::milli>(Clock::now() - start).count(); }

// One request (answered 404) on a fresh connection: milliseconds until the whole answer was there, or -1.
double requestMs(quint16 port, const QByteArray& request) {
    // Starts before the connection is made, so time spent waiting to be accepted counts as
    // latency. A refusal with another status is a failure, however fast it came.
    const auto start = Clock::now();
    if (!exchange(port, request).startsWith("HTTP/1.1 404 ")) return -1;
    return msSince(start);
}

QByteArray signInRequest(const DeploymentSettings& s, const QByteArray& password, const QByteArray& ticket = {}) {
    // The password goes into the JSON as it is, so it must not hold quotes or backslashes.
    const QByteArray body = R"({"email":"admin@gym.test","password":")" + password + R"("})";
    return "POST /authentication/v1/palvo/authenticate-user HTTP/1.1\r\nHost: x\r\n"
           "Authorization: Bearer " + ServiceConfig::fromSettings(s).cloudFunctionsToken.toUtf8() + "\r\n" +
           (ticket.isEmpty() ? QByteArray() : "Cookie: sign-in-ticket=" + ticket + "\r\n") +
           "Content-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
}

struct SignInOutcome {
    bool in = false;
    int tries = 0;
    // From the first try to the last, with the waits between them.
    double ms = 0;
};

// A person signing in with the right password: after a 503, again once its Retry-After has passed, with
// the cookie it handed out; three tries at most.
SignInOutcome politeSignIn(quint16 port, const DeploymentSettings& s) {
    const auto start = Clock::now();
    QByteArray ticket;
    SignInOutcome outcome;
    while (outcome.tries < 3) {
        ++outcome.tries;
        // Waits up to 60 s instead of the usual second, so a slow password check is measured and
        // not given up.
        const QByteArray answer = exchange(port, signInRequest(s, "correct horse", ticket), 60000);
        if (answer.startsWith("HTTP/1.1 200 ")) {
            outcome.in = true;
            break;
        }
        // The leading line break ties each match to the start of a header line, so the same words
        // inside another header's value are not taken.
        const qsizetype retry = answer.indexOf("\r\nRetry-After: "), cookie = answer.indexOf("\r\nSet-Cookie: sign-in-ticket=");
        // No answer, another status or a 503 without Retry-After ends the attempt as not signed
        // in: there is nothing to wait for.
        if (!answer.startsWith("HTTP/1.1 503 ") || retry < 0) break;
        // The 29 is the length of the text searched for, so from "sign-in-ticket=ab; Path=/" this
        // takes "ab". Each refusal replaces the ticket, and one without a cookie clears it.
        ticket = cookie < 0 ? QByteArray() : answer.mid(cookie + 29, answer.indexOf(';', cookie) - cookie - 29);
        std::this_thread::sleep_for(std::chrono::seconds(answer.mid(retry + 15, answer.indexOf("\r\n", retry + 2) - retry - 15).toInt()));
    }
    outcome.ms = msSince(start);
    return outcome;
}

// The well-behaved client: one request every 100 ms for `seconds`; the latencies (-1: failed).
std::vector<double> politeClient(quint16 port, int seconds, const QByteArray& request = kCheapRequest) {
    std::vector<double> latencies;
    const auto end = Clock::now() + std::chrono::seconds(seconds);
    // The schedule is fixed in advance: 30 s make 300 requests even if some are slow. After a late
    // answer the following times have already passed, sleep_until returns at once and the client
    // catches up, so the run may last longer than `seconds`.
    for (auto next = Clock::now(); next < end; next += std::chrono::milliseconds(100)) {
        std::this_thread::sleep_until(next);
        latencies.push_back(requestMs(port, request));
    }
    return latencies;
}

void reportPolite(benchmark::State& state, const std::vector<double>& latencies) {
    // Failures count in the percentages, which are taken of all requests, but not in p99 and
    // maximum, which cover the answered ones only. With 297 of 300 answered, answered_pct is 99
    // and p99 is the value at index 294. Read the latencies together with the percentage.
    std::vector<double> answered;
    for (const double ms : latencies)
        if (ms >= 0) answered.push_back(ms);
    std::sort(answered.begin(), answered.end());
    const double within = double(std::count_if(answered.begin(), answered.end(), [](double ms) { return ms <= 100; }));
    state.counters["requests"] = double(latencies.size());
    state.counters["answered_pct"] = 100.0 * double(answered.size()) / double(latencies.size());
    state.counters["answered_within_100ms_pct"] = 100.0 * within / double(latencies.size());
    // The -1 stands for no answer at all, which a 0 would make look like a perfect result.
    state.counters["p99_ms"] = answered.empty() ? -1 : answered[std::min(answered.size() - 1, answered.size() * 99 / 100)];
    state.counters["max_ms"] = answered.empty() ? -1 : answered.back();
}

// Sockets of an attack, watched from one thread until `stop`: `opened` runs on each new connection,
// `tick` every 10 ms; a connection the server closes is opened again at once.
class Swarm {
public:
    // Both callbacks run on the swarm's own thread. What they capture needs no lock as long as no
    // one else touches it, but it must outlive the swarm, so declare it before the swarm.
    Swarm(quint16 port, int count, std::function<void(int fd, Clock::time_point now)> opened,
          std::function<void(int fd, Clock::time_point now)> tick = {})
        : port_(port), count_(count), opened_(std::move(opened)), tick_(std::move(tick)) {
        thread_ = std::thread([this] { run(); });
    }
    // The attack lasts as long as the object: leaving its scope ends it and waits for the thread,
    // which looks at the flag between waits of at most 10 ms and between connection attempts.
    ~Swarm() {
        stop_ = true;
        thread_.join();
    }
    int reconnects() const { return reconnects_; }

private:
    void open(int epoll) {
        const int fd = connectTo(port_);
        // A failed attempt leaves the count short, and the loops in run simply try again.
        if (fd < 0) return;
        epoll_event event{};
        event.events = EPOLLIN | EPOLLRDHUP;
        event.data.fd = fd;
        ::epoll_ctl(epoll, EPOLL_CTL_ADD, fd, &event);
        // The socket is watched and listed before `opened_` sees it, so a callback may already
        // send on it.
        fds_.push_back(fd);
        opened_(fd, Clock::now());
    }
    void run() {
        const int epoll = ::epoll_create1(EPOLL_CLOEXEC);
        while (!stop_ && int(fds_.size()) < count_) open(epoll);
        std::vector<epoll_event> events(1024);
        auto lastTick = Clock::now();
        while (!stop_) {
            // The 10 ms limit keeps the ticks and the check of `stop_` going when no socket has
            // anything to report.
            const int n = ::epoll_wait(epoll, events.data(), int(events.size()), 10);
            for (int i = 0; i < n; ++i) {
                const int fd = events[size_t(i)].data.fd;
                char sink[4096];
                const ssize_t got = ::recv(fd, sink, sizeof sink, MSG_DONTWAIT);
                // Answers are thrown away, and a socket with more to read is reported again in the
                // next round. Only an end of stream or a real error goes on to the closing below.
                if (got > 0 || (got < 0 && errno == EAGAIN)) continue;
                ::epoll_ctl(epoll, EPOLL_CTL_DEL, fd, nullptr);
                ::close(fd);
                // The system may give the same number to the next connection, so the old entry has
                // to go before a new one is opened. Opening waits until the whole batch is
                // handled, so no event left in it can be mistaken for a new socket's.
                fds_.erase(std::find(fds_.begin(), fds_.end(), fd));
                ++reconnects_;
            }
            while (!stop_ && int(fds_.size()) < count_) open(epoll);
            const auto now = Clock::now();
            if (tick_ && now - lastTick >= std::chrono::milliseconds(10)) {
                lastTick = now;
                for (const int fd : fds_) tick_(fd, now);
            }
        }
        for (const int fd : fds_) ::close(fd);
        ::close(epoll);
    }

    quint16 port_;
    int count_;
    std::function<void(int, Clock::time_point)> opened_, tick_;
    std::vector<int> fds_;
    std::atomic<bool> stop_ = false;
    std::atomic<int> reconnects_ = 0;
    std::thread thread_;
};

constexpr int kPoliteSeconds = 30;

void BM_PoliteClientDuringSlowloris(benchmark::State& state) {
    QTemporaryDir dir;
    LocalDeployment deployment(settings(), dir.path());
    const quint16 port = portOf(deployment);
    for (auto _ : state) {
        // 300 connections, each sending one more byte of an endless head every 5 s.
        std::unordered_map<int, Clock::time_point> due;
        // The head never gets its final blank line, so the request stays unfinished. At one byte
        // every 5 s, a connection left open gets about 7 bytes out in the 32 s of warm-up and
        // measurement, "GET /no".
        const QByteArray head = "GET /nowhere HTTP/1.1\r\nX-Padding: ";
        std::unordered_map<int, int> sent;
        auto sendByte = [&](int fd, Clock::time_point now) {
            const int at = sent[fd]++;
            const char byte = at < head.size() ? head[at] : 'a';
            ::send(fd, &byte, 1, MSG_NOSIGNAL | MSG_DONTWAIT);
            due[fd] = now + std::chrono::seconds(5);
        };
        // A reopened connection can get the number of a closed one, so its position starts again
        // at 0; otherwise it would go on in the middle of the old head.
        Swarm slowloris(port, 300, [&](int fd, Clock::time_point now) { sent[fd] = 0; sendByte(fd, now); },
                        [&](int fd, Clock::time_point now) {
                            if (now >= due[fd]) sendByte(fd, now);
                        });
        // Time for the swarm to build up its connections, so the polite client is not measured
        // against a half-started attack.
        std::this_thread::sleep_for(std::chrono::seconds(2));
        const std::vector<double> latencies = politeClient(port, kPoliteSeconds);
        reportPolite(state, latencies);
        state.counters["attack_reconnects"] = slowloris.reconnects();
        // The nominal duration, not a measured one: the results of this benchmark are its
        // counters.
        state.SetIterationTime(kPoliteSeconds);
    }
}

void BM_PoliteClientDuringIdleReconnectFlood(benchmark::State& state) {
    QTemporaryDir dir;
    LocalDeployment deployment(settings(), dir.path());
    const quint16 port = portOf(deployment);
    for (auto _ : state) {
        // Nothing is sent on these connections, so each reconnect counted is one the server closed
        // or that failed.
        Swarm flood(port, 1000, [](int, Clock::time_point) {});
        std::this_thread::sleep_for(std::chrono::seconds(2));
        const std::vector<double> latencies = politeClient(port, kPoliteSeconds);
        reportPolite(state, latencies);
        state.counters["attack_reconnects"] = flood.reconnects();
        state.SetIterationTime(kPoliteSeconds);
    }
}

void BM_PoliteClientDuringSignInFlood(benchmark::State& state) {
    QTemporaryDir dir;
    const DeploymentSettings s = settings();
    LocalDeployment deployment(s, dir.path());
    deployment.store().putAccount("uid-1", "admin@gym.test", "correct horse");
    const quint16 port = portOf(deployment);
    const QByteArray signIn = signInRequest(s, "wrong");
    for (auto _ : state) {
        // 300 connections, each with a wrong-password sign-in; answered or refused, it comes again.
        Swarm flood(port, 300, [&](int fd, Clock::time_point) {
            ::send(fd, signIn.constData(), size_t(signIn.size()), MSG_NOSIGNAL | MSG_DONTWAIT);
        });
        std::this_thread::sleep_for(std::chrono::seconds(2));
        // Beside the cheap requests, a person signing in once a second.
        std::vector<SignInOutcome> signIns;
        // Only this thread writes `signIns`, and it is read after the join. The pause follows each
        // finished sign-in, so slow ones make fewer than 30, and one begun just before the end is
        // still carried through, which may prolong the run.
        std::thread person([&] {
            const auto end = Clock::now() + std::chrono::seconds(kPoliteSeconds);
            while (Clock::now() < end) {
                signIns.push_back(politeSignIn(port, s));
                std::this_thread::sleep_for(std::chrono::seconds(1));
            }
        });
        const std::vector<double> latencies = politeClient(port, kPoliteSeconds);
        person.join();
        reportPolite(state, latencies);
        state.counters["attack_reconnects"] = flood.reconnects();
        std::vector<double> ms;
        int in = 0, tries = 0;
        for (const SignInOutcome& o : signIns) {
            in += o.in;
            tries += o.tries;
            // The longest sign-in is taken from the successful ones only; those that gave up show
            // in the percentage.
            if (o.in) ms.push_back(o.ms);
        }
        std::sort(ms.begin(), ms.end());
        state.counters["sign_ins"] = double(signIns.size());
        state.counters["signed_in_within_3_tries_pct"] = signIns.empty() ? 0 : 100.0 * in / double(signIns.size());
        state.counters["sign_in_tries_mean"] = signIns.empty() ? 0 : double(tries) / double(signIns.size());
        state.counters["sign_in_max_ms"] = ms.empty() ? -1 : ms.back();
        state.SetIterationTime(kPoliteSeconds);
    }
}

void BM_PoliteLargeBodiesDuringSlowBodies(benchmark::State& state) {
    QTemporaryDir dir;
    LocalDeployment deployment(settings(), dir.path());
    const quint16 port = portOf(deployment);
    for (auto _ : state) {
        // 8 connections, each trickling one byte every 5 s into a 4 MiB body: together the whole
        // budget for large bodies.
        const QByteArray head = "POST /nowhere HTTP/1.1\r\nHost: x\r\nContent-Length: 4194304\r\n\r\n";
        std::unordered_map<int, Clock::time_point> due;
        Swarm slow(port, 8,
                   [&](int fd, Clock::time_point now) {
                       ::send(fd, head.constData(), size_t(head.size()), MSG_NOSIGNAL | MSG_DONTWAIT);
                       // Due at once, so the first body byte follows on the next tick and the
                       // later ones 5 s apart. At that rate a 4 MiB body does not come near
                       // completion during the run.
                       due[fd] = now;
                   },
                   [&](int fd, Clock::time_point now) {
                       if (now < due[fd]) return;
                       ::send(fd, "a", 1, MSG_NOSIGNAL | MSG_DONTWAIT);
                       due[fd] = now + std::chrono::seconds(5);
                   });
        std::this_thread::sleep_for(std::chrono::seconds(2));
        // The announced 131072 is the 128 * 1024 bytes of the body below; change both together, or
        // the server waits for bytes that never come or finds some left over.
        const QByteArray large = "POST /nowhere HTTP/1.1\r\nHost: x\r\nConnection: close\r\nContent-Length: 131072\r\n\r\n" +
                                 QByteArray(128 * 1024, ' ');
        // The upload is part of each latency here, and the usual one-second limit on each wait
        // applies.
        const std::vector<double> latencies = politeClient(port, kPoliteSeconds, large);
        reportPolite(state, latencies);
        state.counters["attack_reconnects"] = slow.reconnects();
        state.SetIterationTime(kPoliteSeconds);
    }
}

double residentMb() {
    QFile statm("/proc/self/statm");
    statm.open(QIODevice::ReadOnly);
    // The second field of statm is the resident size in pages: 25,600 pages of 4,096 bytes are 100
    // MB.
    return statm.readAll().split(' ').value(1).toDouble() * double(::sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// The largest resident size while `attack` runs for `seconds`, less the size before it.
double peakAboveIdleMb(int seconds, const std::function<std::function<void()>()>& attack) {
    // `attack` starts the load and returns the function that ends it. The attackers run in this
    // same process, so their own buffers count in the result as well, while the kernel's socket
    // buffers do not.
    const double idle = residentMb();
    double peak = idle;
    const std::function<void()> stop = attack();
    const auto end = Clock::now() + std::chrono::seconds(seconds);
    while (Clock::now() < end) {
        peak = std::max(peak, residentMb());
        // Sampled ten times a second, so a shorter peak between two samples can be missed.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    stop();
    return peak - idle;
}

void BM_MemoryUnderUnreadPipelining(benchmark::State& state) {
    QTemporaryDir dir;
    LocalDeployment deployment(settings(), dir.path());
    const quint16 port = portOf(deployment);
    constexpr int kConnections = 250, kSeconds = 20;
    for (auto _ : state) {
        std::atomic<qint64> requests = 0;
        // Cheap requests written as fast as the server takes them; no answer is ever read.
        const double above = peakAboveIdleMb(kSeconds, [&] {
            auto stop = std::make_shared<std::atomic<bool>>(false);
            // std::function needs something it can copy and a std::thread cannot be copied, hence
            // the shared pointers. They also keep the flag and the thread alive after this lambda
            // has returned.
            auto thread = std::make_shared<std::thread>([&requests, stop, port] {
                const QByteArray request = QByteArray("GET /nowhere HTTP/1.1\r\nHost: x\r\n\r\n").repeated(64);
                std::vector<pollfd> fds;
                for (int i = 0; i < kConnections; ++i)
                    if (const int fd = connectTo(port); fd >= 0) fds.push_back({fd, POLLOUT, 0});
                while (!*stop) {
                    // Once the server stops reading and the buffers are full, no socket is
                    // writable and poll returns after 10 ms, so the stop flag is still seen.
                    if (::poll(fds.data(), fds.size(), 10) <= 0) continue;
                    for (pollfd& p : fds)
                        if (p.revents & POLLOUT)
                            if (::send(p.fd, request.constData(), size_t(request.size()), MSG_NOSIGNAL | MSG_DONTWAIT) > 0)
                                requests += 64;
                }
                for (const pollfd& p : fds) ::close(p.fd);
            });
            // Stopping includes the join, so `requests`, which the thread holds by reference, is
            // final when it is read and is not used after the iteration.
            return [stop, thread] {
                *stop = true;
                thread->join();
            };
        });
        state.counters["rss_above_idle_mb"] = above;
        state.counters["requests_written"] = double(requests.load());
        state.SetIterationTime(kSeconds);
    }
}

void BM_MemoryUnderHeldBodies(benchmark::State& state) {
    QTemporaryDir dir;
    LocalDeployment deployment(settings(), dir.path());
    const quint16 port = portOf(deployment);
    constexpr int kConnections = 250, kSeconds = 10;
    constexpr qint64 kBody = 4 * 1024 * 1024;
    for (auto _ : state) {
        std::atomic<int> refused = 0;
        // Each connection sends a 4 MiB body but its last byte, then waits.
        const double above = peakAboveIdleMb(kSeconds, [&] {
            auto stop = std::make_shared<std::atomic<bool>>(false);
            auto thread = std::make_shared<std::thread>([&refused, stop, port] {
                // One message serves all the connections, each keeping only its offset, so the
                // attack itself adds about 4 MiB and not 250 times that. Of the 4,194,304 body
                // bytes announced 4,194,303 are sent, so the request never completes.
                const QByteArray message = "POST /notifications/v1/palvo/send-notification-to-topic HTTP/1.1\r\nHost: x\r\n"
                                           "Content-Length: " + QByteArray::number(kBody) + "\r\n\r\n" +
                                           QByteArray(kBody - 1, ' ');
                std::vector<pollfd> fds;
                // Runs parallel to `fds` by index, which is why a closed connection is marked
                // below and not erased.
                std::vector<qsizetype> offsets;
                for (int i = 0; i < kConnections; ++i)
                    if (const int fd = connectTo(port); fd >= 0) {
                        // Watched for reading from the start, because the server may refuse the
                        // request while its body is still being sent.
                        fds.push_back({fd, POLLOUT | POLLIN, 0});
                        offsets.push_back(0);
                    }
                while (!*stop) {
                    if (::poll(fds.data(), fds.size(), 10) <= 0) continue;
                    for (size_t i = 0; i < fds.size(); ++i) {
                        pollfd& p = fds[i];
                        if (p.fd < 0) continue;
                        // Comes before the writing: an answer or a hang-up ends this connection,
                        // and the rest of its body is not sent.
                        if (p.revents & (POLLIN | POLLHUP | POLLERR)) {
                            char answer[256];
                            // Only a 503 that can be read counts as refused; a connection that
                            // just breaks is closed without being counted.
                            if (::recv(p.fd, answer, sizeof answer, MSG_DONTWAIT) > 0 &&
                                QByteArray(answer, 13).startsWith("HTTP/1.1 503 "))
                                ++refused;
                            ::close(p.fd);
                            // poll skips entries with a negative descriptor, so the connection
                            // stays out of play and is not closed a second time at the end. It is
                            // not opened again either.
                            p.fd = -1;
                            continue;
                        }
                        if ((p.revents & POLLOUT) && offsets[i] < message.size()) {
                            const ssize_t n = ::send(p.fd, message.constData() + offsets[i],
                                                     size_t(message.size() - offsets[i]), MSG_NOSIGNAL | MSG_DONTWAIT);
                            if (n > 0) offsets[i] += n;
                            // With everything sent, the socket would nearly always be writable and
                            // poll would return at once each time; waiting only for input keeps
                            // this thread from spinning.
                            if (offsets[i] == message.size()) p.events = POLLIN;
                        }
                    }
                }
                for (const pollfd& p : fds)
                    if (p.fd >= 0) ::close(p.fd);
            });
            return [stop, thread] {
                *stop = true;
                thread->join();
            };
        });
        state.counters["rss_above_idle_mb"] = above;
        state.counters["refused_503"] = refused.load();
        state.SetIterationTime(kSeconds);
    }
}

}  // namespace

// These benchmarks set their own duration and report through counters, so one iteration is enough,
// and the time shown is the one passed to SetIterationTime.
BENCHMARK(BM_PoliteClientDuringSlowloris)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_PoliteClientDuringIdleReconnectFlood)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_PoliteClientDuringSignInFlood)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_PoliteLargeBodiesDuringSlowBodies)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_MemoryUnderUnreadPipelining)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_MemoryUnderHeldBodies)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);
// The arguments are the numbers of clients: 1 for a lone connection, 8 for parallel ones.
BENCHMARK(BM_CheapRequestsPerSecond)->Arg(1)->Arg(8)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
// The arguments are the numbers of sign-ins in the flood, not of clients, which are 16 in both
// runs.
BENCHMARK(BM_UiStallDuringWrongPasswordFlood)->Arg(1000)->Arg(100)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

// A Qt application without a GUI is enough: the benchmarks need it for the program's directory and
// for the event loop that stands in for the console's.
int main(int argc, char** argv) { return runBenchmarks<QCoreApplication>(argc, argv); }
