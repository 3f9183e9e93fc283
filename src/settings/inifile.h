// Our own private-profile (INI) reader and writer, on a byte buffer, with
// the conventions of the Windows profile functions: names match regardless
// of case, blanks around names and values are ignored, ";" starts a comment,
// the first section and the first key of a name win, and CR LF, LF and a lone
// CR all end a line. Files are 8-bit text: UTF-8 where valid, else
// Windows-1252.
#pragma once

#include <QString>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ini {

// A section or key name asked for, prepared once per lookup.
struct Name {
    explicit Name(const QString& text);
    QString text;
    std::string ascii; // its bytes when the name is plain ASCII
    bool isAscii;
};

// The value of the key (blanks trimmed, one pair of enclosing quotes removed).
std::optional<std::string_view> findValue(std::string_view file, const Name& section,
                                          const Name& key);

// The section's entries as "key=value" bytes joined by NULs (as the
// section read delivers them); empty when missing or without entries.
std::string sectionEntries(std::string_view file, const Name& section);

// Every section header's name, trimmed, in file order.
std::vector<std::string_view> sectionNames(std::string_view file);

// The file with the key set to the value, every other byte unchanged;
// nullopt when the names or the value cannot be stored as one line.
std::optional<std::string> withValue(std::string_view file, const QString& section,
                                     const QString& key, const QString& value);

// The integer a value begins with: an optional minus sign and decimal digits,
// read up to the first other character; 0 when it begins with anything else.
long long leadingInteger(std::string_view value);

// Encodings.
bool isUtf8(std::string_view bytes);
QString decode(std::string_view bytes);             // UTF-8 where valid, else Windows-1252
std::string encode(const QString& text, bool utf8); // "?" for what Windows-1252 cannot hold

} // namespace ini
