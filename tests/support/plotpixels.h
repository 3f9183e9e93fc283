// What the picture tests of both editions look for in a drawn picture: the
// path's dark blue near a point, and the pixels that the texts alone give.
#pragma once

#include "base/plot.h"

#include <functional>

namespace plotpixels {

using Pixel = std::function<unsigned(int x, int y)>; // 0xRRGGBB

// Whether a pixel within `reach` of (x, y) has the path's dark blue.
inline bool pathNear(const Pixel& pixel, double x, double y, int reach) {
    for (int dy = -reach; dy <= reach; ++dy)
        for (int dx = -reach; dx <= reach; ++dx) {
            const unsigned c =
                pixel(static_cast<int>(x + 0.5) + dx, static_cast<int>(y + 0.5) + dy);
            const unsigned r = c >> 16 & 0xFF, g = c >> 8 & 0xFF, b = c & 0xFF;
            if (b > 0x60 && r < 0x60 && g < 0x60)
                return true;
        }
    return false;
}

// How many pixels of the box [x0, x1) × [y0, y1) differ between two pictures.
inline int differing(const Pixel& a, const Pixel& b, int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            n += a(x, y) != b(x, y);
    return n;
}

// The plot without its texts, to see where they are drawn.
inline Plot withoutTexts(Plot plot) {
    plot.highText = plot.lowText = plot.startText = plot.endText = Text();
    for (PlotMark& m : plot.marks)
        m.label.clear();
    return plot;
}

} // namespace plotpixels
