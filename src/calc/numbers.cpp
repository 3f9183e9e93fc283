#include "calc/numbers.h"

#include "calc/errors.h"

#include <QLocale>
#include <algorithm>
#include <cfenv>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

namespace numbers {

namespace {

// The default locale with its number options set, and the two characters a
// plain number needs. Every keystroke converts a dozen texts, and building a
// QLocale with options allocates, so this is kept until the default changes.
struct LocaleFacts {
    QLocale base; // Qt's default locale, which the tests switch
    QLocale locale;
    QChar point;
    bool plainMinus = false;
    bool asciiDigits = false;
};

LocaleFacts makeFacts(const QLocale& base) {
    LocaleFacts facts{base, base, QChar(), false};
    facts.locale.setNumberOptions(QLocale::OmitGroupSeparator | QLocale::RejectGroupSeparator);
    const QString point = base.decimalPoint();
    if (point.size() == 1 && !point[0].isDigit() && point[0] != QLatin1Char('-'))
        facts.point = point[0];
    facts.plainMinus = base.negativeSign() == QLatin1String("-");
    facts.asciiDigits = base.zeroDigit() == QLatin1String("0");
    return facts;
}

const LocaleFacts& localeFacts() {
    static LocaleFacts facts = makeFacts(QLocale());
    const QLocale current;
    if (current != facts.base)
        facts = makeFacts(current);
    return facts;
}

// Digits with at most one decimal separator between digits, and an optional
// leading minus: what the fields hold nearly always. from_chars rounds
// correctly, as the locale's own parser does, so both give the same double.
bool parsePlain(QStringView text, const LocaleFacts& facts, double& value) {
    char buffer[48];
    const qsizetype n = text.size();
    if (n == 0 || n >= static_cast<qsizetype>(sizeof buffer) || facts.point.isNull())
        return false;
    qsizetype i = 0;
    if (text[0] == QLatin1Char('-')) {
        if (!facts.plainMinus)
            return false;
        buffer[i++] = '-';
    }
    int before = 0;
    int after = 0;
    bool point = false;
    for (; i < n; ++i) {
        const char16_t c = text[i].unicode();
        if (c >= u'0' && c <= u'9') {
            buffer[i] = static_cast<char>(c);
            ++(point ? after : before);
        } else if (c == facts.point && !point) {
            buffer[i] = '.';
            point = true;
        } else {
            return false;
        }
    }
    if (before == 0 || (point && after == 0))
        return false;
    if (!point && before <= 15) {
        // A whole number of up to 15 digits is exact in a double.
        long long whole = 0;
        for (qsizetype j = buffer[0] == '-' ? 1 : 0; j < n; ++j)
            whole = whole * 10 + (buffer[j] - '0');
        value = buffer[0] == '-' ? -static_cast<double>(whole) : static_cast<double>(whole);
        return true;
    }
    const auto result = std::from_chars(buffer, buffer + n, value);
    return result.ec == std::errc() && result.ptr == buffer + n;
}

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

} // namespace

namespace {

// A number whose magnitude lies outside the double range, written as the
// locale writes numbers: what the locale's parser refuses for its size, not
// its form. Beyond the largest double it is an overflow; below the smallest
// it is 0.
bool outOfRange(const QString& text, const LocaleFacts& facts, double& value) {
    std::string ascii;
    ascii.reserve(static_cast<size_t>(text.size()));
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u >= u'0' && u <= u'9')
            ascii.push_back(static_cast<char>(u));
        else if (c == facts.point)
            ascii.push_back('.');
        else if (u == u'e' || u == u'E')
            ascii.push_back('e');
        else if (u == u'-' || u == u'+' || u == 0x2212)
            ascii.push_back(u == u'+' ? '+' : '-');
        else
            return false;
    }
    const char* begin = ascii.data();
    if (!ascii.empty() && (*begin == '-' || *begin == '+'))
        ++begin; // from_chars takes no plus sign; the sign does not change the magnitude
    double parsed = 0;
    const auto result = std::from_chars(begin, ascii.data() + ascii.size(), parsed);
    if (result.ptr != ascii.data() + ascii.size() || result.ec != std::errc::result_out_of_range)
        return false;
    // The decimal exponent of the leading digit tells the two apart.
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
    if (exponent + lead > 0)
        err::raise(err::Overflow);
    value = 0;
    return true;
}

} // namespace

double toDouble(const QString& text) {
    const LocaleFacts& facts = localeFacts();
    const bool padded = !text.isEmpty() && (text.front().isSpace() || text.back().isSpace());
    const QString trimmed = padded ? text.trimmed() : text;
    double value = 0;
    if (parsePlain(trimmed, facts, value))
        return value;
    bool ok = false;
    value = facts.locale.toDouble(trimmed, &ok);
    if (ok && std::isfinite(value))
        return value;
    if (outOfRange(trimmed, facts, value))
        return value;
    err::raise(err::TypeMismatch);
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

QString intText(long long value) {
    return QString::number(value);
}

namespace {

// True when value lies exactly halfway between two seven-digit numbers. The
// locale then rounds away from zero, to_chars to even, so such values take
// the locale's path. Forty digits are exact for every single from 1e-4 up.
bool sevenDigitTie(double value) {
    char digits[64];
    // "d.ddddddd": the eighth significant digit is digits[8]. Eight digits
    // first, as only a 5 there can be a tie; then the forty.
    auto result = std::to_chars(digits, digits + sizeof digits, std::fabs(value),
                                std::chars_format::scientific, 7);
    if (result.ec != std::errc() || digits[8] != '5')
        return false;
    result = std::to_chars(digits, digits + sizeof digits, std::fabs(value),
                           std::chars_format::scientific, 39);
    if (result.ec != std::errc() || digits[8] != '5')
        return false;
    return std::all_of(digits + 9, digits + 41, [](char c) { return c == '0'; });
}

} // namespace

QString singleText(float value) {
    if (value == 0.0f)
        value = 0.0f; // no "-0"
    const LocaleFacts& facts = localeFacts();
    const double v = static_cast<double>(value);
    // Seven significant digits without an exponent, as the locale writes
    // them, where its digits and minus are ASCII: the angle on every keystroke.
    const double magnitude = std::fabs(v);
    if (facts.asciiDigits && facts.plainMinus && !facts.point.isNull() &&
        (magnitude == 0.0 || (magnitude >= 1e-4 && magnitude < 1e7)) && !sevenDigitTie(v)) {
        char buffer[32];
        const auto result =
            std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::general, 7);
        if (result.ec == std::errc() && std::find(buffer, result.ptr, 'e') == result.ptr) {
            QString text = QString::fromLatin1(buffer, result.ptr - buffer);
            text.replace(QLatin1Char('.'), facts.point);
            return text;
        }
    }
    return facts.locale.toString(v, 'g', 7);
}

QString fileText(float value) {
    if (value == 0.0f)
        value = 0.0f; // no "-0"
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, static_cast<double>(value),
                                      std::chars_format::general, 7);
    std::string text(buffer, result.ptr);
    if (text.find('e') != std::string::npos) {
        // Far outside every position; written without an exponent all the same.
        const auto fixed = std::to_chars(buffer, buffer + sizeof buffer, static_cast<double>(value),
                                         std::chars_format::fixed, 0);
        text.assign(buffer, fixed.ptr);
    }
    QString out = QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
    const QChar point = localeFacts().point;
    out.replace(QLatin1Char('.'), point.isNull() ? QLatin1Char('.') : point);
    return out;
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
