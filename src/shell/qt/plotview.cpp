#include "shell/qt/plotview.h"

#include "shell/qt/qtext.h"

#include <QPainter>
#include <QPainterPath>

namespace {

// How far, in pixels, a point left out of the stroked path may lie from it:
// the antialiased edge then differs by at most 16 of 255 in a channel.
constexpr double PathTolerance = 0.05;

QColor colour(unsigned rgb) {
    return QColor((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}

} // namespace

void PlotView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), colour(plotlook::Paper));
    p.setPen(colour(plotlook::Border));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    if (m_plot.empty())
        return;
    p.setRenderHint(QPainter::Antialiasing);
    const PlotFrame frame{static_cast<double>(width()), static_cast<double>(height()),
                          static_cast<double>(plotlook::Margin)};
    auto at = [&](const PlotPoint& pt) {
        return QPointF(frame.x(m_plot, pt.x), frame.y(m_plot, pt.y));
    };

    // The core's texts: the two altitudes at the left edge, the distances
    // under the flight's two ends, the marks' names beside them.
    QFont small = font();
    small.setPixelSize(plotlook::TextHeight);
    p.setFont(small);
    p.setPen(colour(plotlook::Tick));
    const QFontMetrics metrics = p.fontMetrics();
    p.drawText(QPointF(3, frame.y(m_plot, m_plot.high) - 3), toQt(m_plot.highText));
    p.drawText(QPointF(3, frame.y(m_plot, m_plot.low) + 2 + metrics.ascent()),
               toQt(m_plot.lowText));
    p.drawText(QPointF(frame.x(m_plot, 0), height() - 3), toQt(m_plot.startText));
    const QString end = toQt(m_plot.endText);
    p.drawText(
        QPointF(frame.x(m_plot, m_plot.length) - metrics.horizontalAdvance(end), height() - 3),
        end);

    // The gate rows as ticks under the path.
    for (const PlotPoint& g : m_plot.gates) {
        const QPointF c = at(g);
        p.drawLine(c + QPointF(0, -4), c + QPointF(0, 4));
    }
    p.setPen(colour(plotlook::Tick));
    std::vector<PixelPoint> points;
    points.reserve(m_plot.path.size());
    for (const PlotPoint& pt : m_plot.path)
        points.push_back({frame.x(m_plot, pt.x), frame.y(m_plot, pt.y)});
    if (m_thinning)
        points = thinned(points, PathTolerance);
    QPainterPath path;
    for (size_t i = 0; i < points.size(); ++i) {
        if (i == 0)
            path.moveTo(points[i].x, points[i].y);
        else
            path.lineTo(points[i].x, points[i].y);
    }
    p.setPen(QPen(colour(plotlook::Path), 2));
    p.drawPath(path);
    // The route's fixes: a tick with the name above the low end, each
    // bound a bar at its altitude with a stub towards the side allowed
    // (down from an upper bound, up from a lower one), over the path.
    p.setPen(QPen(colour(plotlook::Fix), 2));
    for (const PlotFix& f : m_plot.fixes) {
        const double x = frame.x(m_plot, f.x), low = frame.y(m_plot, m_plot.low);
        p.drawLine(QPointF(x, low), QPointF(x, low - 6));
        p.drawText(QPointF(x + 2, low - 8), toQt(f.name));
        for (const auto& [bound, towards] : {std::pair(f.upper, 1.0), std::pair(f.lower, -1.0)}) {
            if (!bound)
                continue;
            const double y = frame.y(m_plot, *bound);
            p.drawLine(QPointF(x - plotlook::FixBar, y), QPointF(x + plotlook::FixBar, y));
            p.drawLine(QPointF(x, y), QPointF(x, y + towards * plotlook::FixStub));
        }
    }
    for (const PlotMark& m : m_plot.marks) {
        const QPointF c = at(m.at);
        p.setPen(QPen(colour(plotlook::Mark), 1.5));
        p.drawEllipse(c, 3.5, 3.5);
        p.drawText(c + QPointF(6, metrics.ascent() / 2.0), toQt(m.label));
    }
    if (m_plot.hasNow) {
        p.setPen(Qt::NoPen);
        p.setBrush(colour(plotlook::Now));
        p.drawEllipse(at(m_plot.now), 4, 4);
    }
}
