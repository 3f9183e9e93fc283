// An independent model of the path under the chart's upper bounds: the
// descent flown backwards from the target in steps of half a second, with
// an atmosphere and speed conversions of its own, rising at the band's rate
// and held at the lowest upper bound still ahead, the two slow-downs flown
// level where the schedule has them. It knows nothing of the plan's
// distance of an altitude or of its closed forms; the path must meet it at
// every fix and at the top of descent.
#include "base/numbers.h"
#include "calc/pfad.h"
#include "calc/plan.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <gtest/gtest.h>
#include <random>

namespace {

// The ISA troposphere and the isothermal layer above it, SI units.
struct Air {
    double t, p; // K, Pa
};
Air isa(double feet) {
    const double h = feet * 0.3048, g = 9.80665, r = 287.05287;
    if (h <= 11000) {
        const double t = 288.15 - 0.0065 * h;
        return {t, 101325 * std::pow(t / 288.15, g / (0.0065 * r))};
    }
    const Air top = isa(11000 / 0.3048);
    return {216.65, top.p * std::exp(-g * (h - 11000) / (r * 216.65))};
}
double soundKt(double t) {
    return std::sqrt(1.4 * 287.05287 * t) * 3600 / 1852;
}
double machOfCas(double cas, double feet) {
    const double a0 = soundKt(288.15);
    const double qc = 101325 * (std::pow(1 + 0.2 * (cas / a0) * (cas / a0), 3.5) - 1);
    return std::sqrt(5 * (std::pow(qc / isa(feet).p + 1, 2.0 / 7) - 1));
}

struct Schedule {
    double lo, hi, mach, cas, target; // ft, ft, Mach, kt, kt
    double rate[3];                   // ft/min: above the crossover, above 10 000 ft, below
};

// The speed flown at an altitude: 250 kt below 10 000 ft (and at it before
// the slow-down there is flown), the CAS above, Mach where it is the lower.
double tasAt(const Schedule& s, double feet, bool aboveSlowDown, int& band) {
    const double a = soundKt(isa(feet).t);
    if (feet < 10000 || (feet == 10000 && !aboveSlowDown)) {
        band = 2;
        return machOfCas(250, feet) * a;
    }
    const double m = machOfCas(s.cas, feet);
    band = m > s.mach ? 0 : 1;
    return std::min(m, s.mach) * a;
}

struct Flown {
    std::vector<double> atFix;
    double top = 0; // NM from the target where the cruise altitude is reached
};

Flown fly(const Schedule& s, const std::vector<flugprofil::Fix>& fixes) {
    const double dt = 0.5 / 3600; // h
    Flown out;
    out.atFix.assign(fixes.size(), NAN);
    double d = 0, h = s.lo;
    // The target's slow-down first, level at the target altitude.
    double level = (250 - s.target) / 10;
    bool slowDownAbove = false;
    size_t next = 0;
    while (h < s.hi && d < 3000) {
        double cap = s.hi;
        for (const flugprofil::Fix& f : fixes)
            if (f.nm >= d)
                cap = std::min(cap, f.upper);
        int band = 0;
        double gs, rise = 0;
        if (level > 0) {
            // A slow-down's ground speed is the mean of its two speeds' TAS.
            const double a = soundKt(isa(h).t);
            const double from = h == s.lo ? s.target : 250, to = h == s.lo ? 250 : s.cas;
            gs = (machOfCas(from, h) + machOfCas(to, h)) * a / 2;
        } else {
            gs = tasAt(s, h, slowDownAbove, band);
            rise = s.rate[band] * dt * 60;
        }
        const double step = gs * dt;
        if (level > 0)
            level -= step;
        double nh = std::min(h + rise, cap);
        if (h < 10000 && nh >= 10000 && s.lo < 10000) {
            nh = 10000;
            level = (s.cas - 250) / 10;
            slowDownAbove = true;
        }
        const double nd = d + step;
        while (next < fixes.size() && fixes[next].nm <= nd) {
            out.atFix[next] = h + (nh - h) * (fixes[next].nm - d) / (nd - d);
            ++next;
        }
        if (nh >= s.hi)
            out.top = d + (nd - d) * (s.hi - h) / (nh - h);
        d = nd;
        h = nh;
    }
    for (; next < fixes.size(); ++next)
        out.atFix[next] = s.hi;
    return out;
}

// Over 300 random sets of upper bounds. The model's Euler steps move 0.06 NM
// and up to 17 ft each; its GS at a step's start for the whole step biases
// the distance by under 0.02 NM over a whole descent: 30 ft at a fix and
// 0.1 NM at the top hold both.
TEST(ConstraintModel, TheStepsFlyThePathAtEveryFix) {
    numbers::setFormat({u",", u"-"});
    const Schedule s{3000, 35000, 0.78, 280, 220, {1000, 2000, 1500}};
    flugprofil::Input in;
    in.start = s.hi;
    in.ziel = s.lo;
    in.mach = s.mach;
    in.cas = s.cas;
    in.zielfahrt = s.target;
    for (int b = 0; b < 3; ++b)
        in.bandVert[b] = s.rate[b];
    const flugprofil::Plan plan = flugprofil::build(in);
    std::mt19937 rng(4343);
    std::uniform_real_distribution<double> nm(1, 160), alt(3500, 34500), coin(0, 1);
    int shaped = 0;
    double worst = 0, worstTop = 0;
    for (int round = 0; round < 300; ++round) {
        std::vector<flugprofil::Fix> fixes;
        const int n = 1 + static_cast<int>(coin(rng) * 5);
        for (int i = 0; i < n; ++i) {
            flugprofil::Fix f;
            f.nm = std::round(nm(rng) * 10) / 10;
            f.upper = std::round(alt(rng) / 100) * 100;
            fixes.push_back(f);
        }
        std::sort(fixes.begin(), fixes.end(),
                  [](const flugprofil::Fix& a, const flugprofil::Fix& b) { return a.nm < b.nm; });
        const flugprofil::Path path = flugprofil::constrain(plan, fixes);
        const Flown model = fly(s, fixes);
        shaped += !path.planItself;
        for (size_t i = 0; i < fixes.size(); ++i)
            worst = std::max(worst, std::fabs(path.altitudeAt(fixes[i].nm) - model.atFix[i]));
        worstTop = std::max(worstTop, std::fabs(path.dc - model.top));
        for (size_t i = 0; i < fixes.size(); ++i)
            EXPECT_NEAR(path.altitudeAt(fixes[i].nm), model.atFix[i], 30)
                << "case " << round << ", fix at " << fixes[i].nm << " NM under " << fixes[i].upper;
        EXPECT_NEAR(path.dc, model.top, 0.1) << "case " << round;
    }
    EXPECT_GT(shaped, 200); // most sets bind
    std::printf("largest difference: %.1f ft at a fix, %.3f NM at the top\n", worst, worstTop);
}

} // namespace
