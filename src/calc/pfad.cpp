#include "calc/pfad.h"

#include "calc/anzeige.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace flugprofil {

namespace {

constexpr double Inf = std::numeric_limits<double>::infinity();
// The plan's altitude and its distance of an altitude invert each other to
// within half a foot: a bound is met within that much.
constexpr double Slack = 0.5;

struct Point {
    double d, h;
};

class Builder {
public:
    Builder(const Plan& plan, const std::vector<Fix>& fixes) : p(plan), n(fixes.size()) {
        out.fixes = fixes;
        // A bound at or beyond its side of the profile binds nothing.
        for (const Fix& f : fixes) {
            lower.push_back(f.lower <= p.lo ? -Inf : f.lower);
            upper.push_back(f.upper >= p.hi ? Inf : f.upper);
        }
        // The lowest upper bound at or beyond each fix's distance.
        sufU.assign(n + 1, Inf);
        for (size_t j = n; j > 0;) {
            const size_t i = groupStart(j - 1);
            double g = sufU[j];
            for (size_t k = i; k < j; ++k)
                g = std::min(g, upper[k]);
            for (size_t k = i; k < j; ++k)
                sufU[k] = g;
            j = i;
        }
        out.plan = &p;
        out.at.assign(n, 0);
        out.remarks.assign(n, Text());
        active.assign(n, false);
    }

    Path run() {
        contradictions();
        Point floor{0, p.lo};
        double floorS = 0;
        bool lowFloor = true;
        size_t first = 0;
        for (;;) {
            const double e0 = floor.d - floorS;
            double e = e0;
            std::optional<size_t> violated;
            size_t i = first;
            std::vector<size_t> actives;
            while (i < n && !violated) {
                const size_t j = groupEnd(i);
                const double d = f(i).nm;
                const double plan = P(d - e);
                const double h = std::min(plan, sufU[i]);
                double eNew = e;
                for (size_t k = i; k < j; ++k) {
                    out.at[k] = h;
                    if (std::isfinite(upper[k]) && upper[k] <= plan && upper[k] <= sufU[i]) {
                        active[k] = true;
                        actives.push_back(k);
                        eBelow[k] = e;
                        eNew = std::max(eNew, d - s(upper[k]));
                        out.at[k] = upper[k];
                    }
                }
                for (size_t k = i; k < j; ++k)
                    if (lower[k] > h + Slack && (!violated || lower[k] > lower[*violated]))
                        violated = k;
                if (!violated) {
                    e = eNew;
                    i = j;
                }
            }
            if (!violated) {
                emit(floor.d, Inf, e0, first);
                out.dc = e + p.distance;
                break;
            }
            const size_t k = *violated;
            // The ramp starts where the path is pinned last before the fix.
            Point start{floor.d, floor.h};
            if (lowFloor) {
                const double sLo = s(p.lo);
                start = {f(k).nm <= sLo ? 0.0 : sLo, p.lo};
            }
            for (size_t a : actives)
                if (f(a).nm < f(k).nm && f(a).nm > start.d)
                    start = {f(a).nm, upper[a]};
            for (size_t a : actives)
                if (f(a).nm >= f(k).nm)
                    active[a] = false;
            emit(floor.d, start.d, e0, first);
            ramp(start, k, first);
            const size_t j = groupEnd(k);
            for (size_t m = groupStart(k); m < j; ++m)
                out.at[m] = lower[k];
            floor = {f(k).nm, lower[k]};
            floorS = s(lower[k]);
            lowFloor = false;
            first = j;
        }
        finish();
        return out;
    }

private:
    const Fix& f(size_t i) const { return out.fixes[i]; }
    double P(double x) const { return p.altitudeAt(x); }
    double s(double h) const { return p.farDistanceOf(h); }
    size_t groupEnd(size_t i) const {
        size_t j = i;
        while (j < n && f(j).nm == f(i).nm)
            ++j;
        return j;
    }
    size_t groupStart(size_t i) const {
        while (i > 0 && f(i - 1).nm == f(i).nm)
            --i;
        return i;
    }

    // A fix nearer the low end needing more than one farther out allows,
    // or a bound beyond the profile's other end.
    void contradictions() const {
        const Text lowEnd = p.descent ? u"Ziel" : u"Start";
        const Text highEnd = p.descent ? u"TOD" : u"TOC";
        auto pair = [&](const Text& nearer, const Text& farther) {
            fail(Code::E12, p.descent ? farther + u" und " + nearer + u" widersprechen sich"
                                      : nearer + u" und " + farther + u" widersprechen sich");
        };
        for (size_t i = 0; i < n; ++i) {
            if (upper[i] < p.lo)
                pair(lowEnd, f(i).name);
            if (lower[i] > p.hi)
                pair(f(i).name, highEnd);
            if (!(lower[i] > sufU[groupStart(i)]))
                continue;
            for (size_t k = groupStart(i); k < n; ++k) {
                if (k == i || !(lower[i] > upper[k]))
                    continue;
                // At one NM the lines' order is the flight's.
                if (f(k).nm == f(i).nm)
                    fail(Code::E12, f(std::min(i, k)).name + u" und " + f(std::max(i, k)).name +
                                        u" widersprechen sich");
                pair(f(i).name, f(k).name);
            }
        }
    }

