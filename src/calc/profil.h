// Module profil (namespace flugprofil): a whole climb or descent in bands (Mach above the
// crossover, a CAS down to 10 000 ft, 250 kt below it), the level
// speed-change segments, wind, and one of three unknowns (the distance, a
// common rate, a common angle); the result box's lines, the messages and the
// picture. Plain data in, plain data out: the profile window's handlers
// read the fields and write the results.
#pragma once

#include "base/plot.h"
#include "base/text.h"

#include <optional>
#include <vector>

namespace flugprofil {

// The bands, in the order of their fields: 0 oben, 1 Mitte, 2 unten.
constexpr int Oben = 0, Mitte = 1, Unten = 2;

struct Input {
    int unknown = 0; // 0 distance, 1 common rate for a given distance, 2 common angle
    double start = 0;
    double ziel = 0;
    std::optional<double> entfernung;
    std::optional<double> mach;
    std::optional<double> cas;
    bool limit = true; // 250 kt CAS below 10 000 ft
    std::optional<double> k;
    std::optional<double> zielfahrt;
    std::optional<double> isa;
    std::optional<double> wind;
    std::optional<double> bandWind[3];
    std::optional<double> bandGs[3];
    std::optional<double> bandVert[3]; // a rate, or an angle where bandAngle is set
    bool bandAngle[3] = {false, false, false};
    std::optional<double> jetztHoehe;
    std::optional<double> jetztEntfernung;
    std::optional<double> hilfeGs;
    double maxDescentRate = 3000;
    double maxClimbRate = 3000;
    double maxAngle = 6;
};

struct Result {
    Text error;                 // without "Fehler: "; empty when the plan holds
    std::vector<Text> warnings; // without "Hinweis: "
    std::vector<Text> lines;    // the result box, empty with an error
    Plot plot;                  // empty with an error
};

Result compute(const Input& in);

// The pieces the result is made of, for tests and the picture: the total
// distance and time, the common rate or angle, the distance of an altitude
// and the altitude at a distance (both from the profile's low end).
struct Numbers {
    double distance = 0; // NM
    double minutes = 0;
    double rate = 0;  // unknown 1
    double angle = 0; // unknown 2, degrees
};
// The numbers of a profile without an error; nothing when it has one.
std::optional<Numbers> numbersOf(const Input& in);
double distanceOfAltitude(const Input& in, double altitude);
double altitudeAtDistance(const Input& in, double distance);

// The atmosphere and the speeds (ISA deviation in °C, altitudes in ft).
double tasFromCas(double cas, double altitudeFt, double isa);
double tasFromMach(double mach, double altitudeFt, double isa);
double casFromMach(double mach, double altitudeFt);
double crossover(double cas, double mach);

// Numbers as the window shows them: ties to even, the platform's decimal
// separator, no grouping, a "-" minus.
Text fixed(double value, int decimals);
Text minutesText(double minutes); // m:ss
Text tens(double value);          // to 10
Text whole(double value);
Text machText(double mach);

} // namespace flugprofil
