// The profile computation reuses its pieces (two ground speeds per piece,
// the CAS's impact pressure once, the picture and the now line from the
// plan's own sums). A shown digit can flip on a change of 10^-13, so it must
// give the very doubles and texts the computation of before gave: random
// inputs of every kind, compared field for field, bit for bit.
#include "base/numbers.h"
#include "calc/profil.h"
#include "reference/profil_reference.h"

#include <cstring>
#include <gtest/gtest.h>
#include <random>

namespace {

using flugprofil::Input;
using flugprofil::Result;
using flugprofil::Unknown;

bool same(double a, double b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

bool same(const PlotPoint& a, const PlotPoint& b) {
    return same(a.x, b.x) && same(a.y, b.y);
}

// The first difference between two results, or nothing.
std::string difference(const Result& got, const Result& want) {
    if (got.error.has_value() != want.error.has_value() ||
        (got.error && (got.error->code != want.error->code || got.error->text != want.error->text)))
        return "error";
    if (got.warnings.size() != want.warnings.size())
        return "warnings";
    for (size_t i = 0; i < got.warnings.size(); ++i)
        if (got.warnings[i].code != want.warnings[i].code ||
            got.warnings[i].text != want.warnings[i].text)
            return "warning " + std::to_string(i);
    if (got.lines != want.lines)
        return "lines";
    if (got.now != want.now)
        return "now";
    if (got.distance.has_value() != want.distance.has_value() ||
        (got.distance && !same(*got.distance, *want.distance)))
        return "distance";
    if (got.descent != want.descent)
        return "descent";
    const Plot &a = got.plot, &b = want.plot;
    if (a.path.size() != b.path.size())
        return "path size";
    for (size_t i = 0; i < a.path.size(); ++i)
        if (!same(a.path[i], b.path[i]))
            return "path point " + std::to_string(i);
    if (a.gates.size() != b.gates.size())
        return "gates size";
    for (size_t i = 0; i < a.gates.size(); ++i)
        if (!same(a.gates[i], b.gates[i]))
            return "gate " + std::to_string(i);
    if (a.marks.size() != b.marks.size())
        return "marks size";
    for (size_t i = 0; i < a.marks.size(); ++i)
        if (!same(a.marks[i].at, b.marks[i].at) || a.marks[i].label != b.marks[i].label)
            return "mark " + std::to_string(i);
    if (a.hasNow != b.hasNow || !same(a.now, b.now))
        return "now point";
    if (!same(a.length, b.length) || !same(a.low, b.low) || !same(a.high, b.high))
        return "plot extent";
    if (a.highText != b.highText || a.lowText != b.lowText || a.startText != b.startText ||
        a.endText != b.endText)
        return "plot texts";
    return {};
}

// Inputs of every kind a pilot can type: climbs and descents over the whole
// range and a little beyond, with or without Mach, the limit, a target
// speed, wind, fixed ground speeds, angles, the three unknowns, "now" below,
// inside and above the profile. Round values come often, as typed numbers
// do, so the ties of the rounding are met.
class Inputs {
public:
    explicit Inputs(unsigned seed) : rng_(seed) {}

    Input next() {
        Input in;
        in.unknown = pick({Unknown::Distance, Unknown::Rate, Unknown::Angle});
        in.start = altitude();
        in.ziel = chance(0.05) ? in.start : altitude();
        if (chance(0.4))
            in.entfernung = number(-5, 2100, 0.1);
        else if (in.unknown != Unknown::Distance || chance(0.2))
            in.entfernung = number(5, 300, 1);
        if (chance(0.6))
            in.mach = chance(0.05) ? number(0.0, 1.0, 0.01) : number(0.6, 0.9, 0.01);
        if (chance(0.9))
            in.cas = chance(0.05) ? number(0, 500, 1) : number(120, 350, 5);
        in.limit = chance(0.8);
        if (chance(0.3))
            in.k = number(-0.5, 5.5, 0.1);
        if (chance(0.4))
            in.zielfahrt = number(100, 300, 10);
        if (chance(0.3))
            in.isa = number(-45, 45, 1);
        if (chance(0.4))
            in.wind = number(-120, 120, 1);
        for (int b = 0; b < 3; ++b) {
            if (chance(0.1))
                in.bandWind[b] = number(-260, 260, 1);
            if (chance(0.1))
                in.bandGs[b] = number(-10, 600, 1);
            in.bandAngle[b] = chance(0.3);
            if (chance(0.97))
                in.bandVert[b] = in.bandAngle[b] ? number(0.0, 7, 0.1) : number(0, 4000, 50);
        }
        if (chance(0.5)) {
            in.jetztHoehe = chance(0.2) ? altitude() : between(in.start, in.ziel);
            in.jetztEntfernung = number(-5, 250, 0.1);
        }
        if (chance(0.2))
            in.hilfeGs = number(-10, 2100, 1);
        if (chance(0.2))
            in.maxDescentRate = number(500, 6000, 100);
        if (chance(0.2))
            in.maxClimbRate = number(500, 6000, 100);
        if (chance(0.2))
            in.maxAngle = number(1, 10, 0.5);
        return in;
    }

private:
    bool chance(double p) { return std::uniform_real_distribution<double>(0, 1)(rng_) < p; }

    template <typename T> T pick(std::initializer_list<T> from) {
        return from.begin()[std::uniform_int_distribution<size_t>(0, from.size() - 1)(rng_)];
    }

    // Mostly a multiple of `step`, sometimes any double in the range.
    double number(double lo, double hi, double step) {
        const double v = std::uniform_real_distribution<double>(lo, hi)(rng_);
        return chance(0.7) ? std::round(v / step) * step : v;
    }

    double altitude() {
        if (chance(0.02))
            return number(-1100, 52000, 1);
        if (chance(0.6))
            return number(-1000, 51000, 1000);
        return number(-1000, 51000, chance(0.5) ? 100 : 1);
    }

    double between(double a, double b) {
        return chance(0.3)
                   ? number(std::min(a, b), std::max(a, b), 100)
                   : std::uniform_real_distribution<double>(std::min(a, b), std::max(a, b))(rng_);
    }

    std::mt19937_64 rng_;
};

TEST(ProfilIdentity, TheSameDoublesAsTheComputationOfBeforeOver100000RandomInputs) {
    numbers::setFormat({u",", u"-"});
    Inputs inputs(20261226);
    constexpr int Cases = 100000;
    int planned = 0, withNow = 0, beforeTod = 0, rates = 0;
    for (int i = 0; i < Cases; ++i) {
        const Input in = inputs.next();
        const Result got = flugprofil::compute(in);
        const Result want = flugprofil::reference::compute(in);
        const std::string diff = difference(got, want);
        ASSERT_EQ(diff, "") << "case " << i;
        // The now line shows its rate to 10 ft/min: the double itself,
        // against the plan from "now" that the computation of before built.
        if (!want.error && in.jetztHoehe && in.jetztEntfernung) {
            Input rest = in;
            rest.start = *in.jetztHoehe;
            rest.unknown = Unknown::Rate;
            rest.entfernung = *in.jetztEntfernung;
            rest.jetztHoehe.reset();
            rest.jetztEntfernung.reset();
            const std::optional<double> rate = flugprofil::rateFromNow(in);
            const std::optional<flugprofil::Numbers> built =
                (rest.start - rest.ziel) * (in.start - in.ziel) > 0
                    ? flugprofil::reference::numbersOf(rest)
                    : std::nullopt;
            ASSERT_EQ(rate.has_value(), built.has_value()) << "case " << i;
            if (rate) {
                ASSERT_TRUE(same(*rate, built->rate)) << "case " << i;
                ++rates;
            }
        }
        if (!want.error) {
            ++planned;
            withNow += !want.now.empty();
            beforeTod += want.now.size() > 1;
        }
    }
    // The inputs reach the plans, not only the messages.
    EXPECT_GT(planned, Cases / 4);
    EXPECT_GT(withNow, Cases / 20);
    EXPECT_GT(beforeTod, Cases / 200);
    EXPECT_GT(rates, Cases / 20);
    std::printf("%d cases, %d planned, %d with now, %d before the TOD, %d rates from now\n", Cases,
                planned, withNow, beforeTod, rates);
}

} // namespace
