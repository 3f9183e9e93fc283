// Each Win32 window against its designed layout, row by row: every control
// is there with its class, place and caption, a label stands right before
// the control its access key leads to, the Tab stops come in the table's
// order, and each control's notification reaches exactly its wire.
#include "layoutforms.h"
#include "shell/win32/dpi.h"
#include "shell/win32/win32window.h"
#include "shell/win32/wtext.h"
#include "ui/layout.h"
#include "window_text.h"

#include <cmath>
#include <gtest/gtest.h>
#include <vector>
#include <windows.h>

namespace {

const wchar_t* classOf(layout::Kind kind) {
    switch (kind) {
    case layout::Kind::Field:
    case layout::Kind::Notes:
    case layout::Kind::Output:
        return L"Edit";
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
    for (const layout::Control& c : form) {
        SCOPED_TRACE(c.name);
        HWND w = get(c.name);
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
        EXPECT_EQ((style & WS_GROUP) != 0, (c.flags & layout::GroupStart) != 0);
        if (c.kind == layout::Kind::Option) {
            EXPECT_EQ((style & BS_LEFTTEXT) != 0, (c.flags & layout::CaptionLeft) != 0);
        }
        if (c.buddy) { // the dialog manager's access key goes to the next window
            EXPECT_EQ(GetWindow(w, GW_HWNDNEXT), get(c.buddy));
        }
    }
}

// The dialog manager steps through the children in their order: the Tab
// stops of the table come in its order.
TEST_P(Win32Layout, TheChildrenStandInTheTablesOrder) {
    std::vector<HWND> rows;
    for (const layout::Control& c : form())
        rows.push_back(get(c.name));
    std::vector<HWND> children;
    for (HWND w = GetWindow(window.hwnd(), GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT))
        children.push_back(w);
    EXPECT_EQ(children, rows);
}

TEST_P(Win32Layout, EachControlsNotificationReachesItsWire) {
    layout::setEventSink(layoutforms::record);
    if (layout::find(form(), u"flugzeug")) {
        window.listAdd(u"flugzeug", u"");
        window.listAdd(u"flugzeug", u"Trainer");
    }
    for (const layout::Control& c : form()) {
        SCOPED_TRACE(c.name);
        HWND w = get(c.name);
        raised.clear();
        switch (c.kind) {
        case layout::Kind::Field:
            SetWindowTextW(w, L"1"); // as the user's edit: the program wrote nothing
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
