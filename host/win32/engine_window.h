#pragma once

#include <memory>

#include "host/engine_project.h"
#include "host/win32/engine.h"
#include "host/win32/win32_window.h"

namespace palvo::host {

// The main window: its content is the engine's view, created with the window and gone with it.
class EngineWindow : public Win32Window {
public:
    EngineWindow(EngineLibrary engine, EngineProject project);
    ~EngineWindow() override;

    EngineViewController* viewController() const { return viewController_.get(); }

protected:
    LRESULT HandleWindowMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) noexcept override;
    bool AfterCreate() override;
    void BeforeDestroy() override;

private:
    EngineLibrary engine_;
    EngineProject project_;
    std::unique_ptr<EngineViewController> viewController_;
};

}  // namespace palvo::host
