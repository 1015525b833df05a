/*
 * Builds the objects the dashboard needs and gives tests short helpers to drive them and read the
 * outcome. DashboardTest empties the shared registries, fills them again and stores the gyms Alpha
 * and Beta; a test then writes check-ins, sets the administrator and starts the feeds. Results are
 * read through `state()` and `today()`, which look at two different controllers. The store answers
 * its watches on another thread, so a test has to poll with `waitUntil` or call `settle()` before
 * it relies on a change, and it moves the clock itself to make ticks fall due.
 */
#pragma once

// The dashboard's registrations on an in-memory document store with a fixed clock.

#include "app/core/common_controllers/user_controller.h"
#include "app/core/common_models/gym_full_model.h"
#include "app/features/dashboard/data/datasource/dashboard_datasource.h"
#include "app/features/dashboard/data/repository/dashboard_repository_impl.h"
#include "app/features/dashboard/presentation/controller/dashboard_controller.h"
#include "app/features/info_and_details_section/data/datsource/details_datasource.h"
#include "app/features/info_and_details_section/data/repository/details_repository_impl.h"
#include "app/features/info_and_details_section/presentation/controller/details_controller.h"
#include "app/features/logistics/presentation/controller/logistics_controller.h"
#include "app/features/news_feed/data/datasource/news_feed_datasource.h"
#include "app/features/news_feed/data/repository/news_feed_repository_impl.h"
#include "app/features/news_feed/presentation/controller/news_feed_controller.h"
#include "app/localization/app_localizations.h"
#include "platform/clock/clock.h"
#include "tests/app/features/members/members_registrations.h"
#include "platform/firestore/firestore.h"
#include "platform/firestore/sqlite/sqlite_backend.h"
#include "platform/registry/controller_registry.h"
#include "platform/registry/service_locator.h"
#include "tests/app/features/logistics/reports_registrations.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

