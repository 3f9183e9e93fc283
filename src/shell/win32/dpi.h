// The screen's and a window's DPI, in one place: layouts are in twips, and
// 1440 twips make an inch at any DPI.
#pragma once

#include <windows.h>

namespace win32 {

// The system's DPI (96 when the screen does not say).
int systemDpi();
// The DPI of the monitor the window stands on (Windows 10 and later); the
// system's where the system cannot tell.
int windowDpi(HWND window);

inline double twipsPerPixel(int dpi) {
    return 1440.0 / (dpi > 0 ? dpi : 96);
}

} // namespace win32
