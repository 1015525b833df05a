#include "services/local/local_services.h"

#include "services/local/cloud_functions.h"
#include "services/local/file_hosting.h"
#include "services/local/identity_service.h"
#include "platform/value/json_codec.h"

#include <QHttpServerRequest>
#include <QHttpServerResponder>

namespace palvo::services {

namespace {

QByteArray methodName(QHttpServerRequest::Method method) {
    switch (method) {
        case QHttpServerRequest::Method::Get: return "GET";
        case QHttpServerRequest::Method::Post: return "POST";
        case QHttpServerRequest::Method::Put: return "PUT";
        case QHttpServerRequest::Method::Delete: return "DELETE";
        case QHttpServerRequest::Method::Head: return "HEAD";
        case QHttpServerRequest::Method::Options: return "OPTIONS";
        case QHttpServerRequest::Method::Patch: return "PATCH";
        default: return "OTHER";
    }
}

Value plainError(const QString& message) { return ValueMap{{"error", message}}; }

const QString kConfigFileTail = "/repository/files/desktop-app-config-prod.json/raw";

}  // namespace

LocalServices::LocalServices(ServiceConfig config, ServiceStore& store, QObject* parent)
    : QAbstractHttpServer(parent), config_(std::move(config)), store_(store) {
    auto context = [this] { return ServiceContext{config_, store_}; };
    auto bind = [context](HttpReply (*f)(const HttpRequest&, ServiceContext&)) {
        return [context, f](const HttpRequest& r) {
            ServiceContext c = context();
            return f(r, c);
        };
    };
    addRoute("POST", "/authentication/v1/palvo/authenticate-user", bind(authenticateUser));
    addRoute("POST", "/authentication/v1/palvo/get-access-token", bind(getAccessToken));
    addRoute("POST", "/notifications/v1/palvo/send-notification-to-token", bind(sendNotificationToToken));
    addRoute("POST", "/notifications/v1/palvo/send-notification-to-topic", bind(sendNotificationToTopic));
    addRoute("POST", "/identity/v1/accounts:signInWithCustomToken", bind(signInWithCustomToken));
    addRoute("POST", "/identity/v1/accounts:sendOobCode", bind(sendOobCode));
    addRoute("POST", "/identity/v1/token", bind(refreshIdToken));
}

void LocalServices::addRoute(const QByteArray& method, const QString& path, Handler handler) {
    routes_.append(Route{method, path, std::move(handler)});
}

quint16 LocalServices::start(quint16 port) {
    port_ = listen(QHostAddress::LocalHost, port);
    if (port_ == 0 && port != 0) {
        // The remembered port is taken: let the system pick one.
        port_ = listen(QHostAddress::LocalHost, 0);
    }
    if (port_ == 0) throw std::runtime_error("the local services cannot listen on 127.0.0.1");
    return port_;
}

QString LocalServices::baseUrl() const { return QStringLiteral("http://127.0.0.1:%1").arg(port_); }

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
    } catch (const HttpError& error) {
        return jsonReply(error.body(), error.status());
    } catch (const std::exception& error) {
        qWarning("local services: %s %s failed: %s", request.method.constData(), qPrintable(request.path),
                 error.what());
        return jsonReply(plainError("internal error"), 500);
    }
}

bool LocalServices::handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) {
    HttpRequest r;
    r.method = methodName(request.method());
    r.path = request.url().path(QUrl::FullyEncoded);
    r.query = QUrlQuery(request.url());
    for (const auto& [name, value] : request.headers()) r.headers.insert(name.toLower(), value);
    r.body = request.body();
    const HttpReply reply = handle(r);
    makeResponder(request, socket)
        .write(reply.body, {{"Content-Type", reply.contentType}},
               static_cast<QHttpServerResponder::StatusCode>(reply.status));
    return true;
}

void LocalServices::missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) {
    makeResponder(request, socket)
        .write(toJson(plainError("no such endpoint")), {{"Content-Type", "application/json"}},
               QHttpServerResponder::StatusCode::NotFound);
}

}  // namespace palvo::services
