#include "calc/profil.h"

#include "base/numbers.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace flugprofil {

namespace {

// Units and the standard atmosphere.
const double F = 1852.0 / 0.3048; // ft per NM
constexpr double FtToM = 0.3048;
constexpr double KtToMs = 1852.0 / 3600.0;
constexpr double T0 = 288.15;
constexpr double P0 = 101325.0;
constexpr double L = 0.0065;
constexpr double G0 = 9.80665;
constexpr double R = 287.05287;
constexpr double Gamma = 1.4;
constexpr double TropoM = 11000.0;
constexpr double Tt = 216.65;
const double TropoFt = TropoM / FtToM;
const double Pt = P0 * std::pow(Tt / T0, G0 / (L * R));
const double A0 = std::sqrt(Gamma * R * T0);
const double Pi = std::acos(-1.0);

double radians(double degrees) {
    return degrees * Pi / 180.0;
}
double degrees(double radians) {
    return radians * 180.0 / Pi;
}

struct Air {
    double t; // K
    double p; // Pa
};

Air atmosphere(double altitudeFt, double isa) {
    const double h = altitudeFt * FtToM;
    if (h <= TropoM)
        return {T0 - L * h + isa, P0 * std::pow(1 - L * h / T0, G0 / (L * R))};
    return {Tt + isa, Pt * std::exp(-G0 * (h - TropoM) / (R * Tt))};
}

double impact(double cas) { // qc of a CAS in kt
    const double v = cas * KtToMs / A0;
    return P0 * (std::pow(1 + 0.2 * v * v, 3.5) - 1);
}

// A failure of the plan: its message ends the computation.
struct Failure {
    Text text;
};
[[noreturn]] void fail(const char16_t* text) {
    throw Failure{text};
}
[[noreturn]] void fail(const Text& text) {
    throw Failure{text};
}

const char16_t* const BandNames[3] = {u"oben", u"Mitte", u"unten"};

const char16_t* const E8Segments = u"Entfernung nicht größer als die Verzögerungsstrecken";
const char16_t* const E8Range = u"Entfernung fehlt oder außerhalb 0 bis 2000 NM";

bool within(double v, double lo, double hi) {
    return v >= lo && v <= hi;
}

double simpson(double x, double y, double fx, double fm, double fy) {
    return (y - x) / 6 * (fx + 4 * fm + fy);
}

struct Band {
    int id = 0;   // Oben, Mitte, Unten
    double a = 0; // low end, ft
    double b = 0; // high end, ft
    bool machBand = false;
    double speed = 0; // CAS in kt, or the Mach
    std::optional<double> gs;
    double wind = 0;
    double isa = 0;
    // The quadrature's grid, from a up, and the running sums there.
    std::vector<double> grid;
    std::vector<double> sumI; // ∫ GS dh
    std::vector<double> sumJ; // ∫ 1/GS dh
    // How it is flown.
    bool angle = false;
    double rate = 0; // ft/min
    double tanG = 0;
    double offset = 0; // NM from the profile's low end to a

    double tas(double h) const {
        return machBand ? tasFromMach(speed, h, isa) : tasFromCas(speed, h, isa);
    }
    double groundSpeed(double h) const { return gs ? *gs : tas(h) - wind; }

