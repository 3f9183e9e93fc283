// The Win32 window at another DPI: moved to a monitor of 144 DPI, every
// control stands where the layout puts it in twips, at 10 twips a pixel,
// and the fonts are made anew at the layout's point sizes.
#include "app/globals.h"
#include "recordingplatform.h"
#include "shell/win32/dpi.h"
#include "shell/win32/win32window.h"
#include "ui/formmain_handlers.h"

#include <gtest/gtest.h>
#include <windows.h>

namespace {

RECT inParent(HWND w) {
    RECT r{};
    GetWindowRect(w, &r);
    MapWindowPoints(HWND_DESKTOP, GetParent(w), reinterpret_cast<POINT*>(&r), 2);
    return r;
}

int fontPixels(HWND w) {
    LOGFONTW lf{};
    GetObjectW(reinterpret_cast<HFONT>(SendMessageW(w, WM_GETFONT, 0, 0)), sizeof lf, &lf);
    return lf.lfHeight < 0 ? -lf.lfHeight : lf.lfHeight;
}

TEST(Dpi, AMonitorOfAnotherDpiGetsTheLayoutInItsPixels) {
    RecordingPlatform platform;
    Win32Window window(GetModuleHandleW(nullptr));
    globals::reset(&window, &platform);
    HWND field = window.control(u"entfernung");
    HWND more = window.control(u"pbMore");
    ASSERT_NE(field, nullptr);
    const int dpi = win32::systemDpi();
    ASSERT_EQ(dpi, 96) << "the test starts from 96 DPI";
    // entfernung: 2655,180 twips, 705 by 375.
    RECT r = inParent(field);
    EXPECT_EQ(r.left, 177);
    EXPECT_EQ(r.top, 12);
    EXPECT_EQ(r.right - r.left, 47);
    EXPECT_EQ(r.bottom - r.top, 25);
    EXPECT_EQ(fontPixels(field), 13);
    EXPECT_EQ(fontPixels(more), 16);

    RECT suggested{150, 120, 150 + 806, 120 + 392};
    SendMessageW(window.hwnd(), WM_DPICHANGED, MAKEWPARAM(144, 144),
                 reinterpret_cast<LPARAM>(&suggested));
    r = inParent(field);
    EXPECT_EQ(r.left, 266); // 265.5 rounded
    EXPECT_EQ(r.top, 18);
    EXPECT_EQ(r.right - r.left, 71);
    EXPECT_EQ(r.bottom - r.top, 38);
    EXPECT_EQ(fontPixels(field), 20); // 9.75 points at 144 DPI: 19.5 pixels
    EXPECT_EQ(fontPixels(more), 24);
    RECT outer{};
    GetWindowRect(window.hwnd(), &outer);
    EXPECT_EQ(outer.left, 150);
    EXPECT_EQ(outer.right - outer.left, 806);
    EXPECT_TRUE(platform.messages.empty());
    globals::reset(nullptr, nullptr);
}

} // namespace
