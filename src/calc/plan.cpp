#include "calc/plan.h"

#include "calc/limits.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace flugprofil {

namespace {

const char16_t* const BandNames[3] = {u"oben", u"Mitte", u"unten"};

constexpr double Fl100 = 10000; // ft: the 250-kt limit and the CAS bands' boundary

// A value outside its quantity's range ends the plan with that quantity's message.
void check(const Quantity& q, std::optional<double> v) {
    if (v && !q.holds(*v))
        fail(q.code, q.error);
}

// A ground speed of 0 or less is told apart from one too high.
void checkGroundSpeed(const Quantity& q, std::optional<double> v) {
    if (v && !q.holds(*v))
        fail(q.code, *v > 0 ? Text(q.error) : Text(u"Grundgeschwindigkeit muss über 0 kt liegen"));
}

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
    check(quantity::Altitude, in.start);
    check(quantity::Altitude, in.ziel);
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
    check(quantity::Mach, in.mach);
    if (in.mach && !in.cas)
        fail(Code::E3, u"Zur Machzahl fehlt die CAS");
    check(quantity::Cas, in.cas);
    Settings s;
    s.targetSpeed = p.descent && in.zielfahrt.has_value();
    if (s.targetSpeed)
        check(quantity::TargetCas, in.zielfahrt);
    s.k = in.k.value_or(1.0);
    check(quantity::SpeedChange, s.k);
    s.isa = in.isa.value_or(0.0);
    check(quantity::Isa, s.isa);
    s.wind = in.wind.value_or(0.0);
    check(quantity::Wind, s.wind);

    if (in.mach) {
        p.hx = crossover(*in.cas, *in.mach);
        if (*p.hx < Fl100)
            fail(Code::E5, u"Mach/CAS: Übergangshöhe unter FL100");
    }
    checkGroundSpeed(quantity::HelperGs, in.hilfeGs);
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
        if (!machBand)
            band.qc = impact(speed);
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
        check(quantity::Wind, b->wind);
    for (Band* b : byField)
        checkGroundSpeed(quantity::BandGs, b->gs);
    for (Band* b : byField)
        if (!b->gs && !in.cas)
            fail(Code::E3, u"CAS fehlt");

