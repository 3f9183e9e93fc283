// The constraints along the route as the pilot types them, one fix a line:
// "NAME NM ALT", with ALT at (12000), at or above (12000A), at or below
// (12000B), between (11000A13000B), each also as a flight level (FL240B).
// Lines starting with ";" and the rest of a line after a ";" are comments.
#pragma once

#include "base/text.h"

#include <limits>
#include <optional>
#include <vector>

namespace flugprofil {

struct Fix {
    Text name;
    double nm = 0; // from the profile's low end
    // The chart's bounds as typed, in ft; ±∞ for none.
    double lower = -std::numeric_limits<double>::infinity();
    double upper = std::numeric_limits<double>::infinity();
    int line = 0; // from 1, in the field
};

struct FixesRead {
    std::vector<Fix> fixes;    // sorted by NM, at one NM in the order of their lines
    std::optional<Text> error; // "Beschränkung Zeile 3: Höhe unlesbar"
};

FixesRead readFixes(TextView text);

// "≤ 24000", "≥ 11000", "= 5000", "11000–13000".
Text constraintText(const Fix& fix);

} // namespace flugprofil
