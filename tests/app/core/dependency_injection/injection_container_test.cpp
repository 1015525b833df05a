/*
 * Checks what start-up puts into the two global registries: controllers() for the controllers,
 * injector() for states, data sources, repositories and texts. A controller can be registered,
 * meaning it can be built, without being prepared, meaning an instance exists. The fixture runs
 * the whole registration before each test, and the tests then look up, remove and look up again to
 * see which objects are shared, fresh or permanent.
 */
#include <gtest/gtest.h>

#include "app/core/common_controllers/check_auth_state_controller.h"
#include "app/core/common_controllers/out_of_signal_controller.h"
#include "app/core/common_controllers/update_data_controller.h"
#include "app/core/common_controllers/user_controller.h"
#include "app/core/dependency_injection/injection_container.h"
#include "app/features/application/data/datasource/load_application_datasource.h"
#include "app/features/application/presentation/controller/load_application_controller.h"
#include "app/features/authentication/presentation/controller/authentication_controller.h"
#include "app/features/dashboard/presentation/controller/dashboard_controller.h"
#include "app/features/info_and_details_section/data/datsource/details_datasource.h"
#include "app/features/info_and_details_section/domain/details_repository.h"
#include "app/features/info_and_details_section/presentation/controller/details_controller.h"
#include "app/features/logistics/presentation/controller/logistics_controller.h"
#include "app/features/news_feed/data/datasource/news_feed_datasource.h"
#include "app/features/news_feed/domain/news_feed_repository.h"
#include "app/features/news_feed/presentation/controller/news_feed_controller.h"
#include "app/features/members/domain/members_local_repository.h"
#include "app/features/profile/presentation/controller/profile_controller.h"
#include "app/localization/app_localizations.h"
#include "platform/auth/auth.h"
#include "platform/connectivity/connectivity.h"
#include "platform/firestore/firestore.h"
#include "platform/firestore/sqlite/sqlite_backend.h"
#include "platform/registry/controller_registry.h"
#include "platform/registry/service_locator.h"
#include "tests/support/test_support.h"

namespace {

using palvo::controllers;
using palvo::injector;

// The registries are global and outlive a test, so they are emptied on both sides of it; a
// controller left over from another test would spoil the isPrepared checks.
class Registration : public ::testing::Test {
protected:
    void SetUp() override {
        injector().reset();
        controllers().reset();
        // The database, Auth and connectivity are set before initDependencyInjection(), because
        // that call already builds the eager controllers. Each test opens its own in-memory
        // database.
        palvo::Firestore::setDefault(palvo::SqliteBackend::openInMemory());
        palvo::Auth::setInstance(&auth);
        palvo::setConnectivity(&connectivity);
        palvo::test::await(PalvoDI::instance().initDependencyInjection());
    }
    void TearDown() override {
        // Controllers go first, while the Auth and connectivity objects they may use are still
        // installed. The global pointers are cleared after that, before the fixture's members are
        // destroyed.
        controllers().reset();
        injector().reset();
        palvo::setConnectivity(nullptr);
        palvo::Auth::setInstance(nullptr);
    }

