// The profile computation as it was before it learnt to reuse its pieces,
// kept verbatim (renamed into flugprofil::reference) so that the test can
// hold the present code to the same doubles and the bench can time both.
// Do not change it: it is the yardstick.
#include "calc/anzeige.h"
#include "calc/profil.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <variant>
#include <vector>

#include "reference/profil_reference.h"

namespace flugprofil::reference {

namespace {

constexpr double T0 = 288.15;    // K, at sea level
constexpr double P0 = 101325.0;  // Pa, at sea level
constexpr double Lapse = 0.0065; // K/m, up to the tropopause
constexpr double G0 = 9.80665;   // m/s²
constexpr double R = 287.05287;  // J/(kg·K), dry air
constexpr double Gamma = 1.4;    // ratio of the specific heats
constexpr double TropopauseM = 11000.0;
constexpr double Tt = 216.65;                               // K, above the tropopause
const double Pt = P0 * std::pow(Tt / T0, G0 / (Lapse * R)); // Pa, at the tropopause
const double A0 = std::sqrt(Gamma * R * T0);                // m/s, speed of sound at sea level
const double Pi = std::acos(-1.0);

struct Air {
    double t; // K
    double p; // Pa
};

// The deviation changes the temperature, not the pressure: altitudes are pressure altitudes.
Air atmosphere(double altitudeFt, double isa) {
    const double h = altitudeFt * MetresPerFoot;
    if (h <= TropopauseM)
        return {T0 - Lapse * h + isa, P0 * std::pow(1 - Lapse * h / T0, G0 / (Lapse * R))};
    return {Tt + isa, Pt * std::exp(-G0 * (h - TropopauseM) / (R * Tt))};
}

// The impact pressure qc of a CAS in kt, Pa.
double impact(double cas) {
    const double v = cas * MsPerKnot / A0;
    return P0 * (std::pow(1 + 0.2 * v * v, 3.5) - 1);
}

} // namespace

double radians(double degrees) {
    return degrees * Pi / 180.0;
}

double degrees(double radians) {
    return radians * 180.0 / Pi;
}

double tasFromCas(double cas, double altitudeFt, double isa) {
    const Air air = atmosphere(altitudeFt, isa);
    const double m = std::sqrt(5 * (std::pow(impact(cas) / air.p + 1, 2.0 / 7.0) - 1));
    return m * std::sqrt(Gamma * R * air.t) / MsPerKnot;
}

double tasFromMach(double mach, double altitudeFt, double isa) {
    const Air air = atmosphere(altitudeFt, isa);
    return mach * std::sqrt(Gamma * R * air.t) / MsPerKnot;
}

double casFromMach(double mach, double altitudeFt) {
    const Air air = atmosphere(altitudeFt, 0);
    const double qc = air.p * (std::pow(1 + 0.2 * mach * mach, 3.5) - 1);
    return A0 * std::sqrt(5 * (std::pow(qc / P0 + 1, 2.0 / 7.0) - 1)) / MsPerKnot;
}

// The pressure where the CAS's impact pressure is the Mach's, and its altitude.
double crossover(double cas, double mach) {
    const double px = impact(cas) / (std::pow(1 + 0.2 * mach * mach, 3.5) - 1);
    const double h = px >= Pt ? T0 / Lapse * (1 - std::pow(px / P0, Lapse * R / G0))
                              : TropopauseM + R * Tt / G0 * std::log(Pt / px);
    return h / MetresPerFoot;
}

} // namespace flugprofil::reference

namespace flugprofil::reference {

// A failure of the plan: its message ends the computation.
struct Failure {
    Message message;
};

struct Band {
    int id = 0;   // Oben, Mitte, Unten
    double a = 0; // low end, ft
    double b = 0; // high end, ft
    bool machBand = false;
    double speed = 0;         // CAS in kt, or the Mach
    std::optional<double> gs; // kt, fixed
    double wind = 0;          // kt, + headwind
    double isa = 0;           // °C
    // The quadrature's grid, from a up, and the running sums there.
    std::vector<double> grid;
    std::vector<double> sumI; // ∫ GS dh, kt·ft
    std::vector<double> sumJ; // ∫ 1/GS dh, ft/kt
    // How it is flown.
    bool angle = false;
    double rate = 0; // ft/min
    double tanG = 0;
    double offset = 0; // NM from the profile's low end to a

