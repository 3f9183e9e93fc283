#include "base/plot.h"

#include <cmath>

namespace {

// The distance of p from the line through a and b, or from a where they meet.
double offLine(const PixelPoint& p, const PixelPoint& a, const PixelPoint& b) {
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double length = std::hypot(dx, dy);
    if (length == 0)
        return std::hypot(p.x - a.x, p.y - a.y);
    return std::fabs(dx * (p.y - a.y) - dy * (p.x - a.x)) / length;
}

} // namespace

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
        double farthest = -1;
        size_t at = first;
        for (size_t i = first + 1; i < last; ++i) {
            const double d = offLine(points[i], points[first], points[last]);
            if (d > farthest) {
                farthest = d;
                at = i;
            }
        }
        if (farthest > tolerance) {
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