namespace palvo::test {

// The two constants must name the same day: `write` files entries under `kDayId`, while the clock
// that the dashboard reads is set from `kToday`.
inline const QDate kToday{2024, 3, 14};
inline const QString kDayId = QStringLiteral("14_03_2024");

inline void registerDashboard() {
    registerReports();
    injector().registerLazySingleton<DashboardDatasource>([] { return std::make_shared<DashboardDatasource>(); });
    injector().registerFactory<LogisticsState>([] { return std::make_shared<LogisticsState>(); });
    injector().registerFactory<DashboardState>([] { return std::make_shared<DashboardState>(); });
    injector().registerLazySingleton<DashboardRepository>(
        [] { return std::make_shared<DashboardRepositoryImpl>(injector().get<DashboardDatasource>()); });
    controllers().put<UserController>([] { return std::make_unique<UserController>(); });
    controllers().lazyPut<LogisticsController>(
        [] { return std::make_unique<LogisticsController>(injector().get<LogisticsState>()); });
    // Comes after the registrations of the state and the repository that its factory asks for, and
    // after the user controller that holds the administrator.
    controllers().put<DashboardController>([] {
        return std::make_unique<DashboardController>(injector().get<DashboardState>(), injector().get<DashboardRepository>());
    });
    // The middle panel's news and information.
    injector().registerLazySingleton<NewsFeedDatasource>([] { return std::make_shared<NewsFeedDatasource>(); });
    injector().registerLazySingleton<DetailsDatasource>([] { return std::make_shared<DetailsDatasource>(); });
    injector().registerFactory<NewsFeedState>([] { return std::make_shared<NewsFeedState>(); });
    injector().registerFactory<DetailsState>([] { return std::make_shared<DetailsState>(); });
    injector().registerLazySingleton<NewsFeedRepository>(
        [] { return std::make_shared<NewsFeedRepositoryImpl>(injector().get<NewsFeedDatasource>()); });
    injector().registerLazySingleton<DetailsRepository>(
        [] { return std::make_shared<DetailsRepositoryImpl>(injector().get<DetailsDatasource>()); });
    controllers().lazyPut<NewsFeedController>([] {
        return std::make_unique<NewsFeedController>(injector().get<NewsFeedState>(), injector().get<NewsFeedRepository>());
    });
    controllers().lazyPut<DetailsController>([] {
        return std::make_unique<DetailsController>(injector().get<DetailsState>(), injector().get<DetailsRepository>());
    });
    registerMembers();
}

// A check-in entry as a door device writes it; `timeOut` empty means still inside (null).
inline ValueMap checkIn(const QString& name, const QString& timeIn, const QString& timeOut = {}, std::int64_t updated = 0) {
    return ValueMap{{"name", name},
                    {"email", name.toLower() + "@example.test"},
                    {"time_in", timeIn},
                    {"time_out", timeOut.isEmpty() ? Value() : Value(timeOut)},
                    {"image_path", Value()},
                    {"time_in_access_level_two", Value()},
                    {"time_out_access_level_two", Value()},
                    {"access_level_two_title", Value()},
                    {"access_level_two_description", Value()},
                    {"dateUpdated", Timestamp{1710400000 + updated, 0}},
                    {"gymAccessUid", name}};
}

// Base for the controller tests and, through a derived class, for the screen tests.
class DashboardTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The clock and the store come before any registration, so nothing built later can pick up
        // real time or an earlier test's documents.
        clock::setFixed(QDateTime(kToday, QTime(9, 0)));
        Firestore::setDefault(SqliteBackend::openInMemory());
        controllers().reset();
        injector().reset();
        registerAppLocalizations(QLocale(QStringLiteral("en_US")));
        // Has to run between the reset, which would wipe its registrations, and
        // `registerDashboard`, which needs them in place.
        beforeDashboard();
        registerDashboard();
        putGym("Alpha");
        putGym("Beta");
    }
    void TearDown() override {
        // The controllers go before the clock is released, so the dashboard does not see the jump
        // back to real time.
        controllers().reset();
        injector().reset();
        clock::reset();
    }

    // Registrations the dashboard controller looks up when it is built.
    virtual void beforeDashboard() {}

    // Writes a whole new gym, so a second call overwrites the first and other fields return to the
    // model's defaults. Calling it again with `invoices` true is how tests make a visible change
    // to a gym that is already being watched.
    void putGym(const QString& name, bool invoices = false) {
        GymFullModel gym;
        gym.name = name;
        gym.hasGenerateInvoice = invoices;
        await(Firestore::instance().doc("gyms/" + name).set(gym.toJson()));
    }
    // Entry "a" of Alpha goes to gyms/Alpha/check_in/14_03_2024/gym_access_entries/a. Writing the
    // same id again replaces the entry, which is how a check-out is played.
    void write(const QString& gym, const QString& id, const ValueMap& entry) {
        await(Firestore::instance().doc("gyms/" + gym + "/check_in/" + kDayId + "/gym_access_entries/" + id).set(entry));
    }
    // Only sets the administrator and starts no feeds itself. The user id stays the same between
    // calls, so a second call acts as the same administrator moving to another gym. An empty `gym`
    // is allowed and leads to a failed start.
    void signIn(const QString& gym, bool approved = true) {
        AdminModel admin;
        admin.user_ID = QStringLiteral("admin-1");
        admin.current_gym = gym;
        admin.is_approved = approved;
        controllers().find<UserController>().admin.set(admin);
    }
    DashboardController& dashboard() { return controllers().find<DashboardController>(); }
    DashboardState& state() { return dashboard().state(); }
    // Refers to the list as it stands now, so call it again after a change instead of keeping the
    // reference.
    const std::vector<CheckedInModel>& today() { return controllers().find<LogisticsController>().state().todayCheckIns.value(); }
    // Lets every change made so far reach the screens: the store serves its watches on its own thread,
    // in jobs queued behind the writes, so a job queued now runs once they are served; then this
    // thread takes the snapshots they sent. Twice, for what a snapshot's handler starts in turn.
    void settle() {
        for (int round = 0; round < 2; ++round) {
            // Shared with the job, because `waitUntil` can give up before the job has run; a late
            // job then still writes to a flag that exists.
            auto served = std::make_shared<std::atomic<bool>>(false);
            Firestore::instance().backend().execute([served] { *served = true; });
            waitUntil([&] { return served->load(); });
            // Several passes, since handling one event may post another.
            for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
        }
    }
};

}  // namespace palvo::test
