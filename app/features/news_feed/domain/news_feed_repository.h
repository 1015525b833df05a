/*
 * Declares the asynchronous calls between controller and data layer. A new post takes a QDateTime,
 * while editing and removing take a palvo::Value, so the date read from a stored post can be
 * handed back as it is.
 */
#pragma once

#include "platform/value/value.h"

#include <QCoroTask>
#include <QDateTime>
#include <QString>

// The writes of the gym's news posts; each throws when it failed.
class NewsFeedRepository {
public:
    virtual ~NewsFeedRepository() = default;

    virtual QCoro::Task<void> createNewPostApi(QString adminName, QString content, QDateTime date, QString gymName,
                                               QString imageUrl) = 0;
    virtual QCoro::Task<void> editPostFromGym(QString gymName, QString newContent, QString oldContent,
                                              palvo::Value date) = 0;
    virtual QCoro::Task<void> removePostFromGym(QString content, palvo::Value date, QString gymName) = 0;
    virtual QCoro::Task<QString> getAdminImageUrl(QString imageSource) = 0;
};
