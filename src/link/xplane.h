// X-Plane 11/12's UDP interface: RREF subscriptions that X-Plane answers
// by itself, a CMND to pause. It names no distance to the destination.
#pragma once

#include "link/link.h"

#include <cstdint>
#include <string>
#include <vector>

namespace simlink {

struct SourceRow;

namespace xplane {
// The subscribed datarefs, by their index in the RREF packets.
inline constexpr const char* Altitude = "sim/cockpit2/gauges/indicators/altitude_ft_pilot";
inline constexpr const char* GroundSpeed = "sim/flightmodel/position/groundspeed"; // m/s
inline constexpr const char* VerticalSpeed = "sim/cockpit2/gauges/indicators/vvi_fpm_pilot";
// The wind acting on the aircraft (from, degrees magnetic; kt) and the
// ground track (degrees magnetic), as the pilot's instruments show them.
inline constexpr const char* WindFrom = "sim/cockpit2/gauges/indicators/wind_heading_deg_mag";
inline constexpr const char* WindSpeed = "sim/cockpit2/gauges/indicators/wind_speed_kts";
inline constexpr const char* Track = "sim/cockpit2/gauges/indicators/ground_track_mag_pilot";
// The position, for the distance to go along a route loaded from a file.
inline constexpr const char* Latitude = "sim/flightmodel/position/latitude";
inline constexpr const char* Longitude = "sim/flightmodel/position/longitude";
inline constexpr const char* Datarefs[] = {Altitude,  GroundSpeed, VerticalSpeed, WindFrom,
                                           WindSpeed, Track,       Latitude,      Longitude};
// The first three make a round; the wind comes with it where it is fresh.
constexpr size_t Required = 3;
inline constexpr const char* PauseCommand = "sim/operation/pause_on";
constexpr int Frequency = 2; // answers a second
constexpr size_t DatarefBytes = 400;

// "RREF\0", frequency and index as 32-bit little-endian integers, the
// dataref's name NUL-padded to 400 bytes: 413 bytes.
std::string subscription(int frequency, int index, const char* dataref);
// "CMND\0" and the command's name.
std::string command(const char* name);
struct Entry {
    int32_t index;
    float value;
};
// The entries of an answer: "RREF", one byte, then index and value pairs
// (32-bit integer, 32-bit float, little-endian); nothing for a packet of
// another kind or length.
std::optional<std::vector<Entry>> answer(const std::string& packet);

std::unique_ptr<Link> make(const SourceRow& row, Endpoint endpoint, Platform& platform,
                           Link::OnRound onRound, Link::OnState onState);
} // namespace xplane

} // namespace simlink
