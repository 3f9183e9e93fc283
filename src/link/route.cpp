/*
 * Reads a route from FlightGear's XML or an X-Plane flight plan and works out distances along it.
 * readFile() picks the reader by the first visible character; a reader returns either a failure
 * with its message or a route that measure() has given its distances. fixesText() and
 * distanceToGo() build on those distances and give nothing for a route without a total.
 */
#include "link/route.h"

#include "calc/anzeige.h"
#include "calc/geodaesie.h"

#include <pugixml.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <sstream>

namespace route {

namespace {

constexpr size_t MaxName = 12;

Read failure(const Text& why, int line = 0) {
    Read r;
    r.error = why;
    r.line = line;
    return r;
}

// The line of a byte's offset, from 1.
int lineOf(const std::string& bytes, size_t offset) {
    offset = std::min(offset, bytes.size());
    return 1 + static_cast<int>(
                   std::count(bytes.begin(), bytes.begin() + static_cast<long>(offset), '\n'));
}

// A number as route files write it, with a point, whatever the locale:
// strtod reads "51.5" as 51 where the user's numbers take a comma.
std::optional<double> number(const char* s) {
    if (!s)
        return std::nullopt;
    const char* end = s + std::strlen(s);
    // from_chars skips no leading blanks, and the test below wants the text used up to its end, so
    // blanks are cut on both sides first.
    while (s < end && (*s == ' ' || *s == '\t' || *s == '\r' || *s == '\n'))
        ++s;
    while (end > s && (end[-1] == ' ' || end[-1] == '\t' || end[-1] == '\r' || end[-1] == '\n'))
        --end;
    double v = 0;
    const auto [stop, error] = std::from_chars(s, end, v);
    // Text left over makes it no number: "12.5ft" gives nothing rather than 12.5. from_chars also
    // reads "inf" and "nan", which isfinite() turns away.
    if (s == end || error != std::errc() || stop != end || !std::isfinite(v))
        return std::nullopt;
    return v;
}

std::string withoutBom(const std::string& bytes) {
    return bytes.compare(0, 3, "\xEF\xBB\xBF") == 0 ? bytes.substr(3) : bytes;
}

bool validPosition(const Waypoint& w) {
    return w.lat && w.lon && std::fabs(*w.lat) <= 90 && std::fabs(*w.lon) <= 180;
}

} // namespace

Read readFlightGear(const std::string& bytes) {
    if (bytes.size() > MaxFileBytes)
        return failure(u"Datei größer als 4 MB");
    pugi::xml_document doc;
    const pugi::xml_parse_result parsed = doc.load_buffer(bytes.data(), bytes.size());
    if (!parsed)
        return failure(u"kein lesbares XML",
                       lineOf(bytes, static_cast<size_t>(std::max<ptrdiff_t>(parsed.offset, 0))));
    // A lookup on an empty pugixml node gives another empty node, so both can be made before
    // either is tested.
    const pugi::xml_node list = doc.child("PropertyList");
    const pugi::xml_node routeNode = list.child("route");
    if (!list || !routeNode)
        return failure(u"keine Route von FlightGear (PropertyList/route fehlt)");
    Read r;
    for (const pugi::xml_node wp : routeNode.children("wp")) {
        Waypoint w;
        w.id = text::fromUtf8(wp.child_value("ident"));
        // Counted only for a message: counting for every waypoint is quadratic.
        const auto at = [&] { return lineOf(bytes, static_cast<size_t>(wp.offset_debug())); };
        if (w.id.empty())
            return failure(u"Wegpunkt ohne ident", at());
        w.lat = number(wp.child_value("lat"));
        w.lon = number(wp.child_value("lon"));
        // A waypoint may lack a position altogether, and measure() then passes over it; with only
        // one of lat and lon, or one out of range, the file is refused.
        if ((wp.child("lat") || wp.child("lon")) && !validPosition(w))
            return failure(u"Wegpunkt " + w.id + u": Position unlesbar", at());
        const std::string restrict = wp.child_value("alt-restrict");
        const std::optional<double> alt = number(wp.child_value("altitude-ft"));
        if (wp.child("altitude-ft") && !alt)
            return failure(u"Wegpunkt " + w.id + u": Höhe unlesbar", at());
        // Only a restricted altitude is kept. With "none" or no alt-restrict it must still be
        // readable, but it is dropped and the waypoint yields no fix.
        if (restrict == "at" || restrict == "above" || restrict == "below") {
            if (!alt)
                return failure(u"Wegpunkt " + w.id + u": Beschränkung ohne Höhe", at());
            w.altitude = alt;
            w.restrict = restrict == "at" ? '=' : restrict == "above" ? 'A' : 'B';
        } else if (!restrict.empty()&& restrict != "none") {
            return failure(u"Wegpunkt " + w.id + u": alt-restrict unbekannt", at());
        }
        r.route.waypoints.push_back(w);
    }
    if (r.route.waypoints.empty())
        return failure(u"Route ohne Wegpunkte");
    measure(r.route);
    return r;
}

Read readXPlane(const std::string& all) {
    if (all.size() > MaxFileBytes)
        return failure(u"Datei größer als 4 MB");
    // With the byte order mark left in, the first word would not equal "I" or "A" and a good plan
    // would be refused.
    const std::string bytes = withoutBom(all);
    std::istringstream in(bytes);
    std::string line;
    int lineNo = 0;
    Read r;
    bool version = false, origin = false;
    while (std::getline(in, line)) {
        ++lineNo;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.find('\0') != std::string::npos)
            return failure(u"kein Flugplan von X-Plane (Binärdaten)", lineNo);
        std::istringstream fields(line);
        std::string first;
        if (!(fields >> first))
            continue;
        if (!origin) {
            if (first != "I" && first != "A")
                return failure(u"kein Flugplan von X-Plane (erste Zeile nicht I oder A)", lineNo);
            origin = true;
            continue;
        }
        if (!version) {
            std::string word;
            fields >> word;
            if (first != "1100")
                return failure(u"Flugplan von X-Plane nicht in Version 1100", lineNo);
            version = true;
            continue;
        }
        // Header lines are words; a waypoint line starts with its type's number.
        if (first.find_first_not_of("0123456789") != std::string::npos)
            continue;
        std::string id, via, alt, lat, lon;
        // The order is type, name, via, altitude, latitude, longitude: "11 ABC DRCT 5000 50 8"
        // puts ABC at 50 north, 8 east with 5000 ft. Further words on the line are ignored.
        if (!(fields >> id >> via >> alt >> lat >> lon))
            return failure(u"Wegpunkt unvollständig", lineNo);
        Waypoint w;
        w.id = text::fromUtf8(id);
        w.lat = number(lat.c_str());
        w.lon = number(lon.c_str());
        const std::optional<double> a = number(alt.c_str());
        if (!a || !validPosition(w))
            return failure(u"Wegpunkt " + w.id + u": Höhe oder Position unlesbar", lineNo);
        // An airport's altitude is its elevation, and 0 is none.
        if (first != "1" && *a != 0) {
            w.altitude = *a;
            // Marks the altitude as planned, which fixesText() writes behind the fix as a remark.
            w.planned = true;
        }
        r.route.waypoints.push_back(w);
    }
    if (!version)
        return failure(u"kein Flugplan von X-Plane (Version fehlt)", lineNo);
    if (r.route.waypoints.empty())
        return failure(u"Flugplan ohne Wegpunkte", lineNo);
    measure(r.route);
    return r;
}

