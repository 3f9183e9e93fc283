// The window procedure: one dispatcher to a handler per message, and the
// controls' notifications to the layout's wiring.
#include "shell/win32/win32window.h"

#include "base/errors.h"
#include "shell/win32/handles.h"
#include "shell/win32/window_parts.h"
#include "ui/formmain_handlers.h"
#include "ui/formprofil_handlers.h"
#include "ui/layout.h"

#include <algorithm>
#include <cmath>
#include <commctrl.h>
#include <optional>

using namespace win32::parts;

// The 0 the program writes into a field the user emptied stays selected
// when he clicks into it, so that what he types replaces it instead of
// landing before or after it ("0120").
void Win32Window::afterMessage(const MSG& m) {
    if (m.message != WM_LBUTTONUP)
        return;
    const Named* n = byWindow(m.hwnd);
    if (!n || n->kind != Kind::Field || n->text != u"0")
        return;
    DWORD from = 0, to = 0;
    SendMessageW(m.hwnd, EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
    if (from == to)
        SendMessageW(m.hwnd, EM_SETSEL, 0, -1);
}

void Win32Window::command(HWND from, int code) {
    Named* n = const_cast<Named*>(byWindow(from));
    if (!n || m_realizing)
        return;
    switch (n->kind) {
    case Kind::Field:
        // The program's own write raises its change event itself.
        if (code != EN_CHANGE || n == m_writing)
            return;
        n->text = windowText(n->hwnd);
        if (n->multiLine) // its lines end in CR LF; the program's in LF
            n->text.erase(std::remove(n->text.begin(), n->text.end(), u'\r'), n->text.end());
        changed(*n);
        return;
    case Kind::List:
        if (code == CBN_SELCHANGE) {
            const LRESULT i = SendMessageW(n->hwnd, CB_GETCURSEL, 0, 0);
            n->index = i == CB_ERR ? -1 : static_cast<int>(i);
            if (n->wire)
                layout::raise(*n->wire);
        }
        return;
    case Kind::Option: {
        if (code != BN_CLICKED)
            return;
        // The button checked itself; its group is made exclusive here, and
        // its switching on is its click event.
        const bool was = n->checked;
        checkOnly(*n);
        if (n->wire && !was)
            layout::raise(*n->wire);
        return;
    }
    case Kind::Button:
        if (code != BN_CLICKED)
            return;
        if (n->wire)
            layout::raise(*n->wire);
        return;
    case Kind::Check:
        if (code != BN_CLICKED)
            return;
        n->checked = SendMessageW(n->hwnd, BM_GETCHECK, 0, 0) == BST_CHECKED;
        if (n->wire)
            layout::raise(*n->wire);
        return;
    default:
        return;
    }
}

LRESULT Win32Window::handle(UINT message, WPARAM wParam, LPARAM lParam) {
    std::optional<LRESULT> done;
    switch (message) {
    case WM_ACTIVATE:
        done = onActivate(wParam);
        break;
    case WM_COMMAND:
        done = onCommand(wParam, lParam);
        break;
    case WM_VSCROLL:
        done = onScroll(wParam, lParam);
        break;
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
        done = onColour(reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam));
        break;
    case WM_DRAWITEM:
        done = onDrawItem(*reinterpret_cast<DRAWITEMSTRUCT*>(lParam));
        break;
    case WM_GETMINMAXINFO:
        done = onMinMax(*reinterpret_cast<MINMAXINFO*>(lParam));
        break;
    case WM_WINDOWPOSCHANGING:
        if (belowMinimum(*reinterpret_cast<const WINDOWPOS*>(lParam)))
            PostMessageW(m_hwnd, HoldMinimumMessage, 0, 0);
        break;
    case HoldMinimumMessage:
        growToMinimum();
        done = 0;
        break;
    case WM_SIZE:
        if (m_form.resizable() && wParam != SIZE_MINIMIZED)
            followSize(LOWORD(lParam), HIWORD(lParam));
        break;
    case WM_DPICHANGED:
        done = onDpiChanged(HIWORD(wParam), *reinterpret_cast<const RECT*>(lParam));
        break;
    case WM_MOUSEWHEEL:
        done = onWheel(wParam, lParam);
        break;
    case WM_NEXTDLGCTL:
        done = onNextControl(wParam, lParam);
        break;
    case ActivateMessage:
        done = onActivateMessage();
        break;
    case NameControlsMessage:
        nameControls();
        done = 0;
        break;
    case WM_SETCURSOR:
        // The mouse is over the window (or one of its controls) for the
        // first time: its tooltips are needed from now on.
        if (!m_tips)
            makeTips();
        break;
    case WM_PAINT:
        paint();
        done = 0;
        break;
    case WM_UPDATEUISTATE:
        done = onUiState(wParam, lParam);
        break;
    case WM_GETFONT:
        done = reinterpret_cast<LRESULT>(m_font.get());
        break;
    case WM_CLOSE:
        done = onClose();
        break;
    case WM_DESTROY:
        if (!m_form.hidesOnClose)
            PostQuitMessage(0);
        done = 0;
        break;
    default:
        break;
    }
    return done ? *done : DefWindowProcW(m_hwnd, message, wParam, lParam);
}

