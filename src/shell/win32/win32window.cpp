#include "shell/win32/win32window.h"

#include "base/errors.h"
#include "shell/win32/accessible.h"
#include "shell/win32/dpi.h"
#include "shell/win32/fonts.h"
#include "shell/win32/handles.h"
#include "shell/win32/plotview.h"
#include "shell/win32/resultbox.h"
#include "shell/win32/window_parts.h"
#include "shell/win32/wtext.h"
#include "ui/formmain_handlers.h"
#include "ui/formprofil_handlers.h"
#include "ui/layout.h"

#include <algorithm>
#include <cmath>
#include <commctrl.h>
#include <shellapi.h>

using namespace win32::parts;

namespace {

// The procedure of a control named by its label: its WM_GETOBJECT is
// answered with that name, everything else goes to the system's procedure.
// Put in place directly rather than through the common controls' subclass
// chain, which looks a window property up on every message: under Wine
// each lookup is a round trip to its server.
LRESULT CALLBACK namedProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* window = reinterpret_cast<Win32Window*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    return window->namedMessage(hwnd, message, wParam, lParam);
}

// The notes box shows line breaks as CR LF.
std::wstring withCrLf(TextView text) {
    std::wstring out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c == u'\r') {
            out += L"\r\n";
            if (i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
        } else if (c == u'\n') {
            out += L"\r\n";
        } else {
            out.push_back(static_cast<wchar_t>(c));
        }
    }
    return out;
}

LRESULT CALLBACK windowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* window = reinterpret_cast<Win32Window*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (window && window->hwnd())
        return window->handle(message, wParam, lParam);
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

} // namespace

