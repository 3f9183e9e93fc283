// The delivered aircraft's profile keys (Profile…) added to a user's
// settings file whose sections of those aircraft lack them, as a file of an
// older version does: only missing keys, each at the end of its section with
// the file's own line ends; every other byte stays.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace profilekeys {

struct Added {
    std::string section; // as the user's file writes it
    std::string line;    // the key's line, as delivered
};

struct Merged {
    std::string bytes;        // the user's file with the keys added
    std::vector<Added> added; // in the order they stand in it; none: bytes unchanged
};

// Both files as their bytes (any single-byte or UTF-8 encoding: names and
// keys compare in ASCII case).
Merged addMissing(std::string_view delivered, std::string_view user);

} // namespace profilekeys
