// The path through the constraints along the route: the highest one that
// stays at or below every upper bound and never rises with the distance
// from the low end faster than the plan, flown level before an "at or
// below" and on ramps of constant angle where an "at or above" asks for
// more than the plan's rates; its distance Dc, its time and its remarks.
#pragma once

#include "calc/plan.h"
#include "calc/punkte.h"

#include <optional>
#include <utility>
#include <vector>

namespace flugprofil {

struct Piece {
    enum class Kind { Plan, Level, Ramp };
    Kind kind = Kind::Plan;
    double u = 0, v = 0;   // NM from the low end
    double hu = 0, hv = 0; // ft at u and at v
    double shift = 0;      // along the plan: the altitude at d is the plan's at d + shift
};

struct Path {
    std::vector<Piece> pieces; // from the low end up to dc
    double dc = 0;             // NM, the top of descent or of climb
    double minutes = 0;        // the whole time
    double climbMinutes = 0;   // the time spent climbing or descending
    std::vector<Fix> fixes;    // sorted by NM, their bounds as typed
    std::vector<double> at;    // each fix's altitude on the path
    std::vector<Text> remarks; // each fix's remark, in flight order's words
    std::vector<Message> warnings;
    bool planItself = false;    // no bound shapes it: the plan's own numbers hold
    const Plan* plan = nullptr; // the plan it follows, which outlives it

    double altitudeAt(double d) const;
    // Where the path is at an altitude, from the low end: [first, last].
    std::pair<double, double> reach(double h) const;
};

// The path of the plan through the fixes; throws Failure with E12 or E13.
Path constrain(const Plan& plan, const std::vector<Fix>& fixes);

} // namespace flugprofil
