/*
 * Wires the application together at start-up: data sources, states and repositories go into
 * injector(), controllers into controllers(). Entries are lambdas, and those with dependencies ask
 * the injector for them when they run, so a chain from controller through repository and data
 * source to storage is resolved only when its outer end is needed. initDependencyInjection runs
 * the groups in a fixed order with the controllers last. Data sources and repositories are shared
 * single instances, while states are made anew on request. The localizations are registered apart
 * from all this, by getAppLocalizationDependency.
 */
#include "app/core/dependency_injection/injection_container.h"

#include <QLocale>

#include "app/core/cache_manager/account_secure_storage.h"
#include "app/core/cache_manager/palvo_secure_storage.h"
#include "app/core/cache_manager/win32_secure_storage.h"
#include "app/core/common_controllers/check_auth_state_controller.h"
#include "app/core/common_controllers/out_of_signal_controller.h"
#include "app/core/common_controllers/update_data_controller.h"
#include "app/core/common_controllers/user_controller.h"
#include "app/features/application/data/datasource/load_application_datasource.h"
#include "app/features/application/data/repository/load_application_repository_impl.h"
#include "app/features/application/presentation/controller/load_application_controller.h"
#include "app/features/authentication/data/datasource/authentication_datasource.h"
#include "app/features/authentication/data/repository/authentication_repository_impl.h"
#include "app/features/authentication/presentation/controller/authentication_controller.h"
#include "app/features/dashboard/data/datasource/add_member_datasource.h"
#include "app/features/dashboard/data/datasource/dashboard_datasource.h"
#include "app/features/dashboard/data/repository/add_member_repository_impl.h"
#include "app/features/dashboard/data/repository/dashboard_repository_impl.h"
#include "app/features/dashboard/presentation/controller/dashboard_controller.h"
#include "app/features/info_and_details_section/data/datsource/details_datasource.h"
#include "app/features/info_and_details_section/data/repository/details_repository_impl.h"
#include "app/features/info_and_details_section/presentation/controller/details_controller.h"
#include "app/features/logistics/presentation/controller/logistics_controller.h"
#include "app/features/subscriptions/data/datasource/subscriptions_datasource.h"
#include "app/features/subscriptions/data/repository/subscriptions_repository_impl.h"
#include "app/features/subscriptions/presentation/controller/subscriptions_controller.h"
#include "app/features/news_feed/data/datasource/news_feed_datasource.h"
#include "app/features/news_feed/data/repository/news_feed_repository_impl.h"
#include "app/features/news_feed/presentation/controller/news_feed_controller.h"
#include "app/features/members/data/datasource/get_members_datasource.h"
#include "app/features/members/data/datasource/member_actions_datasource.h"
#include "app/features/members/data/repository/get_members_repository_impl.h"
#include "app/features/members/data/repository/member_actions_repository_impl.h"
#include "app/features/members/data/repository/update_payment_repository_impl.h"
#include "app/features/members/presentation/controller/all_members_controller.h"
#include "app/features/members/presentation/controller/selected_member_controller.h"
#include "app/core/environment_manager/environment_manager.h"
#include "platform/settings/deployment_settings.h"
#include "app/features/members/data/datasource/members_local_datasource.h"
#include "app/features/members/data/repository/members_local_repository_impl.h"
#include "app/features/profile/data/datasource/profile_datasource.h"
#include "app/features/profile/data/repository/profile_repository_impl.h"
#include "app/features/profile/presentation/controller/profile_controller.h"
#include "app/main.h"
#include "app/localization/app_localizations.h"
#include "platform/registry/controller_registry.h"
#include "platform/registry/service_locator.h"
// Sales, invoices and the access history.
#include "app/features/invoices/data/datasource/invoices_datasource.h"
#include "app/features/invoices/data/datasource/system_folder_picker.h"
#include "app/features/invoices/data/repository/invoices_repository_impl.h"
#include "app/features/invoices/presentation/controller/invoices_controller.h"
#include "app/features/logistics/data/datasource/gym_history_datasource.h"
#include "app/features/logistics/data/repository/gym_history_repository_impl.h"
#include "app/features/logistics/presentation/controller/gym_access_history_controller.h"
#include "app/features/sales/data/datasource/stored_payments_datasource.h"
#include "app/features/sales/data/repository/stored_payments_repository_impl.h"
#include "app/features/sales/presentation/controller/sales_controller.h"