    void integrate() {
        grid.clear();
        grid.push_back(a);
        for (double m = std::floor(a / 100) * 100 + 100; m < b; m += 100)
            if (m > a)
                grid.push_back(m);
        if (TropoFt > a && TropoFt < b) {
            grid.push_back(TropoFt);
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
    double I() const { return sumI.back(); }
    double J() const { return sumJ.back(); }
    // ∫ GS dh from a to h.
    double partI(double h) const {
        if (h <= a)
            return 0;
        if (h >= b)
            return I();
        const size_t i =
            static_cast<size_t>(std::upper_bound(grid.begin(), grid.end(), h) - grid.begin() - 1);
        const double x = grid[i];
        return sumI[i] + simpson(x, h, groundSpeed(x), groundSpeed((x + h) / 2), groundSpeed(h));
    }
    double distance() const { return angle ? (b - a) / (F * tanG) : I() / (60 * rate); }
    double minutes() const { return angle ? 60 * J() / (F * tanG) : (b - a) / rate; }
    // From a up to h.
    double distanceTo(double h) const {
        return angle ? (std::clamp(h, a, b) - a) / (F * tanG) : partI(h) / (60 * rate);
    }
    double rateAt(double h) const { return angle ? groundSpeed(h) * F * tanG / 60 : rate; }
    double angleShown() const { return degrees(std::atan((b - a) / (F * distance()))); }
};

struct Segment {
    bool target = false; // S2, at the target; else S1 at 10 000 ft
    double altitude = 0;
    double from = 0, to = 0; // CAS in flight order
    double distance = 0, gs = 0, minutes = 0;
    double offset = 0; // NM from the profile's low end to its near end
};

// An item of the profile from its low end: a band or a segment.
struct Item {
    bool band;
    size_t index;
};

struct Plan {
    Input in;
    bool descent = true;
    double lo = 0, hi = 0;
    std::optional<double> hx;
    std::vector<Band> bands; // from the low end up
    std::vector<Segment> segments;
    std::vector<Item> items; // from the low end up
    double distance = 0, minutes = 0, bandMinutes = 0, segmentDistance = 0;
    double commonRate = 0, commonAngle = 0;
    std::vector<Text> warnings;

    double maxRate() const { return descent ? in.maxDescentRate : in.maxClimbRate; }
    const Band& bandAt(double h) const {
        for (const Band& b : bands)
            if (h >= b.a && h <= b.b)
                return b;
        return h < lo ? bands.front() : bands.back();
    }
    // NM from the low end to an altitude inside a band.
    double distanceOf(double h) const {
        const Band& b = bandAt(h);
        return b.offset + b.distanceTo(h);
    }
    // The altitude at a distance from the low end.
    double altitudeAt(double x) const {
        if (x <= 0)
            return lo;
        if (x >= distance)
            return hi;
        for (const Item& it : items) {
            if (!it.band) {
                const Segment& s = segments[it.index];
                if (x >= s.offset && x <= s.offset + s.distance)
                    return s.altitude;
                continue;
            }
            const Band& b = bands[it.index];
            const double end = b.offset + b.distance();
            if (x < b.offset || x > end)
                continue;
            double sPrev = b.offset, hPrev = b.a;
            for (size_t i = 1; i < b.grid.size(); ++i) {
                const double s = b.offset + b.distanceTo(b.grid[i]);
                if (x <= s) {
                    return s > sPrev ? hPrev + (b.grid[i] - hPrev) * (x - sPrev) / (s - sPrev)
                                     : b.grid[i];
                }
                sPrev = s;
                hPrev = b.grid[i];
            }
            return b.b;
        }
        return hi;
    }
};

Plan build(const Input& in) {
    Plan p;
    p.in = in;
    if (!within(in.start, -1000, 51000) || !within(in.ziel, -1000, 51000))
        fail(u"Höhe außerhalb -1000 bis 51000 ft");
    if (in.start == in.ziel)
        fail(u"Start- und Zielhöhe sind gleich");
    p.descent = in.start > in.ziel;
    p.lo = std::min(in.start, in.ziel);
    p.hi = std::max(in.start, in.ziel);

    if (in.mach && !within(*in.mach, 0.10, 0.95))
        fail(u"Mach außerhalb 0,10 bis 0,95");
    if (in.mach && !in.cas)
        fail(u"Zur Machzahl fehlt die CAS");
    if (in.cas && !within(*in.cas, 30, 450))
        fail(u"CAS außerhalb 30 bis 450 kt");
    const bool targetSpeed = p.descent && in.zielfahrt.has_value();
    if (targetSpeed && !within(*in.zielfahrt, 30, 450))
        fail(u"Zielfahrt außerhalb 30 bis 450 kt");
    const double k = in.k.value_or(1.0);
    if (!within(k, 0, 5))
        fail(u"Verzögerungszuschlag außerhalb 0 bis 5 NM je 10 kt");
    const double isa = in.isa.value_or(0.0);
    if (!within(isa, -40, 40))
        fail(u"ISA-Abweichung außerhalb -40 bis +40 °C");
    const double wind = in.wind.value_or(0.0);
    if (!within(wind, -250, 250))
        fail(u"Wind außerhalb -250 bis +250 kt");

    if (in.mach) {
        p.hx = crossover(*in.cas, *in.mach);
        if (*p.hx < 10000)
            fail(u"Mach/CAS: Übergangshöhe unter FL100");
    }
    if (in.hilfeGs && !(*in.hilfeGs > 0 && *in.hilfeGs <= 2000))
        fail(u"Grundgeschwindigkeit muss über 0 kt liegen");
    const bool limited = in.limit && in.cas && *in.cas > 250;
    const double casLow = in.cas ? (limited ? 250.0 : *in.cas) : 0.0;
    if (limited && p.hi <= 10000)
        p.warnings.push_back(u"CAS über 250 kt unter FL100: 250 kt verwendet");
    if (!p.descent && in.zielfahrt)
        p.warnings.push_back(u"Zielfahrt gilt nur im Sinkflug: ignoriert");

    // The bands from the low end up, each kept where it has a height.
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
        band.isa = isa;
        band.gs = in.bandGs[id];
        band.wind = in.bandWind[id].value_or(wind);
        p.bands.push_back(band);
    };
    add(Unten, p.lo, std::min(p.hi, 10000.0), false, casLow);
    add(Mitte, std::max(p.lo, 10000.0), std::min(p.hi, hx), false, in.cas.value_or(0.0));
    if (in.mach)
        add(Oben, std::max(p.lo, hx), p.hi, true, *in.mach);

    // The fields of the bands there are, in the order of the fields.
    std::vector<Band*> byField;
    for (int id : {Oben, Mitte, Unten})
        for (Band& b : p.bands)
            if (b.id == id)
                byField.push_back(&b);
    for (Band* b : byField)
        if (!within(b->wind, -250, 250))
            fail(u"Wind außerhalb -250 bis +250 kt");
    for (Band* b : byField)
        if (b->gs && !within(*b->gs, 1, 2000))
            fail(u"Grundgeschwindigkeit muss über 0 kt liegen");
    for (Band* b : byField)
        if (!b->gs && !in.cas)
            fail(u"CAS fehlt");

    if (in.unknown != 0 && (!in.entfernung || !(*in.entfernung > 0 && *in.entfernung <= 2000)))
        fail(E8Range);
    if (in.unknown == 0) {
        for (Band* b : byField) {
            const std::optional<double>& v = in.bandVert[b->id];
            if (!v)
                fail(Text(u"Rate oder Winkel fehlt im Band ") + BandNames[b->id]);
            if (in.bandAngle[b->id] && !within(*v, 0.01, 15))
                fail(u"Winkel außerhalb 0,01 bis 15°");
            if (!in.bandAngle[b->id] && !within(*v, 1, 20000))
                fail(u"Rate außerhalb 1 bis 20000 ft/min");
        }
    }
    for (Band* b : byField) {
        if (b->groundSpeed(b->a) <= 0 || b->groundSpeed(b->b) <= 0)
            fail(Text(u"Gegenwind ≥ Fahrt im Band ") + BandNames[b->id]);
        b->integrate();
    }

    // The level segments: S2 at the target, S1 at 10 000 ft.
    const Band& lowest = p.bands.front();
    auto segment = [&](bool target, double altitude, double from, double to) {
        Segment s;
        s.target = target;
        s.altitude = altitude;
        s.from = from;
        s.to = to;
        s.distance = k * std::fabs(from - to) / 10;
        if (s.distance == 0)
            return;
        s.gs = lowest.gs ? *lowest.gs
                         : (tasFromCas(from, altitude, isa) + tasFromCas(to, altitude, isa)) / 2 -
                               lowest.wind;
        if (s.gs <= 0)
            fail(u"Gegenwind ≥ Fahrt im Verzögerungsstück");
        s.minutes = s.distance / s.gs * 60;
        p.segments.push_back(s);
    };
    std::optional<size_t> s1, s2;
    if (targetSpeed) {
        if (!in.cas)
            fail(u"CAS fehlt");
        const double atEnd = lowest.machBand ? casFromMach(*in.mach, p.lo) : lowest.speed;
        segment(true, p.lo, atEnd, *in.zielfahrt);
        if (!p.segments.empty())
            s2 = p.segments.size() - 1;
    }
    if (limited && p.lo < 10000 && 10000 < p.hi) {
        const size_t before = p.segments.size();
        if (p.descent)
            segment(false, 10000, *in.cas, 250);
        else
            segment(false, 10000, 250, *in.cas);
        if (p.segments.size() > before)
            s1 = p.segments.size() - 1;
    }
    for (const Segment& s : p.segments)
        p.segmentDistance += s.distance;

    // How each band is flown.
    double sumI = 0;
    for (const Band& b : p.bands)
        sumI += b.I();
    if (in.unknown == 0) {
        for (Band& b : p.bands) {
            b.angle = in.bandAngle[b.id];
            if (b.angle)
                b.tanG = std::tan(radians(*in.bandVert[b.id]));
            else
                b.rate = *in.bandVert[b.id];
        }
    } else {
        const double dv = *in.entfernung - p.segmentDistance;
        if (dv <= 0)
            fail(E8Segments);
        if (in.unknown == 1) {
            p.commonRate = sumI / (60 * dv);
            for (Band& b : p.bands)
                b.rate = p.commonRate;
        } else {
            const double tanG = (p.hi - p.lo) / (F * dv);
            p.commonAngle = degrees(std::atan(tanG));
            for (Band& b : p.bands) {
                b.angle = true;
                b.tanG = tanG;
            }
        }
    }

    // From the low end up: [S2] unten [S1] Mitte oben.
    if (s2)
        p.items.push_back({false, *s2});
    for (size_t i = 0; i < p.bands.size(); ++i) {
        p.items.push_back({true, i});
        if (s1 && p.bands[i].id == Unten)
            p.items.push_back({false, *s1});
    }
    double x = 0;
    for (const Item& it : p.items) {
        if (it.band) {
            Band& b = p.bands[it.index];
            b.offset = x;
            x += b.distance();
            p.minutes += b.minutes();
            p.bandMinutes += b.minutes();
        } else {
            Segment& s = p.segments[it.index];
            s.offset = x;
            x += s.distance;
            p.minutes += s.minutes;
        }
    }
    p.distance = x;

    // The plausibility limits.
    double highest = 0;
    for (const Band& b : p.bands)
        highest = std::max({highest, b.rateAt(b.a), b.rateAt(b.b)});
    const double max = p.maxRate();
    std::vector<Text> limits;
    if (highest > max)
        limits.push_back(u"Rate " + tens(highest) + u" ft/min über Höchstwert " + whole(max) +
                         u": mit " + whole(max) + u" ft/min sind " +
                         fixed(sumI / (60 * max) + p.segmentDistance, 1) + u" NM nötig");
    if (in.unknown == 2 && p.commonAngle > in.maxAngle)
        limits.push_back(u"Winkel " + fixed(p.commonAngle, 2) + u"° über Höchstwert " +
                         whole(in.maxAngle) + u"°");
    p.warnings.insert(p.warnings.begin(), limits.begin(), limits.end());
    return p;
}

// An altitude as entered: whole feet as they are, a fraction to one decimal.
Text altitudeText(double h) {
    return h == std::nearbyint(h) ? whole(h) : fixed(h, 1);
}

// A band's boundary as shown: the crossover to 10 ft, the others as they are.
Text boundaryText(const Plan& p, double h) {
    return p.hx && h == *p.hx ? tens(h) : altitudeText(h);
}

Text span(const Text& first, const Text& second) {
    return first + u"–" + second;
}

const Text Tab = u"\t";

struct Gate {
    double x;
    Text altitude;
    Text label;
    double y;
};

std::vector<Gate> gates(const Plan& p) {
    const double range = p.hi - p.lo;
    const double step = range <= 10000 ? 1000 : range <= 20000 ? 2000 : 5000;
    struct Mark {
        double h;
        Text label;
    };
    std::vector<Mark> marks;
    for (double m = std::floor(p.lo / step) * step + step; m < p.hi; m += step)
        if (m > p.lo)
            marks.push_back({m, Text()});
    if (p.hx && *p.hx > p.lo && *p.hx < p.hi)
        marks.push_back({*p.hx, u"Übergang Mach/CAS"});
    if (10000 > p.lo && 10000 < p.hi &&
        std::none_of(marks.begin(), marks.end(), [](const Mark& m) { return m.h == 10000; }))
        marks.push_back({10000, Text()});
    std::sort(marks.begin(), marks.end(), [](const Mark& a, const Mark& b) { return a.h < b.h; });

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
    for (const Mark& m : marks) {
        const Text alt = m.label.empty() ? altitudeText(m.h) : tens(m.h);
        if (m.h == 10000 && s1) {
            const double nearEnd = s1->offset, farEnd = s1->offset + s1->distance;
            const Text reached = whole(s1->to) + u" kt erreicht";
            if (p.descent) {
                rows.push_back({nearEnd, alt, reached, m.h});
                rows.push_back({farEnd, alt, m.label, m.h});
            } else {
                rows.push_back({nearEnd, alt, m.label, m.h});
                rows.push_back({farEnd, alt, reached, m.h});
            }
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
                 : b.machBand ? u"M" + machText(b.speed)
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

const double Tan3 = std::tan(3 * Pi / 180);

Text nowLine(const Plan& p) {
    const Input& in = p.in;
    const double hc = *in.jetztHoehe, dc = *in.jetztEntfernung;
    const Text head = u"Jetzt " + altitudeText(hc) + u" ft, " + fixed(dc, 1) + u" NM: ";
    if (!within(hc, -1000, 51000))
        return head + u"Höhe außerhalb -1000 bis 51000 ft";
    if (p.descent && hc <= in.ziel)
        return head + u"Schon auf oder unter der Zielhöhe";
    if (!p.descent && hc >= in.ziel)
        return head + u"Schon auf oder über der Zielhöhe";
    Input rest = in;
    rest.start = hc;
    rest.unknown = 1;
    rest.entfernung = dc;
    rest.jetztHoehe.reset();
    rest.jetztEntfernung.reset();
    double rate = 0;
    try {
        if (!(dc > 0))
            fail(E8Segments);
        if (dc > 2000)
            fail(E8Range);
        rate = build(rest).commonRate;
    } catch (const Failure& f) {
        if (f.text == E8Segments)
            return head + u"Restentfernung nicht größer als die Verzögerungsstrecken";
        return head + f.text;
    }
    Text need = u"nötig " + tens(rate) + u" ft/min";
    if (rate > p.maxRate())
        need += u" (über Höchstwert)";
    if (!p.descent)
        return head + need;
    const double plan = p.altitudeAt(dc);
    const double deviation = hc - plan;
    const Text off = tens(std::fabs(deviation));
    Text where;
    if (off == u"0")
        where = u"auf dem Profil";
    else
        where = off + (deviation > 0 ? u" ft zu hoch" : u" ft zu tief");
    const double g = p.bandAt(hc).groundSpeed(hc);
    return head + u"Soll " + tens(plan) + u" ft (" + where + u"), " + need + u", 3° bei GS " +
           whole(g) + u" kt: " + tens(g * F * Tan3 / 60) + u" ft/min";
}

Result present(const Plan& p) {
    Result r;
    r.warnings = p.warnings;
    const Input& in = p.in;
    Text summary =
        (p.descent ? u"Sinkflug " : u"Steigflug ") + altitudeText(in.start) + u" → " +
        altitudeText(in.ziel) + u" ft: " + (p.descent ? u"TOD " : u"TOC ") + fixed(p.distance, 1) +
        (p.descent ? u" NM vor dem Ziel, " : u" NM nach dem Start, ") + minutesText(p.minutes) +
        u" min, Mittel " + fixed(degrees(std::atan((p.hi - p.lo) / (F * p.distance))), 2) +
        u"° / " + tens((p.hi - p.lo) / p.bandMinutes) + u" ft/min";
    if (in.unknown == 1)
        summary += u", nötige Rate " + tens(p.commonRate) + u" ft/min";
    if (in.unknown == 2)
        summary += u", nötiger Winkel " + fixed(p.commonAngle, 2) + u"°";
    r.lines.push_back(summary);
    if (p.hx)
        r.lines.push_back(u"Übergang Mach/CAS: " + tens(*p.hx) + u" ft");
    r.lines.push_back(Text());
    r.lines.push_back(u"Band\tHöhe ft\tFahrt\tTAS kt\tGS kt\tft/min\tWinkel °\tNM\tmin");
    std::vector<Item> order = p.items;
    if (p.descent)
        std::reverse(order.begin(), order.end());
    for (const Item& it : order)
        r.lines.push_back(it.band ? bandRow(p, p.bands[it.index])
                                  : segmentRow(p, p.segments[it.index]));
    r.lines.push_back(Text());
    r.lines.push_back(u"NM\tHöhe ft");
    const std::vector<Gate> rows = gates(p);
    for (const Gate& g : rows)
        r.lines.push_back(fixed(g.x, 1) + Tab + g.altitude +
                          (g.label.empty() ? Text() : Tab + g.label));
    r.lines.push_back(Text());
    const double g = in.hilfeGs ? *in.hilfeGs : p.bands.front().groundSpeed(p.lo);
    r.lines.push_back(u"3°: bei GS " + whole(g) + u" kt " + tens(g * F * Tan3 / 60) +
                      u" ft/min (5 × GS: " + tens(5 * g) + u" ft/min), " + whole(F * Tan3) +
                      u" ft/NM, " + fixed(1000 / (F * Tan3), 2) + u" NM je 1000 ft; 3:1-Regel = " +
                      fixed(degrees(std::atan(1000 / (3 * F))), 2) + u"°");
    if (in.jetztHoehe && in.jetztEntfernung)
        r.lines.push_back(nowLine(p));

    // The picture, in flight order: x from the start of the flight.
    Plot& plot = r.plot;
    plot.length = p.distance;
    plot.low = p.lo;
    plot.high = p.hi;
    auto along = [&](double fromLow) { return p.descent ? p.distance - fromLow : fromLow; };
    for (const Item& it : p.items) {
        if (it.band) {
            const Band& b = p.bands[it.index];
            for (double h : b.grid)
                plot.path.push_back({along(b.offset + b.distanceTo(h)), h});
        } else {
            const Segment& s = p.segments[it.index];
            plot.path.push_back({along(s.offset), s.altitude});
            plot.path.push_back({along(s.offset + s.distance), s.altitude});
        }
    }
    if (p.descent)
        std::reverse(plot.path.begin(), plot.path.end());
    for (const Gate& gate : rows) {
        plot.gates.push_back({along(gate.x), gate.y});
        if (!gate.label.empty() && (gate.label == u"Übergang Mach/CAS"))
            plot.marks.push_back({along(gate.x), gate.y});
    }
    if (10000 > p.lo && 10000 < p.hi)
        plot.marks.push_back({along(p.distanceOf(10000)), 10000});
    if (in.jetztHoehe && in.jetztEntfernung && within(*in.jetztEntfernung, 0, p.distance)) {
        plot.hasNow = true;
        plot.now = {p.distance - *in.jetztEntfernung, *in.jetztHoehe};
    }
    return r;
}

} // namespace

double tasFromCas(double cas, double altitudeFt, double isa) {
    const Air air = atmosphere(altitudeFt, isa);
    const double m = std::sqrt(5 * (std::pow(impact(cas) / air.p + 1, 2.0 / 7.0) - 1));
    return m * std::sqrt(Gamma * R * air.t) / KtToMs;
}

double tasFromMach(double mach, double altitudeFt, double isa) {
    const Air air = atmosphere(altitudeFt, isa);
    return mach * std::sqrt(Gamma * R * air.t) / KtToMs;
}

double casFromMach(double mach, double altitudeFt) {
    const Air air = atmosphere(altitudeFt, 0);
    const double qc = air.p * (std::pow(1 + 0.2 * mach * mach, 3.5) - 1);
    return A0 * std::sqrt(5 * (std::pow(qc / P0 + 1, 2.0 / 7.0) - 1)) / KtToMs;
}

double crossover(double cas, double mach) {
    const double px = impact(cas) / (std::pow(1 + 0.2 * mach * mach, 3.5) - 1);
    const double h = px >= Pt ? T0 / L * (1 - std::pow(px / P0, L * R / G0))
                              : TropoM + R * Tt / G0 * std::log(Pt / px);
    return h / FtToM;
}

Result compute(const Input& in) {
    try {
        return present(build(in));
    } catch (const Failure& f) {
        Result r;
        r.error = f.text;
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

double distanceOfAltitude(const Input& in, double altitude) {
    return build(in).distanceOf(altitude);
}

double altitudeAtDistance(const Input& in, double distance) {
    return build(in).altitudeAt(distance);
}

Text fixed(double value, int decimals) {
    const double scale = std::pow(10.0, decimals);
    const double n = std::nearbyint(value * scale);
    if (!std::isfinite(n) || std::fabs(n) > 9e15)
        return u"?";
    const long long units = static_cast<long long>(n);
    const unsigned long long magnitude = units < 0 ? 0ULL - static_cast<unsigned long long>(units)
                                                   : static_cast<unsigned long long>(units);
    const unsigned long long divisor = static_cast<unsigned long long>(scale);
    Text out = units < 0 ? u"-" : u"";
    out += numbers::intText(static_cast<long long>(magnitude / divisor));
    if (decimals > 0) {
        Text fraction = numbers::intText(static_cast<long long>(magnitude % divisor));
        while (fraction.size() < static_cast<size_t>(decimals))
            fraction.insert(fraction.begin(), u'0');
        out += numbers::format().decimal + fraction;
    }
    return out;
}

Text minutesText(double minutes) {
    const double s = std::nearbyint(minutes * 60);
    if (!std::isfinite(s) || std::fabs(s) > 9e15)
        return u"?";
    const long long seconds = static_cast<long long>(std::fabs(s));
    Text ss = numbers::intText(seconds % 60);
    if (ss.size() < 2)
        ss.insert(ss.begin(), u'0');
    return Text(s < 0 ? u"-" : u"") + numbers::intText(seconds / 60) + u":" + ss;
}

Text tens(double value) {
    return fixed(10 * std::nearbyint(value / 10), 0);
}

Text whole(double value) {
    return fixed(value, 0);
}

Text machText(double mach) {
    const double thousandths = std::nearbyint(mach * 1000);
    return std::fmod(thousandths, 10) == 0 ? fixed(thousandths / 1000, 2)
                                           : fixed(thousandths / 1000, 3);
}

} // namespace flugprofil
