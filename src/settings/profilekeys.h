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

struct Replaced {
    std::string section; // as the user's file writes it
    std::string from;    // the user's line, as it stood
    std::string to;      // today's delivered line
};

struct Merged {
    std::string bytes;              // the user's file with the keys added
    std::vector<Added> added;       // in the order they stand in it
    std::vector<Replaced> replaced; // the same; none of either: bytes unchanged
};

// Both files as their bytes (any single-byte or UTF-8 encoding: names and
// keys compare in ASCII case).
Merged addMissing(std::string_view delivered, std::string_view user);

// The upgrade's step: first each profile value of a delivered aircraft that
// still equals what an earlier release delivered for it (`earlier`: sections
// of Key=Value lines, a key as often as it had values) and differs from
// today's is replaced by today's line in its place, with its line end; a
// value the user changed stays. Then the missing keys are added.
Merged upgrade(std::string_view delivered, std::string_view earlier, std::string_view user);

} // namespace profilekeys
