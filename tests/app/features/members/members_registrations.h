/*
 * Gives a test the data sources, repositories, states and controllers behind the member pages
 * without running the whole start-up. Each registration stores a lambda, and the objects lower in
 * the chain are fetched from the injector inside it: a controller asks for its repositories, a
 * repository for its data source. Since the lambdas run on first use, the order of the calls here
 * does not matter, but the environment and the deployment settings must be in place before a page
 * or controller is first asked for.
 */
#pragma once

// The members feature's registrations (and the enrolment's), as start-up makes them, for tests that show its pages.

#include "app/core/environment_manager/environment_manager.h"
#include "app/features/dashboard/data/datasource/add_member_datasource.h"
#include "app/features/dashboard/data/repository/add_member_repository_impl.h"
#include "app/features/members/data/datasource/get_members_datasource.h"
#include "app/features/members/data/datasource/member_actions_datasource.h"
#include "app/features/members/data/datasource/members_local_datasource.h"
#include "app/features/members/data/repository/get_members_repository_impl.h"
#include "app/features/members/data/repository/member_actions_repository_impl.h"
#include "app/features/members/data/repository/members_local_repository_impl.h"
#include "app/features/members/data/repository/update_payment_repository_impl.h"
#include "app/features/members/presentation/controller/all_members_controller.h"
#include "app/features/members/presentation/controller/selected_member_controller.h"
#include "platform/registry/controller_registry.h"
#include "platform/registry/service_locator.h"
#include "platform/settings/deployment_settings.h"

namespace palvo::test {

// The member list is asked at the deployment settings' address, read when first used.
inline void registerMembers() {
    // Both collections come from the environment manager when the lambda runs, so a test can
    // choose its environment after this call, as long as nothing has asked for the data source
    // yet.
    injector().registerLazySingleton<AddMemberDatasource>([] {
        return std::make_shared<AddMemberDatasource>(EnvironmentManager::instance().getUserCollection(),
                                                     EnvironmentManager::instance().getGymsCollection());
    });
    // Registered under the interface, so callers depend on AddMemberRepository and a test can put
    // another implementation in its place.
    injector().registerLazySingleton<AddMemberRepository>(
        [] { return std::make_shared<AddMemberRepositoryImpl>(injector().get<AddMemberDatasource>()); });
    injector().registerLazySingleton<GetMembersDatasource>([] {
        // The address is passed to the constructor, so a test that changes the settings must do so
        // before the list is first fetched.
        return std::make_shared<GetMembersDatasource>(DeploymentSettings::instance().endpoint(QStringLiteral("membersList")));
    });
    injector().registerLazySingleton<UpdatePaymentDatasource>([] { return std::make_shared<UpdatePaymentDatasource>(); });
    injector().registerLazySingleton<MemberActionsDatasource>(
        [] { return std::make_shared<MemberActionsDatasource>(EnvironmentManager::instance().getUserCollection()); });
    injector().registerLazySingleton<MembersLocalDatasource>([] { return std::make_shared<MembersLocalDatasource>(); });
    injector().registerLazySingleton<MembersLocalRepository>(
        [] { return std::make_shared<MembersLocalRepositoryImpl>(injector().get<MembersLocalDatasource>()); });
    // The two states are registered as factories, unlike the rest: running the lambda makes a new
    // state, so state from an earlier controller is not carried into the next one.
    injector().registerFactory<AllMembersControllerState>([] { return std::make_shared<AllMembersControllerState>(); });
    injector().registerFactory<SelectedMemberState>([] { return std::make_shared<SelectedMemberState>(); });
    injector().registerLazySingleton<GetMembersRepository>(
        [] { return std::make_shared<GetMembersRepositoryImpl>(injector().get<GetMembersDatasource>()); });
    injector().registerLazySingleton<UpdatePaymentRepository>(
        [] { return std::make_shared<UpdatePaymentRepositoryImpl>(injector().get<UpdatePaymentDatasource>()); });
    injector().registerLazySingleton<MemberActionsRepository>(
        [] { return std::make_shared<MemberActionsRepositoryImpl>(injector().get<MemberActionsDatasource>()); });
    // Controllers go into their own registry and are handed over as unique_ptr, so that registry
    // owns them, while the repositories they receive are shared.
    controllers().lazyPut<SelectedMemberController>([] {
        return std::make_unique<SelectedMemberController>(injector().get<SelectedMemberState>(),
                                                          injector().get<UpdatePaymentRepository>(),
                                                          injector().get<MemberActionsRepository>());
    });
    // The local repository is passed before the remote one. The two have different types, so
    // swapping them would not compile.
    controllers().lazyPut<AllMembersController>([] {
        return std::make_unique<AllMembersController>(injector().get<AllMembersControllerState>(),
                                                      injector().get<MembersLocalRepository>(),
                                                      injector().get<GetMembersRepository>());
    });
}

}  // namespace palvo::test