// Each feature adds its entries in its slot below; the order of the slots is the order of
// registration, which matters where a controller's constructor finds another controller.

using palvo::controllers;
using palvo::AppLocalizations;
using palvo::injector;

// The local static is built on the first call, and the language guarantees that this happens once
// even if several threads arrive together. Callers get a reference to that one object and do not
// own it.
PalvoDI& PalvoDI::instance() {
    static PalvoDI di;
    return di;
}

// Fills both registries; a caller that awaits the task can look up the entries of all the groups
// afterwards.
QCoro::Task<void> PalvoDI::initDependencyInjection() {
    // The storages come first because data sources ask for them. Awaiting keeps that order even if
    // a step in there comes to suspend, as the data sources are not registered until it has
    // finished.
    co_await _injectThirdPartyDependency();
    injectDataSources();
    injectStates();
    injectRepositories();
    // Has to stay last: controllers that are put at once run their lambdas during this call, and
    // LoadApplicationController and DashboardController then ask the injector for states and
    // repositories.
    injectControllers();
}

QCoro::Task<void> PalvoDI::_injectThirdPartyDependency() {
    // Entries are found by the type in angle brackets, so code asks for PalvoSecureStorage and
    // does not need to know the Impl class.
    injector().registerLazySingleton<PalvoSecureStorage>([] { return std::make_shared<PalvoSecureStorageImpl>(); });
    // makePlatformSecureStorage picks the concrete storage, and it is called when the storage is
    // first needed, not while registering.
    injector().registerLazySingleton<PalvoWin32SecureStorage>([] { return makePlatformSecureStorage(); });
    // One instance serves LoadApplicationDatasource, AuthenticationDatasource and
    // ProfileController, so they work on the same account storage object. It gets its backing
    // store from the entry above, which is the place to swap that store.
    injector().registerLazySingleton<AccountSecureStorage>(
        [] { return std::make_shared<AccountSecureStorage>(injector().get<PalvoWin32SecureStorage>()); });
    // Nothing above awaits, so this statement is what makes the function a coroutine; without it
    // the body would run off its end without returning the task it promises.
    co_return;
}

// The order inside this group is free, since a lambda looks up its dependencies only when it runs.
// What counts is that the entry it asks for exists by then.
void PalvoDI::injectDataSources() {
    // 1 LoadApplicationDatasource
    injector().registerLazySingleton<LoadApplicationDatasource>(
        [] { return std::make_shared<LoadApplicationDatasource>(injector().get<AccountSecureStorage>()); });
    // 2 AuthenticationDatasource
    injector().registerLazySingleton<AuthenticationDatasource>([] {
        // This is the same LoadApplicationDatasource that LoadApplicationRepository uses, so
        // signing in and loading the application share one object and anything it holds.
        return std::make_shared<AuthenticationDatasource>(injector().get<AccountSecureStorage>(),
                                                          injector().get<LoadApplicationDatasource>());
    });
    // 3 GymHistoryDatasource
    injector().registerLazySingleton<GymHistoryDatasource>([] { return std::make_shared<GymHistoryDatasource>(); });
    // 4 NewsFeedDatasource
    injector().registerLazySingleton<NewsFeedDatasource>([] { return std::make_shared<NewsFeedDatasource>(); });
    // 5 SubscriptionsDatasource
    injector().registerLazySingleton<SubscriptionsDatasource>([] { return std::make_shared<SubscriptionsDatasource>(); });
    // 6 DetailsDatasource
    injector().registerLazySingleton<DetailsDatasource>([] { return std::make_shared<DetailsDatasource>(); });
    // 7 AddMemberDatasource
    injector().registerLazySingleton<AddMemberDatasource>([] {
        // The collections are asked for when the data source is first built, not here. That moment
        // comes early: DashboardController is put at once and takes AddMemberRepository, which
        // takes this data source, so EnvironmentManager must be ready before injectControllers
        // runs.
        return std::make_shared<AddMemberDatasource>(EnvironmentManager::instance().getUserCollection(),
                                                     EnvironmentManager::instance().getGymsCollection());
    });
    // 8 ProfileDatasource
    injector().registerLazySingleton<ProfileDatasource>([] { return std::make_shared<ProfileDatasource>(appKeyValueStore()); });
    // 9 DashboardDatasource
    injector().registerLazySingleton<DashboardDatasource>([] { return std::make_shared<DashboardDatasource>(); });
    // 10 MembersLocalDatasource
    injector().registerLazySingleton<MembersLocalDatasource>([] { return std::make_shared<MembersLocalDatasource>(); });
    // 11 GetMembersDatasource
    injector().registerLazySingleton<GetMembersDatasource>([] {
        // The endpoint is looked up once, on first use, and handed to the constructor. The
        // deployment settings must therefore be loaded before the member list is first needed, and
        // a later change does not lead to a new lookup here.
        return std::make_shared<GetMembersDatasource>(palvo::DeploymentSettings::instance().endpoint(QStringLiteral("membersList")));
    });
    // 12 UpdatePaymentDatasource
    injector().registerLazySingleton<UpdatePaymentDatasource>([] { return std::make_shared<UpdatePaymentDatasource>(); });
    // 13 MemberActionsDatasource
    injector().registerLazySingleton<MemberActionsDatasource>(
        [] { return std::make_shared<MemberActionsDatasource>(EnvironmentManager::instance().getUserCollection()); });
    // 14 StoredPaymentsDatasource
    injector().registerLazySingleton<StoredPaymentsDatasource>([] { return std::make_shared<StoredPaymentsDatasource>(); });
    // 15 InvoicesDatasource (the folder picker is the seam tests replace)
    injector().registerLazySingleton<FolderPicker>([] { return std::make_shared<SystemFolderPicker>(); });
    // The picker is fetched once, when this data source is built. A replacement therefore has to
    // be registered before the first lookup of InvoicesDatasource; after that the data source
    // keeps the picker it was given.
    injector().registerLazySingleton<InvoicesDatasource>(
        [] { return std::make_shared<InvoicesDatasource>(injector().get<FolderPicker>()); });
}

