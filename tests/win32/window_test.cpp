// The Win32 window in the font it really got: every caption, the widest
// results and every delivered note fit their boxes, the results on one line;
// and the mouse wheel over the rate's spinner steps it as on Linux.
#include "app/globals.h"
#include "app/init.h"
#include "files.h"
#include "recordingplatform.h"
#include "settings/api.h"
#include "shell/win32/dpi.h"
#include "shell/win32/handles.h"
#include "shell/win32/win32platform.h"
#include "shell/win32/win32window.h"
#include "shell/win32/wtext.h"
#include "ui/formmain_handlers.h"
#include "ui/layout.h"
#include "window_text.h"

#include <algorithm>
#include <cmath>
#include <commctrl.h>
#include <cstring>
#include <cwchar>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <windows.h>

namespace {

// The text's extent in the control's own font, laid out with `format`
// (DT_CALCRECT added) within `width`.
SIZE extent(HWND control, const std::wstring& text, UINT format, int width) {
    win32::WindowDC dc(control);
    win32::Selection font(dc.get(),
                          reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)));
    RECT r{0, 0, width, 0};
    DrawTextW(dc.get(), text.c_str(), -1, &r, format | DT_CALCRECT);
    return {r.right - r.left, r.bottom - r.top};
}

class Win32Window_ : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(
            writeBytes(dir.filePath("glidwerk.ini"), readBytes(GLIDWERK_DATA_DIR "/glidwerk.ini")));
        platform.programDir = dir.text();
        globals::reset(&window, &platform);
        FormMain::Form_Load();
        init::SetWindowState(api::True);
        ASSERT_TRUE(platform.messages.empty());
    }
    void TearDown() override { globals::reset(nullptr, nullptr); }
    TempDir dir;
    RecordingPlatform platform;
    Win32Window window{GetModuleHandleW(nullptr)};
};

TEST_F(Win32Window_, EveryCaptionAndTheWidestResultsFitOnOneLine) {
    for (const layout::Control& c : layout::formMain()) {
        if (c.kind != layout::Kind::Label)
            continue;
        const Text name = text::fromLatin1(c.name);
        // A painted caption in the window's font and its place in the layout.
        const bool painted = window.paints(name);
        HWND w = painted ? window.hwnd() : window.control(name);
        RECT box{};
        GetClientRect(w, &box);
        if (painted) {
            const double perPixel = win32::twipsPerPixel(win32::systemDpi());
            box = RECT{0, 0, static_cast<LONG>(std::lround(c.place.width / perPixel)),
                       static_cast<LONG>(std::lround(c.place.height / perPixel))};
        }
        std::vector<std::wstring> texts{painted ? wide(window.text(name)) : textOf(w)};
        if (std::string(c.name) == "rate_grad")
            texts = {L"11,17 °", L"44,44 °", L"88,88 °"};
        if (std::string(c.name) == "dauer")
            texts = {L"100:00", L"23:59"};
        for (const std::wstring& t : texts) {
            const SIZE s = extent(w, t, DT_SINGLELINE, box.right);
            EXPECT_LE(s.cx, box.right) << c.name << " " << text::toUtf8(fromWide(t));
            EXPECT_LE(s.cy, box.bottom) << c.name;
        }
        if (c.font == layout::Font::Result) { // a result never breaks into a second line
            EXPECT_EQ(GetWindowLongPtrW(w, GWL_STYLE) & SS_TYPEMASK, SS_LEFTNOWORDWRAP) << c.name;
        }
    }
}

TEST_F(Win32Window_, EveryDeliveredNoteFitsTheNotesBox) {
    HWND notes = window.control(u"info");
    RECT shape{};
    SendMessageW(notes, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&shape));
    const int count = window.listCount(u"flugzeug");
    ASSERT_GT(count, 1);
    for (int i = 1; i < count; ++i) {
        for (const char16_t* mode : {u"Option2(1)", u"Option2(0)"}) {
            window.select(mode);
            window.setListIndex(u"flugzeug", i);
            const SIZE s = extent(notes, textOf(notes), DT_WORDBREAK | DT_EDITCONTROL,
                                  shape.right - shape.left);
            EXPECT_LE(s.cy, shape.bottom - shape.top)
                << text::toUtf8(window.listEntry(u"flugzeug", i)) << " "
                << text::toUtf8(Text(mode));
        }
    }
    EXPECT_TRUE(platform.messages.empty());
}

