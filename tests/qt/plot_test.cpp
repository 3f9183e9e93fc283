// The profile's picture as the Qt window draws it.
#include "plotchecks.h"
#include "shell/qt/plotview.h"

#include <QImage>
#include <algorithm>

namespace {

TEST(Plot, TheQtPictureDrawsThePathAndTheCoresTexts) {
    plotchecks::checkPicture([](const Plot& plot) -> plotpixels::Pixel {
        PlotView view(nullptr);
        view.resize(696, 160);
        view.setPlot(plot);
        const QImage image = view.grab().toImage();
        return
            [image](int x, int y) { return static_cast<unsigned>(image.pixel(x, y)) & 0xFFFFFF; };
    });
}

} // namespace

namespace {

// The path is stroked through the points that lie more than 0.05 px off the
// thinned line: against the path through every grid point, no pixel of the
// picture may change by more than 16 of 255 in a channel (about 6 % of the
// path's contrast with the paper, on the path's antialiased edge): no eye
// tells them apart. The whole-path drawing differs by up to 15.
TEST(Plot, TheThinnedPathLooksAsThePathThroughEveryPoint) {
    numbers::setFormat({u",", u"-"});
    flugprofil::Input climb = profiles::jetDescent();
    std::swap(climb.start, climb.ziel);
    flugprofil::Input now = profiles::jetDescent();
    now.jetztHoehe = 35000;
    now.jetztEntfernung = 160; // before the TOD: level first
    flugprofil::Input prop;
    prop.start = 1500;
    prop.ziel = 9500;
    prop.cas = 90;
    prop.wind = 25;
    prop.bandVert[2] = 700;
    flugprofil::Input angles = profiles::jetDescent();
    for (int b = 0; b < 3; ++b) {
        angles.bandAngle[b] = true;
        angles.bandVert[b] = 2.5 + b;
    }
    angles.zielfahrt = 180;
    int compared = 0;
    for (const flugprofil::Input& in : {profiles::jetDescent(), climb, now, prop, angles}) {
        const flugprofil::Result r = flugprofil::compute(in);
        ASSERT_FALSE(r.error) << text::toUtf8(r.error->text);
        for (const QSize size : {QSize(696, 252), QSize(1100, 600), QSize(200, 80)}) {
            PlotView view(nullptr);
            view.resize(size);
            view.setPlot(r.plot);
            const QImage thinned = view.grab().toImage();
            view.setThinning(false);
            const QImage whole = view.grab().toImage();
            int worst = 0, differing = 0;
            for (int y = 0; y < whole.height(); ++y)
                for (int x = 0; x < whole.width(); ++x) {
                    const QRgb a = thinned.pixel(x, y), b = whole.pixel(x, y);
                    const int d =
                        std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                  std::abs(qBlue(a) - qBlue(b))});
                    worst = std::max(worst, d);
                    differing += d > 0;
                }
            EXPECT_LE(worst, 16) << size.width() << "×" << size.height() << ", " << differing
                                 << " pixels differ";
            ++compared;
        }
    }
    EXPECT_EQ(compared, 15);
}

} // namespace
