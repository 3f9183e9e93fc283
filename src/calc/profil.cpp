#include "calc/profil.h"

#include "calc/limits.h"
#include "calc/pfad.h"
#include "calc/plan.h"
#include "calc/punkte.h"

#include <algorithm>
#include <cmath>

namespace flugprofil {

namespace {

// Indexed by a band's id, so the order has to match Oben, Mitte, Unten.
const char16_t* const BandNames[3] = {u"oben", u"Mitte", u"unten"};
const Text Tab = u"\t";
const Text Crossover = u"Übergang Mach/CAS";
// Tangent of 3°, about 0.0524; acos(-1) gives pi for the change to radians.
const double Tan3 = std::tan(3 * std::acos(-1.0) / 180);

// A band's boundary as shown: the crossover to 10 ft, the others as they are.
Text boundaryText(const Plan& p, double h) {
    // The doubles are compared exactly: a boundary counts as the crossover when it holds the very
    // value of hx, not one merely close to it.
    return p.hx && h == *p.hx ? tens(h) : altitudeText(h);
}

Text span(const Text& first, const Text& second) {
    return first + u"–" + second;
}

// What the window shows a profile as: the plan, or the plan through the
// route's constraints where they shape it, and the fixes typed.
struct Flown {
    const Plan& p;
    const Path* path = nullptr; // nullptr: the plan itself
    std::vector<Fix> fixes;
    std::vector<double> at; // each fix's altitude on what is flown
    std::vector<Text> remarks;

