#pragma once

#include <QLibrary>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

#include "host/engine_project.h"

namespace palvo::host {

// The entry point the application library exports as palvo_app_main: it builds its screens in the
// content area it is given, with the program's arguments.
using AppEntry = int (*)(QWidget* contentArea, int argc, char** argv);

// The main window: a top-level window whose content area is filled by the application library, which
// is loaded when the window is created. Sizes are logical pixels; Qt scales them to the screen.
class EngineWindow {
public:
    using PluginRegistration = std::function<void()>;
    using Work = std::function<void()>;

    // `afterFirstFrame` runs once the window has drawn its first frame: the plugins' work that the
    // first frame does not need.
    explicit EngineWindow(EngineProject project, PluginRegistration registerPlugins, Work afterFirstFrame = {});
    EngineWindow(const EngineWindow&) = delete;
    EngineWindow& operator=(const EngineWindow&) = delete;

    // Opens the window with the application in it, shown at once; false, with the reason in error(),
    // when the application library is missing, cannot be loaded or has no entry point, or the plugins
    // cannot be registered.
    bool CreateTopLevelWindow(const QString& title, int x, int y, int width, int height);
    void SetQuitWhenClosed(bool quitWhenClosed);

    QWidget* window() const { return window_.get(); }
    QWidget* content() const { return content_; }
    const QString& error() const { return error_; }

private:
    bool fail(const QString& reason);
    QString applicationFile() const;
    // The entry point of the library once loading it has ended (`loaded` tells how).
    AppEntry entryOf(const QString& file, bool loaded);

    EngineProject project_;
    PluginRegistration registerPlugins_;
    Work afterFirstFrame_;
    QLibrary library_;
    // After library_, so the window and the application's widgets go before the code they run.
    std::unique_ptr<QWidget> window_;
    QWidget* content_ = nullptr;
    std::vector<std::string> arguments_;
    std::vector<char*> argv_;
    QString error_;
};

// The arguments after the program path, exactly as given (taken before Qt removes its own options).
std::vector<std::string> GetCommandLineArgs(int argc, char** argv);

}  // namespace palvo::host
