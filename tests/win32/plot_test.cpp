// The profile's picture as the Win32 window draws it: the same checks as
// the Qt edition's, on a bitmap of the same size.
#include "plotchecks.h"
#include "shell/win32/handles.h"
#include "shell/win32/plotview.h"

#include <memory>
#include <vector>

namespace {

TEST(Plot, TheWin32PictureDrawsThePathAndTheCoresTexts) {
    plotchecks::checkPicture([](const Plot& plot) -> plotpixels::Pixel {
        const int w = 696, h = 160;
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = w;
        // With rows stored from the top and 32 bits a pixel, no row is padded, so pixel (5, 2) is
        // element 2 * 696 + 5 = 1397.
        info.bmiHeader.biHeight = -h; // top-down
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        void* bits = nullptr;
        win32::MemoryDC dc;
        win32::GdiObject<HBITMAP> bitmap(
            CreateDIBSection(dc.get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
        win32::Selection selected(dc.get(), bitmap.get());
        const RECT box{0, 0, w, h};
        plotview::draw(dc.get(), box, plot, static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)),
                       1.0);
        // GDI may batch its drawing; the flush completes it before the bits are read directly from
        // memory.
        GdiFlush();
        // Copied because the bits go with the bitmap when this lambda returns, while the returned
        // reader still needs them; its copies share the one vector.
        auto pixels = std::make_shared<std::vector<unsigned>>(
            static_cast<const unsigned*>(bits), static_cast<const unsigned*>(bits) + w * h);
        return [pixels, w, h](int x, int y) {
            // A point outside the picture reads as white rather than indexing past the vector.
            if (x < 0 || y < 0 || x >= w || y >= h)
                return 0xFFFFFFu;
            return (*pixels)[static_cast<size_t>(y) * w + x] & 0xFFFFFF; // 0x00RRGGBB
        };
    });
}

} // namespace
