/*
 * Fills the service locator and the controller registry so that tests can ask for the sales,
 * invoices and access-history controllers. Each feature is a chain: a data source goes into a
 * repository, and the repository together with a state object goes into the controller. The
 * creators look up what they need when they run, so a dependency can be replaced up to the moment
 * its user is built.
 */
#pragma once

// The registrations of the sales, invoices and access-history features, as the console makes them
// (the folder picker included; tests that download put a fake in its place).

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
#include "platform/registry/controller_registry.h"
#include "platform/registry/service_locator.h"

namespace palvo::test {

inline void registerReports() {
    injector().registerLazySingleton<GymHistoryDatasource>([] { return std::make_shared<GymHistoryDatasource>(); });
    injector().registerLazySingleton<StoredPaymentsDatasource>([] { return std::make_shared<StoredPaymentsDatasource>(); });
    injector().registerLazySingleton<FolderPicker>([] { return std::make_shared<SystemFolderPicker>(); });
    // The picker is looked up when this data source is first built and is then kept with it. A
    // fake picker must therefore be registered before anything asks for the invoices repository or
    // controller.
    injector().registerLazySingleton<InvoicesDatasource>(
        [] { return std::make_shared<InvoicesDatasource>(injector().get<FolderPicker>()); });
    // States come from factories, so each lookup makes a new one and a new controller starts
    // clean. Read a state through its controller: asking the injector again gives an unrelated
    // object.
    injector().registerFactory<GymAccessHistoryState>([] { return std::make_shared<GymAccessHistoryState>(); });
    injector().registerFactory<SalesState>([] { return std::make_shared<SalesState>(); });
    injector().registerFactory<InvoicesState>([] { return std::make_shared<InvoicesState>(); });
    // Registered under the interface, which is the type the controller asks for, so a test can put
    // in another repository without changing the controller's creator.
    injector().registerLazySingleton<GymHistoryRepository>(
        [] { return std::make_shared<GymHistoryRepositoryImpl>(injector().get<GymHistoryDatasource>()); });
    injector().registerLazySingleton<StoredPaymentsRepository>(
        [] { return std::make_shared<StoredPaymentsRepositoryImpl>(injector().get<StoredPaymentsDatasource>()); });
    injector().registerLazySingleton<InvoicesRepository>(
        [] { return std::make_shared<InvoicesRepositoryImpl>(injector().get<InvoicesDatasource>()); });
    controllers().lazyPut<GymAccessHistoryController>([] {
        return std::make_unique<GymAccessHistoryController>(injector().get<GymAccessHistoryState>(),
                                                            injector().get<GymHistoryRepository>());
    });
    controllers().lazyPut<SalesController>(
        [] { return std::make_unique<SalesController>(injector().get<SalesState>(), injector().get<StoredPaymentsRepository>()); });
    controllers().lazyPut<InvoicesController>(
        [] { return std::make_unique<InvoicesController>(injector().get<InvoicesState>(), injector().get<InvoicesRepository>()); });
}

}  // namespace palvo::test
