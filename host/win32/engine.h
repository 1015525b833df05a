#pragma once

#include <windows.h>

#include <memory>
#include <optional>
#include <string_view>

#include "host/engine_project.h"

namespace palvo::host {

// The UI engine as the host uses it: a view controller that owns its engine (destroying the controller
// shuts the engine down) and whose view is a native child window. The engine's library supplies it.
class EngineViewController {
public:
    virtual ~EngineViewController() = default;

    // Whether the engine runs; false when it could not be started.
    virtual bool HasEngine() const = 0;
    // The native window of the engine's view, or nullptr when there is no view.
    virtual HWND ViewWindow() const = 0;
    // Offers a message of the top-level window to the engine; its result when the engine handled it.
    virtual std::optional<LRESULT> HandleTopLevelWindowProc(HWND window, UINT message, WPARAM wparam,
                                                            LPARAM lparam) = 0;
    virtual void ReloadSystemFonts() = 0;
    virtual void ForceRedraw() = 0;
    // Registers the native plugin known by `registrarName` with the running engine.
    virtual void RegisterPlugin(std::string_view registrarName) = 0;
};

// What the host needs of the engine's library.
struct EngineLibrary {
    // A view controller of the given physical size for a new engine of `project`; writes
    // "Failed to create view controller." to the error stream and gives nullptr when it cannot.
    std::unique_ptr<EngineViewController> (*createViewController)(int width, int height, const EngineProject& project);
    unsigned (*monitorDpi)(HMONITOR monitor);
};

}  // namespace palvo::host

namespace palvo::host {

// Supplied by the engine's library, which lies beside the program.
EngineLibrary TheEngineLibrary();

}  // namespace palvo::host