// A notch up over the spinner raises the rate by one, as its upper arrow
// does; a notch down lowers it.
TEST_F(Win32Window_, TheWheelOverTheSpinnerStepsTheRate) {
    window.select(u"Option1(0)"); // the rate is an input
    window.setText(u"rate", u"500");
    HWND spinner = window.control(u"VScrollRate");
    RECT r{};
    GetWindowRect(spinner, &r);
    const LPARAM at = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    SendMessageW(window.hwnd(), WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), at);
    EXPECT_EQ(window.text(u"rate"), u"501");
    SendMessageW(window.hwnd(), WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-2 * WHEEL_DELTA)),
                 at);
    EXPECT_EQ(window.text(u"rate"), u"499");
    // Elsewhere the wheel leaves the rate alone.
    SendMessageW(window.hwnd(), WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA),
                 MAKELPARAM(r.left - 200, r.top));
    EXPECT_EQ(window.text(u"rate"), u"499");
}

// The tooltips come when the mouse first comes over the window, one for
// each control in view that has a tooltip, with its text.
TEST_F(Win32Window_, TheTooltipsComeWithTheMouse) {
    window.show();
    auto tips = [this]() -> HWND {
        HWND found = nullptr;
        for (HWND w = FindWindowExW(nullptr, nullptr, TOOLTIPS_CLASSW, nullptr); w;
             w = FindWindowExW(nullptr, w, TOOLTIPS_CLASSW, nullptr))
            if (GetWindow(w, GW_OWNER) == window.hwnd())
                found = w;
        return found;
    };
    EXPECT_EQ(tips(), nullptr);
    int expected = 0;
    for (const layout::Control& c : layout::formMain())
        if (c.tooltip && window.control(text::fromLatin1(c.name)))
            ++expected;
    HWND field = window.control(u"entfernung");
    SendMessageW(window.hwnd(), WM_SETCURSOR, reinterpret_cast<WPARAM>(field),
                 MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    HWND tip = tips();
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(SendMessageW(tip, TTM_GETTOOLCOUNT, 0, 0), expected);
    wchar_t text[128] = {};
    TTTOOLINFOW info{};
    info.cbSize = sizeof info;
    info.hwnd = window.hwnd();
    info.uId = reinterpret_cast<UINT_PTR>(field);
    info.lpszText = text;
    SendMessageW(tip, TTM_GETTEXTW, 128, reinterpret_cast<LPARAM>(&info));
    EXPECT_EQ(std::wstring(text), wide(window.toolTip(u"entfernung")));
}

// The profile's message breaks into lines in its box, as on Linux: a
// second note stands on a line of its own, below the first.
TEST(Win32Profile, TheMessageBreaksIntoLines) {
    Win32Window profil(GetModuleHandleW(nullptr), layout::formProfil(), layout::formProfilWiring());
    profil.show();
    HWND message = profil.control(u"p_meldung");
    ASSERT_NE(message, nullptr);
    auto inks = [&](int fromLine, int toLine) {
        RECT box{};
        GetClientRect(message, &box);
        win32::WindowDC dc(message);
        TEXTMETRICW tm{};
        win32::Selection font(
            dc.get(), reinterpret_cast<HFONT>(SendMessageW(profil.hwnd(), WM_GETFONT, 0, 0)));
        GetTextMetricsW(dc.get(), &tm);
        int dark = 0;
        for (int y = fromLine * tm.tmHeight; y < toLine * tm.tmHeight && y < box.bottom; ++y)
            for (int x = 0; x < box.right; ++x)
                dark += GetPixel(dc.get(), x, y) == RGB(0, 0, 0);
        return dark;
    };
    profil.setText(u"p_meldung", u"Hinweis: eins\r\nHinweis: zwei & drei");
    UpdateWindow(message);
    EXPECT_GT(inks(0, 1), 0);
    EXPECT_GT(inks(1, 2), 0) << "the second note is not on a line of its own";
}

// Text pasted with a line break goes into a field whole, as the Qt
// edition's field takes it (and the handlers refuse it as no number); the
// system's single-line field would keep only its first line.
TEST_F(Win32Window_, TextPastedWithALineBreakGoesInWhole) {
    for (MSG m; PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE);) // the first frame: controls named
        DispatchMessageW(&m);
    for (const wchar_t* pasted : {L"280\r\n300", L"280\n", L"4500"}) {
        const size_t bytes = (std::wcslen(pasted) + 1) * sizeof(wchar_t);
        HGLOBAL data = GlobalAlloc(GMEM_MOVEABLE, bytes);
        std::memcpy(GlobalLock(data), pasted, bytes);
        GlobalUnlock(data);
        ASSERT_TRUE(OpenClipboard(window.hwnd()));
        EmptyClipboard();
        SetClipboardData(CF_UNICODETEXT, data);
        CloseClipboard();
        HWND field = window.control(u"hoehe");
        SetFocus(field);
        SendMessageW(field, EM_SETSEL, 0, -1);
        SendMessageW(field, WM_PASTE, 0, 0);
        EXPECT_EQ(wide(window.text(u"hoehe")), pasted);
    }
}