    double distance() const { return path ? path->dc : p.distance; }
    double altitudeAt(double d) const { return path ? path->altitudeAt(d) : p.altitudeAt(d); }
    double minutes() const { return path ? path->minutes : p.minutes; }
    double climbMinutes() const { return path ? path->climbMinutes : p.bandMinutes; }
};

// One row of the gate table. The texts go to the table, x and y to the picture; x counts from the
// low end in a descent too, and an empty label leaves out the third column.
struct Gate {
    double x; // NM from the low end
    Text altitude;
    Text label;
    double y; // ft
};

// An empty label marks a plain altitude; a label also makes gates print the altitude through tens.
struct Mark {
    double h; // ft
    Text label;
};

// The altitudes strictly inside the profile that the gate table lists, from
// the low end up: every step, the crossover, 10 000 ft.
std::vector<Mark> gateAltitudes(const Plan& p) {
    const double range = p.hi - p.lo;
    // A range of 10000 ft still gets 1000 ft steps, 15000 ft gets 2000 ft steps, and anything
    // above 20000 ft gets 5000 ft steps.
    const double step = range <= 10000 ? 1000 : range <= 20000 ? 2000 : 5000;
    std::vector<Mark> marks;
    // Starts at the first multiple of the step above the low end. From 3000 ft with step 5000 that
    // is 5000; from -500 ft with step 1000, floor gives -1000 and the first mark is 0. A low end
    // that is itself a multiple is skipped.
    for (double m = std::floor(p.lo / step) * step + step; m < p.hi; m += step)
        if (m > p.lo)
            marks.push_back({m, Text()});
    if (p.hx && *p.hx > p.lo && *p.hx < p.hi)
        marks.push_back({*p.hx, Crossover});
    // All three step sizes divide 10000, so the loop can have listed it already; without the test
    // it would appear twice.
    if (10000 > p.lo && 10000 < p.hi &&
        std::none_of(marks.begin(), marks.end(), [](const Mark& m) { return m.h == 10000; }))
        marks.push_back({10000, Text()});
    std::sort(marks.begin(), marks.end(), [](const Mark& a, const Mark& b) { return a.h < b.h; });
    return marks;
}

// The gate table in flight order: the start, the gate altitudes (10 000 ft
// twice with S1), the target speed reached, the end.
std::vector<Gate> gates(const Flown& f) {
    const Plan& p = f.p;
    const Segment* s1 = nullptr;
    const Segment* s2 = nullptr;
    for (const Segment& s : p.segments)
        (s.target ? s2 : s1) = &s;

    // From the low end up, then turned into flight order.
    std::vector<Gate> rows;
    if (p.descent) {
        rows.push_back({0, altitudeText(p.lo), u"Ziel", p.lo});
        if (s2)
            rows.push_back({f.path ? f.path->reach(p.lo).second : s2->distance, altitudeText(p.lo),
                            u"Zielhöhe erreicht", p.lo});
    } else {
        rows.push_back({0, altitudeText(p.lo), u"Start", p.lo});
    }
    for (const Mark& m : gateAltitudes(p)) {
        const Text alt = m.label.empty() ? altitudeText(m.h) : tens(m.h);
        if (f.path) {
            // Where the flight first reaches the altitude; the speed change at
            // 10 000 ft ends where a descent leaves it, or one segment on in a climb.
            const auto [first, last] = f.path->reach(m.h);
            const Text reached = s1 ? whole(s1->to) + u" kt erreicht" : Text();
            if (m.h == 10000 && s1 && p.descent) {
                rows.push_back({first, alt, reached, m.h});
                rows.push_back({last, alt, m.label, m.h});
            } else if (m.h == 10000 && s1) {
                rows.push_back({first, alt, m.label, m.h});
                rows.push_back({std::min(first + s1->distance, last), alt, reached, m.h});
            } else {
                rows.push_back({p.descent ? last : first, alt, m.label, m.h});
            }
            continue;
        }
        if (m.h == 10000 && s1) {
            const double nearEnd = s1->offset, farEnd = s1->offset + s1->distance;
            const Text reached = whole(s1->to) + u" kt erreicht";
            rows.push_back({nearEnd, alt, p.descent ? reached : m.label, m.h});
            rows.push_back({farEnd, alt, p.descent ? m.label : reached, m.h});
            continue;
        }
        rows.push_back({p.distanceOf(m.h), alt, m.label, m.h});
    }
    rows.push_back({f.distance(), altitudeText(p.hi), p.descent ? u"TOD" : u"TOC", p.hi});
    if (p.descent)
        std::reverse(rows.begin(), rows.end());
    return rows;
}

// Builds the nine tab-separated cells that the heading in lines names; segmentRow has to keep the
// same count and order.
Text bandRow(const Plan& p, const Band& b) {
    // In flight order: a descent from the band's top, a climb from its bottom.
    const double first = p.descent ? b.b : b.a;
    const double second = p.descent ? b.a : b.b;
    Text speed = b.gs         ? Text(u"GS fest")
                 : b.machBand ? Text(u"M").append(machText(b.speed))
                              : whole(b.speed) + u" kt";
    // A band with a fixed ground speed shows no TAS, but its tab stays so that the later cells
    // keep their columns.
    Text tas = b.gs ? Text() : span(whole(b.tas(first)), whole(b.tas(second)));
    Text gs = span(whole(b.groundSpeed(first)), whole(b.groundSpeed(second)));
    // At a fixed angle the rate changes with the ground speed, so both ends are shown; otherwise
    // one rate holds for the band.
    Text rate = b.angle ? span(tens(b.rateAt(first)), tens(b.rateAt(second))) : tens(b.rate);
    return Text(BandNames[b.id]) + Tab + boundaryText(p, first) + u"–" + boundaryText(p, second) +
           Tab + speed + Tab + tas + Tab + gs + Tab + rate + Tab + fixed(b.angleShown(), 2) + Tab +
           fixed(b.distance(), 1) + Tab + minutesText(b.minutes());
}

// A level segment has rate 0 and angle 0; the two tabs in a row leave its TAS cell empty.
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
    // Written as a negation so that a NaN is refused as well.
    if (!(dc > 0)) {
        error = notBeyond;
        return 0;
    }
    if (dc > 2000) {
        error = u"Entfernung fehlt oder außerhalb 0 bis 2000 NM";
        return 0;
    }
    // The sum is ground speed times altitude in kt·ft, so dividing by 60 times the distance gives
    // ft/min. The level segments ahead lose no altitude, so their distance is taken off first. For
    // example, 250 kt over 10000 ft is 2500000; with 40 NM left for it, 2500000 / 2400 is about
    // 1042 ft/min.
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
    // The present position becomes the start and the distance left the given distance, so that
    // build solves for the common rate from here.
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
        // The 0 is a filler: callers have to test the error text, not the rate.
        return 0;
    }
}

struct NowLine {
    Text text;
    bool ok = false; // no error after the colon
};

// The rate from hc down to a fix's upper bound by the fix, with the same
// schedule and winds and without the target's slow-down; nothing where the
// speed changes between take the distance or the plan fails.
std::optional<double> rateToFix(const Plan& p, double hc, double dc, const Fix& fix) {
    Input rest = p.in;
    rest.start = hc;
    rest.ziel = fix.upper;
    rest.unknown = Unknown::Rate;
    rest.entfernung = dc - fix.nm;
    rest.zielfahrt.reset();
    rest.jetztHoehe.reset();
    rest.jetztEntfernung.reset();
    rest.punkte.clear();
    try {
        return build(rest).commonRate;
    } catch (const Failure&) {
        return std::nullopt;
    }
}

