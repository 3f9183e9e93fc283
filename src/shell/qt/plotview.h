// The profile's picture: the core's plot drawn to fit the box.
#pragma once

#include "base/plot.h"

#include <QWidget>

class PlotView : public QWidget {
public:
    explicit PlotView(QWidget* parent) : QWidget(parent) {}
    void setPlot(const Plot& plot) {
        m_plot = plot;
        update();
    }
    const Plot& plot() const { return m_plot; }
    // The path stroked through every point, as the bench's floor draws it.
    void setThinning(bool on) {
        m_thinning = on;
        update();
    }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Plot m_plot;
    bool m_thinning = true;
};