// A NUL in a message (a settings value may hold one) does not cut the box's
// text: the rest after it is shown too.
TEST(Win32Message, ANulDoesNotCutTheText) {
    Win32Platform platform;
    std::wstring seen;
    std::thread reader([&seen] {
        for (int i = 0; i < 500 && seen.empty(); ++i) {
            if (HWND box = FindWindowW(L"#32770", L"glidwerk")) {
                wchar_t text[256] = {};
                GetDlgItemTextW(box, 0xFFFF, text, 256);
                seen = text;
                PostMessageW(box, WM_COMMAND, IDOK, 0);
                break;
            }
            Sleep(10);
        }
    });
    platform.messageBox(Text(u"vor\0nach", 8), u"glidwerk", MessageIcon::None);
    reader.join();
    EXPECT_EQ(seen, L"vor nach");
}

// A long path without blanks and a title longer than the text show whole:
// the box breaks no line itself (each fits its text box) and is as wide as
// its title, its button in the middle; nothing but line breaks is added.
TEST(Win32Message, ALongPathAndALongTitleShowWhole) {
    // A window of an earlier test ended the program's loop on its way: its
    // WM_QUIT would end the box before it shows.
    for (MSG m; PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE);) {
    }
    Win32Platform platform;
    const std::wstring folder =
        L"C:\\Benutzer\\pilot\\Flugsimulation_und_Werkzeuge_fuer_lange_Strecken_2026\\";
    const std::wstring path = folder + L"glidwerk-2.1.0-windows-portabel-ausgepackt\\glidwerk.ini";
    const std::wstring title = L"Get_Inifile: " + folder + L"glidwerk.ini";
    struct Seen {
        std::wstring text;
        int lineWidest = 0, textBox = 0, titleWidth = 0, boxWidth = 0, buttonOffCentre = 0;
    } seen;
    std::thread reader([&] {
        for (int i = 0; i < 500 && seen.text.empty(); ++i) {
            // Measured once it shows: laid out and widened.
            if (HWND box = FindWindowW(L"#32770", title.c_str()); box && IsWindowVisible(box)) {
                HWND label = GetDlgItem(box, 0xFFFF);
                wchar_t text[1024] = {};
                GetWindowTextW(label, text, 1024);
                seen.text = text;
                RECT r{};
                GetClientRect(label, &r);
                seen.textBox = r.right;
                HDC dc = GetDC(label);
                HGDIOBJ old = SelectObject(
                    dc, reinterpret_cast<HFONT>(SendMessageW(label, WM_GETFONT, 0, 0)));
                for (size_t start = 0; start <= seen.text.size();) {
                    size_t end = std::min(seen.text.find(L'\n', start), seen.text.size());
                    SIZE size{};
                    GetTextExtentPoint32W(dc, seen.text.c_str() + start,
                                          static_cast<int>(end - start), &size);
                    seen.lineWidest = std::max(seen.lineWidest, static_cast<int>(size.cx));
                    start = end + 1;
                }
                SelectObject(dc, old);
                ReleaseDC(label, dc);
                NONCLIENTMETRICSW metrics{};
                metrics.cbSize = sizeof metrics;
                SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
                HFONT caption = CreateFontIndirectW(&metrics.lfCaptionFont);
                HDC screen = GetDC(nullptr);
                old = SelectObject(screen, caption);
                SIZE size{};
                GetTextExtentPoint32W(screen, title.c_str(), static_cast<int>(title.size()), &size);
                seen.titleWidth = size.cx;
                SelectObject(screen, old);
                ReleaseDC(nullptr, screen);
                DeleteObject(caption);
                GetWindowRect(box, &r);
                seen.boxWidth = r.right - r.left;
                RECT ok{};
                GetWindowRect(GetDlgItem(box, IDOK), &ok);
                seen.buttonOffCentre = (ok.left + ok.right) / 2 - (r.left + r.right) / 2;
                PostMessageW(box, WM_COMMAND, IDOK, 0);
                break;
            }
            Sleep(10);
        }
    });
    const std::wstring message =
        L"glidwerk.ini: Vorgabe-Flugzeug kann nicht gespeichert werden !\n\n" + path;
    platform.messageBox(fromWide(message), fromWide(title), MessageIcon::Stop);
    reader.join();
    ASSERT_FALSE(seen.text.empty()) << "no box";
    EXPECT_LE(seen.lineWidest, seen.textBox) << "a line wider than the box's text";
    EXPECT_GE(seen.boxWidth, seen.titleWidth);
    EXPECT_LE(std::abs(seen.buttonOffCentre), 3) << "the button is not in the middle";
    std::wstring bare = seen.text;
    std::wstring want = message;
    for (size_t at = 0; (at = bare.find(L'\n', at)) != std::wstring::npos;) {
        if (want.compare(0, at, bare, 0, at) == 0 && at < want.size() && want[at] != L'\n')
            bare.erase(at, 1); // a break of ours
        else
            ++at;
    }
    EXPECT_EQ(bare, want);
}

} // namespace
