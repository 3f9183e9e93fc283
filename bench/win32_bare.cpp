// The baseline of the Windows start: a bare Win32 program of one window,
// linked with nothing but what such a program needs (user32, gdi32, no
// manifest); it writes "frame" once its window is shown and painted.
#include "win32_bare.h"

int wmain() {
    HWND w = bench::bareWindow(GetModuleHandleW(nullptr), false);
    bench::untilShown(w, true);
    return 0;
}
