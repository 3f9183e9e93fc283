// Module api: the thin wrappers through which every read and write of the
// settings file goes, with the results, buffer limits and error traps the
// rest of the program relies on. Module tools: Add_AppPath.
#pragma once

#include <QString>
#include <cstdint>

namespace api {

int16_t API_GetProfileInt(const QString& file, const QString& section, const QString& key,
                          int16_t fallback);
QString API_GetProfileString(const QString& file, const QString& section, const QString& key);
int16_t API_ExistsProfileSection(const QString& file, const QString& section);
// Every section name followed by one NUL; the empty text for none.
QString API_GetPrivateProfileSectionNames(const QString& file);
int16_t API_WriteProfileString(const QString& file, const QString& section, const QString& key,
                               const QString& value);

// Truth values of the program: true is -1, false 0.
constexpr int16_t True = -1;
constexpr int16_t False = 0;

// Buffer sizes in 8-bit characters, the closing NUL included.
constexpr int ValueBufferSize = 150;
constexpr int SectionBufferSize = 32000;
constexpr int SectionNamesBufferSize = 2000;

} // namespace api

namespace tools {
// The executable's directory, the separator, the name.
QString Add_AppPath(const QString& name);
} // namespace tools