    double tas(double h) const;
    double groundSpeed(double h) const { return gs ? *gs : tas(h) - wind; }
    void integrate();
    double I() const { return sumI.back(); }
    double J() const { return sumJ.back(); }
    double partI(double h) const; // ∫ GS dh from a to h
    double distance() const;      // NM
    double minutes() const;
    double distanceTo(double h) const; // NM from a up to h
    double rateAt(double h) const;     // ft/min
    double angleShown() const;         // degrees
};

struct Segment {
    bool target = false;     // S2, at the target; else S1 at 10 000 ft
    double altitude = 0;     // ft
    double from = 0, to = 0; // CAS in kt, in flight order
    double distance = 0, gs = 0, minutes = 0;
    double offset = 0; // NM from the profile's low end to its near end
};

// An item of the profile from its low end: a band or a segment, by its index.
struct BandItem {
    size_t index;
};
struct SegmentItem {
    size_t index;
};
using Item = std::variant<BandItem, SegmentItem>;

struct Plan {
    Input in;
    bool descent = true;
    double lo = 0, hi = 0;    // ft
    std::optional<double> hx; // the crossover, ft
    std::vector<Band> bands;  // from the low end up
    std::vector<Segment> segments;
    std::vector<Item> items; // from the low end up
    double distance = 0, minutes = 0, bandMinutes = 0, segmentDistance = 0;
    double commonRate = 0, commonAngle = 0;
    std::vector<Message> warnings;

    double maxRate() const { return descent ? in.maxDescentRate : in.maxClimbRate; }
    const Band& bandAt(double h) const;
    double distanceOf(double h) const; // NM from the low end to an altitude inside a band
    double altitudeAt(double x) const; // the altitude at a distance from the low end
};

// The plan of the input; throws Failure.
Plan build(const Input& in);

[[noreturn]] void fail(Code code, const Text& text);
bool within(double v, double lo, double hi);

} // namespace flugprofil::reference