// States use registerFactory, unlike the other groups, so a lookup makes a new object. A state
// fetched from the injector is thus not the one a controller holds; to see a controller's state,
// go through the controller.
void PalvoDI::injectStates() {
    // LoadApplicationState, AuthenticationState, LogisticsState, GymAccessHistoryState, NewsFeedState,
    // SubscriptionsControllerState, DetailsState, DashboardState, ProfileState, AllMembersControllerState,
    // SelectedMemberState, SalesState, InvoicesState
    injector().registerFactory<GymAccessHistoryState>([] { return std::make_shared<GymAccessHistoryState>(); });
    injector().registerFactory<SalesState>([] { return std::make_shared<SalesState>(); });
    injector().registerFactory<InvoicesState>([] { return std::make_shared<InvoicesState>(); });
    // LoadApplicationState is needed before start-up wiring has ended, because its controller is
    // put at once.
    injector().registerFactory<LoadApplicationState>([] { return std::make_shared<LoadApplicationState>(); });
    injector().registerFactory<AuthenticationState>([] { return std::make_shared<AuthenticationState>(); });
    injector().registerFactory<LogisticsState>([] { return std::make_shared<LogisticsState>(); });
    injector().registerFactory<SubscriptionsControllerState>(
        [] { return std::make_shared<SubscriptionsControllerState>(); });
    injector().registerFactory<NewsFeedState>([] { return std::make_shared<NewsFeedState>(); });
    injector().registerFactory<DetailsState>([] { return std::make_shared<DetailsState>(); });
    // DashboardState is the other state asked for while injectControllers is still running; most
    // of the rest wait until a lazy controller is first used.
    injector().registerFactory<DashboardState>([] { return std::make_shared<DashboardState>(); });
    injector().registerFactory<AllMembersControllerState>([] { return std::make_shared<AllMembersControllerState>(); });
    injector().registerFactory<SelectedMemberState>([] { return std::make_shared<SelectedMemberState>(); });
    injector().registerFactory<ProfileState>([] { return std::make_shared<ProfileState>(); });
}