// The focus is the window's own across a switch to another program and
// back, as in the dialog manager's windows: kept on leaving, given back on
// return (else it rests on the window itself, and a digit typed then
// selects an option by its access key).
std::optional<LRESULT> Win32Window::onActivate(WPARAM wParam) {
    if (LOWORD(wParam) == WA_INACTIVE) {
        HWND focus = GetFocus();
        if (focus && IsChild(m_hwnd, focus))
            m_focusKept = focus;
    } else if (m_focusKept && IsWindow(m_focusKept) && IsWindowVisible(m_focusKept) &&
               IsWindowEnabled(m_focusKept)) {
        SetFocus(m_focusKept);
        return 0;
    }
    return std::nullopt;
}

std::optional<LRESULT> Win32Window::onCommand(WPARAM wParam, LPARAM lParam) {
    if (lParam)
        command(reinterpret_cast<HWND>(lParam), HIWORD(wParam));
    else if (LOWORD(wParam) == IDCANCEL && m_form.hidesOnClose)
        SendMessageW(m_hwnd, WM_CLOSE, 0, 0); // Esc, through the dialog manager
    return 0;
}

// The upper arrow lowers the spinner's value (and so raises the rate).
std::optional<LRESULT> Win32Window::onScroll(WPARAM wParam, LPARAM lParam) {
    if (!lParam || m_realizing)
        return std::nullopt;
    switch (LOWORD(wParam)) {
    case SB_LINEUP:
    case SB_PAGEUP:
        spin(-1);
        break;
    case SB_LINEDOWN:
    case SB_PAGEDOWN:
        spin(1);
        break;
    case SB_THUMBPOSITION:
        setSpinnerValue(u"VScrollRate", static_cast<short>(HIWORD(wParam)));
        break;
    default:
        break;
    }
    return 0;
}

std::optional<LRESULT> Win32Window::onColour(HDC dc, HWND control) {
    const Named* n = byWindow(control);
    SetBkMode(dc, TRANSPARENT);
    SetBkColor(dc, Background);
    if (n && n->row->kind == layout::Kind::Line)
        return reinterpret_cast<LRESULT>(m_grey.get());
    if (n && n->kind == Kind::Notes)
        SetTextColor(dc, NotesText);
    else if (n && (n->row->flags & layout::GreyCaption))
        SetTextColor(dc, Grey); // the caption only; the dot is drawn as usual
    return reinterpret_cast<LRESULT>(m_background.get());
}

std::optional<LRESULT> Win32Window::onDrawItem(const DRAWITEMSTRUCT& item) {
    const Named* n = byWindow(item.hwndItem);
    if (n && n->kind == Kind::Picture) {
        drawPlot(item, n->plot);
        return TRUE;
    }
    // The labels without a field that are windows: a message, broken into
    // lines at its box's width and with its "&" shown as it is.
    FillRect(item.hDC, &item.rcItem, m_background.get());
    SetBkMode(item.hDC, TRANSPARENT);
    win32::Selection font(item.hDC, n ? fontOf(*n) : m_font.get());
    SetTextColor(item.hDC,
                 n && n->alert ? colour(layout::AlertText) : GetSysColor(COLOR_WINDOWTEXT));
    const std::wstring caption = wide(windowText(item.hwndItem));
    RECT r = item.rcItem;
    const UINT format = n && (n->row->flags & layout::Wrap)
                            ? DT_LEFT | DT_TOP | DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX
                            : DT_LEFT | DT_TOP | DT_SINGLELINE;
    DrawTextW(item.hDC, caption.c_str(), -1, &r, format);
    return TRUE;
}

