/*
 * Runs the loading sequence and publishes its results through the shared state. The sign-in is
 * tried first, then the configuration is fetched whatever the sign-in gave, and a route is opened
 * last if the caller wants one.
 */
#include "app/features/application/presentation/controller/load_application_controller.h"

#include "app/core/router/initial_route.h"
#include "app/features/application/data/datasource/load_application_datasource.h"
#include "app/features/application/domain/load_application_repository.h"
#include "platform/package_info/package_info.h"

// With "1.2.0" running and "1.1.0" targeted the answer is true for a targeted platform and false
// for any other.
bool isUpdateOffered(const std::optional<QString>& running, const QString& targetedVersion, bool platformTargeted) {
    return platformTargeted && running != targetedVersion;
}

LoadApplicationController::LoadApplicationController(std::shared_ptr<LoadApplicationState> state,
                                                     std::shared_ptr<LoadApplicationRepository> repository)
    : state(std::move(state)), _loadApplicationRepository(std::move(repository)) {}

QCoro::Task<void> LoadApplicationController::loadApp(bool isCallLoadAppRoute) {
    // The state and the repository are held here, so the sequence ends cleanly even if the
    // registry is reset meanwhile (tests).
    const auto s = state;
    const auto repository = _loadApplicationRepository;
    s->isLoading.set(true);
    palvo::AdminModel admin;
    bool interrupted = false;
    try {
        admin = co_await repository->loadUsersState();
    } catch (const SignInInterrupted&) {
        // admin stays the empty model; the flag keeps this case apart from having nobody to sign
        // in.
        interrupted = true;
    }
    const palvo::ConfigFileModel config = co_await repository->getConfigFile();

    const PackageInfo package{palvo::package_info::version(), palvo::package_info::buildNumber()};
    // The state is filled before a route opens, so the next page can read it at once.
    s->packageInfo.set(package);
    s->configFile.set(config);
    if (isUpdateOffered(package.version, config.targetedVersion, config.isWindowsTargeted)) s->isWindowsUpdate.set(true);
    if (isUpdateOffered(package.version, config.targetedVersion, config.isMacOSTargeted)) s->isMacOSUpdate.set(true);

    if (isCallLoadAppRoute && interrupted) InitialRoute::instance().loadInterruptedRoute();
    else if (isCallLoadAppRoute) InitialRoute::instance().loadApplicationRoute(admin);
    s->isLoading.set(false);
}
