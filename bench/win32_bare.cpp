// The baseline of the Windows start: a bare Win32 program of one window,
// linked with nothing but what such a program needs (user32, gdi32, no
// manifest); it writes "frame" once its window is shown and painted. With
// "stay" it keeps its window up until it is killed, for the settled-picture
// timer.
#include "win32_bare.h"

#include <cwchar>

int wmain(int argc, wchar_t** argv) {
    HWND w = bench::bareWindow(GetModuleHandleW(nullptr), false);
    const bool stay = argc > 1 && std::wcscmp(argv[1], L"stay") == 0;
    bench::untilShown(w, !stay);
    MSG msg;
    while (stay && GetMessageW(&msg, nullptr, 0, 0) > 0)
        DispatchMessageW(&msg);
    return 0;
}