Read readFile(const std::string& bytes) {
    // The head serves only for the choice; the reader gets the whole bytes, so its line numbers
    // fit the file. Anything not starting with "<", an empty file included, goes to readXPlane(),
    // which names the reason for refusing it.
    const std::string head = withoutBom(bytes.substr(0, 64));
    const size_t first = head.find_first_not_of(" \t\r\n");
    if (first != std::string::npos && head[first] == '<')
        return readFlightGear(bytes);
    return readXPlane(bytes);
}

void measure(Route& route) {
    double along = 0;
    const Waypoint* last = nullptr;
    for (Waypoint& w : route.waypoints) {
        // A waypoint without a valid position keeps the distance it had, and the leg runs on past
        // it: with A, X, B and no position for X, B lies at the direct distance from A.
        if (!validPosition(w))
            continue;
        if (last)
            along += geodaesie::metres(*last->lat, *last->lon, *w.lat, *w.lon).value_or(0) /
                     geodaesie::MetresPerNm;
        w.along = along;
        last = &w;
    }
    // One position alone gives a total of 0; none at all gives no total.
    route.total = last ? std::optional<double>(along) : std::nullopt;
}

Fixes fixesText(const Route& route, bool descent) {
    Fixes out;
    if (!route.total)
        return out;
    for (const Waypoint& w : route.waypoints) {
        if (!w.altitude || !w.along)
            continue;
        // A descent counts back from the route's end: with a total of 200 NM, a waypoint at 150
        // lies at 50, in a climb at 150. The test below rounds to the two decimals that are
        // written, so 0.004 NM is dropped as 0 while 0.006 stays as 0.01.
        const double nm = descent ? *route.total - *w.along : *w.along;
        // The route's end is the profile's: no fix there.
        if (!(std::round(nm * 100) > 0) || nm > 2000) {
            ++out.beyond;
            continue;
        }
        Text name;
        // Blanks part the fields of a line and ";" begins its remark, so neither may stand in a
        // name: "AB 1;C" becomes "AB_1_C". Names longer than MaxName are cut.
        for (char16_t c : w.id)
            if (name.size() < MaxName)
                name.push_back(c == u' ' || c == u'\t' || c == u';' ? u'_' : c);
        const double feet = std::round(*w.altitude);
        Text alt = flugprofil::whole(feet);
        if (w.restrict != '=')
            alt.push_back(static_cast<char16_t>(w.restrict));
        out.text += name + u" " + flugprofil::fixed(nm, 2) + u" " + alt +
                    (w.planned ? u" ; geplant" : u"") + u"\n";
        ++out.count;
    }
    return out;
}

