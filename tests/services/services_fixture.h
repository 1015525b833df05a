#pragma once

// Local services on a loopback port with a private data folder, and a small blocking HTTP helper.

#include "platform/value/json_codec.h"
#include "services/local/local_services.h"
#include "tests/support/test_support.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTemporaryDir>
#include <memory>

namespace palvo::test {

inline services::ServiceConfig testServiceConfig() {
    services::ServiceConfig config;
    config.cloudFunctionsToken = "cf-token";
    config.privateToken = "private-token";
    config.apiKey = "api-key";
    config.projectId = "demo-project";
    config.storageBucket = "demo-bucket";
    config.getMembersToken = "members-token";
    config.updatePaymentToken = "payment-token";
    config.configProjectId = "4711";
    config.configFile = services::defaultConfigFile();
    return config;
}

struct HttpResult {
    int status = 0;
    QByteArray body;
    QByteArray contentType;
    Value json() const {
        try {
            return fromJson(body);
        } catch (const std::exception&) {
            return Value();
        }
    }
    ValueMap map() const { return json().isMap() ? json().toMap() : ValueMap(); }
};

inline HttpResult httpSend(const QByteArray& method, const QString& url, const QByteArray& body = {},
                           const QList<QPair<QByteArray, QByteArray>>& headers = {}) {
    static QNetworkAccessManager* network = new QNetworkAccessManager();
    QNetworkRequest request{QUrl(url)};
    request.setTransferTimeout(5000);
    for (const auto& [name, value] : headers) request.setRawHeader(name, value);
    if (!body.isEmpty() && !request.hasRawHeader("Content-Type")) request.setRawHeader("Content-Type", "application/json");
    QNetworkReply* reply = network->sendCustomRequest(request, method, body);
    waitUntil([&] { return reply->isFinished(); });
    HttpResult result{reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), reply->readAll(),
                      reply->header(QNetworkRequest::ContentTypeHeader).toByteArray()};
    reply->deleteLater();
    return result;
}

struct ServicesFixture {
    explicit ServicesFixture(services::ServiceConfig config = testServiceConfig()) {
        store = std::make_unique<services::ServiceStore>(dir.path());
        server = std::make_unique<services::LocalServices>(config, *store);
        server->start();
        base = server->baseUrl();
    }
    HttpResult post(const QString& path, const QByteArray& body, const QList<QPair<QByteArray, QByteArray>>& headers = {}) {
        return httpSend("POST", base + path, body, headers);
    }
    HttpResult get(const QString& path, const QList<QPair<QByteArray, QByteArray>>& headers = {}) {
        return httpSend("GET", base + path, {}, headers);
    }

    QTemporaryDir dir;
    std::unique_ptr<services::ServiceStore> store;
    std::unique_ptr<services::LocalServices> server;
    QString base;
};

inline QStringList keysOf(const ValueMap& map) { return map.keys(); }

}  // namespace palvo::test
