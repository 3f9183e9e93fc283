// A profile's picture as the core computes it: altitude over distance in
// flight order, with the marks to draw on it. Each shell scales it to its
// box and draws it; nothing here knows about pixels.
#pragma once

#include <vector>

struct PlotPoint {
    double x; // NM along the flight, from its start
    double y; // ft
};

struct Plot {
    std::vector<PlotPoint> path;  // the bands and level segments, in flight order
    std::vector<PlotPoint> gates; // the gate table's rows, drawn as ticks
    std::vector<PlotPoint> marks; // the crossover and 10 000 ft, where inside
    bool hasNow = false;
    PlotPoint now{0, 0}; // the current position
    double length = 0;   // NM from the start of the flight to its end
    double low = 0, high = 0;
    bool empty() const { return path.empty(); }
};

// A plot point in a box of width × height pixels with a margin: the flight
// from left to right, the altitude upwards. Both shells draw with this.
struct PlotFrame {
    double width, height, margin;
    double x(const Plot& p, double nm) const {
        const double span = p.length > 0 ? p.length : 1;
        return margin + (width - 2 * margin) * nm / span;
    }
    double y(const Plot& p, double ft) const {
        const double span = p.high > p.low ? p.high - p.low : 1;
        return height - margin - (height - 2 * margin) * (ft - p.low) / span;
    }
};
