// FlightGear's web server (fgfs --httpd=PORT): JSON over HTTP, one request
// outstanding at a time, a round of three reads.
#pragma once

#include "link/link.h"

#include <string>
#include <vector>

namespace simlink {

struct SourceRow;

namespace flightgear {
// The properties of one round: the altimeter's alone, the others with their
// nodes (depth 1); the distance counts only while the route is active.
inline constexpr const char* Altitude = "/instrumentation/altimeter/indicated-altitude-ft";
inline constexpr const char* GroundSpeed = "/velocities/groundspeed-kt";
inline constexpr const char* VerticalSpeed = "/velocities/vertical-speed-fps";
inline constexpr const char* RouteActive = "/autopilot/route-manager/active";
inline constexpr const char* Distance = "/autopilot/route-manager/distance-remaining-nm";
inline constexpr const char* Velocities = "/velocities";
inline constexpr const char* RouteManager = "/autopilot/route-manager";
// The active route as the route manager lists it: its number of
// waypoints and length, and per waypoint (wp[n], read with depth 1) its
// name, its distance from the route's start and its altitude (−9999.9 or
// missing where it has none).
inline constexpr const char* RouteNum = "/autopilot/route-manager/route/num";
inline constexpr const char* RouteTotal = "/autopilot/route-manager/total-distance";
inline constexpr const char* WaypointNode = "/autopilot/route-manager/route/wp";
constexpr size_t MaxRouteWaypoints = 5000;
// The wind where the aircraft is, and its true track, read when asked for.
inline constexpr const char* Environment = "/environment";
inline constexpr const char* WindFrom = "/environment/wind-from-heading-deg";
inline constexpr const char* WindSpeed = "/environment/wind-speed-kt";
inline constexpr const char* Track = "/orientation/track-deg";
// Pausing: the master freeze that FlightGear reports as paused, and the
// clock's, without which the UFO and some other models keep moving.
inline constexpr const char* PauseProperties[] = {"/sim/freeze/master", "/sim/freeze/clock"};

// The property's value from an answer to GET /json<path>, or to a read of
// its node with depth 1 (GET /json<node>?d=1, the property among its
// children): a number (or, for a bool property, a JSON boolean); nothing
// when the answer is no JSON object, names neither or holds a value of
// another type.
std::optional<double> numberOf(const std::string& body, const char* path);
std::optional<bool> boolOf(const std::string& body, const char* path);
// The answer with FlightGear's words for a double that is no number
// (inf, -inf, nan, in any case) as null wherever they stand outside strings.
std::string withNonNumbersAsNull(const std::string& body);
std::string requestPath(const char* property); // "/json" + property
std::string nodePath(const char* node);        // "/json" + node + "?d=1"
std::string pauseBody();                       // {"value":"true"}
std::string waypointPath(size_t n);            // "/json/autopilot/route-manager/route/wp[n]?d=1"
// A waypoint from the answer to waypointPath(n): nothing when it has no id.
std::optional<route::Waypoint> waypointOf(const std::string& body, size_t n);

std::unique_ptr<Link> make(const SourceRow& row, Endpoint endpoint, Platform& platform,
                           Link::OnRound onRound, Link::OnState onState);
} // namespace flightgear

} // namespace simlink