namespace flugprofil::reference {

namespace {

const char16_t* const BandNames[3] = {u"oben", u"Mitte", u"unten"};

constexpr double Fl100 = 10000; // ft: the 250-kt limit and the CAS bands' boundary

double simpson(double x, double y, double fx, double fm, double fy) {
    return (y - x) / 6 * (fx + 4 * fm + fy);
}

// What the checks settle for the later steps.
struct Settings {
    double k = 1;    // NM per 10 kt
    double isa = 0;  // °C
    double wind = 0; // kt
    bool targetSpeed = false;
    bool limited = false; // 250 kt below FL100 with a higher CAS
    double casLow = 0;    // kt, below FL100
};

// The altitudes: in range, different; the direction they give.
void checkAltitudes(Plan& p) {
    const Input& in = p.in;
    if (!within(in.start, -1000, 51000) || !within(in.ziel, -1000, 51000))
        fail(Code::E2, u"Höhe außerhalb -1000 bis 51000 ft");
    if (in.start == in.ziel)
        fail(Code::E1, u"Start- und Zielhöhe sind gleich");
    p.descent = in.start > in.ziel;
    p.lo = std::min(in.start, in.ziel);
    p.hi = std::max(in.start, in.ziel);
}

// The speeds, the allowance, the deviation and the wind, in the order of the
// messages; the crossover; the hints of the schedule.
Settings check(Plan& p) {
    checkAltitudes(p);
    const Input& in = p.in;
    if (in.mach && !within(*in.mach, 0.10, 0.95))
        fail(Code::E4, u"Mach außerhalb 0,10 bis 0,95");
    if (in.mach && !in.cas)
        fail(Code::E3, u"Zur Machzahl fehlt die CAS");
    if (in.cas && !within(*in.cas, 30, 450))
        fail(Code::E3, u"CAS außerhalb 30 bis 450 kt");
    Settings s;
    s.targetSpeed = p.descent && in.zielfahrt.has_value();
    if (s.targetSpeed && !within(*in.zielfahrt, 30, 450))
        fail(Code::E3, u"Zielfahrt außerhalb 30 bis 450 kt");
    s.k = in.k.value_or(1.0);
    if (!within(s.k, 0, 5))
        fail(Code::E9, u"Verzögerungszuschlag außerhalb 0 bis 5 NM je 10 kt");
    s.isa = in.isa.value_or(0.0);
    if (!within(s.isa, -40, 40))
        fail(Code::E9, u"ISA-Abweichung außerhalb -40 bis +40 °C");
    s.wind = in.wind.value_or(0.0);
    if (!within(s.wind, -250, 250))
        fail(Code::E9, u"Wind außerhalb -250 bis +250 kt");

    if (in.mach) {
        p.hx = crossover(*in.cas, *in.mach);
        if (*p.hx < Fl100)
            fail(Code::E5, u"Mach/CAS: Übergangshöhe unter FL100");
    }
    if (in.hilfeGs && !(*in.hilfeGs > 0 && *in.hilfeGs <= 2000))
        fail(Code::E7, *in.hilfeGs > 0 ? u"Grundgeschwindigkeit außerhalb 0 bis 2000 kt"
                                       : u"Grundgeschwindigkeit muss über 0 kt liegen");
    s.limited = in.limit && in.cas && *in.cas > 250;
    s.casLow = in.cas ? (s.limited ? 250.0 : *in.cas) : 0.0;
    if (s.limited && p.hi <= Fl100)
        p.warnings.push_back({Code::W3, u"CAS über 250 kt unter FL100: 250 kt verwendet"});
    if (!p.descent && in.zielfahrt)
        p.warnings.push_back({Code::W4, u"Zielfahrt gilt nur im Sinkflug: ignoriert"});
    return s;
}

// The bands from the low end up, each kept where it has a height.
void addBands(Plan& p, const Settings& s) {
    const Input& in = p.in;
    const double hx = p.hx ? *p.hx : std::numeric_limits<double>::infinity();
    auto add = [&](int id, double a, double b, bool machBand, double speed) {
        if (b <= a)
            return;
        Band band;
        band.id = id;
        band.a = a;
        band.b = b;
        band.machBand = machBand;
        band.speed = speed;
        band.isa = s.isa;
        band.gs = in.bandGs[id];
        band.wind = in.bandWind[id].value_or(s.wind);
        p.bands.push_back(band);
    };
    add(Unten, p.lo, std::min(p.hi, Fl100), false, s.casLow);
    add(Mitte, std::max(p.lo, Fl100), std::min(p.hi, hx), false, in.cas.value_or(0.0));
    if (in.mach)
        add(Oben, std::max(p.lo, hx), p.hi, true, *in.mach);
}

// The bands' own fields, checked in the order of the fields (oben first),
// then each band's integrals.
void checkBands(Plan& p) {
    const Input& in = p.in;
    std::vector<Band*> byField;
    for (int id : {Oben, Mitte, Unten})
        for (Band& b : p.bands)
            if (b.id == id)
                byField.push_back(&b);
    for (Band* b : byField)
        if (!within(b->wind, -250, 250))
            fail(Code::E9, u"Wind außerhalb -250 bis +250 kt");
    for (Band* b : byField)
        if (b->gs && !within(*b->gs, 1, 2000))
            fail(Code::E7, *b->gs > 0 ? u"Grundgeschwindigkeit außerhalb 1 bis 2000 kt"
                                      : u"Grundgeschwindigkeit muss über 0 kt liegen");
    for (Band* b : byField)
        if (!b->gs && !in.cas)
            fail(Code::E3, u"CAS fehlt");

    if (in.unknown != Unknown::Distance &&
        (!in.entfernung || !(*in.entfernung > 0 && *in.entfernung <= 2000)))
        fail(Code::E8, u"Entfernung fehlt oder außerhalb 0 bis 2000 NM");
    if (in.unknown == Unknown::Distance) {
        for (Band* b : byField) {
            const std::optional<double>& v = in.bandVert[b->id];
            if (!v)
                fail(Code::E6, Text(u"Rate oder Winkel fehlt im Band ") + BandNames[b->id]);
            if (in.bandAngle[b->id] && !within(*v, 0.01, 15))
                fail(Code::E6, u"Winkel außerhalb 0,01 bis 15°");
            if (!in.bandAngle[b->id] && !within(*v, 1, 20000))
                fail(Code::E6, u"Rate außerhalb 1 bis 20000 ft/min");
        }
    }
    for (Band* b : byField) {
        if (b->groundSpeed(b->a) <= 0 || b->groundSpeed(b->b) <= 0)
            fail(Code::E7, Text(u"Gegenwind ≥ Fahrt im Band ") + BandNames[b->id]);
        b->integrate();
    }
}

// The level segments: S2 at the target, S1 at 10 000 ft; their indices.
struct SegmentIndices {
    std::optional<size_t> s1, s2;
};

// A level segment from one CAS to another at one altitude, where it has a length.
void addSegment(Plan& p, const Settings& s, bool target, double altitude, double from, double to) {
    const Band& lowest = p.bands.front();
    Segment seg;
    seg.target = target;
    seg.altitude = altitude;
    seg.from = from;
    seg.to = to;
    seg.distance = s.k * std::fabs(from - to) / 10;
    if (seg.distance == 0)
        return;
    seg.gs = lowest.gs ? *lowest.gs
                       : (tasFromCas(from, altitude, s.isa) + tasFromCas(to, altitude, s.isa)) / 2 -
                             lowest.wind;
    if (seg.gs <= 0)
        fail(Code::E7, u"Gegenwind ≥ Fahrt im Verzögerungsstück");
    seg.minutes = seg.distance / seg.gs * 60;
    p.segments.push_back(seg);
}

SegmentIndices addSegments(Plan& p, const Settings& s) {
    const Input& in = p.in;
    const Band& lowest = p.bands.front();
    SegmentIndices at;
    if (s.targetSpeed) {
        if (!in.cas)
            fail(Code::E3, u"CAS fehlt");
        const double atEnd = lowest.machBand ? casFromMach(*in.mach, p.lo) : lowest.speed;
        addSegment(p, s, true, p.lo, atEnd, *in.zielfahrt);
        if (!p.segments.empty())
            at.s2 = p.segments.size() - 1;
    }
    if (s.limited && p.lo < Fl100 && Fl100 < p.hi) {
        const size_t before = p.segments.size();
        if (p.descent)
            addSegment(p, s, false, Fl100, *in.cas, 250);
        else
            addSegment(p, s, false, Fl100, 250, *in.cas);
        if (p.segments.size() > before)
            at.s1 = p.segments.size() - 1;
    }
    for (const Segment& seg : p.segments)
        p.segmentDistance += seg.distance;
    return at;
}

double sumOfI(const Plan& p) {
    double sumI = 0;
    for (const Band& b : p.bands)
        sumI += b.I();
    return sumI;
}

// How each band is flown: its own rate or angle, or the common one the
// given distance needs.
void fly(Plan& p) {
    const Input& in = p.in;
    if (in.unknown == Unknown::Distance) {
        for (Band& b : p.bands) {
            b.angle = in.bandAngle[b.id];
            if (b.angle)
                b.tanG = std::tan(radians(*in.bandVert[b.id]));
            else
                b.rate = *in.bandVert[b.id];
        }
        return;
    }
    const double dv = *in.entfernung - p.segmentDistance;
    if (dv <= 0)
        fail(Code::E8, u"Entfernung nicht größer als die Verzögerungsstrecken");
    if (in.unknown == Unknown::Rate) {
        p.commonRate = sumOfI(p) / (60 * dv);
        for (Band& b : p.bands)
            b.rate = p.commonRate;
        return;
    }
    const double tanG = (p.hi - p.lo) / (FeetPerNm * dv);
    p.commonAngle = degrees(std::atan(tanG));
    for (Band& b : p.bands) {
        b.angle = true;
        b.tanG = tanG;
    }
}

// From the low end up, [S2] unten [S1] Mitte oben, with each item's offset
// and the totals.
void order(Plan& p, const SegmentIndices& at) {
    if (at.s2)
        p.items.push_back(SegmentItem{*at.s2});
    for (size_t i = 0; i < p.bands.size(); ++i) {
        p.items.push_back(BandItem{i});
        if (at.s1 && p.bands[i].id == Unten)
            p.items.push_back(SegmentItem{*at.s1});
    }
    double x = 0;
    for (const Item& it : p.items) {
        if (const BandItem* bi = std::get_if<BandItem>(&it)) {
            Band& b = p.bands[bi->index];
            b.offset = x;
            x += b.distance();
            p.minutes += b.minutes();
            p.bandMinutes += b.minutes();
        } else {
            Segment& s = p.segments[std::get<SegmentItem>(it).index];
            s.offset = x;
            x += s.distance;
            p.minutes += s.minutes;
        }
    }
    p.distance = x;
}

// The plausibility limits, as the first hints. W1's distance flies each band
// that is above the maximum at the maximum, the others as planned.
void limits(Plan& p) {
    const Input& in = p.in;
    const double max = p.maxRate();
    double highest = 0;
    double atMax = p.segmentDistance; // NM, the steep bands flown at the maximum
    for (const Band& b : p.bands) {
        const double steepest = std::max(b.rateAt(b.a), b.rateAt(b.b));
        highest = std::max(highest, steepest);
        atMax += steepest > max ? b.I() / (60 * max) : b.distance();
    }
    std::vector<Message> found;
    if (highest > max)
        found.push_back({Code::W1, u"Rate " + tens(highest) + u" ft/min über Höchstwert " +
                                       whole(max) + u": mit " + whole(max) + u" ft/min sind " +
                                       fixed(atMax, 1) + u" NM nötig"});
    if (in.unknown == Unknown::Angle && p.commonAngle > in.maxAngle)
        found.push_back({Code::W2, u"Winkel " + fixed(p.commonAngle, 2) + u"° über Höchstwert " +
                                       whole(in.maxAngle) + u"°"});
    p.warnings.insert(p.warnings.begin(), found.begin(), found.end());
}

} // namespace

void fail(Code code, const Text& text) {
    throw Failure{{code, text}};
}

bool within(double v, double lo, double hi) {
    return v >= lo && v <= hi;
}

double Band::tas(double h) const {
    return machBand ? tasFromMach(speed, h, isa) : tasFromCas(speed, h, isa);
}

// Split at every multiple of 100 ft strictly inside and at the tropopause;
// Simpson's rule on each piece, summed upwards.
void Band::integrate() {
    grid.clear();
    grid.push_back(a);
    for (double m = std::floor(a / 100) * 100 + 100; m < b; m += 100)
        if (m > a)
            grid.push_back(m);
    if (TropopauseFt > a && TropopauseFt < b) {
        grid.push_back(TropopauseFt);
        std::sort(grid.begin(), grid.end());
    }
    grid.push_back(b);
    sumI.assign(1, 0.0);
    sumJ.assign(1, 0.0);
    for (size_t i = 0; i + 1 < grid.size(); ++i) {
        const double x = grid[i], y = grid[i + 1], m = (x + y) / 2;
        const double fx = groundSpeed(x), fm = groundSpeed(m), fy = groundSpeed(y);
        sumI.push_back(sumI.back() + simpson(x, y, fx, fm, fy));
        sumJ.push_back(sumJ.back() + simpson(x, y, 1 / fx, 1 / fm, 1 / fy));
    }
}

double Band::partI(double h) const {
    if (h <= a)
        return 0;
    if (h >= b)
        return I();
    const size_t i =
        static_cast<size_t>(std::upper_bound(grid.begin(), grid.end(), h) - grid.begin() - 1);
    const double x = grid[i];
    return sumI[i] + simpson(x, h, groundSpeed(x), groundSpeed((x + h) / 2), groundSpeed(h));
}

double Band::distance() const {
    return angle ? (b - a) / (FeetPerNm * tanG) : I() / (60 * rate);
}

double Band::minutes() const {
    return angle ? 60 * J() / (FeetPerNm * tanG) : (b - a) / rate;
}

double Band::distanceTo(double h) const {
    return angle ? (std::clamp(h, a, b) - a) / (FeetPerNm * tanG) : partI(h) / (60 * rate);
}

double Band::rateAt(double h) const {
    return angle ? groundSpeed(h) * FeetPerNm * tanG / 60 : rate;
}

double Band::angleShown() const {
    return degrees(std::atan((b - a) / (FeetPerNm * distance())));
}

const Band& Plan::bandAt(double h) const {
    for (const Band& b : bands)
        if (h >= b.a && h <= b.b)
            return b;
    return h < lo ? bands.front() : bands.back();
}

double Plan::distanceOf(double h) const {
    const Band& b = bandAt(h);
    return b.offset + b.distanceTo(h);
}

// Linear between the grid points of the band that holds x; a segment's
// altitude within it.
double Plan::altitudeAt(double x) const {
    if (x <= 0)
        return lo;
    if (x >= distance)
        return hi;
    for (const Item& it : items) {
        if (const SegmentItem* si = std::get_if<SegmentItem>(&it)) {
            const Segment& s = segments[si->index];
            if (x >= s.offset && x <= s.offset + s.distance)
                return s.altitude;
            continue;
        }
        const Band& b = bands[std::get<BandItem>(it).index];
        const double end = b.offset + b.distance();
        if (x < b.offset || x > end)
            continue;
        double sPrev = b.offset, hPrev = b.a;
        for (size_t i = 1; i < b.grid.size(); ++i) {
            const double s = b.offset + b.distanceTo(b.grid[i]);
            if (x <= s)
                return s > sPrev ? hPrev + (b.grid[i] - hPrev) * (x - sPrev) / (s - sPrev)
                                 : b.grid[i];
            sPrev = s;
            hPrev = b.grid[i];
        }
        return b.b;
    }
    return hi;
}

// Check, bands, segments, fly, order, limits.
Plan build(const Input& in) {
    Plan p;
    p.in = in;
    const Settings s = check(p);
    addBands(p, s);
    checkBands(p);
    const SegmentIndices at = addSegments(p, s);
    fly(p);
    order(p, at);
    limits(p);
    return p;
}

} // namespace flugprofil::reference

