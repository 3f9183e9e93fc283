#include "calc/numbers.h"

#include "calc/errors.h"

#include <QLocale>
#include <cfenv>
#include <cmath>
#include <limits>

namespace numbers {

namespace {

QLocale userLocale() {
    QLocale locale; // Qt's default locale, which the tests switch
    locale.setNumberOptions(QLocale::OmitGroupSeparator | QLocale::RejectGroupSeparator);
    return locale;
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

double toDouble(const QString& text) {
    bool ok = false;
    const double value = userLocale().toDouble(text.trimmed(), &ok);
    if (!ok || !std::isfinite(value))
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

QString intText(long long value) {
    return QString::number(value);
}

QString singleText(float value) {
    if (value == 0.0f)
        value = 0.0f; // no "-0"
    return userLocale().toString(static_cast<double>(value), 'g', 7);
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
