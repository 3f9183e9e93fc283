// Routes brought in from outside: a FlightGear route file (an XML property
// list), an X-Plane flight plan (.fms, version 1100) and FlightGear's
// active route as its route manager lists it. Each becomes the
// constraints' text, with 0 NM at the route's end for a descent and at its
// start for a climb, so that the link's distance to go stands on the same axis.
#pragma once

#include "base/text.h"

#include <optional>
#include <string>
#include <vector>

namespace route {

struct Waypoint {
    Text id;
    std::optional<double> lat, lon; // degrees; a runway of a route file may have none
    std::optional<double> altitude; // ft; nothing where it has none
    char restrict = '=';            // '=' at, 'A' at or above, 'B' at or below
    bool planned = false;           // an altitude that says nothing of at, above or below
    std::optional<double> along;    // NM from the route's start, where the source gives it
};

struct Route {
    std::vector<Waypoint> waypoints; // in flight order
    std::optional<double> total;     // NM, where the source gives it
};

// A file's route, or why it has none and where.
struct Read {
    Route route;
    Text error;   // empty when read
    int line = 0; // of the error, from 1; 0 for the whole file
};

// The longest route file read: a route of thousands of waypoints is well within it.
constexpr size_t MaxFileBytes = 4 * 1024 * 1024;

Read readFlightGear(const std::string& bytes);
Read readXPlane(const std::string& bytes);
// By what the file holds: "<" first (after a byte-order mark) is XML.
Read readFile(const std::string& bytes);

// The distances from the route's start along its legs on the WGS-84
// ellipsoid, where the waypoints have positions; the source's own where it gives them.
void measure(Route& route);

struct Fixes {
    Text text;         // the constraints' lines
    size_t count = 0;  // of fixes in it
    size_t beyond = 0; // restricted waypoints left out: at 0 NM or beyond 2000 NM
};
// The restricted waypoints as the constraints' lines, in flight order.
Fixes fixesText(const Route& route, bool descent);

// The distance along the route from the point nearest to the position on
// its legs to the route's end, NM; nothing for a route without two
// measured waypoints.
std::optional<double> distanceToGo(const Route& route, double lat, double lon);

} // namespace route
