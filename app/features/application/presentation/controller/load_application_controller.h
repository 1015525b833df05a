#pragma once

#include <QCoroTask>
#include <memory>

#include "app/features/application/presentation/controller/load_application_state.h"
#include "platform/registry/controller.h"

class LoadApplicationRepository;

// Runs the start-up sequence behind the loading screen: silent sign-in, remote configuration,
// version check, then the first route. Lives for the whole process.
class LoadApplicationController : public palvo::Controller {
    Q_OBJECT
public:
    LoadApplicationController(std::shared_ptr<LoadApplicationState> state,
                              std::shared_ptr<LoadApplicationRepository> repository);

    const std::shared_ptr<LoadApplicationState> state;

    // With isCallLoadAppRoute false (the dashboard's refresh) only the state is renewed: no route opens.
    QCoro::Task<void> loadApp(bool isCallLoadAppRoute = true);

private:
    std::shared_ptr<LoadApplicationRepository> _loadApplicationRepository;
};

// Whether a configuration offers a version other than `running` to a platform it targets. Versions
// are compared as plain text: any difference counts, an older target too; no version differs.
bool isUpdateOffered(const std::optional<QString>& running, const QString& targetedVersion, bool platformTargeted);
