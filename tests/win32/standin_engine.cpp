// A stand-in for the UI engine's library, linked into palvo_web_standin.exe so that the program's own
// wWinMain runs under Wine. Its view is a plain child window; at the first redraw it writes what the
// program gave it to the file named by PALVO_STANDIN_REPORT and closes the window as a user would.
// With PALVO_STANDIN_ENGINE=fail it cannot create its view controller.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "host/win32/engine.h"

namespace palvo::host {
namespace {

class StandInViewController : public EngineViewController {
public:
    StandInViewController(int width, int height, EngineProject project) : project_(std::move(project)) {
        view_ = CreateWindowExW(0, L"STATIC", L"view", WS_CHILD | WS_VISIBLE, 0, 0, width, height, HWND_MESSAGE,
                                nullptr, GetModuleHandleW(nullptr), nullptr);
    }
    ~StandInViewController() override { DestroyWindow(view_); }

    bool HasEngine() const override { return true; }
    HWND ViewWindow() const override { return view_; }
    std::optional<LRESULT> HandleTopLevelWindowProc(HWND, UINT, WPARAM, LPARAM) override { return std::nullopt; }
    void ReloadSystemFonts() override {}
    void RegisterPlugin(std::string_view) override {}

    void ForceRedraw() override {
        HWND window = GetParent(view_);
        if (const char* path = std::getenv("PALVO_STANDIN_REPORT")) {
            if (FILE* report = std::fopen(path, "w")) {
                wchar_t title[64] = {};
                GetWindowTextW(window, title, 64);
                std::fprintf(report, "title=%ls\nvisible=%d\n", title, IsWindowVisible(window) ? 1 : 0);
                std::fprintf(report, "library=%s\n", project_.applicationLibrary.generic_string().c_str());
                for (const auto& argument : project_.entryPointArguments) std::fprintf(report, "arg=%s\n", argument.c_str());
                std::fclose(report);
            }
        }
        PostMessageW(window, WM_CLOSE, 0, 0);
    }

private:
    EngineProject project_;
    HWND view_ = nullptr;
};

std::unique_ptr<EngineViewController> create(int width, int height, const EngineProject& project) {
    const char* mode = std::getenv("PALVO_STANDIN_ENGINE");
    if (mode && std::string(mode) == "fail") {
        std::fputs("Failed to create view controller.\n", stderr);
        return nullptr;
    }
    return std::make_unique<StandInViewController>(width, height, project);
}

unsigned monitorDpi(HMONITOR) { return 96; }

}  // namespace

EngineLibrary TheEngineLibrary() { return EngineLibrary{create, monitorDpi}; }

}  // namespace palvo::host
