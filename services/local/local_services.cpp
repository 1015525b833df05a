#include "services/local/local_services.h"

#include "services/local/cloud_functions.h"
#include "services/local/file_hosting.h"
#include "services/local/identity_service.h"
#include "platform/firestore/firestore_error.h"
#include "platform/value/json_codec.h"

#include <QThread>
#include <algorithm>
#include <sys/resource.h>
#include <unistd.h>

namespace palvo::services {

namespace {

Value plainError(const QString& message) { return ValueMap{{"error", message}}; }

const QString kConfigFileTail = "/repository/files/desktop-app-config-prod.json/raw";
const QString kSignInPath = "/authentication/v1/palvo/authenticate-user";
// A check takes about a tenth of a second: this many per thread wait under a second.
constexpr int kWaitingChecksPerThread = 8;

// The store's refusal of what the request carried (a value too large, say) is the caller's to mend.
// ResourceExhausted is the embedded document store's full disk (or, when the services run on the
// cloud database, its quota: no fault of the request either).
int statusOf(FirestoreError::Code code) {
    using Code = FirestoreError::Code;
    switch (code) {
    case Code::InvalidArgument: return 400;
    case Code::ResourceExhausted: return 507;
    case Code::Unavailable: return 503;
    default: return 500;
    }
}

HttpReply failureReply(const HttpRequest& request, const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const HttpError& error) {
        return jsonReply(error.body(), error.status());
    } catch (const StoreError& error) {
        // The store says what is wrong and that nothing was changed; the client is on this machine.
        qWarning("local services: %s %s failed: %s", request.method.constData(), qPrintable(request.path), error.what());
        using Cause = StoreError::Cause;
        const int status = error.cause() == Cause::DiskFull ? 507 : error.cause() == Cause::Other ? 500 : 503;
        return jsonReply(plainError(QString::fromUtf8(error.what())), status);
    } catch (const FirestoreError& error) {
        qWarning("local services: %s %s failed: %s", request.method.constData(), qPrintable(request.path), error.what());
        // Sent to the store, answer lost: the caller must check before making it again, not repeat it.
        if (error.code() == FirestoreError::Code::MaybeSaved)
            return jsonReply(plainError("the store did not confirm the change in time: it may have been saved"), 504);
        return jsonReply(plainError(error.message()), statusOf(error.code()));
    } catch (const std::exception& error) {
        qWarning("local services: %s %s failed: %s", request.method.constData(), qPrintable(request.path),
                 error.what());
        return jsonReply(plainError("internal error"), 500);
    }
}

// The ticket a client brings back, from its cookie.
QByteArray ticketOf(const HttpRequest& request) {
    const QByteArray name = QByteArray(LocalServices::kTicketCookie) + '=';
    for (const QByteArray& cookie : request.header("cookie").split(';'))
        if (cookie.trimmed().startsWith(name)) return cookie.trimmed().mid(name.size());
    return {};
}

}  // namespace

LocalServices::LocalServices(ServiceConfig config, ServiceStore& store, QObject* parent)
    : HttpServer(parent), config_(std::move(config)), store_(store) {
    // Each check holds 64 MiB for a tenth of a second: a few at a time keep memory and CPU bounded.
    passwordChecks_.setMaxThreadCount(std::clamp(QThread::idealThreadCount() / 2, 1, 4));
    auto context = [this] { return ServiceContext{config_, store_}; };
    auto bind = [context](HttpReply (*f)(const HttpRequest&, ServiceContext&)) {
        return [context, f](const HttpRequest& r) {
            ServiceContext c = context();
            return f(r, c);
        };
    };
    addRoute("POST", kSignInPath, bind(authenticateUser));
    addRoute("POST", "/authentication/v1/palvo/get-access-token", bind(getAccessToken));
    addRoute("POST", "/notifications/v1/palvo/send-notification-to-token", bind(sendNotificationToToken));
    addRoute("POST", "/notifications/v1/palvo/send-notification-to-topic", bind(sendNotificationToTopic));
    addRoute("POST", "/identity/v1/accounts:signInWithCustomToken", bind(signInWithCustomToken));
    addRoute("POST", "/identity/v1/accounts:sendOobCode", bind(sendOobCode));
    addRoute("POST", "/identity/v1/token", bind(refreshIdToken));
}

LocalServices::~LocalServices() {
    // Pending checks post their outcome to this object; Qt drops those posts when it is deleted.
    passwordChecks_.clear();
    passwordChecks_.waitForDone();
}

int LocalServices::passwordCheckLimit() const {
    // Never more than half the connection table, so that sign-ins waiting for their check are not
    // closed to make room while others are left.
    return std::min(passwordChecks_.maxThreadCount() * kWaitingChecksPerThread, std::max(1, limits().maxConnections / 2));
}

void LocalServices::addRoute(const QByteArray& method, const QString& path, Handler handler) {
    routes_.append(Route{method, path, std::move(handler)});
}

quint16 LocalServices::start(quint16 port) {
    // The remembered port may be taken: then the system picks one.
    if (!listen(port) && !(port != 0 && listen(0)))
        throw std::runtime_error("the local services cannot listen on 127.0.0.1: " + errorString().toStdString());
    return serverPort();
}

quint16 LocalServices::startExactly(quint16 port) {
    if (!listen(port))
        throw std::runtime_error("the services cannot listen on 127.0.0.1:" + std::to_string(port) + ": " +
                                 errorString().toStdString());
    return serverPort();
}