    // The fixture owns these two objects; the globals receive only their addresses.
    palvo::Auth auth{palvo::AuthSettings{"http://127.0.0.1:9", {}, "key"}};
    palvo::ManualConnectivity connectivity;
};

TEST_F(Registration, StartUpBuildsExactlyTheEagerControllers) {
    EXPECT_TRUE(controllers().isPrepared<AuthenticationGuardController>());
    EXPECT_TRUE(controllers().isPrepared<UserController>());
    EXPECT_TRUE(controllers().isPrepared<LoadApplicationController>());
    EXPECT_TRUE(controllers().isPrepared<LogisticsController>());  // the dashboard's constructor finds it
    EXPECT_TRUE(controllers().isPrepared<DashboardController>());
    EXPECT_TRUE(controllers().isPrepared<OutOfSignalController>());
    // Known but not yet built: the last check of this test finds the same controller registered.
    EXPECT_FALSE(controllers().isPrepared<AuthenticationController>());
    EXPECT_FALSE(controllers().isPrepared<palvo::UpdateDataController>());
    EXPECT_TRUE(controllers().isRegistered<AuthenticationController>());
}

TEST_F(Registration, StatesAreFreshAndDataSourcesShared) {
    // Each look-up of a state makes a new object, while a data source is created once and handed
    // out again.
    EXPECT_NE(injector().get<LoadApplicationState>(), injector().get<LoadApplicationState>());
    EXPECT_EQ(injector().get<LoadApplicationDatasource>(), injector().get<LoadApplicationDatasource>());
}

TEST_F(Registration, PermanentControllersSurviveRemoval) {
    // Removing a permanent controller reports false and leaves the instance in place.
    EXPECT_FALSE(controllers().remove<LoadApplicationController>());
    EXPECT_FALSE(controllers().remove<OutOfSignalController>());
    EXPECT_TRUE(controllers().isPrepared<LoadApplicationController>());
}

TEST_F(Registration, TheProfileControllerIsBuiltOnUseAndAfterRemovalStartsAfresh) {
    EXPECT_FALSE(controllers().isPrepared<ProfileController>());
    // The first look-up builds the controller. The reference belongs to the instance removed
    // below, so it must not be used after that.
    ProfileController& first = controllers().find<ProfileController>();
    first.state->isLoading.set(true);
    EXPECT_TRUE(controllers().remove<ProfileController>());
    // Removal drops the instance but not the registration, so this look-up builds another one
    // whose isLoading is back to false.
    EXPECT_FALSE(controllers().find<ProfileController>().state->isLoading.value());
    EXPECT_EQ(injector().get<MembersLocalRepository>(), injector().get<MembersLocalRepository>());
}

TEST_F(Registration, TextsAreRegisteredOnceWhateverTheCalls) {
    // Start-up does not register the texts; the explicit call does. A second call must keep the
    // existing object, so holders of the first one stay in step.
    EXPECT_FALSE(injector().isRegistered<palvo::AppLocalizations>());
    PalvoDI::instance().getAppLocalizationDependency(nullptr);
    const auto first = injector().get<palvo::AppLocalizations>();
    PalvoDI::instance().getAppLocalizationDependency(nullptr);
    EXPECT_EQ(first, injector().get<palvo::AppLocalizations>());
}

TEST_F(Registration, NewsAndInformationControllersAreLazyWithFreshStates) {
    EXPECT_TRUE(controllers().isRegistered<NewsFeedController>());
    EXPECT_TRUE(controllers().isRegistered<DetailsController>());
    EXPECT_FALSE(controllers().isPrepared<NewsFeedController>());
    EXPECT_FALSE(controllers().isPrepared<DetailsController>());
    // States are new on every look-up, whereas the repositories and data sources below must come
    // back as the same object.
    EXPECT_NE(injector().get<NewsFeedState>(), injector().get<NewsFeedState>());
    EXPECT_NE(injector().get<DetailsState>(), injector().get<DetailsState>());
    EXPECT_EQ(injector().get<NewsFeedRepository>(), injector().get<NewsFeedRepository>());
    EXPECT_EQ(injector().get<DetailsRepository>(), injector().get<DetailsRepository>());
    EXPECT_EQ(injector().get<NewsFeedDatasource>(), injector().get<NewsFeedDatasource>());
    EXPECT_EQ(injector().get<DetailsDatasource>(), injector().get<DetailsDatasource>());
    // This look-up is what builds the controller, so the removal that follows has an instance to
    // drop and returns true.
    EXPECT_FALSE(controllers().find<DetailsController>().isClosed());
    EXPECT_TRUE(controllers().remove<DetailsController>());
    EXPECT_TRUE(controllers().isRegistered<DetailsController>()) << "the next look-up builds a new one";
}

}  // namespace
