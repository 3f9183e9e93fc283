// The baseline of the Windows start: a bare Win32 program of one window,
// linked with nothing but what such a program needs (user32, gdi32, no
// manifest); it writes "frame" once its window is shown and painted. With
// "stay" it keeps its window up until it is killed, for the settled-picture
// timer; with "tip" too, its window has the field and labels and the field
// a tooltip of the system's common controls (loaded then, so that the
// start's figure keeps to user32), the baseline of the idle cost of a
// showing tooltip (bench/tooltip_idle.sh).
#include "win32_bare.h"

#include <cwchar>

namespace {

void addTip(HWND window) {
    HMODULE comctl = LoadLibraryW(L"comctl32.dll");
    if (!comctl)
        return;
    HWND field = GetDlgItem(window, 1);
    HWND tip = CreateWindowExW(WS_EX_TOPMOST, L"tooltips_class32", nullptr,
                               WS_POPUP | 0x01 /* TTS_ALWAYSTIP */, CW_USEDEFAULT, CW_USEDEFAULT,
                               CW_USEDEFAULT, CW_USEDEFAULT, window, nullptr,
                               GetModuleHandleW(nullptr), nullptr);
    // TTTOOLINFOW, as the common controls' header has it, without the header.
    struct ToolInfo {
        UINT cbSize;
        UINT uFlags;
        HWND hwnd;
        UINT_PTR uId;
        RECT rect;
        HINSTANCE hinst;
        LPWSTR lpszText;
        LPARAM lParam;
        void* lpReserved;
    } info{};
    info.cbSize = sizeof info;
    info.uFlags = 0x0001 | 0x0010; // TTF_IDISHWND | TTF_SUBCLASS
    info.hwnd = window;
    info.uId = reinterpret_cast<UINT_PTR>(field);
    wchar_t text[] = L"benötigte Entfernung";
    info.lpszText = text;
    SendMessageW(tip, WM_USER + 50 /* TTM_ADDTOOLW */, 0, reinterpret_cast<LPARAM>(&info));
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    const bool tip = argc > 1 && std::wcscmp(argv[1], L"tip") == 0;
    HWND w = bench::bareWindow(GetModuleHandleW(nullptr), tip);
    if (tip)
        addTip(w);
    const bool stay = argc > 1 && (std::wcscmp(argv[1], L"stay") == 0 || tip);
    bench::untilShown(w, !stay);
    MSG msg;
    while (stay && GetMessageW(&msg, nullptr, 0, 0) > 0)
        DispatchMessageW(&msg);
    return 0;
}
