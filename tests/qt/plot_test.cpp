// The profile's picture as the Qt window draws it: the path passes through
// the pixels of the gate rows, and the picture follows each recomputation.
#include "base/numbers.h"
#include "calc/profil.h"
#include "profiles.h"
#include "shell/qt/plotview.h"

#include <QImage>
#include <cmath>
#include <gtest/gtest.h>

namespace {

// Whether a pixel within `reach` of (x, y) has the path's dark blue.
bool pathNear(const QImage& image, double x, double y, int reach) {
    for (int dy = -reach; dy <= reach; ++dy)
        for (int dx = -reach; dx <= reach; ++dx) {
            const QColor c = image.pixelColor(static_cast<int>(std::lround(x)) + dx,
                                              static_cast<int>(std::lround(y)) + dy);
            if (c.blue() > 0x60 && c.red() < 0x60 && c.green() < 0x60)
                return true;
        }
    return false;
}

TEST(Plot, ThePathPassesThroughTheGateRows) {
    numbers::setFormat({u",", u"-"});
    const flugprofil::Result r = flugprofil::compute(profiles::jetDescent());
    ASSERT_GE(r.plot.gates.size(), 4u);
    PlotView view(nullptr);
    view.resize(696, 160);
    view.setPlot(r.plot);
    const QImage image = view.grab().toImage();
    const PlotFrame frame{696, 160, 28};
    // Two gate rows inside the profile: 30000 ft and 15000 ft.
    int checked = 0;
    for (const PlotPoint& g : r.plot.gates) {
        if (g.y != 30000 && g.y != 15000)
            continue;
        EXPECT_TRUE(pathNear(image, frame.x(r.plot, g.x), frame.y(r.plot, g.y), 1)) << g.y;
        ++checked;
    }
    EXPECT_EQ(checked, 2);
    // Away from the path, at the picture's middle height and the start's
    // distance, is paper.
    EXPECT_FALSE(pathNear(image, frame.x(r.plot, 0), frame.y(r.plot, 3000), 1));

    // An error leaves the picture empty: no path anywhere.
    view.setPlot(Plot());
    const QImage empty = view.grab().toImage();
    EXPECT_FALSE(
        pathNear(empty, frame.x(r.plot, r.plot.gates[1].x), frame.y(r.plot, r.plot.gates[1].y), 2));
}

} // namespace
