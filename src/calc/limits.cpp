/*
 * Holds the table of ranges and the table of settings keys that refer to them, formats a range for
 * display, and lists the keys for callers that walk them all. Each key points at its quantity
 * instead of copying it, so a limit changed in the first table reaches every key that shares it.
 * The error texts and the key list are written out by hand and have to be kept in step.
 */
#include "calc/limits.h"

#include "calc/anzeige.h"

#include <algorithm>
#include <cmath>

namespace flugprofil {

Text Quantity::rangeText() const {
    // A whole limit stands whole; the fractional ones share their decimals:
    // "0,01 bis 15", "0,10 bis 0,95".
    auto decimalsOf = [](double v) {
        // Counts the decimals a limit needs, three at most. The tolerance absorbs binary rounding
        // of the scaled value: 0.95 fails at 0.95 and 9.5 and passes at 95, so it gives 2.
        int d = 0;
        while (d < 3 && std::fabs(v * std::pow(10, d) - std::round(v * std::pow(10, d))) > 1e-9)
            ++d;
        return d;
    };
    // For 0.10 and 0.95 the counts are 1 and 2, so both print with 2. For 0.01 and 15 the shared
    // count is also 2, but 15 is whole and bypasses it.
    const int decimals = std::max(decimalsOf(min), decimalsOf(max));
    auto shown = [&](double v) { return decimalsOf(v) == 0 ? fixed(v, 0) : fixed(v, decimals); };
    return shown(min) + u" bis " + shown(max);
}

namespace quantity {
// The two flags are minOpen, then wholeInFile. The message spells the limits out itself, so
// changing a number means changing its text too.
const Quantity Altitude{
    u"ft", -1000, 51000, false, true, Code::E2, u"Höhe außerhalb -1000 bis 51000 ft"};
const Quantity Mach{u"", 0.10, 0.95, false, false, Code::E4, u"Mach außerhalb 0,10 bis 0,95"};
const Quantity Cas{u"kt", 30, 450, false, true, Code::E3, u"CAS außerhalb 30 bis 450 kt"};
const Quantity TargetCas{
    u"kt", 30, 450, false, true, Code::E3, u"Zielfahrt außerhalb 30 bis 450 kt"};
const Quantity SpeedChange{u"NM je 10 kt",
                           0,
                           5,
                           false,
                           false,
                           Code::E9,
                           u"Verzögerungszuschlag außerhalb 0 bis 5 NM je 10 kt"};
const Quantity Isa{
    u"°C", -40, 40, false, false, Code::E9, u"ISA-Abweichung außerhalb -40 bis +40 °C"};
const Quantity Wind{u"kt", -250, 250, false, false, Code::E9, u"Wind außerhalb -250 bis +250 kt"};
const Quantity BandGs{
    u"kt", 1, 2000, false, false, Code::E7, u"Grundgeschwindigkeit außerhalb 1 bis 2000 kt"};
// With the open minimum 0 fails but 0.5 passes, whereas BandGs starts at 1 and includes it.
const Quantity HelperGs{
    u"kt", 0, 2000, true, false, Code::E7, u"Grundgeschwindigkeit außerhalb 0 bis 2000 kt"};
const Quantity Distance{
    u"NM", 0, 2000, true, false, Code::E8, u"Entfernung fehlt oder außerhalb 0 bis 2000 NM"};
const Quantity Rate{
    u"ft/min", 1, 20000, false, true, Code::E6, u"Rate außerhalb 1 bis 20000 ft/min"};
const Quantity Angle{u"°", 0.01, 15, false, false, Code::E6, u"Winkel außerhalb 0,01 bis 15°"};
const Quantity MaxRate{u"ft/min", 100, 10000, false, true, Code::E0, u""};
const Quantity SpeedLimit{u"", 0, 1, false, true, Code::E0, u""};
} // namespace quantity

namespace profilekey {
using namespace quantity;
// Nothing here checks a fallback against its quantity's range, so a new one has to be chosen
// inside it.
const ProfileKey CruiseAltitude{u"ProfileCruiseAltitude", Altitude, 6500.0};
const ProfileKey ApproachAltitude{u"ProfileApproachAltitude", Altitude, 1500.0};
const ProfileKey DepartureAltitude{u"ProfileDepartureAltitude", Altitude, 1500.0};
const ProfileKey DescentMach{u"ProfileDescentMach", Mach, std::nullopt};
const ProfileKey ClimbMach{u"ProfileClimbMach", Mach, std::nullopt};
const ProfileKey DescentCas{u"ProfileDescentCas", Cas, 100.0};
const ProfileKey ClimbCas{u"ProfileClimbCas", Cas, 100.0};
const ProfileKey DescentRate[3] = {{u"ProfileDescentRateUpper", Rate, 500.0},
                                   {u"ProfileDescentRateMiddle", Rate, 500.0},
                                   {u"ProfileDescentRateLower", Rate, 500.0}};
const ProfileKey ClimbRate[3] = {{u"ProfileClimbRateUpper", Rate, 500.0},
                                 {u"ProfileClimbRateMiddle", Rate, 500.0},
                                 {u"ProfileClimbRateLower", Rate, 500.0}};
// The qualifier is needed: a bare TargetCas would name the key being defined, not the quantity.
const ProfileKey TargetCas{u"ProfileTargetCas", quantity::TargetCas, std::nullopt};
const ProfileKey SpeedChange{u"ProfileSpeedChangeNmPer10Kt", quantity::SpeedChange, 1.0};
const ProfileKey SpeedLimit{u"ProfileSpeedLimit250", quantity::SpeedLimit, 1.0};
const ProfileKey MaxDescentRate{u"ProfileMaxDescentRate", MaxRate, 3000.0};
const ProfileKey MaxClimbRate{u"ProfileMaxClimbRate", MaxRate, 3000.0};
} // namespace profilekey

const std::vector<const ProfileKey*>& profileKeys() {
    using namespace profilekey;
    namespace k = profilekey;
    // Built on the first call and kept, so the returned reference stays valid; the pointers lead
    // to the constants above. The k:: prefix picks the key where a quantity has the same name,
    // since the bare name would be ambiguous. A new key appears here only when added by hand.
    static const std::vector<const ProfileKey*> all = {
        &CruiseAltitude, &ApproachAltitude, &DepartureAltitude, &DescentMach,    &ClimbMach,
        &DescentCas,     &ClimbCas,         &DescentRate[0],    &DescentRate[1], &DescentRate[2],
        &ClimbRate[0],   &ClimbRate[1],     &ClimbRate[2],      &k::TargetCas,   &k::SpeedChange,
        &k::SpeedLimit,  &MaxDescentRate,   &MaxClimbRate};
    return all;
}

} // namespace flugprofil
