// Each Win32 window against its designed layout, row by row: every control
// is there with its class, place and caption, or painted in its place (the
// captions and lines), a label's access key leads to its control, the Tab
// stops come in the table's order, each control's notification reaches
// exactly its wire, and a screen reader hears each field's label.
#include "layoutforms.h"
#include "shell/win32/dpi.h"
#include "shell/win32/win32window.h"
#include "shell/win32/wtext.h"
#include "ui/layout.h"
#include "window_text.h"

#include <cmath>
#include <cstring>
#include <cwctype>
#include <gtest/gtest.h>
#include <oleacc.h>
#include <vector>
#include <windows.h>

namespace {

const wchar_t* classOf(layout::Kind kind) {
    switch (kind) {
    case layout::Kind::Field:
    case layout::Kind::Notes:
        return L"Edit";
    case layout::Kind::Output:
        return L"GlidwerkResultBox";
    case layout::Kind::Button:
    case layout::Kind::Option:
    case layout::Kind::Check:
        return L"Button";
    case layout::Kind::List:
        return L"ComboBox";
    case layout::Kind::Spinner:
        return L"ScrollBar";
    default:
        return L"Static";
    }
}

RECT inParent(HWND w) {
    RECT r{};
    GetWindowRect(w, &r);
    MapWindowPoints(HWND_DESKTOP, GetParent(w), reinterpret_cast<POINT*>(&r), 2);
    return r;
}

using layoutforms::Form;
using layoutforms::raised;

// How many pixels of the window's own paint in the box have the colour, and how many there are.
struct Count {
    int hits = 0, all = 0;
};
Count pixelsOf(HWND window, RECT box, COLORREF colour) {
    Count c;
    HDC dc = GetDC(window);
    for (int y = box.top; y < box.bottom; ++y)
        for (int x = box.left; x < box.right; ++x, ++c.all)
            c.hits += GetPixel(dc, x, y) == colour;
    ReleaseDC(window, dc);
    return c;
}

// The caption as a screen reader says it: "&&" one "&", the key's mark gone.
std::wstring spoken(const char* caption) {
    std::wstring out;
    const std::wstring w = wide(text::fromUtf8(caption));
    for (size_t i = 0; i < w.size(); ++i) {
        if (w[i] == L'&' && i + 1 < w.size())
            ++i;
        out.push_back(w[i]);
    }
    return out;
}

// The accessible name and shortcut of a control's window, as a screen
// reader asks: through the system's accessibility library.
struct Heard {
    std::wstring name, shortcut, value;
    long role = 0, state = 0;
};
Heard heard(HWND w) {
    Heard h;
    IAccessible* acc = nullptr;
    if (FAILED(AccessibleObjectFromWindow(w, OBJID_CLIENT, __uuidof(IAccessible),
                                          reinterpret_cast<void**>(&acc))) ||
        !acc)
        return h;
    VARIANT self{};
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    BSTR text = nullptr;
    if (SUCCEEDED(acc->get_accName(self, &text)) && text)
        h.name = text;
    SysFreeString(text);
    text = nullptr;
    if (SUCCEEDED(acc->get_accKeyboardShortcut(self, &text)) && text)
        h.shortcut = text;
    SysFreeString(text);
    text = nullptr;
    if (SUCCEEDED(acc->get_accValue(self, &text)) && text)
        h.value = text;
    SysFreeString(text);
    VARIANT role{}, state{};
    if (SUCCEEDED(acc->get_accRole(self, &role)) && role.vt == VT_I4)
        h.role = role.lVal;
    if (SUCCEEDED(acc->get_accState(self, &state)) && state.vt == VT_I4)
        h.state = state.lVal;
    acc->Release();
    return h;
}

class Win32Layout : public ::testing::TestWithParam<Form> {
protected:
    const layout::Window& form() const { return GetParam().window(); }
    const layout::Wiring& wiring() const { return GetParam().wiring(); }
    void SetUp() override {
        raised.clear();
        window.show();
        px = [](int twips) {
            return static_cast<int>(std::lround(twips / win32::twipsPerPixel(win32::systemDpi())));
        };
    }
    void TearDown() override { layout::setEventSink(nullptr); }
    HWND get(const char* name) { return window.control(text::fromLatin1(name)); }
    Win32Window window{GetModuleHandleW(nullptr), GetParam().window(), GetParam().wiring()};
    int (*px)(int) = nullptr;
};

TEST_P(Win32Layout, EveryRowIsItsControlInItsPlace) {
    const layout::Window& form = this->form();
    RECT client{};
    GetClientRect(window.hwnd(), &client);
    EXPECT_EQ(client.right, px(form.clientWidth));
    EXPECT_EQ(client.bottom, px(form.clientHeight));
    EXPECT_EQ(textOf(window.hwnd()), wide(text::fromUtf8(form.title)));
    UpdateWindow(window.hwnd());
    bool groupPending = false;
    for (const layout::Control& c : form) {
        SCOPED_TRACE(c.name);
        const Text name = text::fromLatin1(c.name);
        HWND w = get(c.name);
        const RECT place{px(c.place.left), px(c.place.top), px(c.place.left + c.place.width),
                         px(c.place.top + c.place.height)};
        if (window.paints(name)) {
            // No window: the caption or line is painted in its place.
            EXPECT_EQ(w, nullptr);
            EXPECT_TRUE(c.kind == layout::Kind::Label || c.kind == layout::Kind::Line ||
                        c.kind == layout::Kind::Frame);
            const Count black = pixelsOf(window.hwnd(), place, RGB(0, 0, 0));
            const Count grey = pixelsOf(window.hwnd(), place, RGB(0xC0, 0xC0, 0xC0));
            groupPending = groupPending || (c.flags & layout::GroupStart);
            if (c.kind == layout::Kind::Line) {
                EXPECT_EQ(grey.hits, grey.all);
            } else if (c.kind == layout::Kind::Label) {
                EXPECT_EQ(window.text(name), text::fromUtf8(c.caption));
                if (*c.caption) { // a status line starts empty
                    EXPECT_GT(black.hits, 0) << "no caption painted";
                }
            }
            continue;
        }
        ASSERT_NE(w, nullptr);
        wchar_t cls[32] = {};
        GetClassNameW(w, cls, 32);
        EXPECT_EQ(lstrcmpiW(cls, classOf(c.kind)), 0);
        const RECT r = inParent(w);
        EXPECT_EQ(r.left, px(c.place.left));
        EXPECT_EQ(r.top, px(c.place.top));
        EXPECT_EQ(r.right - r.left, px(c.place.width));
        if (c.kind != layout::Kind::List &&
            c.kind != layout::Kind::Output) { // its window holds the open list too
            EXPECT_EQ(r.bottom - r.top, px(c.place.height));
            EXPECT_EQ(textOf(w), wide(text::fromUtf8(c.caption)));
        }
        EXPECT_EQ(window.toolTip(text::fromLatin1(c.name)),
                  c.tooltip ? text::fromUtf8(c.tooltip) : Text());
        const LONG_PTR style = GetWindowLongPtrW(w, GWL_STYLE);
        // A group that a painted row starts starts at the next window.
        EXPECT_EQ((style & WS_GROUP) != 0, (c.flags & layout::GroupStart) != 0 || groupPending);
        groupPending = false;
        if (c.kind == layout::Kind::Option) {
            EXPECT_EQ((style & BS_LEFTTEXT) != 0, (c.flags & layout::CaptionLeft) != 0);
        }
    }
}

// A window the user may enlarge (sizing border, maximise button): its rows
// follow the growth as the table says, the others stay, and it is never
// made smaller than designed. The result box shows a scroll bar only while
// its text needs one.
TEST_P(Win32Layout, AnEnlargedWindowsRowsFollowItsGrowth) {
    const layout::Window& form = this->form();
    const LONG_PTR style = GetWindowLongPtrW(window.hwnd(), GWL_STYLE);
    EXPECT_EQ((style & WS_THICKFRAME) != 0, form.resizable());
    EXPECT_EQ((style & WS_MAXIMIZEBOX) != 0, form.resizable());
    if (!form.resizable())
        return;
    HWND box = get("p_ergebnis");
    auto shows = [](HWND w, DWORD bar) { return (GetWindowLongPtrW(w, GWL_STYLE) & bar) != 0; };
    window.setText(u"p_ergebnis", u"eine Zeile");
    EXPECT_FALSE(shows(box, WS_VSCROLL));
    EXPECT_FALSE(shows(box, WS_HSCROLL));
    Text many;
    for (int i = 0; i < 60; ++i)
        many += u"Zeile\n";
    window.setText(u"p_ergebnis", many);
    EXPECT_TRUE(shows(box, WS_VSCROLL));
    EXPECT_FALSE(shows(box, WS_HSCROLL));

    RECT outer{};
    GetWindowRect(window.hwnd(), &outer);
    const int dw = 300, dh = 240; // pixels
    SetWindowPos(window.hwnd(), nullptr, 0, 0, outer.right - outer.left + dw,
                 outer.bottom - outer.top + dh, SWP_NOMOVE | SWP_NOZORDER);
    const double twips = win32::twipsPerPixel(win32::systemDpi());
    const int extraWidth = static_cast<int>(std::lround(dw * twips));
    const int extraHeight = static_cast<int>(std::lround(dh * twips));
    for (const layout::Control& c : form) {
        SCOPED_TRACE(c.name);
        HWND w = get(c.name);
        if (!w)
            continue;
        const layout::Place at = layout::placeIn(form, c, extraWidth, extraHeight);
        const RECT r = inParent(w);
        EXPECT_EQ(r.left, px(at.left));
        EXPECT_EQ(r.top, px(at.top));
        EXPECT_EQ(r.right - r.left, px(at.width));
        if (c.kind != layout::Kind::List) {
            EXPECT_EQ(r.bottom - r.top, px(at.height));
        }
    }
    SetWindowPos(window.hwnd(), nullptr, 0, 0, 10, 10, SWP_NOMOVE | SWP_NOZORDER);
    RECT client{};
    GetClientRect(window.hwnd(), &client);
    EXPECT_EQ(client.right, px(form.clientWidth));
    EXPECT_EQ(client.bottom, px(form.clientHeight));

    // A recomputation keeps the line the reader scrolled to.
    SendMessageW(box, EM_LINESCROLL, 0, 20);
    ASSERT_EQ(SendMessageW(box, EM_GETFIRSTVISIBLELINE, 0, 0), 20);
    window.setText(u"p_ergebnis", many + u"Jetzt");
    EXPECT_EQ(SendMessageW(box, EM_GETFIRSTVISIBLELINE, 0, 0), 20);
}

// Alt and a painted label's key focuses the control the label leads to,
// in upper and lower case; the key alone does so where the focus takes no
// characters (a button), not in a field, where it is typed.
TEST_P(Win32Layout, ALabelsAccessKeyFocusesItsControl) {
    HWND button = nullptr;
    for (const layout::Control& c : form())
        if (c.kind == layout::Kind::Button || c.kind == layout::Kind::Check)
            button = get(c.name);
    ASSERT_NE(button, nullptr);
    int labels = 0;
    for (const layout::Control& c : form()) {
        const Text caption = text::fromUtf8(c.caption);
        const size_t mark = caption.find(u'&');
        if (c.kind != layout::Kind::Label || !c.buddy || mark == Text::npos)
            continue;
        SCOPED_TRACE(c.name);
        ++labels;
        const wchar_t key = static_cast<wchar_t>(caption[mark + 1]);
        for (const wchar_t typed :
             {static_cast<wchar_t>(towlower(key)), static_cast<wchar_t>(towupper(key))}) {
            SetFocus(button);
            MSG alt{button, WM_SYSCHAR, typed, 0, 0, {}};
            EXPECT_TRUE(window.accessKey(alt));
            EXPECT_EQ(GetFocus(), get(c.buddy));
        }
        SetFocus(button);
        MSG plain{button, WM_CHAR, key, 0, 0, {}};
        EXPECT_TRUE(window.accessKey(plain));
        EXPECT_EQ(GetFocus(), get(c.buddy));
        // Typed where the focus takes it: a field's character, a list's
        // search; the focus stays.
        MSG inField{get(c.buddy), WM_CHAR, key, 0, 0, {}};
        EXPECT_EQ(window.accessKey(inField),
                  layout::find(form(), text::fromLatin1(c.buddy))->kind == layout::Kind::List);
        EXPECT_EQ(GetFocus(), get(c.buddy));
    }
    EXPECT_GT(labels, 3);
    MSG none{button, WM_SYSCHAR, L'#', 0, 0, {}};
    EXPECT_FALSE(window.accessKey(none)); // left to the dialog manager
}

// Typing into a list finds the entry that begins with what was typed, its
// click raised once per change; after a pause of a second a key starts anew.
TEST_P(Win32Layout, TypingIntoAListFindsTheEntryByItsBeginning) {
    const layout::Control* list = nullptr;
    for (const layout::Control& c : form())
        if (c.kind == layout::Kind::List)
            list = &c;
    if (!list)
        GTEST_SKIP() << "no list";
    layout::setEventSink(layoutforms::record);
    const Text name = text::fromLatin1(list->name);
    for (const char16_t* entry : {u"Aeroprakt A22", u"Airbus A320", u"Baron 58", u"Boeing 737"})
        window.listAdd(name, entry);
    HWND w = get(list->name);
    SetFocus(w);
    raised.clear();
    auto type = [&](const wchar_t* keys, DWORD at) {
        for (const wchar_t* k = keys; *k; ++k, at += 150) {
            MSG m{w, WM_CHAR, *k, 0, at, {}};
            EXPECT_TRUE(window.accessKey(m));
        }
    };
    type(L"airb", 10000);
    EXPECT_EQ(window.listIndex(name), 1);
    EXPECT_EQ(raised.size(), 2u); // Aeroprakt, then Airbus; "rb" changed nothing
    type(L"bo", 20000);
    EXPECT_EQ(window.listIndex(name), 3);
    type(L"x", 20400); // "box" begins no entry: the choice stays
    EXPECT_EQ(window.listIndex(name), 3);
    type(L"b", 30000);
    EXPECT_EQ(window.listIndex(name), 2);
}

// The arrow keys go round within an option group, as the dialog manager
// takes them: Right on the last option comes back to the first and selects it.
TEST_P(Win32Layout, TheArrowKeysStayInTheirOptionGroup) {
    layout::setEventSink(layoutforms::record); // the clicks' handlers are not ours to run here
    std::vector<std::vector<const layout::Control*>> groups;
    for (const layout::Control& c : form())
        if (c.kind == layout::Kind::Option) {
            const std::string name(c.name), array = name.substr(0, name.find('('));
            if (groups.empty() || std::string(groups.back().front()->name).rfind(array, 0) != 0)
                groups.emplace_back();
            groups.back().push_back(&c);
        }
    ASSERT_FALSE(groups.empty());
    for (const auto& group : groups) {
        SCOPED_TRACE(group.front()->name);
        HWND last = get(group.back()->name), first = get(group.front()->name);
        SendMessageW(last, BM_CLICK, 0, 0);
        SetFocus(last);
        MSG right{last, WM_KEYDOWN, VK_RIGHT, 0, 0, {}};
        EXPECT_TRUE(IsDialogMessageW(window.hwnd(), &right));
        EXPECT_EQ(GetFocus(), first);
        EXPECT_EQ(SendMessageW(first, BM_GETCHECK, 0, 0), BST_CHECKED);
    }
}

// Each field is named by its label, with Alt and the label's key as its
// shortcut, and stays the system's own object otherwise (its role).
TEST_P(Win32Layout, AScreenReaderHearsEachFieldsLabel) {
    ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
    // The names come once the window is up.
    MSG pending;
    while (PeekMessageW(&pending, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageW(&pending);
    int named = 0;
    for (const layout::Control& c : form()) {
        if (c.kind != layout::Kind::Label || !c.buddy)
            continue;
        SCOPED_TRACE(c.buddy);
        const Heard h = heard(get(c.buddy));
        // (a field of the bands' table has its column's heading after it, below)
        EXPECT_EQ(h.name.substr(0, spoken(c.caption).size()), spoken(c.caption));
        const Text caption = text::fromUtf8(c.caption);
        const size_t mark = caption.find(u'&');
        if (mark != Text::npos) {
            wchar_t key[] = {static_cast<wchar_t>(caption[mark + 1]), 0};
            CharUpperBuffW(key, 1); // "ä" too, which the C library's towupper leaves
            EXPECT_EQ(h.shortcut, std::wstring(L"Alt+") + key);
        }
        ++named;
    }
    EXPECT_GT(named, 3);
    if (layout::find(form(), u"entfernung")) {
        EXPECT_EQ(heard(get("entfernung")).role, ROLE_SYSTEM_TEXT);
        // A caption the program writes is the name from then on.
        window.setText(u"LabelDistance", u"&Distanz in NM:");
        EXPECT_EQ(heard(get("entfernung")).name, L"Distanz in NM:");
        EXPECT_EQ(heard(get("entfernung")).shortcut, L"Alt+D");
        // A control that comes into view later is named as it comes.
        Win32Window narrow{GetModuleHandleW(nullptr), form(), wiring()};
        narrow.setWidth(3720);
        narrow.show();
        while (PeekMessageW(&pending, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&pending);
        narrow.setWidth(form().clientWidth + 200);
        EXPECT_EQ(heard(narrow.control(u"flugzeug")).name, L"Flugzeug:");
    } else {
        // The fields of the bands' table: row and column.
        EXPECT_EQ(heard(get("p_wind_oben")).name, L"Band-Wind kt: oben");
        EXPECT_EQ(heard(get("p_wind_mitte")).name, L"Band-Wind kt: Mitte");
        EXPECT_EQ(heard(get("p_gs_unten")).name, L"GS fest kt: unten");
        EXPECT_EQ(heard(get("p_wind_mitte")).shortcut, L"");
        EXPECT_EQ(heard(get("p_start")).name, L"Starthöhe ft:");
        // The result box, a window class of the program's own, is heard as
        // a read-only text with its lines as the value.
        window.setText(u"p_ergebnis", u"Band\tHöhe ft\nunten\t1500");
        const Heard box = heard(get("p_ergebnis"));
        EXPECT_EQ(box.role, ROLE_SYSTEM_TEXT);
        EXPECT_NE(box.state & STATE_SYSTEM_READONLY, 0);
        EXPECT_EQ(box.value, L"Band\tHöhe ft\r\nunten\t1500");
        EXPECT_EQ(box.name.substr(0, 8), L"Ergebnis");
    }
    CoUninitialize();
}

// The dialog manager steps through the children in their order: the Tab
// stops of the table come in its order.
TEST_P(Win32Layout, TheChildrenStandInTheTablesOrder) {
    std::vector<HWND> rows;
    for (const layout::Control& c : form())
        if (!window.paints(text::fromLatin1(c.name)))
            rows.push_back(get(c.name));
    std::vector<HWND> children;
    for (HWND w = GetWindow(window.hwnd(), GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT))
        children.push_back(w);
    EXPECT_EQ(children, rows);
}

TEST_P(Win32Layout, EachControlsNotificationReachesItsWire) {
    layout::setEventSink(layoutforms::record);
    layoutforms::addAircraft(window, form());
    for (const layout::Control& c : form()) {
        SCOPED_TRACE(c.name);
        HWND w = get(c.name);
        raised.clear();
        switch (c.kind) {
        case layout::Kind::Field:
            if (c.flags & layout::MultiLine) { // which says nothing of a WM_SETTEXT
                SendMessageW(w, EM_SETSEL, 0, -1);
                SendMessageW(w, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(L"1"));
            } else {
                SetWindowTextW(w, L"1"); // as the user's edit: the program wrote nothing
            }
            break;
        case layout::Kind::Spinner:
            SendMessageW(window.hwnd(), WM_VSCROLL, SB_LINEDOWN, reinterpret_cast<LPARAM>(w));
            break;
        case layout::Kind::List:
            SendMessageW(w, CB_SETCURSEL, 1, 0);
            SendMessageW(window.hwnd(), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(w), CBN_SELCHANGE),
                         reinterpret_cast<LPARAM>(w));
            break;
        case layout::Kind::Option:
            if (SendMessageW(w, BM_GETCHECK, 0, 0) == BST_CHECKED) {
                // Another of its array first, so that this click switches it on.
                std::string other(c.name);
                other[other.size() - 2] = other[other.size() - 2] == '0' ? '1' : '0';
                SendMessageW(get(other.c_str()), BM_CLICK, 0, 0);
                raised.clear();
            }
            SendMessageW(w, BM_CLICK, 0, 0);
            break;
        case layout::Kind::Button:
        case layout::Kind::Check:
            SendMessageW(w, BM_CLICK, 0, 0);
            break;
        default:
            continue;
        }
        EXPECT_EQ(layoutforms::wrongWires(wiring(), c), "");
    }
}

INSTANTIATE_TEST_SUITE_P(Windows, Win32Layout, ::testing::ValuesIn(layoutforms::All),
                         [](const auto& info) { return layoutforms::nameOf(info.param); });

} // namespace
