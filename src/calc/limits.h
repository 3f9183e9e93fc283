// The profile's quantities, each once: its unit, its range, the message a
// value outside gets, and the settings keys that fill it with their
// built-in values. The plan's checks, the profile window's key reading and
// its fields' tooltips all read these rows, so a range cannot differ
// between a typed field and the settings file.
#pragma once

#include "base/text.h"
#include "calc/profil.h"

#include <optional>
#include <vector>

namespace flugprofil {

struct Quantity {
    const char16_t* unit; // as the help text writes it after the range
    double min, max;
    bool minOpen; // the minimum itself is outside (a distance or GS of 0)
    // Written as a whole number in the settings file (feet, knots, ft/min):
    // the one place where a key takes less than a typed field, which also
    // takes a fraction.
    bool wholeInFile;
    Code code;             // the plan's message for a value outside
    const char16_t* error; // its text; empty for a quantity no field types
    bool holds(double v) const { return (minOpen ? v > min : v >= min) && v <= max; }
    // "-1000 bis 51000", "0,10 bis 0,95": the range in the user's number format.
    Text rangeText() const;
};

namespace quantity {
extern const Quantity Altitude;    // ft, start, target and now
extern const Quantity Mach;        // above the crossover
extern const Quantity Cas;         // kt, the profile's
extern const Quantity TargetCas;   // kt, at the target of a descent
extern const Quantity SpeedChange; // NM per 10 kt
extern const Quantity Isa;         // °C
extern const Quantity Wind;        // kt, + headwind, of all bands or one
extern const Quantity BandGs;      // kt, a band's fixed ground speed
extern const Quantity HelperGs;    // kt, the 3° helper's
extern const Quantity Distance;    // NM, given when the rate or angle is sought
extern const Quantity Rate;        // ft/min, a band's
extern const Quantity Angle;       // degrees, a band's
extern const Quantity MaxRate;     // ft/min, above it a note
extern const Quantity SpeedLimit;  // a switch, 0 or 1
} // namespace quantity

// A settings key of the profile, read from the aircraft's section, then
// [COMMON], then the built-in value.
struct ProfileKey {
    const char16_t* name;
    const Quantity& quantity;
    std::optional<double> fallback; // nothing: the field stays empty
};

namespace profilekey {
extern const ProfileKey CruiseAltitude, ApproachAltitude, DepartureAltitude;
extern const ProfileKey DescentMach, ClimbMach, DescentCas, ClimbCas, TargetCas;
extern const ProfileKey DescentRate[3], ClimbRate[3]; // by band: Oben, Mitte, Unten
extern const ProfileKey SpeedChange, SpeedLimit, MaxDescentRate, MaxClimbRate;
} // namespace profilekey

// Every key above, in the help text's order.
const std::vector<const ProfileKey*>& profileKeys();

} // namespace flugprofil
