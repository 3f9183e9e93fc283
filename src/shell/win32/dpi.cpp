#include "shell/win32/dpi.h"

#include "shell/win32/handles.h"

namespace win32 {

// The system's DPI is fixed for the process's life (a change takes a new
// logon): looked up once, as the screen's DC it needs is costly to get.
int systemDpi() {
    static const int dpi = [] {
        WindowDC screen;
        const int got = GetDeviceCaps(screen.get(), LOGPIXELSX);
        return got > 0 ? got : 96;
    }();
    return dpi;
}

int windowDpi(HWND window) {
    // Looked up once, so that older systems still start the program.
    using DpiForWindow = UINT(WINAPI*)(HWND);
    static const auto dpiFor = reinterpret_cast<DpiForWindow>(reinterpret_cast<void (*)()>(
        GetProcAddress(GetModuleHandleW(L"user32"), "GetDpiForWindow")));
    if (dpiFor) {
        const UINT dpi = dpiFor(window);
        if (dpi > 0)
            return static_cast<int>(dpi);
    }
    return systemDpi();
}

} // namespace win32
