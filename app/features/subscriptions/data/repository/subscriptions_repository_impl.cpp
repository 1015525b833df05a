/*
 * Passes the three subscription writes on to the datasource, adding no logic of its own.
 */
#include "app/features/subscriptions/data/repository/subscriptions_repository_impl.h"

#include "app/features/subscriptions/data/datasource/subscriptions_datasource.h"

// The datasource is used without a check, so it must not be null.
SubscriptionsRepositoryImpl::SubscriptionsRepositoryImpl(std::shared_ptr<SubscriptionsDatasource> datasource)
    : _subscriptionsDatasource(std::move(datasource)) {}

QCoro::Task<bool> SubscriptionsRepositoryImpl::createNewSubscriptionApi(QString gymName, QString subscriptionCode,
                                                                        SubscriptionTypeValues values) {
    // This is no coroutine: it hands back the datasource's own task. That task works on the
    // datasource, so this repository, or another owner of the datasource, has to stay alive until
    // the task ends.
    return _subscriptionsDatasource->createNewSubscriptionApi(std::move(gymName), std::move(subscriptionCode),
                                                              std::move(values));
}

QCoro::Task<bool> SubscriptionsRepositoryImpl::editSubscription(QString gymName, QString subscriptionCode,
                                                                SubscriptionTypeValues values) {
    return _subscriptionsDatasource->editSubscription(std::move(gymName), std::move(subscriptionCode), std::move(values));
}

QCoro::Task<bool> SubscriptionsRepositoryImpl::removeSubscriptionFromGym(QString gymName, QString subscriptionCode) {
    return _subscriptionsDatasource->removeSubscriptionFromGym(std::move(gymName), std::move(subscriptionCode));
}
