// Number conversions shared by every part of the program: texts are read and
// written by the user's locale (Qt's default QLocale), integers are rounded
// to nearest with ties to even, and every failure is an error number.
#pragma once

#include <QString>
#include <cstdint>

namespace numbers {

// A text as a double by the locale's decimal separator; no digit grouping.
// The empty text, a lone sign or any other non-number raises 13.
double toDouble(const QString& text);

// Nearest integer, ties to even; 6 outside the type's range (NaN included).
int16_t toInt16(double value);
int32_t toInt32(double value);

// Nearest single-precision value; 6 when a finite double overflows it.
float toSingle(double value);

// Truncation toward zero.
double wholePart(double value);

// Decimal digits with a leading "-" when negative, no grouping.
QString intText(long long value);

// At most seven significant digits, the locale's decimal separator, no
// grouping, trailing zeros and a bare separator dropped.
QString singleText(float value);

// A number as the settings file stores it, in every locale: at most seven
// significant digits, ASCII digits, an ASCII "-" before a negative number,
// the locale's decimal separator before a fraction, no grouping, so that the
// integer read gives it back.
QString fileText(float value);

// IEEE arithmetic raises nothing by itself; these turn its special results into errors.
double divide(double a, double b); // 11 for x/0, 6 for 0/0
double squareRoot(double value);   // 5 for a negative argument
double checked(double value);      // 6 for inf or NaN

} // namespace numbers
