// Module api: the thin wrappers through which every read and write of the
// settings file goes, with the results, buffer limits and error traps the
// rest of the program relies on. Module tools: Add_AppPath.
#pragma once

#include "base/text.h"
#include <cstdint>

namespace api {

int16_t API_GetProfileInt(const Text& file, const Text& section, const Text& key, int16_t fallback);
Text API_GetProfileString(const Text& file, const Text& section, const Text& key);
int16_t API_ExistsProfileSection(const Text& file, const Text& section);
// Every section name followed by one NUL; the empty text for none.
Text API_GetPrivateProfileSectionNames(const Text& file);
int16_t API_WriteProfileString(const Text& file, const Text& section, const Text& key,
                               const Text& value);

// Truth values of the program: true is -1, false 0.
constexpr int16_t True = -1;
constexpr int16_t False = 0;

// Buffer sizes in 8-bit characters, the closing NUL included.
constexpr int ValueBufferSize = 150;
constexpr int SectionBufferSize = 32000;
constexpr int SectionNamesBufferSize = 2000;
// Where growing it for a longer list of names stops.
constexpr int MaxSectionNamesBufferSize = 1 << 26;

} // namespace api

namespace tools {
// The executable's directory, the separator, the name.
Text Add_AppPath(const Text& name);
} // namespace tools
