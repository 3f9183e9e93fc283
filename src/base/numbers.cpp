#include "base/numbers.h"

#include "base/errors.h"

#include <algorithm>
#include <cfenv>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

namespace numbers {

namespace {

NumberFormat g_format;

double roundHalfEven(double value) {
    // nearbyint honours the current rounding mode, which is to-nearest-even by default.
    return std::nearbyint(value);
}

template <typename T> T toInteger(double value) {
    if (std::isnan(value))
        err::raise(err::Overflow);
    const double r = roundHalfEven(value);
    if (r < static_cast<double>(std::numeric_limits<T>::min()) ||
        r > static_cast<double>(std::numeric_limits<T>::max()))
        err::raise(err::Overflow);
    return static_cast<T>(r);
}

// For a number whose magnitude lies outside the double range (from_chars
// reports it out of range): beyond the largest double it is an overflow,
// below the smallest it is 0. The decimal exponent of the leading digit
// tells the two apart.
double outOfRange(const std::string& ascii) {
    long exponent = 0;
    const size_t e = ascii.find('e');
    if (e != std::string::npos)
        exponent = std::strtol(ascii.c_str() + e + 1, nullptr, 10);
    const std::string mantissa = ascii.substr(0, e);
    const size_t point = std::min(mantissa.find('.'), mantissa.size());
    const size_t first = mantissa.find_first_of("123456789");
    // The power of ten of the first significant digit, plus one.
    long lead = 0;
    if (first != std::string::npos)
        lead = first < point ? static_cast<long>(point - first)
                             : -static_cast<long>(first - point - 1);
    if (exponent > 0 && lead > 0 && exponent > std::numeric_limits<long>::max() - lead)
        err::raise(err::Overflow);
    if (exponent + lead > 0)
        err::raise(err::Overflow);
    return 0;
}

// A sign at the start of the text: "+", "-" or the user's minus. Returns
// its length (0 for none) and sets negative.
size_t sign(TextView t, bool& negative) {
    negative = false;
    if (t.empty())
        return 0;
    if (t[0] == u'+')
        return 1;
    if (t[0] == u'-') {
        negative = true;
        return 1;
    }
    const Text& minus = g_format.minus;
    if (!minus.empty() && minus != u"-" && text::startsWith(t, minus)) {
        negative = true;
        return minus.size();
    }
    return 0;
}

// Digits into ascii; returns how many.
size_t digits(TextView t, size_t& i, std::string& ascii) {
    size_t n = 0;
    for (; i < t.size() && t[i] >= u'0' && t[i] <= u'9'; ++i, ++n)
        ascii.push_back(static_cast<char>(t[i]));
    return n;
}

} // namespace

void setFormat(const NumberFormat& format) {
    g_format = format;
    if (g_format.decimal.empty())
        g_format.decimal.assign(1, u'.'); // a literal here trips a false -Wrestrict in GCC 12
}

const NumberFormat& format() {
    return g_format;
}

double toDouble(TextView input) {
    const TextView t = text::trimmed(input);
    // Plain digits, what the fields hold nearly always: up to 15 of them are
    // exact in a double.
    if (!t.empty() && t.size() <= 15) {
        long long whole = 0;
        size_t i = 0;
        for (; i < t.size() && t[i] >= u'0' && t[i] <= u'9'; ++i)
            whole = whole * 10 + (t[i] - u'0');
        if (i == t.size())
            return static_cast<double>(whole);
    }
    std::string ascii;
    ascii.reserve(t.size() + 2);
    bool negative = false;
    size_t i = sign(t, negative);
    if (negative)
        ascii.push_back('-');
    size_t mantissa = digits(t, i, ascii);
    const Text& point = g_format.decimal;
    if (text::startsWith(t.substr(i), point)) {
        i += point.size();
        ascii.push_back('.');
        mantissa += digits(t, i, ascii);
    }
    if (mantissa == 0)
        err::raise(err::TypeMismatch);
    if (i < t.size() && (t[i] == u'e' || t[i] == u'E')) {
        ++i;
        ascii.push_back('e');
        bool negativeExponent = false;
        i += sign(t.substr(i), negativeExponent);
        if (negativeExponent)
            ascii.push_back('-');
        if (digits(t, i, ascii) == 0)
            err::raise(err::TypeMismatch);
    }
    if (i != t.size())
        err::raise(err::TypeMismatch);
    double value = 0;
    const char* first = ascii.data();
    const char* last = first + ascii.size();
    const auto result = std::from_chars(first, last, value);
    if (result.ec == std::errc::result_out_of_range)
        return outOfRange(ascii);
    if (result.ec != std::errc() || result.ptr != last)
        err::raise(err::TypeMismatch);
    return value;
}

int16_t toInt16(double value) {
    return toInteger<int16_t>(value);
}
int32_t toInt32(double value) {
    return toInteger<int32_t>(value);
}

float toSingle(double value) {
    if (std::isnan(value))
        err::raise(err::Overflow);
    const float f = static_cast<float>(value);
    if (std::isinf(f) && std::isfinite(value))
        err::raise(err::Overflow);
    return f;
}

double wholePart(double value) {
    return std::trunc(value);
}

Text intText(long long value) {
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return text::fromLatin1(std::string_view(buffer, static_cast<size_t>(result.ptr - buffer)));
}

namespace {

// The ASCII number with its point as the user's decimal separator.
Text withSeparator(std::string_view ascii) {
    Text out;
    out.reserve(ascii.size() + 1);
    for (char c : ascii) {
        if (c == '.')
            out += g_format.decimal;
        else
            out.push_back(static_cast<unsigned char>(c));
    }
    return out;
}

} // namespace

Text singleText(float value) {
    if (value == 0.0f)
        return u"0"; // no "-0"
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, static_cast<double>(value),
                                      std::chars_format::general, 7);
    return withSeparator(std::string_view(buffer, static_cast<size_t>(result.ptr - buffer)));
}

Text fileText(float value) {
    if (value == 0.0f)
        return u"0";
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, static_cast<double>(value),
                                std::chars_format::general, 7);
    if (std::find(buffer, result.ptr, 'e') != result.ptr) {
        // Far outside every position; written without an exponent all the same.
        result = std::to_chars(buffer, buffer + sizeof buffer, static_cast<double>(value),
                               std::chars_format::fixed, 0);
    }
    return withSeparator(std::string_view(buffer, static_cast<size_t>(result.ptr - buffer)));
}

double divide(double a, double b) {
    if (b == 0.0)
        err::raise(a == 0.0 || std::isnan(a) ? err::Overflow : err::DivisionByZero);
    return checked(a / b);
}

double squareRoot(double value) {
    if (value < 0.0)
        err::raise(err::InvalidCall);
    return std::sqrt(value);
}

double checked(double value) {
    if (!std::isfinite(value))
        err::raise(err::Overflow);
    return value;
}

} // namespace numbers
