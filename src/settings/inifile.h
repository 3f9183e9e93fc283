// Our own private-profile (INI) reader and writer, on a byte buffer, with
// the conventions of the Windows profile functions: names match regardless
// of case, blanks around names and values are ignored, ";" starts a comment,
// the first section and the first key of a name win, and CR LF, LF and a lone
// CR all end a line. Files are 8-bit text: UTF-8 where the whole file is
// valid UTF-8, else Windows-1252; a UTF-16 file is worked on as UTF-8.
#pragma once

#include <functional>

#include "base/text.h"
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ini {

// The bytes of a file and its encoding, decided once for the whole file so
// that a name read from it is written back as the same bytes.
class File {
public:
    File(std::string_view bytes) : m_bytes(bytes) {}   // NOLINT: a buffer is a file
    File(const std::string& bytes) : m_bytes(bytes) {} // NOLINT
    File(const char* bytes) : m_bytes(bytes) {}        // NOLINT
    File(std::string_view bytes, bool utf8) : m_bytes(bytes), m_decided(true), m_utf8(utf8) {}
    std::string_view bytes() const { return m_bytes; }
    bool utf8() const; // looked at only when a non-ASCII text needs it

private:
    std::string_view m_bytes;
    mutable bool m_decided = false;
    mutable bool m_utf8 = false;
};

// A section or key name asked for, prepared once per lookup.
struct Name {
    explicit Name(const Text& text);
    Text text;
    std::string ascii; // its bytes when the name is plain ASCII
    bool isAscii;
};

// The value of the key (blanks trimmed, one pair of enclosing quotes removed).
std::optional<std::string_view> findValue(const File& file, const Name& section, const Name& key);

// The section's entries as "key=value" bytes joined by NULs (as the
// section read delivers them); empty when missing or without entries.
std::string sectionEntries(const File& file, const Name& section);

// Every section header's name in file order: what stands between "[" and the
// first "]" of its line, trimmed and cut at a NUL. A line without "]" is no
// header, and a header without a name is not listed.
std::vector<std::string_view> sectionNames(std::string_view file);
// The same one by one, until `each` returns false: a list cut by its
// buffer stops reading there.
void forEachSectionName(std::string_view file, const std::function<bool(std::string_view)>& each);

// The file with the key set to the value, every other byte unchanged;
// nullopt when the names or the value cannot be stored as one line.
std::optional<std::string> withValue(const File& file, const Text& section, const Text& key,
                                     const Text& value);

// The integer a value begins with: an optional minus sign and decimal digits,
// read up to the first other character; 0 when it begins with anything else.
long long leadingInteger(std::string_view value);

// Encodings.
bool isUtf8(std::string_view bytes);
bool isAscii(std::string_view bytes);
Text decode(std::string_view bytes, bool utf8);
Text decode(std::string_view bytes);             // UTF-8 where valid, else Windows-1252
std::string encode(const Text& text, bool utf8); // "?" for what Windows-1252 cannot hold

// A file as read from disk and the bytes the layer works on. A UTF-16 file
// (with its byte-order mark) is worked on as UTF-8 and stored back as UTF-16.
enum class Encoding { Bytes, Utf16LE, Utf16BE };
struct Loaded {
    std::string bytes;
    Encoding encoding = Encoding::Bytes;
    bool writable = true; // false for UTF-16 that does not convert back unchanged
    File file() const { return encoding == Encoding::Bytes ? File(bytes) : File(bytes, true); }
};
Loaded load(std::string raw);
// The same for bytes just read into `file.bytes`, in place: a caller that
// keeps `file` between reads keeps its memory.
void loadInPlace(Loaded& file);
// The bytes to store for the working bytes, in the file's own encoding.
std::string store(std::string_view working, Encoding encoding);

} // namespace ini
