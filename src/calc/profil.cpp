#include "calc/profil.h"

#include "calc/limits.h"
#include "calc/plan.h"

#include <algorithm>
#include <cmath>

namespace flugprofil {

namespace {

const char16_t* const BandNames[3] = {u"oben", u"Mitte", u"unten"};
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
    if (const std::optional<double> sumI = p.restI(hc)) {
        const double dv = dc - p.restSegmentDistance(hc);
        if (dv <= 0) {
            error = notBeyond;
            return 0;
        }
        return *sumI / (60 * dv);
    }
    // Beyond this plan's end: that plan has bands of its own.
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
    if (!quantity::Altitude.holds(hc))
        return {head + quantity::Altitude.error};
    if (p.descent && hc <= in.ziel)
        return {head + u"Schon auf oder unter der Zielhöhe"};
    if (!p.descent && hc >= in.ziel)
        return {head + u"Schon auf oder über der Zielhöhe"};
    // Flown at the simulator's ground speed: its wind at hc, W = TAS(hc) − GS,
    // stands for every band's wind and ground speed still ahead.
    std::optional<Plan> flown;
    if (in.simGs) {
        Input windy = in;
        const double w = p.bandAt(hc).tas(hc) - *in.simGs;
        windy.simGs.reset();
        windy.wind = w;
        for (int b = 0; b < 3; ++b) {
            windy.bandWind[b] = w;
            windy.bandGs[b].reset();
        }
        try {
            flown = build(windy);
        } catch (const Failure& f) {
            return {head + f.message.text};
        }
    }
    Text error;
    const double rate = rateNeeded(flown ? *flown : p, hc, dc, error);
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
    const double g = in.simGs ? *in.simGs : p.bandAt(hc).groundSpeed(hc);
    return {head + u"Soll " + tens(plan) + u" ft (" + where + u"), " + need + u", 3° bei GS " +
                whole(g) + (in.simGs ? u" kt (Simulator): " : u" kt: ") +
                tens(g * FeetPerNm * Tan3 / 60) + u" ft/min",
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
// at the start altitude; "TOD jetzt" within the last 0,05 NM.
Text todLine(const Plan& p, double ahead) {
    if (fixed(ahead, 1) == fixed(0, 1))
        return u"TOD jetzt"; // not "in 0,0 NM, 0:00"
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
            for (size_t i = 0; i < b.grid.size(); ++i)
                path.push_back({along(b.offset + b.distanceAt(i)), b.grid[i]});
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

std::optional<int> bandHolding(const Input& in, double altitude) {
    try {
        return build(in).bandAt(altitude).id;
    } catch (const Failure&) {
        return std::nullopt;
    }
}

std::optional<double> rateFromNow(const Input& in) {
    if (!in.jetztHoehe || !in.jetztEntfernung || !quantity::Altitude.holds(*in.jetztHoehe))
        return std::nullopt;
    try {
        const Plan p = build(in);
        if (p.descent ? *in.jetztHoehe <= in.ziel : *in.jetztHoehe >= in.ziel)
            return std::nullopt;
        Text error;
        const double rate = rateNeeded(p, *in.jetztHoehe, *in.jetztEntfernung, error);
        return error.empty() ? std::optional<double>(rate) : std::nullopt;
    } catch (const Failure&) {
        return std::nullopt;
    }
}

} // namespace flugprofil
