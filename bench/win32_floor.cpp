// The floor of the Windows start: glidwerk's window as it opens, collapsed,
// with nothing of the program behind it. The same native controls in view,
// made from the layout's rows with the same classes and styles, the same
// fonts, manifest and resources, the captions and lines painted by the
// window; no settings file, no handlers, no records of state. What this
// costs from exec to the settled picture is the limit of this look. It
// stays up until it is killed, as glidwerk.exe does.
#include "app/init.h"
#include "shell/win32/dpi.h"
#include "shell/win32/fonts.h"
#include "shell/win32/win32window.h"
#include "shell/win32/wtext.h"
#include "ui/layout.h"

#include <cmath>
#include <commctrl.h>
#include <vector>
#include <windows.h>

namespace {

const COLORREF Background = RGB(0xE0, 0xE0, 0xE0);
const COLORREF Grey = RGB(0xC0, 0xC0, 0xC0);
// Twips to one pixel: 15 fits 96 DPI (1440 / 96). wWinMain replaces it with the system's figure
// before its first call of px.
double perPixel = 15;
int px(double twips) {
    return static_cast<int>(std::lround(twips / perPixel));
}
// Shared with proc, so wWinMain sets all three before it creates the window. The font is only a
// handle taken from windowFont, which stays in scope until the message loop has ended.
HBRUSH background, grey;
HFONT font;

struct Child {
    HWND hwnd;
    const layout::Control* row;
};
std::vector<Child> children;

// The rows glidwerk's window paints rather than making windows for.
bool painted(const layout::Control& c) {
    return Win32Window::paintsRow(c);
}

LRESULT CALLBACK proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT ps{};
        HDC dc = BeginPaint(hwnd, &ps);
        SetBkMode(dc, TRANSPARENT);
        HGDIOBJ old = SelectObject(dc, font);
        for (const layout::Control& c : layout::formMain()) {
            // Right and bottom are rounded from the summed twips, so rows that meet in twips also
            // meet in pixels. At 15 twips a pixel, left 100 and width 100 give 7 to 13, six
            // pixels, where px(100) alone is 7.
            RECT r{px(c.place.left), px(c.place.top), px(c.place.left + c.place.width),
                   px(c.place.top + c.place.height)};
            if (!painted(c))
                continue;
            if (c.kind == layout::Kind::Line) {
                FillRect(dc, &r, grey);
            } else if (c.kind == layout::Kind::Label) {
                const std::wstring caption = wide(text::fromUtf8(c.caption));
                DrawTextW(dc, caption.c_str(), -1, &r,
                          (c.flags & layout::NoKeyTarget) ? DT_LEFT | DT_TOP | DT_SINGLELINE
                                                          : DT_LEFT | DT_EXPANDTABS | DT_WORDBREAK);
            }
        }
        // The old font goes back before EndPaint, so that the device context is not released with
        // ours still selected.
        SelectObject(dc, old);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_CTLCOLORSTATIC:
    // Both messages bring the control's device context in wParam and its window in lParam. The
    // returned brush fills the control's background, matching the window's own. A control not yet
    // in children keeps the default text colour. Editable fields ask with another message and keep
    // the system's colours.
    case WM_CTLCOLORBTN: {
        HDC dc = reinterpret_cast<HDC>(wParam);
        SetBkMode(dc, TRANSPARENT);
        SetBkColor(dc, Background);
        for (const Child& c : children)
            if (c.hwnd == reinterpret_cast<HWND>(lParam) && (c.row->flags & layout::GreyCaption))
                SetTextColor(dc, Grey);
        return reinterpret_cast<LRESULT>(background);
    }
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

} // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
    INITCOMMONCONTROLSEX common{sizeof common, ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&common);
    perPixel = win32::twipsPerPixel(win32::systemDpi());
    background = CreateSolidBrush(Background);
    grey = CreateSolidBrush(Grey);
    // A point is 20 twips: 9.75 points are 195 twips, 13 pixels at 96 DPI.
    win32::GdiObject<HFONT> windowFont = win32::makeFont(px(9.75 * 20), L"MS Sans Serif");
    win32::GdiObject<HFONT> bigFont = win32::makeFont(px(12 * 20), L"MS Sans Serif");
    win32::GdiObject<HFONT> resultFont =
        win32::fittedFont(windowFont.get(), px(555), {L"88,88 \u00b0", L"100:00"});
    font = windowFont.get();

    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = proc;
    wc.hInstance = instance;
    wc.hIcon = LoadIconW(instance, L"GLIDWERK");
    wc.hIconSm = wc.hIcon;
    wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    wc.hbrBackground = background;
    wc.lpszClassName = L"glidwerkFloor";
    RegisterClassExW(&wc);
    const layout::Window& form = layout::formMain();
    const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
    RECT outer{0, 0, px(form.clientWidth), px(form.clientHeight)};
    AdjustWindowRectEx(&outer, style, FALSE, 0);
    const std::wstring title = wide(text::fromUtf8(form.title));
    // The height is the full client height plus the frame, but the collapsed width is taken as the
    // outer width, frame included. The client width is therefore measured afterwards.
    HWND window = CreateWindowExW(0, L"glidwerkFloor", title.c_str(), style, CW_USEDEFAULT,
                                  CW_USEDEFAULT, px(init::CollapsedWidth), outer.bottom - outer.top,
                                  nullptr, nullptr, instance, nullptr);
    RECT client{};
    GetClientRect(window, &client);
    HWND first = nullptr;
    for (const layout::Control& c : form) {
        // The client's right edge is exclusive, so a control starting exactly there is already out
        // of view; one that straddles it is still made.
        if (painted(c) || px(c.place.left) >= client.right)
            continue; // painted, or out of view
        const wchar_t* cls = L"STATIC";
        DWORD s = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS |
                  ((c.flags & layout::GroupStart) ? WS_GROUP : 0);
        switch (c.kind) {
        case layout::Kind::Field:
            cls = L"EDIT";
            s |= ES_LEFT | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP;
            break;
        case layout::Kind::Button:
            cls = L"BUTTON";
            s |= BS_PUSHBUTTON | WS_TABSTOP;
            break;
        case layout::Kind::Option:
            cls = L"BUTTON";
            // Only the checked option is a TAB stop, so TAB enters the group there and the arrow
            // keys move within it, up to the next WS_GROUP.
            s |= BS_AUTORADIOBUTTON | ((c.flags & layout::CaptionLeft) ? BS_LEFTTEXT : 0) |
                 ((c.flags & layout::AlignRight) ? BS_RIGHT : 0) |
                 ((c.flags & layout::Checked) ? WS_TABSTOP : 0);
            break;
        case layout::Kind::Spinner:
            cls = L"SCROLLBAR";
            s |= SBS_VERT | WS_TABSTOP;
            break;
        default:
            s |= SS_LEFTNOWORDWRAP | SS_NOTIFY;
            break;
        }
        const std::wstring caption = wide(text::fromUtf8(c.caption));
        // IsDialogMessageW walks the children in the order they were created, so the order of the
        // layout's rows is the TAB order and bounds the option groups.
        HWND w = CreateWindowExW(0, cls, caption.c_str(), s, px(c.place.left), px(c.place.top),
                                 px(c.place.width), px(c.place.height), window, nullptr, instance,
                                 nullptr);
        HFONT f = c.font == layout::Font::Symbol   ? bigFont.get()
                  : c.font == layout::Font::Result ? resultFont.get()
                                                   : windowFont.get();
        SendMessageW(w, WM_SETFONT, reinterpret_cast<WPARAM>(f), FALSE);
        if (c.kind == layout::Kind::Spinner) {
            // The fields after the range are page 0, position 10000 and track position 0. With no
            // page size the thumb can reach the full 32767.
            SCROLLINFO si{sizeof si, SIF_RANGE | SIF_POS | SIF_PAGE, -32767, 32767, 0, 10000, 0};
            SetScrollInfo(w, SB_CTL, &si, FALSE);
        }
        if (c.flags & layout::Checked)
            SendMessageW(w, BM_SETCHECK, BST_CHECKED, 0);
        if (!first && c.kind == layout::Kind::Field)
            first = w;
        children.push_back({w, &c});
    }
    ShowWindow(window, SW_SHOW);
    SetForegroundWindow(window);
    if (first) {
        SetFocus(first);
        // Selects the whole text, so that the first typing replaces it; SetFocus alone would not
        // select it.
        SendMessageW(first, EM_SETSEL, 0, -1);
    }
    UpdateWindow(window);
    MSG msg;
    // WM_QUIT gives 0 and an error -1; both end the loop. What IsDialogMessageW has handled, such
    // as TAB, must not be dispatched a second time.
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        if (!IsDialogMessageW(window, &msg)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
    return 0;
}