namespace flugprofil::reference {

namespace {

const Text Tab = u"\t";
const Text Crossover = u"Übergang Mach/CAS";
const double Tan3 = std::tan(3 * std::acos(-1.0) / 180);

// A band's boundary as shown: the crossover to 10 ft, the others as they are.
Text boundaryText(const Plan& p, double h) {
    return p.hx && h == *p.hx ? tens(h) : altitudeText(h);
}

Text span(const Text& first, const Text& second) {
    return first + u"–" + second;
}

struct Gate {
    double x; // NM from the low end
    Text altitude;
    Text label;
    double y; // ft
};

struct Mark {
    double h; // ft
    Text label;
};

// The altitudes strictly inside the profile that the gate table lists, from
// the low end up: every step, the crossover, 10 000 ft.
std::vector<Mark> gateAltitudes(const Plan& p) {
    const double range = p.hi - p.lo;
    const double step = range <= 10000 ? 1000 : range <= 20000 ? 2000 : 5000;
    std::vector<Mark> marks;
    for (double m = std::floor(p.lo / step) * step + step; m < p.hi; m += step)
        if (m > p.lo)
            marks.push_back({m, Text()});
    if (p.hx && *p.hx > p.lo && *p.hx < p.hi)
        marks.push_back({*p.hx, Crossover});
    if (10000 > p.lo && 10000 < p.hi &&
        std::none_of(marks.begin(), marks.end(), [](const Mark& m) { return m.h == 10000; }))
        marks.push_back({10000, Text()});
    std::sort(marks.begin(), marks.end(), [](const Mark& a, const Mark& b) { return a.h < b.h; });
    return marks;
}

// The gate table in flight order: the start, the gate altitudes (10 000 ft
// twice with S1), the target speed reached, the end.
std::vector<Gate> gates(const Plan& p) {
    const Segment* s1 = nullptr;
    const Segment* s2 = nullptr;
    for (const Segment& s : p.segments)
        (s.target ? s2 : s1) = &s;

    // From the low end up, then turned into flight order.
    std::vector<Gate> rows;
    if (p.descent) {
        rows.push_back({0, altitudeText(p.lo), u"Ziel", p.lo});
        if (s2)
            rows.push_back({s2->distance, altitudeText(p.lo), u"Zielhöhe erreicht", p.lo});
    } else {
        rows.push_back({0, altitudeText(p.lo), u"Start", p.lo});
    }
    for (const Mark& m : gateAltitudes(p)) {
        const Text alt = m.label.empty() ? altitudeText(m.h) : tens(m.h);
        if (m.h == 10000 && s1) {
            const double nearEnd = s1->offset, farEnd = s1->offset + s1->distance;
            const Text reached = whole(s1->to) + u" kt erreicht";
            rows.push_back({nearEnd, alt, p.descent ? reached : m.label, m.h});
            rows.push_back({farEnd, alt, p.descent ? m.label : reached, m.h});
            continue;
        }
        rows.push_back({p.distanceOf(m.h), alt, m.label, m.h});
    }
    rows.push_back({p.distance, altitudeText(p.hi), p.descent ? u"TOD" : u"TOC", p.hi});
    if (p.descent)
        std::reverse(rows.begin(), rows.end());
    return rows;
}

Text bandRow(const Plan& p, const Band& b) {
    // In flight order: a descent from the band's top, a climb from its bottom.
    const double first = p.descent ? b.b : b.a;
    const double second = p.descent ? b.a : b.b;
    Text speed = b.gs         ? Text(u"GS fest")
                 : b.machBand ? Text(u"M").append(machText(b.speed))
                              : whole(b.speed) + u" kt";
    Text tas = b.gs ? Text() : span(whole(b.tas(first)), whole(b.tas(second)));
    Text gs = span(whole(b.groundSpeed(first)), whole(b.groundSpeed(second)));
    Text rate = b.angle ? span(tens(b.rateAt(first)), tens(b.rateAt(second))) : tens(b.rate);
    return Text(BandNames[b.id]) + Tab + boundaryText(p, first) + u"–" + boundaryText(p, second) +
           Tab + speed + Tab + tas + Tab + gs + Tab + rate + Tab + fixed(b.angleShown(), 2) + Tab +
           fixed(b.distance(), 1) + Tab + minutesText(b.minutes());
}

Text segmentRow(const Plan& p, const Segment& s) {
    const Text name = s.target ? u"Zielfahrt" : p.descent ? u"Verzögern" : u"Beschleunigen";
    return name + Tab + altitudeText(s.altitude) + Tab + whole(s.from) + u"→" + whole(s.to) +
           u" kt" + Tab + Tab + whole(s.gs) + Tab + u"0" + Tab + fixed(0, 2) + Tab +
           fixed(s.distance, 1) + Tab + minutesText(s.minutes);
}

// The common rate from hc to the target within dc, with the same schedule,
// wind and the segments still ahead; the reason in `error` where there is none.
double rateNeeded(const Plan& p, double hc, double dc, Text& error) {
    const Text notBeyond = u"Restentfernung nicht größer als die Verzögerungsstrecken";
    if (!(dc > 0)) {
        error = notBeyond;
        return 0;
    }
    if (dc > 2000) {
        error = u"Entfernung fehlt oder außerhalb 0 bis 2000 NM";
        return 0;
    }
    Input rest = p.in;
    rest.start = hc;
    rest.unknown = Unknown::Rate;
    rest.entfernung = dc;
    rest.jetztHoehe.reset();
    rest.jetztEntfernung.reset();
    try {
        return build(rest).commonRate;
    } catch (const Failure& f) {
        // The distance is in range here: an E8 says the segments ahead take it all.
        error = f.message.code == Code::E8 ? notBeyond : f.message.text;
        return 0;
    }
}

struct NowLine {
    Text text;
    bool ok = false; // no error after the colon
};

NowLine nowLine(const Plan& p) {
    const Input& in = p.in;
    const double hc = *in.jetztHoehe, dc = *in.jetztEntfernung;
    const Text head = u"Jetzt " + altitudeText(hc) + u" ft, " + fixed(dc, 1) + u" NM: ";
    if (!within(hc, -1000, 51000))
        return {head + u"Höhe außerhalb -1000 bis 51000 ft"};
    if (p.descent && hc <= in.ziel)
        return {head + u"Schon auf oder unter der Zielhöhe"};
    if (!p.descent && hc >= in.ziel)
        return {head + u"Schon auf oder über der Zielhöhe"};
    Text error;
    const double rate = rateNeeded(p, hc, dc, error);
    if (!error.empty())
        return {head + error};
    Text need = u"nötig " + tens(rate) + u" ft/min";
    if (rate > p.maxRate())
        need += u" (über Höchstwert)";
    if (!p.descent)
        return {head + need, true};
    const double plan = p.altitudeAt(dc);
    const double deviation = hc - plan;
    const Text off = tens(std::fabs(deviation));
    const Text where = off == u"0" ? Text(u"auf dem Profil")
                                   : off + (deviation > 0 ? u" ft zu hoch" : u" ft zu tief");
    const double g = p.bandAt(hc).groundSpeed(hc);
    return {head + u"Soll " + tens(plan) + u" ft (" + where + u"), " + need + u", 3° bei GS " +
                whole(g) + u" kt: " + tens(g * FeetPerNm * Tan3 / 60) + u" ft/min",
            true};
}

// The distance still to fly level before the top of descent, in a descent
// whose now line holds; nothing at or past the TOD, or in a climb.
std::optional<double> toTod(const Plan& p, const NowLine& now) {
    if (!p.descent || !now.ok || !(*p.in.jetztEntfernung > p.distance))
        return std::nullopt;
    return *p.in.jetztEntfernung - p.distance;
}

// "TOD in 38,2 NM, 9:15 bei GS 248 kt": at the helper's GS, else the plan's
// at the start altitude.
Text todLine(const Plan& p, double ahead) {
    const double g = p.in.hilfeGs ? *p.in.hilfeGs : p.bandAt(p.hi).groundSpeed(p.hi);
    return u"TOD in " + fixed(ahead, 1) + u" NM, " + minutesText(ahead / g * 60) + u" bei GS " +
           whole(g) + u" kt";
}

Text summary(const Plan& p) {
    const Input& in = p.in;
    Text line =
        (p.descent ? u"Sinkflug " : u"Steigflug ") + altitudeText(in.start) + u" → " +
        altitudeText(in.ziel) + u" ft: " + (p.descent ? u"TOD " : u"TOC ") + fixed(p.distance, 1) +
        (p.descent ? u" NM vor dem Ziel, " : u" NM nach dem Start, ") + minutesText(p.minutes) +
        u" min, Mittel " + fixed(degrees(std::atan((p.hi - p.lo) / (FeetPerNm * p.distance))), 2) +
        u"° / " + tens((p.hi - p.lo) / p.bandMinutes) + u" ft/min";
    if (in.unknown == Unknown::Rate)
        line += u", nötige Rate " + tens(p.commonRate) + u" ft/min";
    if (in.unknown == Unknown::Angle)
        line += u", nötiger Winkel " + fixed(p.commonAngle, 2) + u"°";
    return line;
}

Text helperLine(const Plan& p) {
    const double g = p.in.hilfeGs ? *p.in.hilfeGs : p.bands.front().groundSpeed(p.lo);
    const double perNm = FeetPerNm * Tan3;
    return u"3°: bei GS " + whole(g) + u" kt " + tens(g * FeetPerNm * Tan3 / 60) +
           u" ft/min (5 × GS: " + tens(5 * g) + u" ft/min), " + whole(perNm) + u" ft/NM, " +
           fixed(1000 / perNm, 2) + u" NM je 1000 ft; 3:1-Regel = " +
           fixed(degrees(std::atan(1000 / (3 * FeetPerNm))), 2) + u"°";
}

std::vector<Text> lines(const Plan& p, const std::vector<Gate>& rows,
                        const std::vector<Text>& nowLines) {
    std::vector<Text> out;
    out.push_back(summary(p));
    if (p.hx)
        out.push_back(u"Übergang Mach/CAS: " + tens(*p.hx) + u" ft");
    out.push_back(Text());
    out.push_back(u"Band\tHöhe ft\tFahrt\tTAS kt\tGS kt\tft/min\tWinkel °\tNM\tmin");
    std::vector<Item> flown = p.items;
    if (p.descent)
        std::reverse(flown.begin(), flown.end());
    for (const Item& it : flown)
        out.push_back(std::holds_alternative<BandItem>(it)
                          ? bandRow(p, p.bands[std::get<BandItem>(it).index])
                          : segmentRow(p, p.segments[std::get<SegmentItem>(it).index]));
    out.push_back(Text());
    out.push_back(u"NM\tHöhe ft");
    for (const Gate& g : rows)
        out.push_back(fixed(g.x, 1) + Tab + g.altitude +
                      (g.label.empty() ? Text() : Tab + g.label));
    out.push_back(Text());
    out.push_back(helperLine(p));
    for (const Text& line : nowLines)
        out.push_back(line);
    return out;
}

// The path in flight order: each band's grid points, each segment's ends.
std::vector<PlotPoint> pathOf(const Plan& p) {
    std::vector<PlotPoint> path;
    auto along = [&](double fromLow) { return p.descent ? p.distance - fromLow : fromLow; };
    for (const Item& it : p.items) {
        if (const BandItem* bi = std::get_if<BandItem>(&it)) {
            const Band& b = p.bands[bi->index];
            for (double h : b.grid)
                path.push_back({along(b.offset + b.distanceTo(h)), h});
        } else {
            const Segment& s = p.segments[std::get<SegmentItem>(it).index];
            path.push_back({along(s.offset), s.altitude});
            path.push_back({along(s.offset + s.distance), s.altitude});
        }
    }
    if (p.descent)
        std::reverse(path.begin(), path.end());
    return path;
}

// The picture, in flight order: x from the start of the flight.
Plot picture(const Plan& p, const std::vector<Gate>& rows, std::optional<double> tod) {
    const Input& in = p.in;
    Plot plot;
    plot.length = p.distance;
    plot.low = p.lo;
    plot.high = p.hi;
    auto along = [&](double fromLow) { return p.descent ? p.distance - fromLow : fromLow; };
    plot.path = pathOf(p);
    for (const Gate& gate : rows) {
        plot.gates.push_back({along(gate.x), gate.y});
        if (gate.label == Crossover)
            plot.marks.push_back({{along(gate.x), gate.y}, u"Mach/CAS"});
    }
    if (10000 > p.lo && 10000 < p.hi)
        plot.marks.push_back({{along(p.distanceOf(10000)), 10000}, u"FL100"});
    if (in.jetztHoehe && in.jetztEntfernung && within(*in.jetztEntfernung, 0, p.distance)) {
        plot.hasNow = true;
        plot.now = {p.distance - *in.jetztEntfernung, *in.jetztHoehe};
    }
    if (tod) {
        // Before the top of descent the picture starts where the flight is
        // now, level to the TOD.
        for (PlotPoint& pt : plot.path)
            pt.x += *tod;
        for (PlotPoint& pt : plot.gates)
            pt.x += *tod;
        for (PlotMark& m : plot.marks)
            m.at.x += *tod;
        plot.path.insert(plot.path.begin(), {0, p.hi});
        plot.length = *in.jetztEntfernung;
        plot.hasNow = true;
        plot.now = {0, *in.jetztHoehe};
    }
    plot.highText = altitudeText(p.hi) + u" ft";
    plot.lowText = altitudeText(p.lo) + u" ft";
    // Distances from the low end: the target's end of a descent is 0.
    const Text far = fixed(plot.length, 1) + u" NM";
    plot.startText = p.descent ? far : Text(u"0 NM");
    plot.endText = p.descent ? Text(u"0 NM") : far;
    return plot;
}

Result present(const Plan& p) {
    Result r;
    r.warnings = p.warnings;
    r.distance = p.distance;
    r.descent = p.descent;
    const std::vector<Gate> rows = gates(p);
    std::optional<double> tod;
    if (p.in.jetztHoehe && p.in.jetztEntfernung) {
        const NowLine now = nowLine(p);
        r.now.push_back(now.text);
        tod = toTod(p, now);
        if (tod)
            r.now.push_back(todLine(p, *tod));
    }
    r.lines = lines(p, rows, r.now);
    r.plot = picture(p, rows, tod);
    return r;
}

} // namespace

Result compute(const Input& in) {
    try {
        return present(build(in));
    } catch (const Failure& f) {
        Result r;
        r.error = f.message;
        return r;
    }
}

std::optional<Numbers> numbersOf(const Input& in) {
    try {
        const Plan p = build(in);
        return Numbers{p.distance, p.minutes, p.commonRate, p.commonAngle};
    } catch (const Failure&) {
        return std::nullopt;
    }
}

std::optional<double> distanceOfAltitude(const Input& in, double altitude) {
    try {
        return build(in).distanceOf(altitude);
    } catch (const Failure&) {
        return std::nullopt;
    }
}

std::optional<double> altitudeAtDistance(const Input& in, double distance) {
    try {
        return build(in).altitudeAt(distance);
    } catch (const Failure&) {
        return std::nullopt;
    }
}

} // namespace flugprofil::reference