    if (in.unknown != Unknown::Distance &&
        (!in.entfernung || !quantity::Distance.holds(*in.entfernung)))
        fail(quantity::Distance.code, quantity::Distance.error);
    if (in.unknown == Unknown::Distance) {
        for (Band* b : byField) {
            const std::optional<double>& v = in.bandVert[b->id];
            if (!v)
                fail(Code::E6, Text(u"Rate oder Winkel fehlt im Band ") + BandNames[b->id]);
            check(in.bandAngle[b->id] ? quantity::Angle : quantity::Rate, v);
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
    return machBand ? tasFromMach(speed, h, isa) : tasFromImpact(qc, h, isa);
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
    pieceI.clear();
    // A piece's upper end is the next one's lower end: its ground speed once.
    double fx = groundSpeed(grid[0]);
    for (size_t i = 0; i + 1 < grid.size(); ++i) {
        const double x = grid[i], y = grid[i + 1], m = (x + y) / 2;
        const double fm = groundSpeed(m), fy = groundSpeed(y);
        pieceI.push_back(simpson(x, y, fx, fm, fy));
        sumI.push_back(sumI.back() + pieceI.back());
        sumJ.push_back(sumJ.back() + simpson(x, y, 1 / fx, 1 / fm, 1 / fy));
        fx = fy;
    }
}

namespace {

// ∫ f dh from a band's low end to h: the running sums up to the grid point
// below h, and Simpson's rule over the rest of its piece.
template <typename F>
double partOf(const Band& band, double h, const std::vector<double>& sums, F f) {
    if (h <= band.a)
        return 0;
    if (h >= band.b)
        return sums.back();
    const auto& grid = band.grid;
    const size_t i =
        static_cast<size_t>(std::upper_bound(grid.begin(), grid.end(), h) - grid.begin() - 1);
    const double x = grid[i];
    // At a grid point the rest of a piece of no height adds nothing.
    if (x == h)
        return sums[i];
    return sums[i] + simpson(x, h, f(x), f((x + h) / 2), f(h));
}

} // namespace

double Band::partI(double h) const {
    return partOf(*this, h, sumI, [this](double y) { return groundSpeed(y); });
}

double Band::partJ(double h) const {
    return partOf(*this, h, sumJ, [this](double y) { return 1 / groundSpeed(y); });
}

double Band::minutesTo(double h) const {
    return angle ? 60 * partJ(h) / (FeetPerNm * tanG) : (std::clamp(h, a, b) - a) / rate;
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

double Band::distanceAt(size_t i) const {
    return angle ? (grid[i] - a) / (FeetPerNm * tanG) : sumI[i] / (60 * rate);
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

double Plan::farDistanceOf(double h) const {
    if (h >= hi)
        return distance;
    if (h <= lo) {
        for (const Segment& s : segments)
            if (s.target)
                return s.distance;
        return 0;
    }
    for (const Segment& s : segments)
        if (s.altitude == h)
            return s.offset + s.distance;
    return distanceOf(h);
}

Plan::Minutes Plan::minutesTo(double x) const {
    Minutes m;
    for (const Item& it : items) {
        if (const SegmentItem* si = std::get_if<SegmentItem>(&it)) {
            const Segment& s = segments[si->index];
            if (x >= s.offset + s.distance) {
                m.all += s.minutes;
                continue;
            }
            if (x > s.offset)
                m.all += s.minutes * (x - s.offset) / s.distance;
            return m;
        }
        const Band& b = bands[std::get<BandItem>(it).index];
        const double end = b.offset + b.distance();
        const double t = x >= end ? b.minutes() : x > b.offset ? b.minutesTo(altitudeAt(x)) : 0;
        m.all += t;
        m.bands += t;
        if (x < end)
            return m;
    }
    return m;
}

double Plan::sumJ(double h) const {
    double sum = 0;
    for (const Band& b : bands)
        sum += b.partJ(h);
    return sum;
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
            const double s = b.offset + b.distanceAt(i);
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

// The bands a plan from hc would have are this plan's, cut at hc; their
// pieces below hc (a descent) or above it (a climb) are this plan's pieces,
// and the piece hc cuts is the one partI() or the climb's first piece adds.
std::optional<double> Plan::restI(double hc) const {
    if (descent ? hc > hi : hc < lo)
        return std::nullopt;
    double sum = 0;
    for (const Band& band : bands) {
        const double a = descent ? band.a : std::max(hc, band.a);
        const double b = descent ? std::min(hc, band.b) : band.b;
        if (b <= a)
            continue;
        if (a == band.a && b == band.b) {
            sum += band.I();
            continue;
        }
        // That plan would refuse a band whose new end it flies into a
        // headwind; the other end is this plan's, checked when it was built.
        if (band.groundSpeed(descent ? b : a) <= 0)
            return std::nullopt;
        if (descent) {
            sum += band.partI(b);
        } else {
            // Its own first piece from hc up to the next grid point, then this plan's pieces.
            const size_t j = static_cast<size_t>(
                std::upper_bound(band.grid.begin(), band.grid.end(), a) - band.grid.begin());
            const double y = band.grid[j];
            double own = 0.0 + simpson(a, y, band.groundSpeed(a), band.groundSpeed((a + y) / 2),
                                       band.groundSpeed(y));
            for (size_t i = j; i < band.pieceI.size(); ++i)
                own += band.pieceI[i];
            sum += own;
        }
    }
    return sum;
}

double Plan::restSegmentDistance(double hc) const {
    double sum = 0;
    for (const Segment& s : segments)
        if (s.target || (descent ? s.altitude < hc : s.altitude > hc))
            sum += s.distance;
    return sum;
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

} // namespace flugprofil