// Finds the point of the route nearest to the aircraft, leg by leg, and subtracts that point's
// distance along the route from the total. However far off the aircraft is, the nearest point
// counts.
std::optional<double> distanceToGo(const Route& route, double lat, double lon) {
    if (!route.total)
        return std::nullopt;
    const double rad = std::acos(-1.0) / 180;
    std::vector<const Waypoint*> points;
    for (const Waypoint& w : route.waypoints)
        if (w.along && validPosition(w))
            points.push_back(&w);
    if (points.size() < 2)
        return std::nullopt;
    double best = INFINITY, togo = 0;
    for (size_t i = 0; i + 1 < points.size(); ++i) {
        const Waypoint& a = *points[i];
        const Waypoint& b = *points[i + 1];
        // On a plane through the leg's middle: x east, y north, in NM.
        const double k = std::cos((*a.lat + *b.lat) / 2 * rad) * 60;
        // The remainder takes the short way across the date line: from 179 to -179 is 2 degrees,
        // not -358.
        auto x = [&](double lo) { return std::remainder(lo - *a.lon, 360.0) * k; };
        const double bx = x(*b.lon), by = (*b.lat - *a.lat) * 60;
        const double px = x(lon), py = (lat - *a.lat) * 60;
        const double len2 = bx * bx + by * by;
        // t is the share of the leg flown, held to 0 to 1 so that a point beyond either end counts
        // as that end. Two waypoints at the same place make a leg of no length, where the division
        // must not happen.
        const double t = len2 > 0 ? std::clamp((px * bx + py * by) / len2, 0.0, 1.0) : 0;
        const double off = std::hypot(px - t * bx, py - t * by);
        // On a tie the earlier leg stays.
        if (off < best) {
            best = off;
            // The share is applied to the measured distances, not to the plane's length, so the
            // result fits the total: a quarter into a leg from 100 to 160 NM of a 200 NM route
            // leaves 200 - 115 = 85.
            togo = *route.total - (*a.along + t * (*b.along - *a.along));
        }
    }
    return togo;
}

} // namespace route
