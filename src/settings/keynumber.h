// The number format of the settings keys that are read as numbers rather
// than copied into fields (the profile window's keys): the same in every
// locale, since the file's author may write either separator.
#pragma once

#include "base/text.h"

#include <optional>

namespace keys {

// ASCII digits with at most one "." or "," (none where the number is whole:
// "35.000" is no whole number, though a reader might take it for 35000)
// and, where allowed, a leading "-", blanks around them ignored; nothing for
// any other text.
std::optional<double> number(TextView text, bool minus, bool whole = false);

} // namespace keys
