#pragma once

#include "app/core/logger/logger_mixin.h"
#include "platform/value/value.h"

#include <QCoroTask>
#include <QDateTime>
#include <QString>

// The writes of the gym document's "news" array, newest post first. Each reads the stored array and
// writes it back in one store transaction, so a post written meanwhile elsewhere is never lost. A
// failure is logged and thrown on; a gym document that does not exist is a failure
// (FirestoreError NotFound), never a new document.
class NewsFeedDatasource : private LoggerMixin {
public:
    static constexpr int kMaxPosts = 10;

    // {"content", "date", "adminName", "imageUrl"}, in this order; the date as a timestamp.
    static palvo::ValueMap post(const QString& content, const QDateTime& date, const QString& adminName,
                                const QString& imageUrl);

    // Puts the post first; when that makes more than kMaxPosts, drops the last (oldest) one. Then
    // sends the topic notification without waiting for it.
    QCoro::Task<void> createNewPostApi(QString adminName, QString content, QDateTime date, QString gymName,
                                       QString imageUrl);
    // Sets the content of the posts with this date and this content; the rest stays.
    QCoro::Task<void> editPostFromGym(QString gymName, QString newContent, QString oldContent, palvo::Value date);
    // Removes the posts with this date and this content.
    QCoro::Task<void> removePostFromGym(QString content, palvo::Value date, QString gymName);
    // The download link of the administrator's picture in file storage.
    QCoro::Task<QString> getAdminImageUrl(QString imageSource);
};