    // The path between two distances under the upper bounds, from the floor
    // whose plan is shifted by e: along the plan where it is below them, level
    // at the lowest one ahead where not.
    void emit(double from, double to, double e, size_t i) {
        double x0 = from;
        while (x0 < to) {
            const double g = sufU[i];
            // Beyond the last upper bound below the high end the plan climbs to it.
            const bool last = to == Inf && !(g < p.hi);
            const double x1 = last ? e + p.distance : i < n ? std::min(f(i).nm, to) : to;
            if (!(x1 > x0))
                break;
            const double cross = g >= p.hi ? Inf : e + s(g);
            const double planEnd = std::min(x1, cross);
            if (planEnd > x0)
                add({Piece::Kind::Plan, x0, planEnd, P(x0 - e), P(planEnd - e), -e});
            const double levelStart = std::max(x0, cross);
            if (x1 > levelStart)
                add({Piece::Kind::Level, levelStart, x1, g, g, 0});
            if (last)
                break;
            while (i < n && f(i).nm == x1) {
                if (active[i])
                    e = std::max(e, x1 - s(upper[i]));
                ++i;
            }
            x0 = x1;
        }
    }

    void add(const Piece& piece) {
        // Pieces along the plan that follow each other on its axis are one.
        if (!out.pieces.empty()) {
            Piece& last = out.pieces.back();
            if (last.kind == piece.kind && last.v == piece.u &&
                (piece.kind == Piece::Kind::Plan
                     ? last.shift == piece.shift
                     : piece.kind == Piece::Kind::Level && last.hv == piece.hu)) {
                last.v = piece.v;
                last.hv = piece.hv;
                return;
            }
        }
        out.pieces.push_back(piece);
    }

    // A taut line from the start to the fix's lower bound beneath the upper
    // bounds between: the lower convex hull of its ends and those bounds.
    void ramp(Point start, size_t k, size_t from) {
        std::vector<Point> hull{start};
        std::vector<size_t> hullFix{n};
        auto below = [](Point o, Point a, Point b) { // a on or above the line o→b
            return (a.d - o.d) * (b.h - o.h) - (a.h - o.h) * (b.d - o.d) <= 0;
        };
        auto push = [&](Point pt, size_t fix) {
            while (hull.size() >= 2 && below(hull[hull.size() - 2], hull.back(), pt)) {
                hull.pop_back();
                hullFix.pop_back();
            }
            hull.push_back(pt);
            hullFix.push_back(fix);
        };
        const Point end{f(k).nm, lower[k]};
        for (size_t j = from; j < n && f(j).nm < end.d; ++j)
            if (f(j).nm > start.d && std::isfinite(upper[j]))
                push({f(j).nm, upper[j]}, j);
        push(end, k);
        for (size_t h = 1; h < hull.size(); ++h) {
            add({Piece::Kind::Ramp, hull[h - 1].d, hull[h].d, hull[h - 1].h, hull[h].h, 0});
            rampFix.push_back(hullFix[h]);
        }
        // Every fix between takes the ramp's altitude; one it passes below is unreachable.
        for (size_t j = from; j < n && f(j).nm < end.d; ++j) {
            if (f(j).nm <= start.d)
                continue;
            const double h = out.altitudeAt(f(j).nm);
            if (lower[j] > h + Slack)
                fail(Code::E13,
                     f(k).name + u" nicht erreichbar ohne " + f(j).name + u" zu verletzen");
            out.at[j] = std::min(h, upper[j]);
        }
    }

    // The band an altitude is flown in going up from it (`up`) or coming down to it.
    const Band& bandFrom(double h, bool up) const {
        for (const Band& b : p.bands)
            if (up ? (h >= b.a && h < b.b) : (h > b.a && h <= b.b))
                return b;
        return p.bandAt(h);
    }

