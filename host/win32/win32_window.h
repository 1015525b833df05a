#pragma once

#include <windows.h>

#include <string>

namespace palvo::host {

// The DPI of a monitor; the engine's answer in the program, the system's by default.
using MonitorDpiFunction = unsigned (*)(HMONITOR monitor);
unsigned SystemMonitorDpi(HMONITOR monitor);

// A top-level window with one child content window that always fills its client area. Sizes and
// origins are given in logical pixels and scaled to the DPI of the monitor the window opens on.
class Win32Window {
public:
    explicit Win32Window(MonitorDpiFunction monitorDpi = SystemMonitorDpi);
    virtual ~Win32Window();
    Win32Window(const Win32Window&) = delete;
    Win32Window& operator=(const Win32Window&) = delete;

    // Creates the window hidden; false when Windows refuses or AfterCreate fails. A window this
    // object created earlier is closed first.
    bool CreateTopLevelWindow(const std::wstring& title, int x, int y, int width, int height);
    // Runs BeforeDestroy, destroys the native window if there is one, and unregisters the window class
    // once no Win32Window object is left.
    void DestroyTopLevelWindow();

    RECT ClientRect() const;
    // Makes `content` the child that fills the client area and has the keyboard focus.
    void AttachContent(HWND content);
    void SetQuitWhenClosed(bool quitWhenClosed);
    // Shows the window in its normal state; whether it was visible before.
    bool ShowNormal();

    HWND window() const { return window_; }
    HWND content() const { return content_; }

    static LRESULT CALLBACK StaticWindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) noexcept;

protected:
    virtual LRESULT HandleWindowMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) noexcept;
    // Called once the native window exists; false makes the creation fail.
    virtual bool AfterCreate();
    // Called before the native window goes.
    virtual void BeforeDestroy();

private:
    MonitorDpiFunction monitorDpi_;
    bool quitWhenClosed_ = false;
    HWND window_ = nullptr;
    HWND content_ = nullptr;
};

}  // namespace palvo::host
