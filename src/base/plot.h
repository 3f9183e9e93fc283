// A profile's picture as the core computes it: altitude over distance in
// flight order, with the marks to draw on it and every text it shows, in the
// platform's number format. Each shell scales it to its box and draws it;
// nothing here knows about pixels, and no shell makes a text of a number.
#pragma once

#include "base/text.h"

#include <optional>
#include <vector>

struct PlotPoint {
    double x; // NM along the flight, from its start
    double y; // ft
};

// The crossover and 10 000 ft, where inside, with their labels.
struct PlotMark {
    PlotPoint at;
    Text label; // "Mach/CAS", "FL100"
};

// A fix of the route with its name, and its bounds drawn as bars above
// (an upper one) and below (a lower one) a tick at its distance.
struct PlotFix {
    double x; // NM along the flight
    Text name;
    std::optional<double> upper, lower; // ft, inside the picture's heights
};

struct Plot {
    std::vector<PlotPoint> path;  // the bands and level segments, in flight order
    std::vector<PlotPoint> gates; // the gate table's rows, drawn as ticks
    std::vector<PlotMark> marks;
    std::vector<PlotFix> fixes;
    bool hasNow = false;
    PlotPoint now{0, 0}; // the current position
    double length = 0;   // NM from the start of the flight to its end
    double low = 0, high = 0;
    // At the left edge, beside their heights: "35800 ft", "3000 ft".
    Text highText, lowText;
    // Under the flight's start and end: the distances from the low end
    // ("130,4 NM" and "0 NM" in a descent; a climb mirrors them).
    Text startText, endText;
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

// A point in a box's pixels.
struct PixelPoint {
    double x, y;
};

// The points of a polyline a stroke needs: every point left out lies within
// `tolerance` pixels of the thinned line (Douglas–Peucker). A profile's
// hundreds of grid points lie almost on a few straight lines, and stroking an
// antialiased path costs by its points.
std::vector<PixelPoint> thinned(const std::vector<PixelPoint>& points, double tolerance);

// The picture's look, the same in both editions: colours as 0xRRGGBB, the
// margin around the path and the texts' height, in pixels at 96 DPI.
namespace plotlook {
inline constexpr unsigned Paper = 0xFFFFFF;
inline constexpr unsigned Border = 0xA0A0A0;
inline constexpr unsigned Path = 0x000080;
inline constexpr unsigned Tick = 0x606060;
inline constexpr unsigned Mark = 0x008000;
inline constexpr unsigned Now = 0xC00000;
inline constexpr unsigned Fix = 0xA05000; // the route's fixes and their bounds
inline constexpr int FixBar = 8;          // half a bound's bar, pixels
inline constexpr int FixStub = 5;         // its stub towards the side allowed
inline constexpr int Margin = 28;
inline constexpr int TextHeight = 10;
} // namespace plotlook
