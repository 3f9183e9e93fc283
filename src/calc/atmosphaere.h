// The standard atmosphere and the speeds of the profile planner: TAS from a
// CAS or a Mach, the CAS of a Mach, the Mach/CAS crossover. Altitudes are
// pressure altitudes in ft, speeds in kt, the ISA deviation in °C.
#pragma once

namespace flugprofil {

// Units.
inline constexpr double MetresPerFoot = 0.3048;
inline constexpr double FeetPerNm = 1852.0 / MetresPerFoot; // 6076.115…
inline constexpr double MsPerKnot = 1852.0 / 3600.0;
// 11 000 m, where the temperature stops falling.
inline constexpr double TropopauseFt = 11000.0 / MetresPerFoot;

double tasFromCas(double cas, double altitudeFt, double isa);
// The same from the CAS's impact pressure (Pa), which a band computes once.
double impact(double cas);
double tasFromImpact(double qc, double altitudeFt, double isa);
double tasFromMach(double mach, double altitudeFt, double isa);
double casFromMach(double mach, double altitudeFt);
double crossover(double cas, double mach);

double radians(double degrees);
double degrees(double radians);

} // namespace flugprofil
