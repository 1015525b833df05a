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

HttpReply failureReply(const HttpRequest& request, const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const HttpError& error) {
        return jsonReply(error.body(), error.status());
    } catch (const StoreError& error) {
        // The store says what is wrong and that nothing was changed; the client is on this machine.
        qWarning("local services: %s %s failed: %s", request.method.constData(), qPrintable(request.path), error.what());
        const int status = error.cause() == StoreError::Cause::DiskFull   ? 507
                           : error.cause() == StoreError::Cause::ReadOnly ? 503
                                                                          : 500;
        return jsonReply(plainError(QString::fromUtf8(error.what())), status);
    } catch (const FirestoreError& error) {
        qWarning("local services: %s %s failed: %s", request.method.constData(), qPrintable(request.path), error.what());
        // Sent to the store, answer lost: the caller must check before making it again, not repeat it.
        if (error.code() == FirestoreError::Code::MaybeSaved)
            return jsonReply(plainError("the store did not confirm the change in time: it may have been saved"), 504);
        return jsonReply(plainError(QString::fromUtf8(error.what())),
                         error.code() == FirestoreError::Code::Unavailable ? 503 : 500);
    } catch (const std::exception& error) {
        qWarning("local services: %s %s failed: %s", request.method.constData(), qPrintable(request.path),
                 error.what());
        return jsonReply(plainError("internal error"), 500);
    }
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

int LocalServices::passwordCheckLimit() const { return passwordChecks_.maxThreadCount() * kWaitingChecksPerThread; }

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

void LocalServices::signIn(const HttpRequest& request, Respond respond) {
    // Refused before anything is read, so that a flood costs as little as it can.
    if (pendingChecks_ >= passwordCheckLimit())
        return respond(jsonReply(ValueMap{{"success", false}, {"message", "too many sign-ins at once; try again shortly"}},
                                 503));
    ServiceContext context{config_, store_};
    SignInAttempt attempt;
    try {
        attempt = readSignIn(request, context);
    } catch (...) {
        return respond(failureReply(request, std::current_exception()));
    }
    ++pendingChecks_;
    passwordChecks_.start([this, request, attempt, respond = std::move(respond)] {
        // Checks yield the processor to the console's window: a flood of them slows sign-ins, not the UI.
        static thread_local const bool yielding = ::setpriority(PRIO_PROCESS, ::gettid(), 10) == 0;
        Q_UNUSED(yielding);
        // A client that left, or was closed to make room, costs no check.
        const bool matches = respond.wanted() && passwordMatches(attempt);
        QMetaObject::invokeMethod(this, [this, request, attempt, matches, respond] {
            --pendingChecks_;
            if (!respond.wanted()) return;
            ServiceContext context{config_, store_};
            try {
                respond(finishSignIn(attempt, matches, context));
            } catch (...) {
                respond(failureReply(request, std::current_exception()));
            }
        }, Qt::QueuedConnection);
    });
}

}  // namespace palvo::services
