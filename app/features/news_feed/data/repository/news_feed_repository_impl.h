/*
 * Binds the repository interface to a datasource it shares ownership of, so callers depend on the
 * interface alone.
 */
#pragma once

#include "app/features/news_feed/domain/news_feed_repository.h"

#include <memory>

/* A forward declaration is enough here: the shared_ptr member accepts an incomplete type, and the
   method bodies are in the source file. */
class NewsFeedDatasource;

class NewsFeedRepositoryImpl : public NewsFeedRepository {
public:
    explicit NewsFeedRepositoryImpl(std::shared_ptr<NewsFeedDatasource> datasource);

    QCoro::Task<void> createNewPostApi(QString adminName, QString content, QDateTime date, QString gymName,
                                       QString imageUrl) override;
    QCoro::Task<void> editPostFromGym(QString gymName, QString newContent, QString oldContent, palvo::Value date) override;
    QCoro::Task<void> removePostFromGym(QString content, palvo::Value date, QString gymName) override;
    QCoro::Task<QString> getAdminImageUrl(QString imageSource) override;

private:
    std::shared_ptr<NewsFeedDatasource> _newsFeedDatasource;
};
