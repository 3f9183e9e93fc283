// The profile's picture as the Qt window draws it.
#include "plotchecks.h"
#include "shell/qt/plotview.h"

#include <QImage>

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
