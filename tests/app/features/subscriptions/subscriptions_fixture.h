/*
 * Prepares each test by running the dashboard's set-up, adding the subscription registrations,
 * emptying the gym's types and signing in an administrator. Calls made through subscriptions() run
 * from the controller over the repository to the data source. setTypes and storedTypes bypass that
 * chain and touch the gym's document directly, so a test can compare what was really written.
 */
#pragma once

// The subscription types' registrations beside the dashboard's, on an in-memory store, with a gym
// that sells several types and an administrator allowed to change them.

#include "app/core/common_models/admin_gym_entry_model.h"
#include "app/features/subscriptions/data/datasource/subscriptions_datasource.h"
#include "app/features/subscriptions/data/repository/subscriptions_repository_impl.h"
#include "app/features/subscriptions/presentation/controller/subscriptions_controller.h"
#include "tests/app/features/dashboard/dashboard_fixture.h"

namespace palvo::test {

inline const QString kGym = QStringLiteral("Alpha");

inline void registerSubscriptions() {
    // The data source and the repository are shared, but each look-up of the state builds a new
    // one. A test that wants the form's state must ask the controller for it.
    injector().registerLazySingleton<SubscriptionsDatasource>([] { return std::make_shared<SubscriptionsDatasource>(); });
    injector().registerFactory<SubscriptionsControllerState>([] { return std::make_shared<SubscriptionsControllerState>(); });
    injector().registerLazySingleton<SubscriptionsRepository>(
        [] { return std::make_shared<SubscriptionsRepositoryImpl>(injector().get<SubscriptionsDatasource>()); });
    controllers().lazyPut<SubscriptionsController>([] {
        return std::make_unique<SubscriptionsController>(injector().get<SubscriptionsControllerState>(),
                                                         injector().get<SubscriptionsRepository>());
    });
}

// A stored type as the console writes it, with a few values set.
inline ValueMap storedType(const QString& code, const QString& title, const QString& price = QStringLiteral("100 RON")) {
    SubscriptionTypeValues v;
    v.title = title;
    v.price = price;
    return newSubscriptionTypeEntry(code, v);
}

class SubscriptionsTest : public DashboardTest {
protected:
    // The base goes first, because the calls after it need the store and the UserController. The
    // false passed last means not blocked, so tests start with the right to change types.
    void SetUp() override {
        DashboardTest::SetUp();
        registerSubscriptions();
        setTypes({});
        signInAllowed(false);
    }

    // The administrator of kGym, with the right to change types unless `blocked`; nullopt leaves it out.
    void signInAllowed(std::optional<bool> blocked) {
        AdminModel admin;
        admin.user_ID = QStringLiteral("admin-1");
        admin.current_gym = kGym;
        admin.is_approved = true;
        GymAdminEntryModel entry;
        entry.name = kGym;
        entry.blockPostDetailsAndSubscriptions = blocked;
        admin.gym_subscriptions = QList<ValueMap>{entry.toJson()};
        controllers().find<UserController>().admin.set(admin);
    }
    // Merging keeps the gym's other fields and creates the document if it is absent, while the
    // array itself is replaced as a whole.
    void setTypes(const ValueArray& types, bool multiple = true) {
        ValueMap data{{"subscriptionTypes", types}, {"hasMultipleSubscriptions", multiple}};
        await(Firestore::instance().doc("gyms/" + kGym).set(data, SetOptions::mergeAll()));
    }
    // A missing document, a missing field and a field that is no array all give an empty list, so
    // this cannot tell them from an empty array.
    ValueArray storedTypes() {
        const auto snapshot = await(Firestore::instance().doc("gyms/" + kGym).get());
        const Value* types = snapshot.data().find("subscriptionTypes");
        return types && types->isArray() ? types->toArray() : ValueArray{};
    }
    SubscriptionsDatasource& datasource() { return *injector().get<SubscriptionsDatasource>(); }
    SubscriptionsController& subscriptions() { return controllers().find<SubscriptionsController>(); }
};

}  // namespace palvo::test
