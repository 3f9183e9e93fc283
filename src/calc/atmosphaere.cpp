#include "calc/atmosphaere.h"

#include <cmath>

namespace flugprofil {

namespace {

constexpr double T0 = 288.15;    // K, at sea level
constexpr double P0 = 101325.0;  // Pa, at sea level
constexpr double Lapse = 0.0065; // K/m, up to the tropopause
constexpr double G0 = 9.80665;   // m/s²
constexpr double R = 287.05287;  // J/(kg·K), dry air
constexpr double Gamma = 1.4;    // ratio of the specific heats
constexpr double TropopauseM = 11000.0;
constexpr double Tt = 216.65;                               // K, above the tropopause
const double Pt = P0 * std::pow(Tt / T0, G0 / (Lapse * R)); // Pa, at the tropopause
const double A0 = std::sqrt(Gamma * R * T0);                // m/s, speed of sound at sea level
const double Pi = std::acos(-1.0);

struct Air {
    double t; // K
    double p; // Pa
};

// The deviation changes the temperature, not the pressure: altitudes are pressure altitudes.
Air atmosphere(double altitudeFt, double isa) {
    const double h = altitudeFt * MetresPerFoot;
    if (h <= TropopauseM)
        return {T0 - Lapse * h + isa, P0 * std::pow(1 - Lapse * h / T0, G0 / (Lapse * R))};
    return {Tt + isa, Pt * std::exp(-G0 * (h - TropopauseM) / (R * Tt))};
}

// The temperature alone, as atmosphere() gives it: a Mach's TAS needs no pressure.
double temperature(double altitudeFt, double isa) {
    const double h = altitudeFt * MetresPerFoot;
    return h <= TropopauseM ? T0 - Lapse * h + isa : Tt + isa;
}

} // namespace

double impact(double cas) {
    const double v = cas * MsPerKnot / A0;
    return P0 * (std::pow(1 + 0.2 * v * v, 3.5) - 1);
}

double radians(double degrees) {
    return degrees * Pi / 180.0;
}

double degrees(double radians) {
    return radians * 180.0 / Pi;
}

double tasFromCas(double cas, double altitudeFt, double isa) {
    return tasFromImpact(impact(cas), altitudeFt, isa);
}

double tasFromImpact(double qc, double altitudeFt, double isa) {
    const Air air = atmosphere(altitudeFt, isa);
    const double m = std::sqrt(5 * (std::pow(qc / air.p + 1, 2.0 / 7.0) - 1));
    return m * std::sqrt(Gamma * R * air.t) / MsPerKnot;
}

double tasFromMach(double mach, double altitudeFt, double isa) {
    return mach * std::sqrt(Gamma * R * temperature(altitudeFt, isa)) / MsPerKnot;
}

double casFromMach(double mach, double altitudeFt) {
    const Air air = atmosphere(altitudeFt, 0);
    const double qc = air.p * (std::pow(1 + 0.2 * mach * mach, 3.5) - 1);
    return A0 * std::sqrt(5 * (std::pow(qc / P0 + 1, 2.0 / 7.0) - 1)) / MsPerKnot;
}

// The pressure where the CAS's impact pressure is the Mach's, and its altitude.
double crossover(double cas, double mach) {
    const double px = impact(cas) / (std::pow(1 + 0.2 * mach * mach, 3.5) - 1);
    const double h = px >= Pt ? T0 / Lapse * (1 - std::pow(px / P0, Lapse * R / G0))
                              : TropopauseM + R * Tt / G0 * std::log(Pt / px);
    return h / MetresPerFoot;
}

} // namespace flugprofil
