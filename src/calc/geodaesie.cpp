/*
 * Maps both points to reduced latitudes on an auxiliary sphere, repeats the longitude difference
 * there until it stands still, and only then computes the length from the last pass's angles. No
 * state is kept between calls. There are three ways out: 0 for coincident points, the length on
 * convergence, and an empty result once the passes are used up.
 */
#include "calc/geodaesie.h"

#include <cmath>

namespace geodaesie {

std::optional<double> metres(double lat1, double lon1, double lat2, double lon2,
                             const Ellipsoid& e) {
    const double rad = std::acos(-1.0) / 180;
    const double a = e.a, f = e.f, b = a * (1 - f);
    // Needs no wrap at the date line: from 179° to -179° gives -358°, whose sine and cosine equal
    // those of 2°, and lambda enters the formulas only through these.
    const double L = (lon2 - lon1) * rad;
    const double U1 = std::atan((1 - f) * std::tan(lat1 * rad));
    const double U2 = std::atan((1 - f) * std::tan(lat2 * rad));
    const double sinU1 = std::sin(U1), cosU1 = std::cos(U1);
    const double sinU2 = std::sin(U2), cosU2 = std::cos(U2);
    double lambda = L;
    for (int i = 0; i < 200; ++i) {
        const double sinL = std::sin(lambda), cosL = std::cos(lambda);
        // hypot stays accurate for close points, where an arccosine of cosSigma would lose digits.
        // An exact 0 has to leave before sinAlpha divides by it.
        const double sinSigma = std::hypot(cosU2 * sinL, cosU1 * sinU2 - sinU1 * cosU2 * cosL);
        if (sinSigma == 0)
            return 0.0; // the same point
        const double cosSigma = sinU1 * sinU2 + cosU1 * cosU2 * cosL;
        const double sigma = std::atan2(sinSigma, cosSigma);
        const double sinAlpha = cosU1 * cosU2 * sinL / sinSigma;
        const double cos2Alpha = 1 - sinAlpha * sinAlpha;
        // On the equator cos²α is 0 and so is the term it divides.
        const double cos2SigmaM = cos2Alpha != 0 ? cosSigma - 2 * sinU1 * sinU2 / cos2Alpha : 0;
        const double C = f / 16 * cos2Alpha * (4 + f * (4 - 3 * cos2Alpha));
        const double previous = lambda;
        lambda =
            L + (1 - C) * f * sinAlpha *
                    (sigma + C * sinSigma *
                                 (cos2SigmaM + C * cosSigma * (-1 + 2 * cos2SigmaM * cos2SigmaM)));
        // In radians: on the semi-major axis 1e-12 is about 0.006 mm.
        if (std::fabs(lambda - previous) < 1e-12) {
            const double u2 = cos2Alpha * (a * a - b * b) / (b * b);
            const double A = 1 + u2 / 16384 * (4096 + u2 * (-768 + u2 * (320 - 175 * u2)));
            const double B = u2 / 1024 * (256 + u2 * (-128 + u2 * (74 - 47 * u2)));
            const double dSigma =
                B * sinSigma *
                (cos2SigmaM + B / 4 *
                                  (cosSigma * (-1 + 2 * cos2SigmaM * cos2SigmaM) -
                                   B / 6 * cos2SigmaM * (-3 + 4 * sinSigma * sinSigma) *
                                       (-3 + 4 * cos2SigmaM * cos2SigmaM)));
            return b * A * (sigma - dSigma);
        }
    }
    return std::nullopt;
}

} // namespace geodaesie
