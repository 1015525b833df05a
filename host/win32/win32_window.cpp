/*
 * Runs a native top-level window and routes its messages to a C++ object. CreateWindowExW carries
 * the object's pointer, StaticWindowProc stores it with the window at WM_NCCREATE, and later
 * messages reach HandleWindowMessage through it. Closing can start on either side, from
 * DestroyTopLevelWindow or from a WM_DESTROY sent by the system, and window_ is cleared first on
 * both paths. The objects share one window class, whose removal depends on liveWindowCount.
 */
#include "host/win32/win32_window.h"

#include <shellscalingapi.h>

#include "host/dpi_scale.h"
#include "host/win32/resources/resource.h"
#include "host/win32/system_theme.h"

namespace palvo::host {
namespace {

constexpr wchar_t kWindowClassName[] = L"PALVO_ADMIN_WINDOW";

// The class stays registered while any Win32Window object exists; a later creation registers it again.
int liveWindowCount = 0;

class WindowClassRegistry {
public:
    static WindowClassRegistry& instance() {
        static WindowClassRegistry registry;
        return registry;
    }

    const wchar_t* ensureRegistered() {
        if (!registered_) {
            WNDCLASSW windowClass{};
            windowClass.style = CS_HREDRAW | CS_VREDRAW;
            windowClass.lpfnWndProc = Win32Window::StaticWindowProc;
            windowClass.hInstance = GetModuleHandleW(nullptr);
            windowClass.hIcon = LoadIconW(windowClass.hInstance, MAKEINTRESOURCEW(IDI_APP_ICON));
            windowClass.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
            windowClass.lpszClassName = kWindowClassName;
            // A failed registration shows up as a failed window creation.
            RegisterClassW(&windowClass);
            registered_ = true;
        }
        return kWindowClassName;
    }

    void unregister() {
        UnregisterClassW(kWindowClassName, GetModuleHandleW(nullptr));
        registered_ = false;
    }

private:
    bool registered_ = false;
};

// Windows 10 before 1607 scales the title bar only when asked; later ones with per-monitor v2 do it
// themselves and no longer export the function, so it is looked up rather than linked.
void EnableNonClientScaling(HWND window) {
    // LoadLibraryW adds a reference to the library, which FreeLibrary below gives back on the path
    // that got a handle.
    HMODULE user32 = LoadLibraryW(L"User32.dll");
    if (!user32) return;
    using Function = BOOL(WINAPI*)(HWND);
    if (auto enable = reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(user32, "EnableNonClientDpiScaling"))))
        enable(window);
    FreeLibrary(user32);
}

}  // namespace

unsigned SystemMonitorDpi(HMONITOR monitor) {
    UINT dpiX = 96;
    UINT dpiY = 96;
    // Windows reports the same value for both axes, so dpiX alone is returned; a failed query
    // gives 96, the unscaled DPI.
    if (FAILED(GetDpiForMonitor(monitor, MDT_EFFECTIVE_DPI, &dpiX, &dpiY))) return 96;
    return dpiX;
}

Win32Window::Win32Window(MonitorDpiFunction monitorDpi) : monitorDpi_(monitorDpi) { ++liveWindowCount; }

// The derived part is already gone here, so virtual calls reach this class's own BeforeDestroy and
// HandleWindowMessage, not an override. A derived class that needs its override to run must call
// DestroyTopLevelWindow in its own destructor. The count drops first so that the last object also
// removes the window class.
Win32Window::~Win32Window() {
    --liveWindowCount;
    DestroyTopLevelWindow();
}