// Repositories are registered under their abstract name and built as the Impl class around one
// data source. Controllers ask for the abstract name, so an implementation can be exchanged here
// without touching them. The shared instance also means that controllers asking for the same
// repository would get the same object.
void PalvoDI::injectRepositories() {
    // LoadApplicationRepository, AuthenticationRepository, GymHistoryRepository, NewsFeedRepository,
    // DetailsRepository, SubscriptionsRepository, AddMemberRepository, ProfileRepository,
    // DashboardRepository, MembersLocalRepository, GetMembersRepository, UpdatePaymentRepository,
    // MemberActionsRepository, StoredPaymentsRepository, InvoicesRepository
    injector().registerLazySingleton<GymHistoryRepository>(
        [] { return std::make_shared<GymHistoryRepositoryImpl>(injector().get<GymHistoryDatasource>()); });
    injector().registerLazySingleton<StoredPaymentsRepository>(
        [] { return std::make_shared<StoredPaymentsRepositoryImpl>(injector().get<StoredPaymentsDatasource>()); });
    // The first lookup builds three objects in turn: the folder picker, the data source around it,
    // then this repository.
    injector().registerLazySingleton<InvoicesRepository>(
        [] { return std::make_shared<InvoicesRepositoryImpl>(injector().get<InvoicesDatasource>()); });
    injector().registerLazySingleton<LoadApplicationRepository>(
        [] { return std::make_shared<LoadApplicationRepositoryImpl>(injector().get<LoadApplicationDatasource>()); });
    injector().registerLazySingleton<AuthenticationRepository>(
        [] { return std::make_shared<AuthenticationRepositoryImpl>(injector().get<AuthenticationDatasource>()); });
    injector().registerLazySingleton<SubscriptionsRepository>(
        [] { return std::make_shared<SubscriptionsRepositoryImpl>(injector().get<SubscriptionsDatasource>()); });
    injector().registerLazySingleton<NewsFeedRepository>(
        [] { return std::make_shared<NewsFeedRepositoryImpl>(injector().get<NewsFeedDatasource>()); });
    injector().registerLazySingleton<DetailsRepository>(
        [] { return std::make_shared<DetailsRepositoryImpl>(injector().get<DetailsDatasource>()); });
    // There is no controller of its own for adding members; DashboardController takes this
    // repository next to its own.
    injector().registerLazySingleton<AddMemberRepository>(
        [] { return std::make_shared<AddMemberRepositoryImpl>(injector().get<AddMemberDatasource>()); });
    injector().registerLazySingleton<DashboardRepository>(
        [] { return std::make_shared<DashboardRepositoryImpl>(injector().get<DashboardDatasource>()); });
    // GetMembersRepository and MembersLocalRepository are separate entries over separate data
    // sources, and they meet only in AllMembersController.
    injector().registerLazySingleton<GetMembersRepository>(
        [] { return std::make_shared<GetMembersRepositoryImpl>(injector().get<GetMembersDatasource>()); });
    injector().registerLazySingleton<UpdatePaymentRepository>(
        [] { return std::make_shared<UpdatePaymentRepositoryImpl>(injector().get<UpdatePaymentDatasource>()); });
    // MemberActionsRepository is likewise kept apart from UpdatePaymentRepository, and
    // SelectedMemberController takes both.
    injector().registerLazySingleton<MemberActionsRepository>(
        [] { return std::make_shared<MemberActionsRepositoryImpl>(injector().get<MemberActionsDatasource>()); });
    injector().registerLazySingleton<ProfileRepository>(
        [] { return std::make_shared<ProfileRepositoryImpl>(injector().get<ProfileDatasource>()); });
    injector().registerLazySingleton<MembersLocalRepository>(
        [] { return std::make_shared<MembersLocalRepositoryImpl>(injector().get<MembersLocalDatasource>()); });
}

