// Module tools: the integer test of the input check.
#pragma once

#include "base/text.h"

namespace tools {

// True when the text, read by the locale, converts to a 32-bit integer
// (rounded, ties to even). A number with decimals passes.
bool IsInteger(const Text& text);

} // namespace tools
