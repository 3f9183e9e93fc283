// Number conversions shared by every part of the program: texts are read and
// written with the user's decimal separator, integers are rounded to nearest
// with ties to even, and every failure is an error number.
#pragma once

#include "base/text.h"

#include <cstdint>

namespace numbers {

// What the conversions take from the user's number format. Digits are
// always ASCII and a written minus is always "-"; the user's own minus sign
// is read as well.
struct NumberFormat {
    Text decimal = u".";
    Text minus = u"-";
};

// The format every conversion uses until the next call; the platform's at start.
void setFormat(const NumberFormat& format);
const NumberFormat& format();

// A text as a double by the decimal separator: blanks around it, a sign
// ("+", "-" or the user's minus), digits with at most one separator, an
// optional exponent; no digit grouping. The empty text, a lone sign or any
// other non-number raises 13; a magnitude beyond the double range raises 6,
// one below it reads as 0.
double toDouble(TextView text);

// Nearest integer, ties to even; 6 outside the type's range (NaN included).
int16_t toInt16(double value);
int32_t toInt32(double value);

// Nearest single-precision value; 6 when a finite double overflows it.
float toSingle(double value);

// Truncation toward zero.
double wholePart(double value);

// Decimal digits with a leading "-" when negative, no grouping.
Text intText(long long value);

// At most seven significant digits (correctly rounded), ASCII digits and
// "-", the decimal separator, no grouping, trailing zeros and a bare
// separator dropped; an exponent ("1,5e+07") outside 1e-4 up to 1e7.
Text singleText(float value);

// A number as the settings file stores it: at most seven significant
// digits, never an exponent, the decimal separator before a fraction, so
// that the integer read of the file gives it back.
Text fileText(float value);

// IEEE arithmetic raises nothing by itself; these turn its special results into errors.
double divide(double a, double b); // 11 for x/0, 6 for 0/0
double squareRoot(double value);   // 5 for a negative argument
double checked(double value);      // 6 for inf or NaN

} // namespace numbers