// Lambdas here return unique_ptr, so the registry becomes the owner of a controller, whereas the
// injector hands out shared pointers. put builds the controller now and lazyPut waits for the
// first lookup, so a controller that finds another one in its constructor must come after it if
// both are put.
void PalvoDI::injectControllers() {
    // 1
    controllers().put<AuthenticationGuardController>([] { return std::make_unique<AuthenticationGuardController>(); });
    // 2
    controllers().put<UserController>([] { return std::make_unique<UserController>(); });
    // 3 LoadApplicationController (put now, permanent)
    controllers().put<LoadApplicationController>(
        [] {
            // Running this builds the first full chain: secure storage, AccountSecureStorage,
            // LoadApplicationDatasource, the repository and then the controller. An error in any
            // of these constructors would therefore show during start-up.
            return std::make_unique<LoadApplicationController>(injector().get<LoadApplicationState>(),
                                                               injector().get<LoadApplicationRepository>());
        },
        true);
    // 4 AuthenticationController (lazy)
    controllers().lazyPut<AuthenticationController>([] {
        // Being lazy, this runs after start-up wiring or during it if another controller asks; by
        // then the LoadApplicationDatasource behind its repository already exists, built for the
        // controller above.
        return std::make_unique<AuthenticationController>(injector().get<AuthenticationState>(),
                                                          injector().get<AuthenticationRepository>());
    });
    // 5 LogisticsController (lazy)
    controllers().lazyPut<LogisticsController>(
        [] { return std::make_unique<LogisticsController>(injector().get<LogisticsState>()); });
    // 6 DashboardController (put now)
    controllers().put<DashboardController>([] {
        // Takes two repositories, so putting it at once also builds the data sources for the
        // dashboard and for adding members, and with the latter reads both collections from
        // EnvironmentManager.
        return std::make_unique<DashboardController>(injector().get<DashboardState>(), injector().get<DashboardRepository>(),
                                                     injector().get<AddMemberRepository>());
    });
    // 7 GymAccessHistoryController (lazy)
    controllers().lazyPut<GymAccessHistoryController>([] {
        return std::make_unique<GymAccessHistoryController>(injector().get<GymAccessHistoryState>(),
                                                            injector().get<GymHistoryRepository>());
    });
    // 8 NewsFeedController (lazy)
    controllers().lazyPut<NewsFeedController>([] {
        return std::make_unique<NewsFeedController>(injector().get<NewsFeedState>(), injector().get<NewsFeedRepository>());
    });
    // 9 SubscriptionsController (lazy)
    controllers().lazyPut<SubscriptionsController>([] {
        return std::make_unique<SubscriptionsController>(injector().get<SubscriptionsControllerState>(),
                                                         injector().get<SubscriptionsRepository>());
    });
    // 10 DetailsController (lazy)
    controllers().lazyPut<DetailsController>([] {
        return std::make_unique<DetailsController>(injector().get<DetailsState>(), injector().get<DetailsRepository>());
    });
    // 11 ProfileController (lazy)
    controllers().lazyPut<ProfileController>([] {
        // The account storage is passed in directly, beside the repository, because
        // ProfileDatasource is built on the key-value store and does not hold it. It is the same
        // instance the authentication data source uses.
        return std::make_unique<ProfileController>(injector().get<ProfileState>(), injector().get<ProfileRepository>(),
                                                   injector().get<AccountSecureStorage>());
    });
    // 12 SelectedMemberController (lazy)
    controllers().lazyPut<SelectedMemberController>([] {
        // The payment update and the other member actions come from two repositories, so a change
        // to one of them leaves the other's data source alone.
        return std::make_unique<SelectedMemberController>(injector().get<SelectedMemberState>(),
                                                          injector().get<UpdatePaymentRepository>(),
                                                          injector().get<MemberActionsRepository>());
    });
    // 13 AllMembersController (lazy)
    controllers().lazyPut<AllMembersController>([] {
        // The local repository comes before the fetching one in the argument list. The first
        // lookup of this controller is also what builds GetMembersDatasource and so reads the
        // membersList endpoint.
        return std::make_unique<AllMembersController>(injector().get<AllMembersControllerState>(),
                                                      injector().get<MembersLocalRepository>(),
                                                      injector().get<GetMembersRepository>());
    });
    // 14 SalesController (lazy)
    controllers().lazyPut<SalesController>([] {
        // The sales screen is fed by the stored payments, so its repository carries that name and
        // not the controller's.
        return std::make_unique<SalesController>(injector().get<SalesState>(), injector().get<StoredPaymentsRepository>());
    });
    // 15 UpdateDataController (lazy)
    controllers().lazyPut<palvo::UpdateDataController>([] { return std::make_unique<palvo::UpdateDataController>(); });
    // 16 InvoicesController (lazy)
    controllers().lazyPut<InvoicesController>([] {
        // The first lookup creates the folder picker too, through the repository and its data
        // source; until then no picker exists.
        return std::make_unique<InvoicesController>(injector().get<InvoicesState>(), injector().get<InvoicesRepository>());
    });
    // 17
    controllers().put<OutOfSignalController>([] { return std::make_unique<OutOfSignalController>(); }, true);
}

// Not part of initDependencyInjection, so it has to be called separately before code looks up
// AppLocalizations.
void PalvoDI::getAppLocalizationDependency(QWidget*) {
    // Makes repeated calls harmless: the first registration stays, and a system language changed
    // since then is not picked up by calling again.
    if (injector().isRegistered<palvo::AppLocalizations>()) return;
    // The system's locale name is first resolved to a locale for the app, and that result decides
    // which localizations are registered.
    palvo::registerAppLocalizations(palvo::resolveAppLocale(palvo::systemLocaleName()));
}
