#include "base/plot.h"

#include <cmath>

std::vector<PixelPoint> thinned(const std::vector<PixelPoint>& points, double tolerance) {
    const size_t n = points.size();
    if (n < 3)
        return points;
    std::vector<bool> keep(n, false);
    keep[0] = keep[n - 1] = true;
    // Spans still to split, without recursion: a path may have thousands of points.
    std::vector<std::pair<size_t, size_t>> spans{{0, n - 1}};
    while (!spans.empty()) {
        const auto [first, last] = spans.back();
        spans.pop_back();
        // The farthest point from the line through the span's ends, by the
        // cross product, which is the distance times the span's length: one
        // root per span, not one per point. Ends that meet measure from the
        // end, squared.
        const PixelPoint a = points[first], b = points[last];
        const double dx = b.x - a.x, dy = b.y - a.y;
        const double squared = dx * dx + dy * dy;
        double farthest = -1;
        size_t at = first;
        for (size_t i = first + 1; i < last; ++i) {
            const double px = points[i].x - a.x, py = points[i].y - a.y;
            const double d = squared == 0 ? px * px + py * py : std::fabs(dx * py - dy * px);
            if (d > farthest) {
                farthest = d;
                at = i;
            }
        }
        const double bound = squared == 0 ? tolerance * tolerance : tolerance * std::sqrt(squared);
        if (farthest > bound) {
            keep[at] = true;
            spans.push_back({first, at});
            spans.push_back({at, last});
        }
    }
    std::vector<PixelPoint> out;
    for (size_t i = 0; i < n; ++i)
        if (keep[i])
            out.push_back(points[i]);
    return out;
}