    void finish() {
        size_t r = 0;
        for (const Piece& piece : out.pieces) {
            switch (piece.kind) {
            case Piece::Kind::Plan: {
                const Plan::Minutes a = p.minutesTo(piece.u + piece.shift);
                const Plan::Minutes b = p.minutesTo(piece.v + piece.shift);
                out.minutes += b.all - a.all;
                out.climbMinutes += b.bands - a.bands;
                break;
            }
            case Piece::Kind::Level: {
                // At a band's boundary, the band above: its speed change lies nearer the low end.
                const double gs = bandFrom(piece.hu, true).groundSpeed(piece.hu);
                out.minutes += (piece.v - piece.u) / gs * 60;
                break;
            }
            case Piece::Kind::Ramp: {
                const double t = 60 * (piece.v - piece.u) / (piece.hv - piece.hu) *
                                 (p.sumJ(piece.hv) - p.sumJ(piece.hu));
                out.minutes += t;
                out.climbMinutes += t;
                rampRemark(piece, rampFix[r++]);
                break;
            }
            }
        }
        for (size_t k = 0; k < n; ++k) {
            if (!active[k] || !out.remarks[k].empty())
                continue;
            const double a = eBelow[k] + s(upper[k]);
            const Text from = fixed(p.descent ? f(k).nm : a, 1);
            const Text to = fixed(p.descent ? a : f(k).nm, 1);
            if (from != to)
                out.remarks[k] = u"Stufe " + whole(upper[k]) + u" ft " + from + u"–" + to + u" NM";
        }
        // Nothing binds: every piece is the plan's own, unshifted.
        out.planItself = out.pieces.size() == 1 && out.pieces[0].kind == Piece::Kind::Plan &&
                         out.pieces[0].shift == 0 && out.pieces[0].u == 0 && out.dc == p.distance;
        // W6 in flight order.
        if (p.descent)
            std::reverse(out.warnings.begin(), out.warnings.end());
    }

    void rampRemark(const Piece& piece, size_t fix) {
        const double F = FeetPerNm;
        const double tanG = (piece.hv - piece.hu) / (F * (piece.v - piece.u));
        const double low = bandFrom(piece.hu, true).groundSpeed(piece.hu) * F * tanG / 60;
        const double high = bandFrom(piece.hv, false).groundSpeed(piece.hv) * F * tanG / 60;
        const double r1 = p.descent ? high : low, r2 = p.descent ? low : high;
        const double from = p.descent ? piece.v : piece.u;
        out.remarks[fix] = u"Rampe " + fixed(degrees(std::atan(tanG)), 2) + u"°, " + tens(r1) +
                           u"–" + tens(r2) + u" ft/min ab " + fixed(from, 1) + u" NM";
        const double steepest = std::max(low, high);
        if (steepest > p.maxRate())
            out.warnings.push_back({Code::W6, f(fix).name + u": " + tens(steepest) +
                                                  u" ft/min über Höchstwert " +
                                                  whole(p.maxRate())});
    }

    const Plan& p;
    size_t n;
    Path out;
    std::vector<double> lower, upper, sufU;
    std::vector<bool> active;
    // Each active fix's shift of the plan from the pinned points below it.
    std::vector<double> eBelow = std::vector<double>(n);
    std::vector<size_t> rampFix; // each ramp piece's upper fix, in the pieces' order
};

} // namespace

double Path::altitudeAt(double d) const {
    if (pieces.empty() || d <= 0)
        return pieces.empty() ? 0 : pieces.front().hu;
    auto it = std::lower_bound(pieces.begin(), pieces.end(), d,
                               [](const Piece& pc, double x) { return pc.v < x; });
    if (it == pieces.end())
        return pieces.back().hv;
    const Piece& pc = *it;
    switch (pc.kind) {
    case Piece::Kind::Level:
        return pc.hu;
    case Piece::Kind::Ramp:
        return pc.hu + (pc.hv - pc.hu) * (d - pc.u) / (pc.v - pc.u);
    case Piece::Kind::Plan:
        break;
    }
    return plan->altitudeAt(d + pc.shift);
}

std::pair<double, double> Path::reach(double h) const {
    double first = Inf, last = -Inf;
    auto take = [&](double a, double b) {
        first = std::min(first, a);
        last = std::max(last, b);
    };
    for (const Piece& pc : pieces) {
        if (h < pc.hu || h > pc.hv)
            continue;
        switch (pc.kind) {
        case Piece::Kind::Level:
            take(pc.u, pc.v);
            break;
        case Piece::Kind::Ramp: {
            const double d =
                pc.hv > pc.hu ? pc.u + (pc.v - pc.u) * (h - pc.hu) / (pc.hv - pc.hu) : pc.u;
            take(d, d);
            break;
        }
        case Piece::Kind::Plan: {
            // The plan is at h from its near distance of h to its far one.
            const double nearOnPlan = h <= plan->lo   ? 0
                                      : h >= plan->hi ? plan->distance
                                                      : plan->distanceOf(h);
            const double a = std::clamp(nearOnPlan - pc.shift, pc.u, pc.v);
            const double b = std::clamp(plan->farDistanceOf(h) - pc.shift, pc.u, pc.v);
            take(a, b);
            break;
        }
        }
    }
    if (first == Inf) {
        // Between two pieces that meet within the plan's half foot.
        for (const Piece& pc : pieces)
            if (pc.hv >= h)
                return {pc.u, pc.u};
        return {dc, dc};
    }
    return {first, last};
}

} // namespace flugprofil

namespace flugprofil {

Path constrain(const Plan& plan, const std::vector<Fix>& fixes) {
    return Builder(plan, fixes).run();
}

} // namespace flugprofil
