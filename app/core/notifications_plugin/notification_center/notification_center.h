#pragma once

#include "app/core/logger/logger_mixin.h"
#include "platform/http/http_client.h"

#include <QCoroTask>
#include <QString>
#include <chrono>
#include <optional>

namespace palvo {

// Asks the cloud-function host to push a notification to one device or to a topic. The requests
// never fail: what cannot be sent is dropped without a trace, and a transfer timeout keeps an
// unreachable host from holding up the operation that sends.
class NotificationCenter : private LoggerMixin {
public:
    static constexpr std::chrono::milliseconds kTimeout{10'000};

    static NotificationCenter& instance();

    // POST {"token", "title" (null when none), "body"}.
    QCoro::Task<void> sendPushNotification(QString body, std::optional<QString> title, QString deviceToken);
    // POST {"topic", "title", "body"}.
    QCoro::Task<void> sendMultiplePushNotifications(QString body, QString title, QString topic);

private:
    NotificationCenter();
    QCoro::Task<void> send(QString path, QByteArray json, QString logPrefix);

    HttpClient http_;
};

}  // namespace palvo
