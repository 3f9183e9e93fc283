/*
 * Turns numbers into display text by rounding first and splitting into digits afterwards, so a
 * carry reaches the whole part. The other functions, minutesText apart, choose a precision and
 * leave the digits to fixed.
 */
#include "calc/anzeige.h"

#include "base/numbers.h"

#include <cmath>

namespace flugprofil {

Text fixed(double value, int decimals) {
    const double scale = std::pow(10.0, decimals);
    const double n = std::nearbyint(value * scale);
    // Within this bound a double holds every integer exactly and the cast to long long fits.
    if (!std::isfinite(n) || std::fabs(n) > 9e15)
        return u"?";
    const long long units = static_cast<long long>(n);
    const unsigned long long magnitude = units < 0 ? 0ULL - static_cast<unsigned long long>(units)
                                                   : static_cast<unsigned long long>(units);
    const unsigned long long divisor = static_cast<unsigned long long>(scale);
    Text out = units < 0 ? u"-" : u"";
    out += numbers::intText(static_cast<long long>(magnitude / divisor));
    if (decimals > 0) {
        Text fraction = numbers::intText(static_cast<long long>(magnitude % divisor));
        // 3.05 with two decimals is 305 units, remainder 5, which needs the zero to read 05.
        while (fraction.size() < static_cast<size_t>(decimals))
            fraction.insert(fraction.begin(), u'0');
        out += numbers::format().decimal + fraction;
    }
    return out;
}

Text minutesText(double minutes) {
    const double s = std::nearbyint(minutes * 60);
    if (!std::isfinite(s) || std::fabs(s) > 9e15)
        return u"?";
    // The sign is written separately, since half a minute below zero has 0 whole minutes and would
    // lose it.
    const long long seconds = static_cast<long long>(std::fabs(s));
    Text ss = numbers::intText(seconds % 60);
    if (ss.size() < 2)
        ss.insert(ss.begin(), u'0');
    return Text(s < 0 ? u"-" : u"") + numbers::intText(seconds / 60) + u":" + ss;
}

Text tens(double value) {
    return fixed(10 * std::nearbyint(value / 10), 0);
}

Text whole(double value) {
    return fixed(value, 0);
}

Text machText(double mach) {
    // 0.78 gives 780 and two decimals, 0.785 gives 785 and three.
    const double thousandths = std::nearbyint(mach * 1000);
    return std::fmod(thousandths, 10) == 0 ? fixed(thousandths / 1000, 2)
                                           : fixed(thousandths / 1000, 3);
}

Text altitudeText(double feet) {
    return feet == std::nearbyint(feet) ? whole(feet) : fixed(feet, 1);
}

} // namespace flugprofil
