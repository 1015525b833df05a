// The console's registrations hold the subscription types: built at the first look-up, with a
// fresh form state, a shared data source, and kept once built.
#include "app/core/dependency_injection/injection_container.h"
#include "app/features/subscriptions/data/datasource/subscriptions_datasource.h"
#include "app/features/subscriptions/domain/subscriptions_repository.h"
#include "app/features/subscriptions/presentation/controller/subscriptions_controller.h"
#include "app/localization/app_localizations.h"
#include "platform/auth/auth.h"
#include "platform/connectivity/connectivity.h"
#include "platform/firestore/firestore.h"
#include "platform/firestore/sqlite/sqlite_backend.h"
#include "platform/registry/controller_registry.h"
#include "platform/registry/service_locator.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

using palvo::controllers;
using palvo::injector;

TEST(SubscriptionsRegistration, LazyControllerWithFreshStateAndSharedDataSource) {
    // Both registries are shared by the whole process, so entries left by other tests would
    // falsify the checks below.
    injector().reset();
    controllers().reset();
    palvo::Firestore::setDefault(palvo::SqliteBackend::openInMemory());
    palvo::Auth auth{palvo::AuthSettings{"http://127.0.0.1:9", {}, "key"}};
    palvo::ManualConnectivity connectivity;
    // Only the addresses of the two local objects are handed over, so they must be withdrawn
    // before the test returns.
    palvo::Auth::setInstance(&auth);
    palvo::setConnectivity(&connectivity);
    palvo::test::await(PalvoDI::instance().initDependencyInjection());

    EXPECT_TRUE(controllers().isRegistered<SubscriptionsController>());
    // Has to come before the first find, which builds the controller.
    EXPECT_FALSE(controllers().isPrepared<SubscriptionsController>());
    // Two look-ups of the state give two objects, so no form starts with another's input. The data
    // source and the repository give the same object both times.
    EXPECT_NE(injector().get<SubscriptionsControllerState>(), injector().get<SubscriptionsControllerState>());
    EXPECT_EQ(injector().get<SubscriptionsDatasource>(), injector().get<SubscriptionsDatasource>());
    EXPECT_EQ(injector().get<SubscriptionsRepository>(), injector().get<SubscriptionsRepository>());
    auto& controller = controllers().find<SubscriptionsController>();
    EXPECT_EQ(&controller, &controllers().find<SubscriptionsController>());

    // The controllers go first, since they were built from objects of the injector. The pointers
    // to the local objects are cleared last, while those still exist.
    controllers().reset();
    injector().reset();
    palvo::setConnectivity(nullptr);
    palvo::Auth::setInstance(nullptr);
}
