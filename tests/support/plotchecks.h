// The picture test both editions run on their own drawing: the path passes
// through the pixels of two gate rows, each text the core gives is drawn
// where the design puts it (the altitudes at the left, the distances under
// both ends, the marks' names beside them), and an error leaves no path.
#pragma once

#include "base/numbers.h"
#include "calc/profil.h"
#include "plotpixels.h"
#include "profiles.h"

#include <gtest/gtest.h>

namespace plotchecks {

// draw(plot) gives the picture of the plot in a box of 696 × 160 pixels.
inline void checkPicture(const std::function<plotpixels::Pixel(const Plot&)>& draw) {
    using namespace plotpixels;
    numbers::setFormat({u",", u"-"});
    const flugprofil::Result r = flugprofil::compute(profiles::jetDescent());
    ASSERT_GE(r.plot.gates.size(), 4u);
    const int w = 696, h = 160;
    const PlotFrame frame{double(w), double(h), double(plotlook::Margin)};
    const Pixel picture = draw(r.plot);
    int checked = 0;
    for (const PlotPoint& g : r.plot.gates) {
        if (g.y != 30000 && g.y != 15000)
            continue;
        EXPECT_TRUE(pathNear(picture, frame.x(r.plot, g.x), frame.y(r.plot, g.y), 1)) << g.y;
        ++checked;
    }
    EXPECT_EQ(checked, 2);
    EXPECT_FALSE(pathNear(picture, frame.x(r.plot, 0), frame.y(r.plot, 3000), 1));

    // Each text where the design puts it: what the texts alone change.
    const Pixel bare = draw(withoutTexts(r.plot));
    const int left = plotlook::Margin, right = w - plotlook::Margin;
    const int high = static_cast<int>(frame.y(r.plot, r.plot.high));
    const int low = static_cast<int>(frame.y(r.plot, r.plot.low));
    EXPECT_GT(differing(picture, bare, 0, high - 16, left + 30, high), 10) << "start altitude";
    EXPECT_GT(differing(picture, bare, 0, low, left + 30, low + 16), 10) << "target altitude";
    EXPECT_GT(differing(picture, bare, left, h - 16, left + 60, h), 10) << "distance at the start";
    EXPECT_GT(differing(picture, bare, right - 40, h - 16, right, h), 10) << "0 NM at the target";
    for (const PlotMark& m : r.plot.marks) {
        const int x = static_cast<int>(frame.x(r.plot, m.at.x)),
                  y = static_cast<int>(frame.y(r.plot, m.at.y));
        EXPECT_GT(differing(picture, bare, x + 4, y - 10, x + 60, y + 10), 10)
            << text::toUtf8(m.label);
    }
    // An error leaves the picture empty: no path anywhere.
    const Pixel empty = draw(Plot());
    EXPECT_FALSE(
        pathNear(empty, frame.x(r.plot, r.plot.gates[1].x), frame.y(r.plot, r.plot.gates[1].y), 2));
}

} // namespace plotchecks