QString LocalServices::baseUrl() const { return QStringLiteral("http://127.0.0.1:%1").arg(serverPort()); }

HttpReply LocalServices::route(const HttpRequest& request) {
    bool pathKnown = false;
    for (const Route& r : routes_) {
        if (r.path != request.path) continue;
        pathKnown = true;
        if (r.method == request.method) return r.handler(request);
    }
    if (request.path.startsWith("/storage/")) {
        pathKnown = true;
        if (request.method == "GET") {
            ServiceContext context{config_, store_};
            return storageObject(request, context, request.path.mid(int(qstrlen("/storage"))));
        }
    }
    if (request.path.startsWith("/api/v4/projects/")) {
        pathKnown = true;
        if (request.method == "GET") {
            const QString expected = "/api/v4/projects/" + config_.configProjectId + kConfigFileTail;
            if (request.path != expected || config_.configProjectId.isEmpty())
                return jsonReply(ValueMap{{"message", "404 Project Not Found"}}, 404);
            if (!secretMatches(request.header("private-token"), config_.privateToken.toUtf8()))
                return jsonReply(ValueMap{{"message", "401 Unauthorized"}}, 401);
            return jsonReply(config_.configFile);
        }
    }
    if (pathKnown) return jsonReply(plainError("method not allowed"), 405);
    return jsonReply(plainError("no such endpoint: " + request.path), 404);
}

HttpReply LocalServices::handle(const HttpRequest& request) {
    try {
        return route(request);
    } catch (...) {
        return failureReply(request, std::current_exception());
    }
}

void LocalServices::dispatch(const HttpRequest& request, Respond respond) {
    if (request.method == "POST" && request.path == kSignInPath) return signIn(request, std::move(respond));
    respond(handle(request));
}

std::optional<HttpReply> LocalServices::screen(const HttpRequest& head) {
    // Refused before the body is read, so that a flood costs as little as it can.
    if (head.method != "POST" || head.path != kSignInPath || hasRoomFor(ticketOf(head))) return std::nullopt;
    return tooManySignIns();
}

bool LocalServices::hasRoomFor(const QByteArray& ticket) {
    // Those whose client left or was closed to make room hold no place.
    const auto gone = [](const PendingCheck& check) { return !check.respond.wanted(); };
    std::erase_if(byTicket_, gone);
    std::erase_if(byArrival_, gone);
    if (pendingPasswordChecks() < passwordCheckLimit()) return true;
    return !byArrival_.empty() && tickets_.due(ticket);
}

HttpReply LocalServices::tooManySignIns() {
    HttpReply reply =
        jsonReply(ValueMap{{"success", false}, {"message", "too many sign-ins at once; try again shortly"}}, 503);
    reply.headers.append({"Set-Cookie", QByteArray(kTicketCookie) + '=' + tickets_.issue() + "; Max-Age=" +
                                            QByteArray::number(SignInTickets::kDueAfterSeconds + SignInTickets::kValidSeconds) +
                                            "; Path=" + kSignInPath.toLatin1() + "; HttpOnly"});
    return reply;
}

void LocalServices::signIn(const HttpRequest& request, Respond respond) {
    // The body may have taken a while; the checks may have filled up meanwhile.
    const QByteArray ticket = ticketOf(request);
    if (!hasRoomFor(ticket)) return respond(tooManySignIns());
    ServiceContext context{config_, store_};
    SignInAttempt attempt;
    try {
        attempt = readSignIn(request, context);
    } catch (...) {
        return respond(failureReply(request, std::current_exception()));
    }
    const bool ticketed = tickets_.take(ticket);
    if (pendingPasswordChecks() >= passwordCheckLimit()) {
        // Only one that waited as asked gets here: the latest that did not wait gives way, and comes
        // back with a ticket of its own.
        byArrival_.back().respond(tooManySignIns());
        byArrival_.pop_back();
    }
    (ticketed ? byTicket_ : byArrival_).push_back(PendingCheck{request, std::move(attempt), std::move(respond)});
    startChecks();
}

// As many checks run as the pool has threads; the rest wait here, in order, rather than in the pool,
// so that one that came back with a ticket can go first.
void LocalServices::startChecks() {
    while (running_ < passwordChecks_.maxThreadCount() && !(byTicket_.empty() && byArrival_.empty())) {
        std::deque<PendingCheck>& line = byTicket_.empty() ? byArrival_ : byTicket_;
        PendingCheck check = std::move(line.front());
        line.pop_front();
        // A client that left, or was closed to make room, costs no check.
        if (!check.respond.wanted()) continue;
        ++running_;
        passwordChecks_.start([this, check = std::move(check)] {
            // Checks yield the processor to the console's window: a flood of them slows sign-ins, not the UI.
            static thread_local const bool yielding = ::setpriority(PRIO_PROCESS, ::gettid(), 10) == 0;
            Q_UNUSED(yielding);
            const bool matches = check.respond.wanted() && checkPassword(check.attempt);
            QMetaObject::invokeMethod(this, [this, check, matches] { finishCheck(check, matches); }, Qt::QueuedConnection);
        });
    }
}

void LocalServices::finishCheck(const PendingCheck& check, bool matches) {
    --running_;
    startChecks();
    if (!check.respond.wanted()) return;
    ServiceContext context{config_, store_};
    try {
        check.respond(finishSignIn(check.attempt, matches, context));
    } catch (...) {
        check.respond(failureReply(check.request, std::current_exception()));
    }
}

}  // namespace palvo::services
