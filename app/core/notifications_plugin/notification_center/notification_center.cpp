/*
 * Turns a notification into a JSON message and posts it to the cloud-function endpoint. The two
 * public methods differ in message, path and log prefix, and both hand over to send(), which
 * builds the URL, waits for the answer and logs its text. Both share one HTTP client.
 */
#include "app/core/notifications_plugin/notification_center/notification_center.h"

#include "platform/settings/deployment_settings.h"
#include "platform/value/json_codec.h"

#include <QUrl>

namespace palvo {

namespace {
const QString kTokenPath = QStringLiteral("/notifications/v1/palvo/send-notification-to-token");
const QString kTopicPath = QStringLiteral("/notifications/v1/palvo/send-notification-to-topic");
}  // namespace

NotificationCenter& NotificationCenter::instance() {
    static NotificationCenter center;
    return center;
}

NotificationCenter::NotificationCenter() : http_(kTimeout) {}

QCoro::Task<void> NotificationCenter::sendPushNotification(QString body, std::optional<QString> title,
                                                           QString deviceToken) {
    // A missing title still sends the "title" key, with a null value; an empty title stays an
    // empty string.
    const ValueMap message{{QStringLiteral("token"), deviceToken},
                           {QStringLiteral("title"), title ? Value(*title) : Value()},
                           {QStringLiteral("body"), body}};
    co_await send(kTokenPath, toJson(message), QStringLiteral("FCM Response: "));
}

QCoro::Task<void> NotificationCenter::sendMultiplePushNotifications(QString body, QString title, QString topic) {
    const ValueMap message{{QStringLiteral("topic"), topic}, {QStringLiteral("title"), title}, {QStringLiteral("body"), body}};
    co_await send(kTopicPath, toJson(message), QStringLiteral("FCM topic Response: "));
}

// Arguments are taken by value so that the coroutine owns them across the co_await.
QCoro::Task<void> NotificationCenter::send(QString path, QByteArray json, QString logPrefix) {
    try {
        // Built inside the try block, so a std::exception from the endpoint lookup is swallowed as
        // well.
        const QUrl url(DeploymentSettings::instance().endpoint(QStringLiteral("cloudFunctions")) + path);
        const HttpHeaders headers{{QStringLiteral("Content-Type"), QStringLiteral("application/json")}};
        const HttpResponse response = co_await http_.post(url, headers, json);
        // Only networkError is tested; otherwise the body is logged whatever the answer was.
        if (response.networkError) co_return;
        showLogsInfo(logPrefix + response.text());
    } catch (const std::exception&) {
        // A notification is never worth failing the operation that sends it.
    }
}

}  // namespace palvo
