// Numbers as the profile window shows them: to the nearest, ties to even, on
// the binary double; the platform's decimal separator, no grouping, a "-"
// minus. Every text of the result box and of the picture is made here.
#pragma once

#include "base/text.h"

namespace flugprofil {

Text fixed(double value, int decimals); // "?" for a value beyond 9·10^15 units
Text minutesText(double minutes);       // m:ss, the minutes unbounded
Text tens(double value);                // to 10
Text whole(double value);
Text machText(double mach);     // three decimals, a trailing zero dropped down to two
Text altitudeText(double feet); // whole feet as they are, a fraction to one decimal

} // namespace flugprofil
