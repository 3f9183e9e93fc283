#include "shell/win32/dpi.h"

#include "shell/win32/handles.h"

namespace win32 {

int systemDpi() {
    WindowDC screen;
    const int dpi = GetDeviceCaps(screen.get(), LOGPIXELSX);
    return dpi > 0 ? dpi : 96;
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
