#include "shell/qt/plotview.h"

#include <QPainter>
#include <QPainterPath>

namespace {

const QColor Paper(0xFF, 0xFF, 0xFF);
const QColor Border(0xA0, 0xA0, 0xA0);
const QColor Path(0x00, 0x00, 0x80);
const QColor Tick(0x60, 0x60, 0x60);
const QColor Mark(0x00, 0x80, 0x00);
const QColor Now(0xC0, 0x00, 0x00);

QString number(double v) {
    return QString::number(static_cast<long long>(std::llround(v)));
}

} // namespace

void PlotView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Paper);
    p.setPen(Border);
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    if (m_plot.empty())
        return;
    p.setRenderHint(QPainter::Antialiasing);
    const PlotFrame frame{static_cast<double>(width()), static_cast<double>(height()), 28};
    auto at = [&](const PlotPoint& pt) {
        return QPointF(frame.x(m_plot, pt.x), frame.y(m_plot, pt.y));
    };

    // The altitudes of the two ends and the length, at the edges.
    QFont small = font();
    small.setPixelSize(10);
    p.setFont(small);
    p.setPen(Tick);
    p.drawText(QPointF(3, frame.y(m_plot, m_plot.high) - 3), number(m_plot.high) + " ft");
    p.drawText(QPointF(3, frame.y(m_plot, m_plot.low) + 12), number(m_plot.low) + " ft");
    const QString length = QString::number(m_plot.length, 'f', 1) + " NM";
    p.drawText(QPointF(width() - 3 - p.fontMetrics().horizontalAdvance(length), height() - 5),
               length);

    // The gate rows as ticks under the path.
    for (const PlotPoint& g : m_plot.gates) {
        const QPointF c = at(g);
        p.drawLine(c + QPointF(0, -4), c + QPointF(0, 4));
    }
    QPainterPath path;
    for (size_t i = 0; i < m_plot.path.size(); ++i) {
        if (i == 0)
            path.moveTo(at(m_plot.path[i]));
        else
            path.lineTo(at(m_plot.path[i]));
    }
    p.setPen(QPen(Path, 2));
    p.drawPath(path);
    p.setPen(QPen(Mark, 1.5));
    for (const PlotPoint& m : m_plot.marks)
        p.drawEllipse(at(m), 3.5, 3.5);
    if (m_plot.hasNow) {
        p.setPen(Qt::NoPen);
        p.setBrush(Now);
        p.drawEllipse(at(m_plot.now), 4, 4);
    }
}
