// The windows' fonts: "MS Sans Serif" at the size asked for where Windows
// has it, else the dialog font at that size.
#pragma once

#include "shell/win32/handles.h"

#include <algorithm>
#include <initializer_list>
#include <windows.h>

namespace win32 {

inline GdiObject<HFONT> makeFont(int pixels, const wchar_t* face, bool bold = false) {
    LOGFONTW lf{};
    lf.lfHeight = -pixels;
    lf.lfWeight = bold ? FW_BOLD : FW_NORMAL;
    lf.lfCharSet = DEFAULT_CHARSET;
    lstrcpynW(lf.lfFaceName, face, LF_FACESIZE);
    GdiObject<HFONT> font(CreateFontIndirectW(&lf));
    wchar_t got[LF_FACESIZE] = {};
    {
        MemoryDC screen;
        Selection selected(screen.get(), font.get());
        GetTextFaceW(screen.get(), LF_FACESIZE, got);
    }
    if (lstrcmpiW(got, face) == 0)
        return font;
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
    metrics.lfMessageFont.lfHeight = -pixels;
    metrics.lfMessageFont.lfWeight = bold ? FW_BOLD : FW_NORMAL;
    return GdiObject<HFONT>(CreateFontIndirectW(&metrics.lfMessageFont));
}

// The font, narrowed just enough that the widest texts fit a box of that
// width on one line, where it can be narrowed (to half its width at most).
inline GdiObject<HFONT> fittedFont(HFONT font, int box,
                                   std::initializer_list<const wchar_t*> widest) {
    LOGFONTW lf{};
    GetObjectW(font, sizeof lf, &lf);
    MemoryDC screen;
    auto width = [&](HFONT f) {
        Selection selected(screen.get(), f);
        LONG most = 0;
        for (const wchar_t* t : widest) {
            SIZE s{};
            GetTextExtentPoint32W(screen.get(), t, lstrlenW(t), &s);
            most = std::max(most, s.cx);
        }
        return most;
    };
    TEXTMETRICW tm{};
    {
        Selection selected(screen.get(), font);
        GetTextMetricsW(screen.get(), &tm);
    }
    if (width(font) > box) {
        for (LONG w = tm.tmAveCharWidth; w >= tm.tmAveCharWidth / 2 && w > 0; --w) {
            lf.lfWidth = w;
            GdiObject<HFONT> narrower(CreateFontIndirectW(&lf));
            if (width(narrower.get()) <= box)
                return narrower;
        }
    }
    lf.lfWidth = 0;
    return GdiObject<HFONT>(CreateFontIndirectW(&lf));
}

} // namespace win32
