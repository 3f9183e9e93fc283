// Module profil (namespace flugprofil): a whole climb or descent in bands (Mach above the
// crossover, a CAS down to 10 000 ft, 250 kt below it), the level
// speed-change segments, wind, and one of three unknowns (the distance, a
// common rate, a common angle); the result box's lines, the messages and the
// picture. Plain data in, plain data out: the profile window's handlers
// read the fields and write the results. The plan itself is in plan.h, the
// atmosphere in atmosphaere.h, the number texts in anzeige.h.
#pragma once

#include "base/plot.h"
#include "base/text.h"
#include "calc/anzeige.h"
#include "calc/atmosphaere.h"

#include <optional>
#include <vector>

namespace flugprofil {

// The bands, in the order of their fields: 0 oben, 1 Mitte, 2 unten.
constexpr int Oben = 0, Mitte = 1, Unten = 2;

// What is computed from the rest.
enum class Unknown {
    Distance, // to the TOD or TOC, from each band's rate or angle
    Rate,     // one rate for every band, for a given distance
    Angle,    // one angle for every band, for a given distance
};

// The design's message codes: errors E0–E13, hints W1–W6.
// The later codes follow the first ones, whose numbers records keep.
enum class Code {
    E0,
    E1,
    E2,
    E3,
    E4,
    E5,
    E6,
    E7,
    E8,
    E9,
    E10,
    W1,
    W2,
    W3,
    W4,
    E11,
    E12,
    E13,
    W5,
    W6
};

struct Message {
    Code code;
    Text text; // without "Fehler: " or "Hinweis: "
};

struct Input {
    Unknown unknown = Unknown::Distance;
    double start = 0;                 // ft
    double ziel = 0;                  // ft
    std::optional<double> entfernung; // NM, for Unknown::Rate and Unknown::Angle
    std::optional<double> mach;
    std::optional<double> cas;       // kt
    bool limit = true;               // 250 kt CAS below 10 000 ft
    std::optional<double> k;         // NM per 10 kt
    std::optional<double> zielfahrt; // kt
    std::optional<double> isa;       // °C
    std::optional<double> wind;      // kt, + headwind
    std::optional<double> bandWind[3];
    std::optional<double> bandGs[3];
    std::optional<double> bandVert[3]; // ft/min, or an angle in degrees where bandAngle is set
    bool bandAngle[3] = {false, false, false};
    std::optional<double> jetztHoehe;      // ft
    std::optional<double> jetztEntfernung; // NM
    std::optional<double> hilfeGs;         // kt
    // The simulator's ground speed while the live link delivers one: the
    // now line flies the rest with the wind it implies at the current altitude.
    std::optional<double> simGs;  // kt
    double maxDescentRate = 3000; // ft/min
    double maxClimbRate = 3000;   // ft/min
    double maxAngle = 6;          // degrees
    // The constraints along the route as typed, one fix a line.
    Text punkte;
};

struct Result {
    std::optional<Message> error; // nothing when the plan holds
    std::vector<Message> warnings;
    std::vector<Text> lines; // the result box, empty with an error
    std::vector<Text> now;   // its now line and TOD line, where it has them
    Plot plot;               // empty with an error
    // The distance to the top of descent or climb, start to target: the
    // plan's D, or the constrained path's; nothing with an error.
    std::optional<double> distance;
    bool descent = false;
};

Result compute(const Input& in);

// The pieces the result is made of, for tests and the picture: the total
// distance and time, the common rate or angle, the distance of an altitude
// and the altitude at a distance (both from the profile's low end). Each is
// nothing for a profile with an error.
struct Numbers {
    double distance = 0; // NM
    double minutes = 0;
    double rate = 0;  // Unknown::Rate, ft/min
    double angle = 0; // Unknown::Angle, degrees
};
std::optional<Numbers> numbersOf(const Input& in);
std::optional<double> distanceOfAltitude(const Input& in, double altitude);
std::optional<double> altitudeAtDistance(const Input& in, double distance);
// The common rate the now line asks for, from "now" to the target.
std::optional<double> rateFromNow(const Input& in);
// The band (Oben, Mitte, Unten) that holds the altitude, the nearest one
// beyond the profile's ends; nothing for a profile with an error.
std::optional<int> bandHolding(const Input& in, double altitude);

} // namespace flugprofil