Win32Window::Win32Window(HINSTANCE instance, const layout::Window& form,
                         const layout::Wiring& wiring)
    : m_instance(instance), m_form(form), m_wiring(wiring) {
    INITCOMMONCONTROLSEX common{sizeof common, ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&common);
    m_twipsPerPixel = win32::twipsPerPixel(win32::systemDpi());
    m_background.reset(CreateSolidBrush(Background));
    m_grey.reset(CreateSolidBrush(Grey));
    makeFonts();

    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = windowProc;
    wc.hInstance = instance;
    wc.hIcon = LoadIconW(instance, L"GLIDWERK");
    wc.hIconSm = wc.hIcon;
    wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    wc.hbrBackground = m_background.get();
    wc.lpszClassName = ClassName;
    RegisterClassExW(&wc);

    const DWORD style = windowStyle();
    RECT r{0, 0, px(form.clientWidth), px(form.clientHeight)};
    AdjustWindowRectEx(&r, style, FALSE, 0);
    const std::wstring title = wide(text::fromUtf8(form.title));
    HWND hwnd =
        CreateWindowExW(0, ClassName, title.c_str(), style, CW_USEDEFAULT, CW_USEDEFAULT,
                        r.right - r.left, r.bottom - r.top, nullptr, nullptr, instance, this);
    m_hwnd = hwnd;
    // The monitor the window opens on may have another DPI than the system's.
    const int dpi = win32::windowDpi(hwnd);
    if (std::lround(win32::twipsPerPixel(dpi) * 1000) != std::lround(m_twipsPerPixel * 1000)) {
        applyDpi(dpi);
        RECT outer{0, 0, px(form.clientWidth), px(form.clientHeight)};
        AdjustWindowRectEx(&outer, style, FALSE, 0);
        SetWindowPos(hwnd, nullptr, 0, 0, outer.right - outer.left, outer.bottom - outer.top,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    RECT outer{}, client{};
    GetWindowRect(hwnd, &outer);
    GetClientRect(hwnd, &client);
    m_frameWidth = (outer.right - outer.left) - client.right;
    build();
}

// Fixed size and a close button only, but for a window whose rows follow
// its size: that one has a sizing border and a maximise button too.
DWORD Win32Window::windowStyle() const {
    const DWORD fixed = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
    return m_form.resizable() ? fixed | WS_THICKFRAME | WS_MAXIMIZEBOX : fixed;
}

Win32Window::~Win32Window() {
    if (IsWindow(m_hwnd))
        DestroyWindow(m_hwnd);
}

// The layout's 9.75 and 12 points; the results in the window's face and
// height, narrowed just enough that their widest texts fit their boxes on
// one line ("88,88 °", "100:00" in 555 twips), where the font can be narrowed.
void Win32Window::makeFonts() {
    m_font = win32::makeFont(px(9.75 * 20), L"MS Sans Serif");
    m_bigFont = win32::makeFont(px(12 * 20), L"MS Sans Serif");
    m_boldFont = win32::makeFont(px(9.75 * 20), L"MS Sans Serif", true);
    m_resultFont = win32::fittedFont(m_font.get(), px(555), {L"88,88 \u00b0", L"100:00"});
}

HFONT Win32Window::fontOf(const Named& n) const {
    return n.big      ? m_bigFont.get()
           : n.result ? m_resultFont.get()
           : n.bold   ? m_boldFont.get()
                      : m_font.get();
}

int Win32Window::px(double twips) const {
    return static_cast<int>(std::lround(twips / m_twipsPerPixel));
}

// The control's window, made with the state the control has now, in its
// place among its siblings: the dialog manager's Tab order is their order.
void Win32Window::realize(Named& n) {
    if (n.hwnd)
        return;
    if (n.painted) {
        invalidate(n);
        return;
    }
    const std::wstring caption = n.kind == Kind::Notes                   ? withCrLf(m_infoText)
                                 : n.kind == Kind::Output || n.multiLine ? withCrLf(n.text)
                                                                         : wide(n.text);
    const DWORD style = WS_CHILD | WS_CLIPSIBLINGS | n.style | (n.visible ? WS_VISIBLE : 0) |
                        (n.stopNow ? WS_TABSTOP : 0) | (n.enabled ? 0 : WS_DISABLED);
    const auto id = static_cast<INT_PTR>(&n - m_controls.data() + 100);
    m_realizing = true;
    HWND c = CreateWindowExW(0, n.windowClass, caption.c_str(), style, px(n.twips.left),
                             px(n.twips.top), px(n.twips.width), px(n.twips.height), m_hwnd,
                             reinterpret_cast<HMENU>(id), m_instance, nullptr);
    n.hwnd = c;
    SendMessageW(c, WM_SETFONT, reinterpret_cast<WPARAM>(fontOf(n)), FALSE);
    switch (n.kind) {
    case Kind::Spinner: {
        SCROLLINFO si{sizeof si,
                      SIF_RANGE | SIF_POS | SIF_PAGE,
                      layout::SpinnerMin,
                      layout::SpinnerMax,
                      0,
                      m_spinner,
                      0};
        SetScrollInfo(c, SB_CTL, &si, FALSE);
        break;
    }
    case Kind::Option:
    case Kind::Check:
        if (n.checked)
            SendMessageW(c, BM_SETCHECK, BST_CHECKED, 0);
        break;
    case Kind::Output:
        setTabStops(n);
        break;
    case Kind::List: {
        // Room for all entries at once, and no drawing until they are in.
        size_t chars = 0;
        for (const Text& e : n.entries)
            chars += e.size() + 1;
        SendMessageW(c, WM_SETREDRAW, FALSE, 0);
        SendMessageW(c, CB_INITSTORAGE, n.entries.size(), chars * sizeof(wchar_t));
        for (const Text& e : n.entries)
            SendMessageW(c, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(wide(e).c_str()));
        SendMessageW(c, WM_SETREDRAW, TRUE, 0);
        InvalidateRect(c, nullptr, TRUE);
        if (n.index >= 0)
            SendMessageW(c, CB_SETCURSEL, static_cast<WPARAM>(n.index), 0);
        break;
    }
    default:
        break;
    }
    // A new window goes beneath its siblings; one made after a later
    // control's is moved up to follow the one before it.
    const Named* before = nullptr;
    bool laterMade = false;
    for (const Named& other : m_controls) {
        if (&other < &n && other.hwnd)
            before = &other;
        else if (&other > &n && other.hwnd)
            laterMade = true;
    }
    if (laterMade)
        SetWindowPos(c, before ? before->hwnd : HWND_TOP, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    if (m_tips && !n.tooltip.empty())
        registerTip(n, false);
    if (n.multiLine) {
        // Its own procedure from the start: Tab leaves it, a dropped file is read.
        DragAcceptFiles(c, TRUE);
        name(n);
    } else if (m_named) {
        name(n);
    }
    m_realizing = false;
}

// The control answers screen readers with its label's caption.
void Win32Window::name(Named& n) {
    if (!n.hwnd || n.original || !labelOf(n))
        return;
    SetWindowLongPtrW(n.hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    n.original = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(n.hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(namedProc)));
}

// Right after the first frame: the controls made until then are named.
void Win32Window::nameControls() {
    m_named = true;
    for (Named& n : m_controls)
        name(n);
}

RECT Win32Window::pixels(const Named& n) const {
    const int left = px(n.twips.left), top = px(n.twips.top);
    return RECT{left, top, left + px(n.twips.width), top + px(n.twips.height)};
}

// The columns of an Output box after the widest cell of each, at whole
// dialog units of its font (a quarter of its average character width each),
// where a multi-line EDIT put them.
void Win32Window::setTabStops(const Named& n) {
    win32::MemoryDC dc; // measures as the screen does, without a round trip
    win32::Selection font(dc.get(), m_font.get());
    TEXTMETRICW tm{};
    GetTextMetricsW(dc.get(), &tm);
    const int unit = tm.tmAveCharWidth > 0 ? tm.tmAveCharWidth : 6;
    const std::vector<int> pixels = layout::tabStops(
        n.text,
        [&](TextView cell) {
            const std::wstring w = wide(cell);
            SIZE size{};
            GetTextExtentPoint32W(dc.get(), w.c_str(), static_cast<int>(w.size()), &size);
            return static_cast<int>(size.cx);
        },
        px(TabGapTwips), 1 / m_twipsPerPixel);
    std::vector<INT> stops;
    for (int p : pixels)
        stops.push_back(static_cast<INT>(std::lround(p * 4.0 / unit)));
    if (stops == n.tabStops)
        return;
    n.tabStops = stops;
    n.tabPixels.clear();
    for (INT d : stops)
        n.tabPixels.push_back(static_cast<INT>(std::lround(d * unit / 4.0)));
    SendMessageW(n.hwnd, win32::ResultBoxSetTabs, n.tabPixels.size(),
                 reinterpret_cast<LPARAM>(n.tabPixels.data()));
}

// The box keeps the line the reader scrolled to while he types, as far as
// the new text reaches, and repaints only the rows that changed.
void Win32Window::showOutputText(const Named& n) {
    setTabStops(n);
    SetWindowTextW(n.hwnd, withCrLf(n.text).c_str());
}

// The rows that follow an enlarged window, at its client size in pixels.
void Win32Window::followSize(int clientWidth, int clientHeight) {
    const int extraWidth = std::max(
        0, static_cast<int>(std::lround(clientWidth * m_twipsPerPixel)) - m_form.clientWidth);
    const int extraHeight = std::max(
        0, static_cast<int>(std::lround(clientHeight * m_twipsPerPixel)) - m_form.clientHeight);
    for (Named& n : m_controls) {
        const layout::Place at = layout::placeIn(m_form, *n.row, extraWidth, extraHeight);
        if (at.left == n.twips.left && at.top == n.twips.top && at.width == n.twips.width &&
            at.height == n.twips.height)
            continue;
        n.twips = {at.left, at.top, at.width, at.height};
        if (n.hwnd) {
            SetWindowPos(n.hwnd, nullptr, px(at.left), px(at.top), px(at.width), px(at.height),
                         SWP_NOZORDER | SWP_NOACTIVATE);
            InvalidateRect(n.hwnd, nullptr, TRUE);
        }
    }
    InvalidateRect(m_hwnd, nullptr, TRUE);
}

LRESULT Win32Window::namedMessage(HWND w, UINT message, WPARAM wParam, LPARAM lParam) {
    const Named* n = byWindow(w);
    if (message == WM_PASTE && n && n->kind == Kind::Field && !n->multiLine && pasteWhole(w))
        return 0;
    if (n && n->multiLine) {
        // Tab moves on, as from every other field; Enter and the rest stay its own.
        if (message == WM_GETDLGCODE) {
            const LRESULT code = CallWindowProcW(n->original, w, message, wParam, lParam);
            const MSG* m = reinterpret_cast<const MSG*>(lParam);
            if (m && m->message == WM_KEYDOWN && m->wParam == VK_TAB)
                return code & ~(DLGC_WANTALLKEYS | DLGC_WANTTAB | DLGC_WANTMESSAGE);
            return code;
        }
        if (message == WM_DROPFILES) {
            auto* drop = reinterpret_cast<HDROP>(wParam);
            std::wstring path(DragQueryFileW(drop, 0, nullptr, 0) + 1, L'\0');
            path.resize(DragQueryFileW(drop, 0, path.data(), static_cast<UINT>(path.size())));
            DragFinish(drop);
            if (const layout::DropWire* wire = layout::dropWireOf(n->name); wire && !path.empty())
                wire->handler(Text(path.begin(), path.end()));
            return 0;
        }
    }
    if (message == WM_GETOBJECT && static_cast<LONG>(lParam) == OBJID_CLIENT) {
        const Accessible facts = accessibleOf(w);
        if (const LRESULT named = win32::namedAccessible(
                w, wParam, lParam, facts.name, facts.shortcut, n && n->kind == Kind::Output))
            return named;
    }
    return CallWindowProcW(n->original, w, message, wParam, lParam);
}

// A single-line field pastes text up to its first line break and drops the
// rest, so that pasted lines would read as the first one alone: text with a
// line break goes in whole, as the Qt edition's field takes it, and the
// handlers refuse it as no number.
bool Win32Window::pasteWhole(HWND field) {
    if (!IsClipboardFormatAvailable(CF_UNICODETEXT) || !OpenClipboard(m_hwnd))
        return false;
    std::wstring text;
    if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        if (const auto* p = static_cast<const wchar_t*>(GlobalLock(data))) {
            text = p;
            GlobalUnlock(data);
        }
    }
    CloseClipboard();
    if (text.find_first_of(L"\r\n") == std::wstring::npos)
        return false; // the field's own paste
    SendMessageW(field, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(text.c_str()));
    return true;
}

Win32Window::Accessible Win32Window::accessibleOf(HWND w) const {
    const Named* n = byWindow(w);
    const Named* label = n ? labelOf(*n) : nullptr;
    if (!label)
        return {};
    Accessible facts{withoutKeyMark(label->text), {}};
    if (text::fromLatin1(label->row->buddy) == n->name) {
        if (const wchar_t key = accessKeyOf(label->text))
            facts.shortcut = std::wstring(L"Alt+") + key;
    }
    // A field of a table: its column's heading after the row's label.
    const layout::Naming naming = layout::namingOf(m_form, n->name);
    if (naming.column) {
        const Named& head = entry(text::fromLatin1(naming.column->name));
        if (!head.text.empty())
            facts.name += L" " + withoutKeyMark(head.text);
    }
    return facts;
}

bool Win32Window::closedListWithoutChoice(HWND w) const {
    const Named* n = w ? byWindow(w) : nullptr;
    return n && n->kind == Kind::List && n->hwnd == w &&
           !SendMessageW(w, CB_GETDROPPEDSTATE, 0, 0) &&
           SendMessageW(w, CB_GETCURSEL, 0, 0) == CB_ERR;
}

bool Win32Window::has(const Text& name) const {
    for (const Named& n : m_controls)
        if (n.name == name)
            return true;
    return false;
}

int Win32Window::clientRight() const {
    if (!m_placed && m_widthAsked)
        return m_pendingWidth - m_frameWidth;
    RECT client{};
    GetClientRect(m_hwnd, &client);
    return client.right;
}

bool Win32Window::inView(const Named& n) const {
    return n.visible && px(n.twips.left) < clientRight();
}

void Win32Window::realizeInView() {
    if (!m_live)
        return;
    const int right = clientRight();
    for (Named& n : m_controls)
        if (!n.hwnd && n.visible && px(n.twips.left) < right)
            realize(n);
}

// A field's change event, raised for the program's writes and the user's edits alike.
void Win32Window::changed(const Named& field) {
    if (field.wire)
        layout::raise(*field.wire);
}

// The window class of a row's kind, and the style that kind adds.
DWORD Win32Window::classAndStyle(Named& n) {
    const layout::Control& c = *n.row;
    DWORD style = 0;
    switch (c.kind) {
    case layout::Kind::Label:
        n.windowClass = L"STATIC";
        n.painted = paintsRow(c);
        // A label without a field that is a window (the profile's
        // message) is drawn by the window, with no prefix matching.
        style |= (c.flags & layout::NoKeyTarget) ? SS_OWNERDRAW | SS_NOPREFIX | SS_NOTIFY
                 : c.font == layout::Font::Result
                     ? SS_LEFTNOWORDWRAP | SS_NOTIFY // "11,17 °" on one line, never two
                     : SS_LEFT | SS_NOTIFY;
        break;
    case layout::Kind::Field:
        n.windowClass = L"EDIT";
        n.multiLine = (c.flags & layout::MultiLine) != 0;
        style |= ES_LEFT | ES_AUTOHSCROLL | WS_BORDER | (n.readOnly ? ES_READONLY : 0);
        if (n.multiLine)
            style |= ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | WS_VSCROLL;
        break;
    case layout::Kind::Option:
        n.windowClass = L"BUTTON";
        style |= BS_AUTORADIOBUTTON;
        if (c.flags & layout::CaptionLeft)
            style |= BS_LEFTTEXT;
        if (c.flags & layout::AlignRight)
            style |= BS_RIGHT;
        break;
    case layout::Kind::Button:
        n.windowClass = L"BUTTON";
        style |= BS_PUSHBUTTON;
        break;
    case layout::Kind::List:
        n.windowClass = L"COMBOBOX";
        style |= CBS_DROPDOWNLIST | WS_VSCROLL;
        n.twips.height = DropDownHeight; // a drop-down list's height includes its open list
        break;
    case layout::Kind::Spinner:
        n.windowClass = L"SCROLLBAR";
        style |= SBS_VERT;
        break;
    case layout::Kind::Notes:
        n.windowClass = L"EDIT";
        style |= ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL;
        break;
    case layout::Kind::Frame: // borderless and of the window's colour: nothing to paint
    case layout::Kind::Line:
        n.windowClass = L"STATIC";
        n.painted = paintsRow(c);
        break;
    case layout::Kind::Check:
        n.windowClass = L"BUTTON";
        style |= BS_AUTOCHECKBOX;
        break;
    case layout::Kind::Output:
        n.windowClass = win32::resultBoxClass(m_instance);
        style |= WS_BORDER; // its scroll bars come while the text needs them
        break;
    case layout::Kind::Picture:
        n.windowClass = L"STATIC";
        style |= SS_OWNERDRAW;
        break;
    }
    return style;
}

// Each of the layout's rows as a control to be made.
void Win32Window::build() {
    const layout::Window& form = m_form;
    m_controls.reserve(form.count);
    bool groupPending = false;
    for (const layout::Control& c : form) {
        Named n;
        n.row = &c;
        n.name = text::fromLatin1(c.name);
        n.text = text::fromUtf8(c.caption);
        if (c.tooltip)
            n.tooltip = text::fromUtf8(c.tooltip);
        n.wire = layout::wireOf(m_wiring, n.name);
        n.checked = (c.flags & layout::Checked) != 0;
        n.kind = c.kind;
        n.twips = Place{c.place.left, c.place.top, c.place.width, c.place.height};
        n.big = c.font == layout::Font::Symbol;
        n.result = c.font == layout::Font::Result;
        n.bold = c.font == layout::Font::Bold;
        n.tabStop = n.stopNow = layout::isTabStop(c.kind);
        DWORD style = (c.flags & layout::GroupStart) ? WS_GROUP : 0;
        style |= classAndStyle(n);
        // A painted row has no window to start a group of the dialog
        // manager (and of the arrow keys): the next window starts it.
        if (groupPending && !n.painted)
            style |= WS_GROUP;
        groupPending = n.painted && ((style & WS_GROUP) || groupPending);
        n.style = style;
        m_controls.push_back(n);
    }
    for (const Named& n : m_controls)
        if (n.kind == Kind::Option && n.checked)
            checkOnly(n);
}

const Win32Window::Named& Win32Window::entry(const Text& name) const {
    for (const Named& n : m_controls)
        if (n.name == name)
            return n;
    err::raise(err::NoSuchControl);
}

const Win32Window::Named* Win32Window::byWindow(HWND w) const {
    if (!w)
        return nullptr;
    for (const Named& n : m_controls)
        if (n.hwnd == w)
            return &n;
    return nullptr;
}

HWND Win32Window::control(const Text& name) {
    for (Named& n : m_controls)
        if (n.name == name) {
            realize(n);
            return n.hwnd;
        }
    return nullptr;
}

// The layout at another DPI: the fonts made anew, every control's window
// placed and given its font at the new size.
void Win32Window::applyDpi(int dpi) {
    m_twipsPerPixel = win32::twipsPerPixel(dpi);
    // The old fonts go once no control holds them any more.
    win32::GdiObject<HFONT> oldFont = std::move(m_font), oldBig = std::move(m_bigFont),
                            oldResult = std::move(m_resultFont), oldBold = std::move(m_boldFont);
    makeFonts();
    for (const Named& n : m_controls) {
        if (!n.hwnd)
            continue;
        SetWindowPos(n.hwnd, nullptr, px(n.twips.left), px(n.twips.top), px(n.twips.width),
                     px(n.twips.height), SWP_NOZORDER | SWP_NOACTIVATE);
        SendMessageW(n.hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(fontOf(n)), TRUE);
    }
}

// Within an option group only the selected button is a Tab stop, and a
// control outside the window's visible width is none.
void Win32Window::updateTabStops() {
    const int right = clientRight();
    for (Named& n : m_controls) {
        bool stop = n.tabStop;
        if (n.kind == Kind::Option)
            stop = n.checked;
        if (px(n.twips.left) >= right)
            stop = false;
        if (stop == n.stopNow)
            continue; // only the changes go to the system
        n.stopNow = stop;
        if (!n.hwnd)
            continue; // made with it
        const LONG_PTR style = GetWindowLongPtrW(n.hwnd, GWL_STYLE);
        SetWindowLongPtrW(n.hwnd, GWL_STYLE, stop ? (style | WS_TABSTOP) : (style & ~WS_TABSTOP));
    }
}

Text Win32Window::text(const Text& name) const {
    const Named& n = entry(name);
    switch (n.kind) {
    case Kind::Notes:
        return m_infoText;
    case Kind::List:
        return listEntry(name, n.index);
    case Kind::Spinner:
    case Kind::Frame:
    case Kind::Line:
        return Text();
    default:
        return n.text;
    }
}

void Win32Window::setText(const Text& name, const Text& text) {
    Named& n = entry(name);
    switch (n.kind) {
    case Kind::Field:
    case Kind::Label:
    case Kind::Button:
    case Kind::Option:
        // The same text changes nothing and raises no change event.
        if (n.text != text) {
            n.text = text;
            if (n.hwnd) {
                const Named* outer = m_writing;
                m_writing = &n; // its EN_CHANGE is not the user's
                SetWindowTextW(n.hwnd, (n.multiLine ? withCrLf(text) : wide(text)).c_str());
                m_writing = outer;
                // Written where the user types: the next key replaces it.
                if (n.kind == Kind::Field && GetFocus() == n.hwnd)
                    SendMessageW(n.hwnd, EM_SETSEL, 0, -1);
            } else if (n.painted) {
                invalidate(n);
            }
            if (n.kind == Kind::Field)
                changed(n); // before the write returns, as the user's edit would
        }
        return;
    case Kind::Notes:
        m_infoText = text;
        if (n.hwnd)
            SetWindowTextW(n.hwnd, withCrLf(text).c_str());
        return;
    case Kind::Check:
        if (n.text != text) {
            n.text = text;
            if (n.hwnd)
                SetWindowTextW(n.hwnd, wide(text).c_str());
        }
        return;
    case Kind::Output:
        // Its lines end in CR LF, as a multi-line EDIT shows and copies them.
        if (n.text != text) {
            n.text = text;
            if (n.hwnd)
                showOutputText(n);
        }
        return;
    default:
        err::raise(err::InvalidPropertyValue);
    }
}

Text Win32Window::toolTip(const Text& name) const {
    return entry(name).tooltip;
}

void Win32Window::setToolTip(const Text& name, const Text& text) {
    Named& n = entry(name);
    const bool had = !n.tooltip.empty();
    n.tooltip = text;
    if (m_tips && n.hwnd)
        registerTip(n, had);
}

void Win32Window::registerTip(const Named& n, bool update) {
    std::wstring tip = wide(n.tooltip);
    TTTOOLINFOW info{};
    info.cbSize = sizeof info;
    info.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    info.hwnd = m_hwnd;
    info.uId = reinterpret_cast<UINT_PTR>(n.hwnd);
    info.lpszText = tip.data();
    SendMessageW(m_tips, update ? TTM_UPDATETIPTEXTW : TTM_ADDTOOLW, 0,
                 reinterpret_cast<LPARAM>(&info));
}

// The tooltips come when the mouse first comes over the window: only it
// shows them, and the start shows the window sooner without them.
void Win32Window::makeTips() {
    if (m_tips)
        return;
    m_tips = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP,
                             CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, m_hwnd,
                             nullptr, m_instance, nullptr);
    for (const Named& n : m_controls)
        if (n.hwnd && !n.tooltip.empty())
            registerTip(n, false);
}

bool Win32Window::isVisible(const Text& name) const {
    return entry(name).visible;
}

void Win32Window::setVisible(const Text& name, bool visible) {
    Named& n = entry(name);
    n.visible = visible;
    if (n.painted)
        invalidate(n);
    else if (n.hwnd)
        ShowWindow(n.hwnd, visible ? SW_SHOWNA : SW_HIDE);
    else if (m_live && inView(n))
        realize(n);
}

bool Win32Window::isSelected(const Text& name) const {
    const Named& n = entry(name);
    if (n.kind != Kind::Option)
        err::raise(err::NoSuchControl);
    return n.checked;
}

// Checks the button and clears the others of its array.
void Win32Window::checkOnly(const Named& chosen) {
    const TextView group = layout::optionGroup(chosen.name);
    for (Named& n : m_controls) {
        if (n.kind != Kind::Option || layout::optionGroup(n.name) != group)
            continue;
        const bool on = &n == &chosen;
        if (n.hwnd &&
            (n.checked != on || (SendMessageW(n.hwnd, BM_GETCHECK, 0, 0) == BST_CHECKED) != on))
            SendMessageW(n.hwnd, BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED, 0);
        n.checked = on;
    }
    updateTabStops();
}

void Win32Window::select(const Text& name) {
    const Named& n = entry(name);
    if (n.kind != Kind::Option)
        err::raise(err::NoSuchControl);
    if (n.checked)
        return;
    checkOnly(n);
    if (n.wire)
        layout::raise(*n.wire);
}

bool Win32Window::isEnabled(const Text& name) const {
    return entry(name).enabled;
}

bool Win32Window::isAlert(const Text& name) const {
    return entry(name).alert;
}

void Win32Window::setAlert(const Text& name, bool alert) {
    Named& n = entry(name);
    if (n.alert == alert)
        return; // each live round says it again
    n.alert = alert;
    if (n.hwnd)
        InvalidateRect(n.hwnd, nullptr, TRUE);
    else
        invalidate(n);
}

bool Win32Window::isReadOnly(const Text& name) const {
    return entry(name).readOnly;
}

void Win32Window::setReadOnly(const Text& name, bool readOnly) {
    Named& n = entry(name);
    if (n.kind != Kind::Field)
        err::raise(err::NoSuchControl);
    if (n.readOnly == readOnly)
        return; // each live round says it again
    n.readOnly = readOnly;
    if (n.hwnd)
        SendMessageW(n.hwnd, EM_SETREADONLY, readOnly, 0);
}

void Win32Window::setEnabled(const Text& name, bool enabled) {
    Named& n = entry(name);
    if (n.enabled == enabled)
        return;
    n.enabled = enabled;
    if (n.hwnd)
        EnableWindow(n.hwnd, enabled);
}

bool Win32Window::isChecked(const Text& name) const {
    const Named& n = entry(name);
    if (n.kind != Kind::Check)
        err::raise(err::NoSuchControl);
    return n.checked;
}

void Win32Window::setChecked(const Text& name, bool checked) {
    Named& n = entry(name);
    if (n.kind != Kind::Check)
        err::raise(err::NoSuchControl);
    if (n.checked == checked)
        return;
    n.checked = checked;
    if (n.hwnd)
        SendMessageW(n.hwnd, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
    if (n.wire) // as the user's click would
        layout::raise(*n.wire);
}

void Win32Window::setPlot(const Text& name, const Plot& plot) {
    Named& n = entry(name);
    if (n.kind != Kind::Picture)
        err::raise(err::NoSuchControl);
    n.plot = plot;
    if (n.hwnd)
        InvalidateRect(n.hwnd, nullptr, FALSE);
}

// The list is unsorted: entries stay in the order they were added.
void Win32Window::listAdd(const Text& name, const Text& entryText) {
    Named& n = entry(name);
    if (n.kind != Kind::List)
        err::raise(err::InvalidPropertyValue);
    n.entries.push_back(entryText);
    if (n.hwnd)
        SendMessageW(n.hwnd, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(wide(entryText).c_str()));
}

// Thousands of aircraft: the list's storage reserved once.
void Win32Window::listAddAll(const Text& name, const std::vector<TextView>& entries) {
    Named& n = entry(name);
    if (n.kind != Kind::List)
        err::raise(err::InvalidPropertyValue);
    size_t chars = 0;
    for (TextView e : entries)
        chars += e.size() + 1;
    n.entries.reserve(n.entries.size() + entries.size());
    if (n.hwnd)
        SendMessageW(n.hwnd, CB_INITSTORAGE, entries.size(), chars * sizeof(wchar_t));
    for (TextView e : entries) {
        n.entries.emplace_back(e);
        if (n.hwnd)
            SendMessageW(n.hwnd, CB_ADDSTRING, 0,
                         reinterpret_cast<LPARAM>(wide(n.entries.back()).c_str()));
    }
}

int Win32Window::listCount(const Text& name) const {
    return static_cast<int>(entry(name).entries.size());
}

Text Win32Window::listEntry(const Text& name, int index) const {
    const Named& n = entry(name);
    if (index < 0 || static_cast<size_t>(index) >= n.entries.size())
        return Text();
    return n.entries[static_cast<size_t>(index)];
}

int Win32Window::listIndex(const Text& name) const {
    return entry(name).index;
}

void Win32Window::setListIndex(const Text& name, int index) {
    Named& n = entry(name);
    if (index < -1 || index >= listCount(name))
        err::raise(err::InvalidPropertyValue);
    const bool changed = index != n.index;
    n.index = index;
    if (n.hwnd)
        SendMessageW(n.hwnd, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    // A program's choice raises the click event, as the user's does.
    if (changed && index >= 0 && n.wire)
        layout::raise(*n.wire);
}

void Win32Window::setFocus(const Text& name) {
    Named& n = entry(name);
    if (!IsWindowVisible(m_hwnd))
        err::raise(err::InvalidCall); // a hidden window cannot take the focus
    realize(n);
    SetFocus(n.hwnd);
    if (n.kind == Kind::Field)
        SendMessageW(n.hwnd, EM_SETSEL, 0, -1); // what the user types first replaces it
}

Text Win32Window::focusName() const {
    HWND f = GetFocus();
    for (const Named& n : m_controls)
        if (n.hwnd && (n.hwnd == f || (n.kind == Kind::List && IsChild(n.hwnd, f))))
            return n.name;
    return Text();
}

void Win32Window::show() {
    m_live = true;
    const bool first = !m_placed;
    realizeInView();
    if (first) {
        // Placed and sized in one move, as it is shown.
        m_placed = true;
        RECT r{};
        GetWindowRect(m_hwnd, &r);
        UINT flags = SWP_NOZORDER | SWP_NOACTIVATE;
        if (!m_moveAsked)
            flags |= SWP_NOMOVE;
        if (!m_widthAsked)
            flags |= SWP_NOSIZE;
        if (m_moveAsked || m_widthAsked)
            SetWindowPos(m_hwnd, nullptr, m_pendingLeft, m_pendingTop,
                         m_widthAsked ? m_pendingWidth : r.right - r.left, r.bottom - r.top, flags);
    }
    ShowWindow(m_hwnd, SW_SHOW);
    // The first show puts a window on top by activating it. Any later one
    // brings it up too: open behind the window whose button asks for it, or
    // hidden since (under Wine a hidden window the window manager had moved
    // came back at its old place without this).
    if (!first)
        BringWindowToTop(m_hwnd);
    SetForegroundWindow(m_hwnd);
    UpdateWindow(m_hwnd);
    if (m_form.hidesOnClose)
        PostMessageW(m_hwnd, ActivateMessage, 0, 0);
    if (!m_named)
        PostMessageW(m_hwnd, NameControlsMessage, 0, 0);
}

void Win32Window::hide() {
    ShowWindow(m_hwnd, SW_HIDE);
}

bool Win32Window::isShown() const {
    return IsWindowVisible(m_hwnd) != 0;
}

// The plot scaled to the box: the path, the gate rows as ticks, the
// crossover and 10 000 ft as rings, the current position as a dot.
void Win32Window::drawPlot(const DRAWITEMSTRUCT& item, const Plot& plot) {
    plotview::draw(item.hDC, item.rcItem, plot, m_font.get(), TwipsPerPixel / m_twipsPerPixel);
}
