// A window's text as the Win32 window tests read it.
#pragma once

#include <string>
#include <windows.h>

inline std::wstring textOf(HWND w) {
    std::wstring s(static_cast<size_t>(GetWindowTextLengthW(w)) + 1, L'\0');
    s.resize(static_cast<size_t>(GetWindowTextW(w, s.data(), static_cast<int>(s.size()))));
    return s;
}
