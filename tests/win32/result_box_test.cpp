// The profile's result box on the screen: after every change of a sequence
// it shows what a fresh box given the same text shows (it repaints only the
// rows that changed, so a row it forgets stays stale), and its selection
// is what the mouse and EM_SETSEL choose, copied with CR LF.
#include "shell/win32/handles.h"
#include "shell/win32/resultbox.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <initializer_list>
#include <string>
#include <vector>
#include <windows.h>

namespace {

// Both boxes get this size; the fixture's parent and their left edges (10 and Width + 40) follow
// from it, so they stand side by side: 10 to 430 and 460 to 880 in a parent 900 wide. They must
// not overlap, because the pixels are read from the screen.
const int Width = 420, Height = 240;
// Four stops for the five cells of a row.
const std::vector<int> Tabs{90, 160, 230, 300};

// Row i stands on line i + 3, counted from 0, below the heading, the blank line and the column
// names. `mark` replaces the last cell of row `changed`; -1 matches no row. Row 3 reads 4000,
// 33100, M0,78, 417 and then 2200 or the mark. No line break follows the last row.
std::wstring table(int rows, int changed, const std::wstring& mark) {
    std::wstring out =
        L"Sinkflug 35800 \u2192 3000 ft: TOD 108.4 NM vor dem Ziel, 21:14 min\r\n\r\n"
        L"Band\tH\u00f6he ft\tFahrt\tGS kt\tft/min";
    for (int i = 0; i < rows; ++i) {
        out += L"\r\n" + std::to_wstring(1000 * (i + 1)) + L"\t" +
               std::to_wstring(35800 - 900 * i) + L"\tM0,78\t" + std::to_wstring(420 - i) + L"\t" +
               (i == changed ? mark : L"2200");
    }
    return out;
}

// `edited` lives through a whole test and takes every change; further boxes from make() serve as
// the measure beside it. All are children of `parent`, so destroying that takes along a box left
// behind when an assertion ends a test early.
class ResultBox : public ::testing::Test {
protected:
    void SetUp() override {
        parent =
            CreateWindowExW(0, L"STATIC", L"", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 2 * Width + 60,
                            Height + 80, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
        ASSERT_NE(parent, nullptr);
        edited = make(10);
    }
    void TearDown() override { DestroyWindow(parent); }

    // Each box gets the same font, tabs and size, so two boxes can differ only by their place and
    // by what was done to them since.
    HWND make(int left) {
        HWND box = CreateWindowExW(0, win32::resultBoxClass(GetModuleHandleW(nullptr)), L"",
                                   WS_CHILD | WS_VISIBLE | WS_BORDER, left, 10, Width, Height,
                                   parent, nullptr, GetModuleHandleW(nullptr), nullptr);
        SendMessageW(box, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)),
                     FALSE);
        SendMessageW(box, win32::ResultBoxSetTabs, Tabs.size(),
                     reinterpret_cast<LPARAM>(Tabs.data()));
        return box;
    }
    // Hands on the waiting messages of the whole thread, not just the box's, then has any paint
    // still due done at once, so the pixels read next are current.
    static void settle(HWND box) {
        MSG m;
        while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&m);
        UpdateWindow(box);
    }
    // The box's client area as the screen shows it.
    static std::vector<uint32_t> shown(HWND box) {
        settle(box);
        RECT r{};
        GetClientRect(box, &r);
        BITMAPINFO bi{};
        // The negative height puts the top row first, and at 32 bits a pixel the rows have no
        // padding: the bits are one run of right * bottom values.
        bi.bmiHeader = {sizeof(BITMAPINFOHEADER), r.right, -r.bottom, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
        void* bits = nullptr;
        win32::WindowDC screen(box);
        win32::MemoryDC mem;
        win32::GdiObject<HBITMAP> bitmap(
            CreateDIBSection(mem.get(), &bi, DIB_RGB_COLORS, &bits, nullptr, 0));
        // Declared after the bitmap and its DC, so it is destroyed before them.
        win32::Selection selected(mem.get(), bitmap.get());
        BitBlt(mem.get(), 0, 0, r.right, r.bottom, screen.get(), 0, 0, SRCCOPY);
        // GDI may batch its drawing; without the flush the bits could be read before the copy has
        // reached them.
        GdiFlush();
        const auto* p = static_cast<const uint32_t*>(bits);
        return std::vector<uint32_t>(p, p + static_cast<size_t>(r.right) *
                                                static_cast<size_t>(r.bottom));
    }
    // Empty when the clipboard cannot be opened or holds no text. The handle stays the clipboard's
    // own: it is unlocked, not freed, and the text is copied out before closing.
    static std::wstring clipboard() {
        std::wstring text;
        if (!OpenClipboard(nullptr))
            return text;
        if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
            if (const auto* p = static_cast<const wchar_t*>(GlobalLock(data))) {
                text = p;
                GlobalUnlock(data);
            }
        }
        CloseClipboard();
        return text;
    }
    // Emptied first, so that a WM_COPY that puts nothing there does not pass with the text of the
    // copy before.
    static std::wstring copied(HWND box) {
        if (OpenClipboard(nullptr)) {
            EmptyClipboard();
            CloseClipboard();
        }
        SendMessageW(box, WM_COPY, 0, 0);
        return clipboard();
    }
    static LPARAM at(int x, int y) { return MAKELPARAM(x, y); }

    HWND parent = nullptr, edited = nullptr;
};

