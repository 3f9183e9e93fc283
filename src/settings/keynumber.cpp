#include "settings/keynumber.h"

#include <cmath>
#include <string>

namespace keys {

std::optional<double> number(TextView text, bool minus, bool whole) {
    size_t i = 0, end = text.size();
    while (i < end && text[i] == u' ')
        ++i;
    while (end > i && text[end - 1] == u' ')
        --end;
    std::string ascii;
    bool negative = false;
    if (minus && i < end && text[i] == u'-') {
        negative = true;
        ++i;
    }
    bool separator = false, digits = false;
    for (; i < end; ++i) {
        const char16_t c = text[i];
        if (c >= u'0' && c <= u'9') {
            ascii.push_back(static_cast<char>(c));
            digits = true;
        } else if ((c == u'.' || c == u',') && !separator && !whole) {
            ascii.push_back('.');
            separator = true;
        } else {
            return std::nullopt;
        }
    }
    if (!digits)
        return std::nullopt;
    // Only digits and one point are left: strtod reads them in any locale's
    // "C" sense only if the point is the C locale's, so it is done by hand.
    // The digits make one whole number, divided once by the power of ten of
    // its decimals: exact for up to 15 digits, so "0.95" is the double that
    // a typed 0,95 is (adding 0.9 and 0.05 is not).
    double value = 0;
    int decimals = 0;
    bool fraction = false;
    for (char c : ascii) {
        if (c == '.') {
            fraction = true;
            continue;
        }
        value = value * 10 + (c - '0');
        decimals += fraction;
    }
    value /= std::pow(10.0, decimals);
    if (!std::isfinite(value))
        return std::nullopt;
    return negative ? -value : value;
}

} // namespace keys