// Never smaller than designed.
std::optional<LRESULT> Win32Window::onMinMax(MINMAXINFO& info) {
    if (!m_form.resizable())
        return std::nullopt;
    RECT r{0, 0, px(m_form.clientWidth), px(m_form.clientHeight)};
    AdjustWindowRectEx(&r, windowStyle(), FALSE, 0);
    info.ptMinTrackSize = POINT{r.right - r.left, r.bottom - r.top};
    return 0;
}

// Under Wine the window manager resizes the window itself, below the
// minimum the system's own drag keeps to, and the window follows: once that
// resize is done, the window grows back to its minimum, which moves the
// window manager's frame too.
bool Win32Window::belowMinimum(const WINDOWPOS& pos) const {
    if (!m_form.resizable() || (pos.flags & SWP_NOSIZE) || IsIconic(m_hwnd) || IsZoomed(m_hwnd))
        return false;
    MINMAXINFO info{};
    const_cast<Win32Window*>(this)->onMinMax(info);
    return pos.cx < info.ptMinTrackSize.x || pos.cy < info.ptMinTrackSize.y;
}

// The system keeps the window at its minimum, but the window manager's
// frame stays where it was dragged: a change of size of our own, there and
// back, brings the frame to the window again.
void Win32Window::growToMinimum() {
    RECT r{};
    GetWindowRect(m_hwnd, &r);
    const int w = r.right - r.left, h = r.bottom - r.top;
    const UINT flags = SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE;
    SetWindowPos(m_hwnd, nullptr, 0, 0, w, h + 1, flags);
    SetWindowPos(m_hwnd, nullptr, 0, 0, w, h, flags);
}

// Moved to a monitor of another DPI: the layout at the new one, in the
// place the system suggests.
std::optional<LRESULT> Win32Window::onDpiChanged(int dpi, const RECT& r) {
    applyDpi(dpi);
    SetWindowPos(m_hwnd, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    updateTabStops();
    return 0;
}

// Over the spinner the wheel steps the rate, a notch up as its upper arrow;
// the wheel reaches the window from the focused control.
std::optional<LRESULT> Win32Window::onWheel(WPARAM wParam, LPARAM lParam) {
    const POINT at{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
    for (const Named& n : m_controls) {
        RECT r{};
        if (n.kind != Kind::Spinner || !n.hwnd || !GetWindowRect(n.hwnd, &r) || !PtInRect(&r, at))
            continue;
        m_wheel += GET_WHEEL_DELTA_WPARAM(wParam);
        for (; m_wheel >= WHEEL_DELTA; m_wheel -= WHEEL_DELTA)
            spin(-1);
        for (; m_wheel <= -WHEEL_DELTA; m_wheel += WHEEL_DELTA)
            spin(1);
        return 0;
    }
    return std::nullopt;
}

// What a dialog's own procedure does: the dialog manager sends this for a
// label's access key (the next stop after the label) and for Tab. A field
// it focuses has its text selected, so typing replaces it.
std::optional<LRESULT> Win32Window::onNextControl(WPARAM wParam, LPARAM lParam) {
    HWND to = LOWORD(lParam) ? reinterpret_cast<HWND>(wParam)
                             : GetNextDlgTabItem(m_hwnd, GetFocus(), wParam != 0);
    if (to) {
        SetFocus(to);
        if (SendMessageW(to, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL)
            SendMessageW(to, EM_SETSEL, 0, -1);
    }
    return 0;
}

std::optional<LRESULT> Win32Window::onActivateMessage() {
    if (IsWindowVisible(m_hwnd)) {
        SetForegroundWindow(m_hwnd);
        SetActiveWindow(m_hwnd);
    }
    return 0;
}

// The access keys' underlines shown or hidden: the painted captions anew.
std::optional<LRESULT> Win32Window::onUiState(WPARAM wParam, LPARAM lParam) {
    const LRESULT done = DefWindowProcW(m_hwnd, WM_UPDATEUISTATE, wParam, lParam);
    for (const Named& n : m_controls)
        if (n.painted && n.kind == Kind::Label)
            invalidate(n);
    return done;
}

std::optional<LRESULT> Win32Window::onClose() {
    if (m_form.hidesOnClose) { // it keeps its entries until the program ends
        ShowWindow(m_hwnd, SW_HIDE);
        FormProfil::Schliessen();
        return 0;
    }
    FormMain::Form_Unload();
    DestroyWindow(m_hwnd);
    return 0;
}
