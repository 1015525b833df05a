#include "host/win32/engine_window.h"

#include <utility>

#include "host/win32/register_all_plugins.h"

namespace palvo::host {

EngineWindow::EngineWindow(EngineLibrary engine, EngineProject project)
    : Win32Window(engine.monitorDpi), engine_(engine), project_(std::move(project)) {}

EngineWindow::~EngineWindow() { viewController_.reset(); }

bool EngineWindow::AfterCreate() {
    if (!Win32Window::AfterCreate()) return false;
    const RECT frame = ClientRect();
    viewController_.reset();
    viewController_ = engine_.createViewController(frame.right - frame.left, frame.bottom - frame.top, project_);
    if (!viewController_ || !viewController_->HasEngine() || !viewController_->ViewWindow()) return false;
    RegisterAllPlugins(*viewController_);
    AttachContent(viewController_->ViewWindow());
    // Shown now rather than on the engine's first frame, so a slow first frame never hides the window.
    ShowNormal();
    viewController_->ForceRedraw();
    return true;
}

LRESULT EngineWindow::HandleWindowMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) noexcept {
    if (viewController_) {
        if (auto result = viewController_->HandleTopLevelWindowProc(window, message, wparam, lparam)) return *result;
    }
    if (message == WM_FONTCHANGE && viewController_ && viewController_->HasEngine())
        viewController_->ReloadSystemFonts();
    return Win32Window::HandleWindowMessage(window, message, wparam, lparam);
}

void EngineWindow::BeforeDestroy() {
    // Released before destruction so nothing reaches a controller that is shutting down.
    if (auto controller = std::move(viewController_)) controller.reset();
}

}  // namespace palvo::host