bool Win32Window::CreateTopLevelWindow(const std::wstring& title, int x, int y, int width, int height) {
    DestroyTopLevelWindow();
    const wchar_t* windowClass = WindowClassRegistry::instance().ensureRegistered();

    const POINT origin{x, y};
    const double factor = ScaleFactorForDpi(monitorDpi_(MonitorFromPoint(origin, MONITOR_DEFAULTTONEAREST)));
    // window_ is set during this call, by WM_NCCREATE, so messages sent before it returns and
    // AfterCreate can already use it.
    HWND window = CreateWindowExW(0, windowClass, title.c_str(), WS_OVERLAPPEDWINDOW, ScaleToPhysical(x, factor),
                                  ScaleToPhysical(y, factor), ScaleToPhysical(width, factor),
                                  ScaleToPhysical(height, factor), nullptr, nullptr, GetModuleHandleW(nullptr), this);
    if (!window) return false;
    ApplySystemTheme(window);
    // When AfterCreate returns false the native window still exists; the next
    // DestroyTopLevelWindow or the destructor removes it.
    return AfterCreate();
}

// DestroyWindow sends WM_DESTROY before it returns, and that handler calls this method again.
// BeforeDestroy therefore runs twice for one window, and also when there is none, so an override
// must tolerate repeated calls.
void Win32Window::DestroyTopLevelWindow() {
    BeforeDestroy();
    if (window_) {
        HWND window = window_;
        // Cleared before the call so that the nested run finds no window and does not destroy it a
        // second time.
        window_ = nullptr;
        DestroyWindow(window);
    }
    // Windows refuses to unregister a class that still has a window. For the last object the
    // nested run is therefore too early, and the outer run, after DestroyWindow, does the work.
    if (liveWindowCount == 0) WindowClassRegistry::instance().unregister();
}

RECT Win32Window::ClientRect() const {
    RECT rect{};
    GetClientRect(window_, &rect);
    return rect;
}

void Win32Window::AttachContent(HWND content) {
    content_ = content;
    SetParent(content, window_);
    const RECT frame = ClientRect();
    MoveWindow(content, frame.left, frame.top, frame.right - frame.left, frame.bottom - frame.top, TRUE);
    SetFocus(content);
}

void Win32Window::SetQuitWhenClosed(bool quitWhenClosed) { quitWhenClosed_ = quitWhenClosed; }

bool Win32Window::ShowNormal() { return ShowWindow(window_, SW_SHOWNORMAL) != 0; }

LRESULT CALLBACK Win32Window::StaticWindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) noexcept {
    if (message == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTW*>(lparam);
        auto* self = static_cast<Win32Window*>(create->lpCreateParams);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
        EnableNonClientScaling(window);
        self->window_ = window;
        return DefWindowProcW(window, message, wparam, lparam);
    }
    // Some messages, such as WM_GETMINMAXINFO, arrive before WM_NCCREATE has stored the pointer;
    // they find null and get the default handling.
    if (auto* self = reinterpret_cast<Win32Window*>(GetWindowLongPtrW(window, GWLP_USERDATA)))
        return self->HandleWindowMessage(window, message, wparam, lparam);
    return DefWindowProcW(window, message, wparam, lparam);
}

LRESULT Win32Window::HandleWindowMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) noexcept {
    switch (message) {
        case WM_DESTROY:
            window_ = nullptr;
            DestroyTopLevelWindow();
            if (quitWhenClosed_) PostQuitMessage(0);
            return 0;
        case WM_DPICHANGED: {
            // The suggested rectangle is already in physical pixels for the new DPI, so it is used
            // unscaled. A changed size then brings WM_SIZE, which refits the content.
            const auto* suggested = reinterpret_cast<const RECT*>(lparam);
            SetWindowPos(window_, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                         suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
            return 0;
        }
        case WM_SIZE:
            if (content_) {
                const RECT frame = ClientRect();
                MoveWindow(content_, frame.left, frame.top, frame.right - frame.left, frame.bottom - frame.top, TRUE);
            }
            return 0;
        case WM_ACTIVATE:
            if (content_) SetFocus(content_);
            return 0;
        case WM_DWMCOLORIZATIONCOLORCHANGED:
            ApplySystemTheme(window_);
            return 0;
    }
    // The handle of the message, not window_: after WM_DESTROY window_ is gone, and the messages that
    // follow (WM_NCDESTROY) still need the system's handling to free what it keeps for the window.
    return DefWindowProcW(window, message, wparam, lparam);
}

bool Win32Window::AfterCreate() { return true; }

void Win32Window::BeforeDestroy() {}

}  // namespace palvo::host
