// Distances on the WGS-84 ellipsoid: the inverse problem by Vincenty's
// iteration (Survey Review XXIII, 176, 1975), which agrees with the
// geodesic to well under a metre for every pair a route has (its points
// are never nearly antipodal).
#pragma once

#include <optional>

namespace geodaesie {

struct Ellipsoid {
    double a; // semi-major axis, m
    double f; // flattening
};
constexpr Ellipsoid Wgs84{6378137.0, 1 / 298.257223563};

// Metres between two points given in degrees; nothing where the iteration
// does not settle (points nearly antipodal).
std::optional<double> metres(double lat1, double lon1, double lat2, double lon2,
                             const Ellipsoid& e = Wgs84);

constexpr double MetresPerNm = 1852.0;

} // namespace geodaesie
