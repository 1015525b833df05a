#include <windows.h>
#include <objbase.h>

#include "host/engine_project.h"
#include "host/win32/engine_window.h"
#include "host/win32/utils.h"

int APIENTRY wWinMain(HINSTANCE, HINSTANCE, wchar_t*, int) {
    // Output goes to the console of a command prompt that started the program; a program started by a
    // debugger without one gets a console of its own.
    if (!AttachConsole(ATTACH_PARENT_PROCESS) && IsDebuggerPresent()) palvo::host::AttachDebugConsole();

    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);

    palvo::host::EngineProject project = palvo::host::MakeEngineProject("data", palvo::host::GetCommandLineArgs());
    palvo::host::EngineWindow window(palvo::host::TheEngineLibrary(), project);
    if (!window.CreateTopLevelWindow(L"Palvo Admin", 10, 10, 1280, 720)) return 1;
    window.SetQuitWhenClosed(true);

    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }

    CoUninitialize();
    return 0;
}