TEST_F(ResultBox, EveryChangeShowsWhatAFreshBoxShows) {
    struct Step {
        const char* what;
        std::wstring text;
        int scroll; // lines scrolled down before the text, 0 for none
    };
    const std::vector<Step> steps{
        {"the first text", table(8, -1, L""), 0},
        {"one cell of one row", table(8, 3, L"2350"), 0},
        {"the same text again", table(8, 3, L"2350"), 0},
        {"a cell grows, the next row's too", table(8, 4, L"2350 (\u00fcber H\u00f6chstwert)"), 0},
        {"rows enough for the scroll bar", table(20, 4, L"2350"), 0},
        {"a row in view, scrolled down", table(20, 12, L"1900"), 6},
        {"a row above the view", table(20, 1, L"1900"), 0},
        {"fewer rows than the view", table(3, -1, L""), 0},
        {"a line wider than the box", table(3, 1, std::wstring(90, L'8')), 0},
        {"no text", L"", 0},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        if (step.scroll)
            SendMessageW(edited, EM_LINESCROLL, 0, step.scroll);
        SetWindowTextW(edited, step.text.c_str());
        HWND fresh = make(Width + 40);
        SetWindowTextW(fresh, step.text.c_str());
        const auto first = SendMessageW(edited, EM_GETFIRSTVISIBLELINE, 0, 0);
        SendMessageW(fresh, EM_LINESCROLL, 0, first);
        ASSERT_EQ(SendMessageW(fresh, EM_GETFIRSTVISIBLELINE, 0, 0), first);
        // A scroll bar shows in the style as WS_VSCROLL, so one left over or lacking is caught
        // here too.
        EXPECT_EQ(GetWindowLongPtrW(edited, GWL_STYLE), GetWindowLongPtrW(fresh, GWL_STYLE));
        const std::vector<uint32_t> want = shown(fresh);
        EXPECT_TRUE(shown(edited) == want);
        DestroyWindow(fresh);
    }
}

TEST_F(ResultBox, TheSelectionIsWhatTheMouseOrTheProgramChoseWithCrLf) {
    SetWindowTextW(edited, L"Band\tH\u00f6he ft\r\nunten\t1500\r\n3\u00b0: 318 ft/NM");
    SetFocus(edited);
    settle(edited);
    // The program's choice, in characters of the CR LF text.
    SendMessageW(edited, EM_SETSEL, 2, 16);
    DWORD from = 0, to = 0;
    SendMessageW(edited, EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
    EXPECT_EQ(from, 2u);
    EXPECT_EQ(to, 16u);
    EXPECT_EQ(copied(edited), L"nd\tH\u00f6he ft\r\nun");
    SendMessageW(edited, EM_SETSEL, 0, -1);
    EXPECT_EQ(copied(edited), L"Band\tH\u00f6he ft\r\nunten\t1500\r\n3\u00b0: 318 ft/NM");

    // The mouse: from the left of the second row to beyond its end.
    TEXTMETRICW tm{};
    HDC dc = GetDC(edited);
    // Text metrics are those of the font selected in the DC, so the box's font goes in before
    // measuring.
    SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    GetTextMetricsW(dc, &tm);
    ReleaseDC(edited, dc);
    // The middle of the second row, below one pixel of margin: a font height of 13 gives 1 + 13 +
    // 6 = 20.
    const int row2 = 1 + tm.tmHeight + tm.tmHeight / 2;
    SendMessageW(edited, WM_LBUTTONDOWN, MK_LBUTTON, at(0, row2));
    SendMessageW(edited, WM_MOUSEMOVE, MK_LBUTTON, at(Width - 30, row2));
    SendMessageW(edited, WM_LBUTTONUP, 0, at(Width - 30, row2));
    EXPECT_EQ(copied(edited), L"unten\t1500");
    // A double click takes the word: up to the tab, not beyond.
    SendMessageW(edited, WM_LBUTTONDBLCLK, MK_LBUTTON, at(8, row2));
    EXPECT_EQ(copied(edited), L"unten");
    // The keys, with Shift and Ctrl held as the thread's key state says.
    auto press = [&](std::initializer_list<int> held, WPARAM key) {
        BYTE keys[256] = {};
        for (int k : held)
            keys[k] = 0x80;
        SetKeyboardState(keys);
        SendMessageW(edited, WM_KEYDOWN, key, 0);
        BYTE none[256] = {};
        SetKeyboardState(none);
    };
    SendMessageW(edited, EM_SETSEL, 14, 14);
    press({VK_SHIFT}, VK_END);
    EXPECT_EQ(copied(edited), L"unten\t1500");
    press({VK_SHIFT}, VK_DOWN); // at most as far across in the next, shorter line
    EXPECT_EQ(copied(edited), L"unten\t1500\r\n3\u00b0: 318 ft/NM");
    // Back to the end of the second row, though the third ended sooner: the position across must
    // outlast the shorter row.
    press({VK_SHIFT}, VK_UP);
    EXPECT_EQ(copied(edited), L"unten\t1500");
    // Without Shift the selection is dropped and the caret goes to 14; were the old anchor kept,
    // the next key would not give "u" alone.
    press({}, VK_HOME);
    press({VK_SHIFT}, VK_RIGHT);
    EXPECT_EQ(copied(edited), L"u");
    press({VK_CONTROL}, 'A');
    EXPECT_EQ(copied(edited), L"Band\tH\u00f6he ft\r\nunten\t1500\r\n3\u00b0: 318 ft/NM");
    // A new text keeps the selection as far as it reaches.
    SendMessageW(edited, EM_SETSEL, 14, 24);
    SetWindowTextW(edited, L"Band\tH\u00f6he ft\r\nunten");
    SendMessageW(edited, EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
    EXPECT_EQ(from, 14u);
    EXPECT_EQ(to, 19u);
    wchar_t all[64] = {};
    GetWindowTextW(edited, all, 64);
    EXPECT_STREQ(all, L"Band\tH\u00f6he ft\r\nunten");
}

} // namespace
