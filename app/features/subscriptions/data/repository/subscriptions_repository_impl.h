/*
 * Declares the repository that fulfils the subscription writes through a shared datasource.
 */
#pragma once

#include "app/features/subscriptions/domain/subscriptions_repository.h"

#include <memory>

/* A forward declaration is enough for the shared_ptr and keeps the datasource's Firestore headers
   out of the files that include this one. */
class SubscriptionsDatasource;

class SubscriptionsRepositoryImpl final : public SubscriptionsRepository {
public:
    explicit SubscriptionsRepositoryImpl(std::shared_ptr<SubscriptionsDatasource> datasource);

    QCoro::Task<bool> createNewSubscriptionApi(QString gymName, QString subscriptionCode,
                                               SubscriptionTypeValues values) override;
    QCoro::Task<bool> editSubscription(QString gymName, QString subscriptionCode, SubscriptionTypeValues values) override;
    QCoro::Task<bool> removeSubscriptionFromGym(QString gymName, QString subscriptionCode) override;

private:
    std::shared_ptr<SubscriptionsDatasource> _subscriptionsDatasource;
};
