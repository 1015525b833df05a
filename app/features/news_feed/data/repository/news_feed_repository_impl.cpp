/*
 * Passes each news request on to the datasource and hands back the task the datasource returned.
 * None of these methods is a coroutine itself, so no step is added between the caller and the
 * datasource, and a failure held in the task reaches whoever awaits it.
 */
#include "app/features/news_feed/data/repository/news_feed_repository_impl.h"

#include "app/features/news_feed/data/datasource/news_feed_datasource.h"

NewsFeedRepositoryImpl::NewsFeedRepositoryImpl(std::shared_ptr<NewsFeedDatasource> datasource)
    : _newsFeedDatasource(std::move(datasource)) {}

QCoro::Task<void> NewsFeedRepositoryImpl::createNewPostApi(QString adminName, QString content, QDateTime date,
                                                           QString gymName, QString imageUrl) {
    // The adjacent QString arguments are told apart by position alone, so a swapped pair would
    // still compile. The controller's event takes the same five values in another order.
    return _newsFeedDatasource->createNewPostApi(std::move(adminName), std::move(content), std::move(date),
                                                 std::move(gymName), std::move(imageUrl));
}

QCoro::Task<void> NewsFeedRepositoryImpl::editPostFromGym(QString gymName, QString newContent, QString oldContent,
                                                          palvo::Value date) {
    return _newsFeedDatasource->editPostFromGym(std::move(gymName), std::move(newContent), std::move(oldContent),
                                                std::move(date));
}

QCoro::Task<void> NewsFeedRepositoryImpl::removePostFromGym(QString content, palvo::Value date, QString gymName) {
    return _newsFeedDatasource->removePostFromGym(std::move(content), std::move(date), std::move(gymName));
}

QCoro::Task<QString> NewsFeedRepositoryImpl::getAdminImageUrl(QString imageSource) {
    return _newsFeedDatasource->getAdminImageUrl(std::move(imageSource));
}
