// glidwerk for Windows: plans climbs and descents for flight-simulator pilots.
#include "app/globals.h"
#include "shell/win32/win32platform.h"
#include "shell/win32/win32window.h"
#include "ui/formmain_handlers.h"

#include <windows.h>

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
    Win32Platform platform;
    Win32Window window(instance); // created hidden; its load handler shows it
    platform.owner = window.hwnd();
    globals::reset(&window, &platform);
    FormMain::Form_Load();
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        // The dialog manager: Tab order, access keys, arrow keys in option groups.
        if (!IsDialogMessageW(window.hwnd(), &msg)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
    globals::reset(nullptr, nullptr);
    return 0;
}
