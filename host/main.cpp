#include <QApplication>
#include <QDir>
#include <QLibrary>
#include <QMainWindow>
#include <QScreen>
#include <cstdio>

#include "host/local_backends.h"
#include "platform/settings/deployment_settings.h"

namespace {

using AppEntry = int (*)(QWidget*, int, char**);

// The window's content comes from the application library in data/ beside the program.
AppEntry loadApplication(QString* error) {
    static QLibrary library(QDir(QCoreApplication::applicationDirPath()).filePath("data/app.so"));
    if (!library.load()) {
        *error = library.errorString();
        return nullptr;
    }
    auto entry = reinterpret_cast<AppEntry>(library.resolve("palvo_app_main"));
    if (!entry) *error = "data/app.so has no entry point palvo_app_main";
    return entry;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setApplicationName("palvo");
    QApplication::setApplicationDisplayName("Palvo Admin");

    try {
        auto settings = palvo::DeploymentSettings::load(palvo::DeploymentSettings::defaultPath());
        palvo::DeploymentSettings::setInstance(settings);
        palvo::host::registerBackends();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "palvo_web: %s\n", e.what());
        return 1;
    }

    QMainWindow window;
    window.setWindowTitle("Palvo Admin");
    window.setGeometry(10, 10, 1280, 720);
    auto* content = new QWidget(&window);
    window.setCentralWidget(content);

    QString error;
    AppEntry entry = loadApplication(&error);
    if (!entry) {
        std::fprintf(stderr, "palvo_web: %s\n", qPrintable(error));
        return 1;
    }
    // The window is shown at once, not on the first frame of the app.
    window.show();
    // Arguments after the program path are handed on; the app does not read them.
    entry(content, argc - 1, argv + 1);
    return application.exec();
}
