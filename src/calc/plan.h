// The plan of a profile: its bands and level segments from the low end up,
// each band's quadrature grid and how it is flown, the totals and the hints.
// Made by build() in its steps; what the window shows of it is profil.cpp's.
#pragma once

#include "calc/profil.h"

#include <variant>
#include <vector>

namespace flugprofil {

// A failure of the plan: its message ends the computation.
struct Failure {
    Message message;
};

struct Band {
    int id = 0;   // Oben, Mitte, Unten
    double a = 0; // low end, ft
    double b = 0; // high end, ft
    bool machBand = false;
    double speed = 0;         // CAS in kt, or the Mach
    double qc = 0;            // a CAS band's impact pressure, Pa
    std::optional<double> gs; // kt, fixed
    double wind = 0;          // kt, + headwind
    double isa = 0;           // °C
    // The quadrature's grid, from a up, and the running sums there.
    std::vector<double> grid;
    std::vector<double> sumI;   // ∫ GS dh, kt·ft
    std::vector<double> sumJ;   // ∫ 1/GS dh, ft/kt
    std::vector<double> pieceI; // each piece's ∫ GS dh, summed from another end by the now line
    // How it is flown.
    bool angle = false;
    double rate = 0; // ft/min
    double tanG = 0;
    double offset = 0; // NM from the profile's low end to a

    double tas(double h) const;
    double groundSpeed(double h) const { return gs ? *gs : tas(h) - wind; }
    void integrate();
    double I() const { return sumI.back(); }
    double J() const { return sumJ.back(); }
    double partI(double h) const; // ∫ GS dh from a to h
    double partJ(double h) const; // ∫ 1/GS dh from a to h
    double distance() const;      // NM
    double minutes() const;
    double distanceTo(double h) const; // NM from a up to h
    double distanceAt(size_t i) const; // the same to grid[i]
    double minutesTo(double h) const;  // from a up to h
    double rateAt(double h) const;     // ft/min
    double angleShown() const;         // degrees
};

struct Segment {
    bool target = false;     // S2, at the target; else S1 at 10 000 ft
    double altitude = 0;     // ft
    double from = 0, to = 0; // CAS in kt, in flight order
    double distance = 0, gs = 0, minutes = 0;
    double offset = 0; // NM from the profile's low end to its near end
};

// An item of the profile from its low end: a band or a segment, by its index.
struct BandItem {
    size_t index;
};
struct SegmentItem {
    size_t index;
};
using Item = std::variant<BandItem, SegmentItem>;

struct Plan {
    Input in;
    bool descent = true;
    double lo = 0, hi = 0;    // ft
    std::optional<double> hx; // the crossover, ft
    std::vector<Band> bands;  // from the low end up
    std::vector<Segment> segments;
    std::vector<Item> items; // from the low end up
    double distance = 0, minutes = 0, bandMinutes = 0, segmentDistance = 0;
    double commonRate = 0, commonAngle = 0;
    std::vector<Message> warnings;

    double maxRate() const { return descent ? in.maxDescentRate : in.maxClimbRate; }
    const Band& bandAt(double h) const;
    double distanceOf(double h) const; // NM from the low end to an altitude inside a band
    // The same, at a level segment its far end from the low end; 0 at or
    // below the low end without a target slow-down, the distance at or above the high end.
    double farDistanceOf(double h) const;
    // The minutes from the low end to a distance along the plan: all of
    // them, and those spent climbing or descending.
    struct Minutes {
        double all = 0, bands = 0;
    };
    Minutes minutesTo(double x) const;
    double sumJ(double h) const;       // ∫ 1/GS dh from the low end up to h, ft/kt
    double altitudeAt(double x) const; // the altitude at a distance from the low end
    // ∫ GS dh over what a plan from hc to the target would hold, added as
    // that plan adds it; nothing where it would hold more than this one.
    std::optional<double> restI(double hc) const;
    double restSegmentDistance(double hc) const; // the segments still ahead at hc
};

// The plan of the input; throws Failure.
Plan build(const Input& in);

[[noreturn]] void fail(Code code, const Text& text);
bool within(double v, double lo, double hi);

} // namespace flugprofil
