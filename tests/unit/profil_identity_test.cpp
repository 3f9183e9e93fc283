// The profile computation against its recorded yardstick. A shown digit can
// flip on a change of 10^-13, so the record holds every text and every
// double's bits of 100,000 seeded random inputs: a digest per block of
// 1,000 results, and the whole canonical text of every 400th case, so that
// a diff of the record shows what a change did. A deliberate change of a
// rule re-records with ./scripts/record-profile; any other change fails
// here. Each edition keeps its own record: Windows' mathematical library
// rounds some functions differently from glibc's.
#include "base/numbers.h"
#include "base/text.h"
#include "calc/profil.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <gtest/gtest.h>
#include <random>
#include <sstream>

namespace {

using flugprofil::Input;
using flugprofil::Result;
using flugprofil::Unknown;

#ifdef _WIN32
constexpr const char* RecordName = "profil_identity_windows.txt";
#else
constexpr const char* RecordName = "profil_identity_linux.txt";
#endif
constexpr int Cases = 100000;
constexpr int Block = 1000;
constexpr int ShownEvery = 400;

std::string bits(double v) {
    uint64_t u;
    static_assert(sizeof u == sizeof v);
    std::memcpy(&u, &v, sizeof u);
    char out[17];
    std::snprintf(out, sizeof out, "%016llx", static_cast<unsigned long long>(u));
    return out;
}

std::string utf8(const Text& t) {
    return text::toUtf8(t);
}

// Every point's bits, as one digest: the picture's 300-odd points would
// drown the record's readable lines.
uint64_t fnv(const std::string& s, uint64_t h = 1469598103934665603ull) {
    for (unsigned char c : s) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

std::string hex(uint64_t h) {
    char out[17];
    std::snprintf(out, sizeof out, "%016llx", static_cast<unsigned long long>(h));
    return out;
}

// A result as canonical text: each message, line and text, each double by its bits.
std::string canonical(const Result& r, const std::optional<double>& rateFromNow) {
    std::ostringstream o;
    if (r.error)
        o << "error E" << static_cast<int>(r.error->code) << " " << utf8(r.error->text) << "\n";
    for (const flugprofil::Message& w : r.warnings)
        o << "warning " << static_cast<int>(w.code) << " " << utf8(w.text) << "\n";
    for (const Text& l : r.lines)
        o << "| " << utf8(l) << "\n";
    for (const Text& l : r.now)
        o << "now " << utf8(l) << "\n";
    if (r.distance)
        o << "distance " << bits(*r.distance) << "\n";
    o << "descent " << r.descent << "\n";
    if (rateFromNow)
        o << "rate from now " << bits(*rateFromNow) << "\n";
    const Plot& p = r.plot;
    std::string points;
    for (const std::vector<PlotPoint>* v : {&p.path, &p.gates})
        for (const PlotPoint& q : *v)
            points += bits(q.x) + bits(q.y);
    o << "plot " << p.path.size() << " points, " << p.gates.size() << " gates, digest "
      << hex(fnv(points)) << "\n";
    for (const PlotMark& m : p.marks)
        o << "mark " << bits(m.at.x) << " " << bits(m.at.y) << " " << utf8(m.label) << "\n";
    if (p.hasNow)
        o << "plot now " << bits(p.now.x) << " " << bits(p.now.y) << "\n";
    o << "extent " << bits(p.length) << " " << bits(p.low) << " " << bits(p.high) << "\n";
    o << "texts " << utf8(p.highText) << " / " << utf8(p.lowText) << " / " << utf8(p.startText)
      << " / " << utf8(p.endText) << "\n";
    return o.str();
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

std::string recordPath() {
    return std::string(GLIDWERK_TESTS_DIR) + "/reference/" + RecordName;
}

// The record as the computation gives it now, and what its inputs reached.
struct Recorded {
    std::string record;
    int planned = 0, withNow = 0, beforeTod = 0, rates = 0;
};

Recorded run() {
    numbers::setFormat({u",", u"-"});
    Inputs inputs(20261226);
    Recorded out;
    std::ostringstream record;
    uint64_t digest = fnv("");
    for (int i = 0; i < Cases; ++i) {
        const Input in = inputs.next();
        const Result r = flugprofil::compute(in);
        std::optional<double> rate;
        if (!r.error && in.jetztHoehe && in.jetztEntfernung)
            rate = flugprofil::rateFromNow(in);
        const std::string c = canonical(r, rate);
        digest = fnv(c, digest);
        if (i % ShownEvery == 0)
            record << "case " << i << "\n" << c;
        if ((i + 1) % Block == 0) {
            record << "block " << (i + 1 - Block) << "-" << i << " " << hex(digest) << "\n";
            digest = fnv("");
        }
        out.rates += rate.has_value();
        if (!r.error) {
            ++out.planned;
            out.withNow += !r.now.empty();
            out.beforeTod += r.now.size() > 1;
        }
    }
    out.record = record.str();
    return out;
}

std::string readFile(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

// The first line where two records differ, with its neighbours, for the message.
std::string firstDifference(const std::string& got, const std::string& want) {
    std::istringstream g(got), w(want);
    std::string gl, wl, last;
    for (int n = 1;; ++n) {
        const bool gm = static_cast<bool>(std::getline(g, gl));
        const bool wm = static_cast<bool>(std::getline(w, wl));
        if (!gm && !wm)
            return {};
        if (gm != wm || gl != wl)
            return "line " + std::to_string(n) + " (after \"" + last +
                   "\"):\n  recorded: " + (wm ? wl : "<end>") +
                   "\n  computed: " + (gm ? gl : "<end>");
        if (gl.rfind("case ", 0) == 0 || gl.rfind("block ", 0) == 0)
            last = gl;
    }
}

TEST(ProfilIdentity, TheSameTextsAndDoublesAsTheRecordOver100000RandomInputs) {
    const Recorded now = run();
    // The inputs reach the plans, not only the messages.
    EXPECT_GT(now.planned, Cases / 4);
    EXPECT_GT(now.withNow, Cases / 20);
    EXPECT_GT(now.beforeTod, Cases / 200);
    EXPECT_GT(now.rates, Cases / 20);
    if (std::getenv("GLIDWERK_RECORD_PROFILE")) {
        std::ofstream(recordPath(), std::ios::binary) << now.record;
        std::printf("recorded %s\n", recordPath().c_str());
        return;
    }
    const std::string want = readFile(recordPath());
    ASSERT_FALSE(want.empty()) << "no record at " << recordPath()
                               << " (./scripts/record-profile makes it)";
    EXPECT_EQ(firstDifference(now.record, want), "")
        << "the computation differs from its record; a deliberate change re-records with "
           "./scripts/record-profile";
}

} // namespace
