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
#include <unordered_map>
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

// The sections' headers of one buffer as far as a lookup has read them,
// so that the next lookup of any section read past finds it at once: the
// 20 keys of the last of 100,000 aircraft cost one pass through the file,
// not 20. Read on only as far as a lookup needs; valid while the buffer is.
class SectionIndex {
public:
    // Where the first section of the name has its entries, and where the
    // next header begins (or the buffer ends).
    bool find(const File& file, const Name& section, size_t& body, size_t& end);

private:
    struct Header {
        std::string_view name;
        size_t body; // past the header line's end
    };
    // Reads the next header into the index: `added` its number, npos for a
    // header without a name; false at the buffer's end.
    bool readOn(std::string_view bytes, size_t& added);
    size_t endOf(std::string_view bytes, size_t i);

    // ASCII names compared and hashed without regard to case, as views of
    // the buffer's own bytes: no copy of a name is made.
    struct CaselessHash {
        size_t operator()(std::string_view s) const;
    };
    struct CaselessEqual {
        bool operator()(std::string_view a, std::string_view b) const;
    };
    std::vector<Header> m_headers; // in file order
    // An ASCII name: its first header.
    std::unordered_map<std::string_view, size_t, CaselessHash, CaselessEqual> m_firstAscii;
    std::vector<size_t> m_nonAscii; // headers with other bytes
    size_t m_from = 0;              // where reading on starts
    bool m_done = false;
    bool m_used = false; // the first lookup scans without indexing
};

// The value of the key (blanks trimmed, one pair of enclosing quotes
// removed); with an index, the section is looked up there.
std::optional<std::string_view> findValue(const File& file, const Name& section, const Name& key,
                                          SectionIndex* index = nullptr);

// The section's entries as "key=value" bytes joined by NULs (as the
// section read delivers them); empty when missing or without entries.
std::string sectionEntries(const File& file, const Name& section, SectionIndex* index = nullptr);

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
