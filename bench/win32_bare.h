// What the Windows figures' programs share: the bare window of one field
// and two labels (or of nothing), and the end of a timed start, when the
// window is shown and painted.
#pragma once

#include <windows.h>

namespace bench {

inline void frameShown() {
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), "frame\n", 6, &written, nullptr);
    ExitProcess(0);
}

// The window is shown and painted (ShowWindow and UpdateWindow paint it
// before they return); the messages its showing queued are handled, then the
// frame is flushed to the display.
inline void untilShown(HWND window, bool report) {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (!IsDialogMessageW(window, &msg)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
    UpdateWindow(window);
    GdiFlush();
    if (report)
        frameShown();
}

inline LRESULT CALLBACK bareProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COMMAND && HIWORD(wParam) == EN_CHANGE) {
        wchar_t text[32];
        GetWindowTextW(reinterpret_cast<HWND>(lParam), text, 32);
        SetWindowTextW(GetDlgItem(hwnd, 2), text);
        SetWindowTextW(GetDlgItem(hwnd, 3), text);
        return 0;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

inline HWND bareWindow(HINSTANCE instance, bool withControls) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = bareProc;
    wc.hInstance = instance;
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = L"glidwerkBare";
    RegisterClassW(&wc);
    HWND w = CreateWindowW(L"glidwerkBare", L"bare", WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU, 100,
                           100, 248, 261, nullptr, nullptr, instance, nullptr);
    if (withControls) {
        CreateWindowW(L"EDIT", L"10", WS_CHILD | WS_VISIBLE | WS_BORDER, 10, 10, 50, 25, w,
                      reinterpret_cast<HMENU>(1), instance, nullptr);
        CreateWindowW(L"STATIC", L"", WS_CHILD | WS_VISIBLE, 10, 40, 50, 20, w,
                      reinterpret_cast<HMENU>(2), instance, nullptr);
        CreateWindowW(L"STATIC", L"", WS_CHILD | WS_VISIBLE, 10, 70, 50, 20, w,
                      reinterpret_cast<HMENU>(3), instance, nullptr);
    }
    ShowWindow(w, SW_SHOW);
    UpdateWindow(w);
    return w;
}

} // namespace bench
