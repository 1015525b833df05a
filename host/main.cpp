#include <cstdio>

#include "host/engine_project.h"
#include "host/engine_window.h"
#include "host/local_backends.h"
#include "host/palvo_application.h"
#include "host/register_all_plugins.h"
#include "platform/settings/deployment_settings.h"

// Exit codes: 0 after the window has been closed, 1 when the window or the application in it cannot
// be created (the reason goes to the error stream).
int main(int argc, char** argv) {
    // Taken before QApplication removes the options it knows: the app gets the arguments as given.
    auto arguments = palvo::host::GetCommandLineArgs(argc, argv);
    palvo::host::PalvoApplication application(argc, argv);
    QApplication::setApplicationName("palvo");
    QApplication::setApplicationDisplayName("Palvo Admin");

    try {
        palvo::DeploymentSettings::setInstance(
            palvo::DeploymentSettings::load(palvo::DeploymentSettings::defaultPath()));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "palvo_web: %s\n", e.what());
        return 1;
    }

    palvo::host::EngineWindow window(palvo::host::MakeEngineProject("data", std::move(arguments)),
                                     palvo::host::RegisterAllPlugins, palvo::host::startAfterFirstFrame);
    if (!window.CreateTopLevelWindow(QStringLiteral("Palvo Admin"), 10, 10, 1280, 720)) {
        std::fprintf(stderr, "palvo_web: %s\n", qPrintable(window.error()));
        return 1;
    }
    window.SetQuitWhenClosed(true);
    application.exec();
    palvo::host::releaseLocalDeployment();
    return 0;
}
