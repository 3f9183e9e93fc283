// The captions the window paints itself (labels and lines) and their
// access keys, taken in the message loop.
#include "shell/win32/win32window.h"

#include "base/errors.h"
#include "shell/win32/handles.h"
#include "shell/win32/window_parts.h"
#include "ui/formmain_handlers.h"
#include "ui/formprofil_handlers.h"
#include "ui/layout.h"

#include <cmath>
#include <commctrl.h>

using namespace win32::parts;

void Win32Window::invalidate(const Named& n) {
    // The window's own style, read in the process: IsWindowVisible asks the
    // system about every parent, a round trip each under Wine.
    if (!m_live || !(GetWindowLongPtrW(m_hwnd, GWL_STYLE) & WS_VISIBLE))
        return; // the first paint draws everything
    const RECT r = pixels(n);
    InvalidateRect(m_hwnd, &r, TRUE);
}

// The painted captions and lines, as the STATIC windows drew them: a
// caption in the window's font and black, broken at its box's width, its
// access key underlined unless the system hides the keys until Alt is
// pressed; a label without a field on one line; a line filled grey.
void Win32Window::paint() {
    PAINTSTRUCT ps{};
    HDC dc = BeginPaint(m_hwnd, &ps);
    const bool hideKeys = (SendMessageW(m_hwnd, WM_QUERYUISTATE, 0, 0) & UISF_HIDEACCEL) != 0;
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(0, 0, 0));
    win32::Selection font(dc, m_font.get());
    for (const Named& n : m_controls) {
        RECT r = pixels(n), overlap{};
        if (!n.painted || !n.visible || !IntersectRect(&overlap, &r, &ps.rcPaint))
            continue;
        if (n.row->kind == layout::Kind::Line) {
            FillRect(dc, &r, m_grey.get());
        } else if (n.kind == Kind::Label && !n.text.empty()) {
            const std::wstring caption = wide(n.text);
            const UINT format =
                (n.row->flags & layout::NoKeyTarget)
                    ? DT_LEFT | DT_TOP | DT_SINGLELINE
                    : DT_LEFT | DT_EXPANDTABS | DT_WORDBREAK | (hideKeys ? DT_HIDEPREFIX : 0);
            DrawTextW(dc, caption.c_str(), static_cast<int>(caption.size()), &r, format);
        }
    }
    EndPaint(m_hwnd, &ps);
}

// Typing into a list finds the first entry that begins with what was typed
// in it, as the Qt list does ("Airbus" the Airbus, not the Baron); a pause
// of a second starts anew.
bool Win32Window::typeAhead(const Named& list, wchar_t c, DWORD time) {
    constexpr DWORD PauseMs = 1000;
    if (m_typedIn != list.hwnd || time - m_typedAt > PauseMs)
        m_typed.clear();
    m_typed += c;
    m_typedIn = list.hwnd;
    m_typedAt = time;
    const LRESULT found = SendMessageW(list.hwnd, CB_FINDSTRING, static_cast<WPARAM>(-1),
                                       reinterpret_cast<LPARAM>(m_typed.c_str()));
    if (found != CB_ERR && found != SendMessageW(list.hwnd, CB_GETCURSEL, 0, 0)) {
        SendMessageW(list.hwnd, CB_SETCURSEL, static_cast<WPARAM>(found), 0);
        command(list.hwnd, CBN_SELCHANGE);
    }
    return true;
}

bool Win32Window::accessKey(const MSG& m) {
    if (m.message == WM_CHAR && m.wParam >= L' ')
        if (const Named* n = byWindow(m.hwnd); n && n->kind == Kind::List)
            return typeAhead(*n, static_cast<wchar_t>(m.wParam), m.time);
    if (m.message == WM_KEYDOWN && m.wParam == VK_END && closedListWithoutChoice(m.hwnd)) {
        // A closed list with no entry chosen takes End as the step to its
        // first entry (Wine's does, so the first End picks the empty
        // entry): End goes to the last, as with an entry chosen.
        const auto count = SendMessageW(m.hwnd, CB_GETCOUNT, 0, 0);
        if (count > 0) {
            SendMessageW(m.hwnd, CB_SETCURSEL, static_cast<WPARAM>(count - 1), 0);
            command(m.hwnd, CBN_SELCHANGE);
        }
        return true;
    }
    if ((m.message != WM_SYSCHAR && m.message != WM_CHAR) || !m.hwnd ||
        GetAncestor(m.hwnd, GA_ROOT) != m_hwnd)
        return false;
    if (m.message == WM_CHAR) {
        // A key alone is an access key only where the focus takes no characters.
        HWND focus = GetFocus();
        MSG copy = m;
        if (!focus ||
            (SendMessageW(focus, WM_GETDLGCODE, m.wParam, reinterpret_cast<LPARAM>(&copy)) &
             (DLGC_WANTCHARS | DLGC_WANTALLKEYS)))
            return false;
    }
    const wchar_t key = upper(static_cast<wchar_t>(m.wParam));
    for (const Named& n : m_controls) {
        if (!n.painted || n.kind != Kind::Label || !n.row->buddy || !n.visible || !inView(n) ||
            (n.row->flags & layout::NoKeyTarget) || accessKeyOf(n.text) != key)
            continue;
        Named& target = entry(text::fromLatin1(n.row->buddy));
        if (!target.visible || !inView(target))
            continue;
        realize(target);
        SendMessageW(m_hwnd, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(target.hwnd), TRUE);
        return true;
    }
    return false;
}

bool Win32Window::paintsRow(const layout::Control& c) {
    switch (c.kind) {
    case layout::Kind::Line:
    case layout::Kind::Frame:
        return true;
    case layout::Kind::Label:
        return c.font == layout::Font::Window && !(c.flags & layout::Wrap) && !c.tooltip;
    default:
        return false;
    }
}

bool Win32Window::paints(const Text& name) const {
    return entry(name).painted;
}

// The label that names a control, as its layout row says.
const Win32Window::Named* Win32Window::labelOf(const Named& control) const {
    const layout::Naming naming = layout::namingOf(m_form, control.name);
    return naming.label ? &entry(text::fromLatin1(naming.label->name)) : nullptr;
}