NowLine nowLine(const Flown& f) {
    const Plan& p = f.p;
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
    // A fix ahead whose upper bound is below may need more.
    double most = rate;
    for (const Fix& fix : f.fixes) {
        if (!f.path || !(fix.nm < dc) || !(fix.upper < hc))
            continue;
        if (const std::optional<double> r = rateToFix(flown ? *flown : p, hc, dc, fix);
            r && *r > most) {
            most = *r;
            need = u"nötig " + tens(*r) + u" ft/min bis " + fix.name;
        }
    }
    const double plan = f.altitudeAt(dc);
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
std::optional<double> toTod(const Flown& f, const NowLine& now) {
    const Plan& p = f.p;
    if (!p.descent || !now.ok || !(*p.in.jetztEntfernung > f.distance()))
        return std::nullopt;
    return *p.in.jetztEntfernung - f.distance();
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

Text summary(const Flown& f) {
    const Plan& p = f.p;
    const Input& in = p.in;
    const double distance = f.distance();
    Text line = (p.descent ? u"Sinkflug " : u"Steigflug ") + altitudeText(in.start) + u" → " +
                altitudeText(in.ziel) + u" ft: " + (p.descent ? u"TOD " : u"TOC ") +
                fixed(distance, 1) + (p.descent ? u" NM vor dem Ziel, " : u" NM nach dem Start, ") +
                minutesText(f.minutes()) + u" min, Mittel " +
                fixed(degrees(std::atan((p.hi - p.lo) / (FeetPerNm * distance))), 2) + u"° / " +
                tens((p.hi - p.lo) / f.climbMinutes()) + u" ft/min";
    if (in.unknown == Unknown::Rate)
        line += u", nötige Rate " + tens(p.commonRate) + u" ft/min";
    if (in.unknown == Unknown::Angle)
        line += u", nötiger Winkel " + fixed(p.commonAngle, 2) + u"°";
    return line;
}

// Knots times ft/NM gives ft/h, hence the division by 60. At 250 kt, 3° takes about 318 ft/NM and
// 1327 ft/min, against 1250 by the rule of five. Without a helper speed the first band is read, so
// the plan must have one.
Text helperLine(const Plan& p) {
    const double g = p.in.hilfeGs ? *p.in.hilfeGs : p.bands.front().groundSpeed(p.lo);
    const double perNm = FeetPerNm * Tan3;
    return u"3°: bei GS " + whole(g) + u" kt " + tens(g * FeetPerNm * Tan3 / 60) +
           u" ft/min (5 × GS: " + tens(5 * g) + u" ft/min), " + whole(perNm) + u" ft/NM, " +
           fixed(1000 / perNm, 2) + u" NM je 1000 ft; 3:1-Regel = " +
           fixed(degrees(std::atan(1000 / (3 * FeetPerNm))), 2) + u"°";
}

// The fixes in flight order, at one NM in the order of their lines.
std::vector<size_t> inFlightOrder(const Flown& f) {
    std::vector<size_t> order(f.fixes.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    if (f.p.descent)
        std::stable_sort(order.begin(), order.end(),
                         [&](size_t a, size_t b) { return f.fixes[a].nm > f.fixes[b].nm; });
    return order;
}

std::vector<Text> lines(const Flown& f, const std::vector<Gate>& rows,
                        const std::vector<Text>& nowLines) {
    const Plan& p = f.p;
    std::vector<Text> out;
    out.push_back(summary(f));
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
    if (!f.fixes.empty()) {
        out.push_back(Text());
        out.push_back(u"Punkt\tNM\tBeschränkung\tHöhe ft");
        for (size_t i : inFlightOrder(f)) {
            const Fix& fix = f.fixes[i];
            out.push_back(fix.name + Tab + fixed(fix.nm, 1) + Tab + constraintText(fix) + Tab +
                          tens(f.at[i]) + (f.remarks[i].empty() ? Text() : Tab + f.remarks[i]));
        }
    }
    out.push_back(Text());
    out.push_back(helperLine(p));
    for (const Text& line : nowLines)
        out.push_back(line);
    return out;
}

// The plan from its low end up: each band's grid points, each segment's ends.
std::vector<PlotPoint> planPoints(const Plan& p) {
    std::vector<PlotPoint> path;
    for (const Item& it : p.items) {
        if (const BandItem* bi = std::get_if<BandItem>(&it)) {
            const Band& b = p.bands[bi->index];
            for (size_t i = 0; i < b.grid.size(); ++i)
                path.push_back({b.offset + b.distanceAt(i), b.grid[i]});
        } else {
            const Segment& s = p.segments[std::get<SegmentItem>(it).index];
            path.push_back({s.offset, s.altitude});
            path.push_back({s.offset + s.distance, s.altitude});
        }
    }
    return path;
}

// What is flown from its low end up: the plan's points on its pieces along
// the plan, the ends of the level pieces and the ramps.
std::vector<PlotPoint> flownPoints(const Flown& f) {
    std::vector<PlotPoint> plan = planPoints(f.p);
    if (!f.path)
        return plan;
    std::vector<PlotPoint> out;
    for (const Piece& pc : f.path->pieces) {
        out.push_back({pc.u, pc.hu});
        if (pc.kind == Piece::Kind::Plan)
            for (const PlotPoint& pt : plan)
                if (pt.x > pc.u + pc.shift && pt.x < pc.v + pc.shift)
                    out.push_back({pt.x - pc.shift, pt.y});
        out.push_back({pc.v, pc.hv});
    }
    return out;
}

// The picture, in flight order: x from the start of the flight.
Plot picture(const Flown& f, const std::vector<Gate>& rows, std::optional<double> tod) {
    const Plan& p = f.p;
    const Input& in = p.in;
    const double length = f.distance();
    Plot plot;
    plot.length = length;
    plot.low = p.lo;
    plot.high = p.hi;
    auto along = [&](double fromLow) { return p.descent ? length - fromLow : fromLow; };
    for (const PlotPoint& pt : flownPoints(f))
        plot.path.push_back({along(pt.x), pt.y});
    if (p.descent)
        std::reverse(plot.path.begin(), plot.path.end());
    for (const Gate& gate : rows) {
        plot.gates.push_back({along(gate.x), gate.y});
        if (gate.label == Crossover)
            plot.marks.push_back({{along(gate.x), gate.y}, u"Mach/CAS"});
    }
    if (10000 > p.lo && 10000 < p.hi)
        plot.marks.push_back(
            {{along(f.path ? f.path->reach(10000).first : p.distanceOf(10000)), 10000}, u"FL100"});
    for (size_t i : inFlightOrder(f)) {
        const Fix& fix = f.fixes[i];
        if (fix.nm > length)
            continue;
        PlotFix mark{along(fix.nm), fix.name, std::nullopt, std::nullopt};
        if (fix.upper >= p.lo && fix.upper <= p.hi)
            mark.upper = fix.upper;
        if (fix.lower >= p.lo && fix.lower <= p.hi)
            mark.lower = fix.lower;
        plot.fixes.push_back(mark);
    }
    if (in.jetztHoehe && in.jetztEntfernung && within(*in.jetztEntfernung, 0, length)) {
        plot.hasNow = true;
        plot.now = {length - *in.jetztEntfernung, *in.jetztHoehe};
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
        for (PlotFix& m : plot.fixes)
            m.x += *tod;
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

Result present(const Flown& f, std::vector<Message> warnings) {
    const Plan& p = f.p;
    Result r;
    r.warnings = std::move(warnings);
    r.distance = f.distance();
    r.descent = p.descent;
    const std::vector<Gate> rows = gates(f);
    std::optional<double> tod;
    if (p.in.jetztHoehe && p.in.jetztEntfernung) {
        const NowLine now = nowLine(f);
        r.now.push_back(now.text);
        tod = toTod(f, now);
        if (tod)
            r.now.push_back(todLine(p, *tod));
    }
    r.lines = lines(f, rows, r.now);
    r.plot = picture(f, rows, tod);
    return r;
}

// The plan, through the fixes where they apply: only where the distance is
// sought; a rate or an angle for a given distance leaves them and says so.
Result present(const Plan& p) {
    FixesRead read = readFixes(p.in.punkte);
    if (read.error)
        fail(Code::E11, *read.error);
    Flown f{p, nullptr, std::move(read.fixes), {}, {}};
    std::vector<Message> warnings = p.warnings;
    std::optional<Path> path;
    if (!f.fixes.empty() && p.in.unknown != Unknown::Distance) {
        warnings.push_back({Code::W5, u"Beschränkungen gelten nur bei Gesucht: Entfernung"});
    } else if (!f.fixes.empty()) {
        path = constrain(p, f.fixes);
        warnings.insert(warnings.end(), path->warnings.begin(), path->warnings.end());
        f.at = path->at;
        f.remarks = path->remarks;
        if (!path->planItself)
            f.path = &*path;
    }
    if (f.at.empty())
        for (const Fix& fix : f.fixes)
            f.at.push_back(p.altitudeAt(fix.nm));
    f.remarks.resize(f.fixes.size());
    return present(f, std::move(warnings));
}

} // namespace

// On a failure the result carries the error alone; its lines, plot and distance stay empty.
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
