#include "settings/inifile.h"

#include <functional>

#include <algorithm>
#include <cstdint>
#include <cstring>
#if !defined(__GLIBC__) && defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace ini {

namespace {

// The first `c` in the n bytes at p, or nullptr. glibc's memchr is the
// fastest there is; the C libraries the Windows edition runs on scan byte
// by byte, which made a lookup in a file of 10,000 aircraft nine times
// slower there: sixteen bytes at a time instead (eight without SSE2).
const char* findByte(const char* p, char c, size_t n) {
#if defined(__GLIBC__)
    return static_cast<const char*>(std::memchr(p, c, n));
#elif defined(__SSE2__)
    const __m128i needle = _mm_set1_epi8(c);
    size_t i = 0;
    for (; i + 16 <= n; i += 16) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        const unsigned mask =
            static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(chunk, needle)));
        if (mask)
            return p + i + __builtin_ctz(mask);
    }
    for (; i < n; ++i)
        if (p[i] == c)
            return p + i;
    return nullptr;
#else
    const uint64_t ones = 0x0101010101010101ULL;
    const uint64_t highs = 0x8080808080808080ULL;
    const uint64_t pattern = ones * static_cast<unsigned char>(c);
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        uint64_t word;
        std::memcpy(&word, p + i, 8);
        const uint64_t x = word ^ pattern;
        if ((x - ones) & ~x & highs)
            break; // a byte of this word is c
    }
    for (; i < n; ++i)
        if (p[i] == c)
            return p + i;
    return nullptr;
#endif
}

// string_view::find by findByte: the C libraries' memchr is called for
// every header of a big file.
size_t findIn(std::string_view s, char c, size_t from = 0) {
    if (from >= s.size())
        return std::string_view::npos;
    const char* hit = findByte(s.data() + from, c, s.size() - from);
    return hit ? static_cast<size_t>(hit - s.data()) : std::string_view::npos;
}

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view trim(std::string_view s) {
    size_t b = 0, e = s.size();
    while (b < e && isBlank(s[b]))
        ++b;
    while (e > b && isBlank(s[e - 1]))
        --e;
    return s.substr(b, e - b);
}

char lowerAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
}

bool hasNonAscii(std::string_view s) {
    for (char c : s)
        if (static_cast<unsigned char>(c) >= 0x80)
            return true;
    return false;
}

bool sameName(std::string_view bytes, const Name& name, const File& file) {
    if (name.isAscii) {
        if (bytes.size() != name.ascii.size())
            return false;
        for (size_t i = 0; i < bytes.size(); ++i)
            if (lowerAscii(bytes[i]) != lowerAscii(name.ascii[i]))
                return false;
        return true;
    }
    if (!hasNonAscii(bytes))
        return false;
    return text::equalIgnoringCase(decode(bytes, file.utf8()), name.text);
}

// A header's name: up to the first "]" (which the caller has found) and
// the first NUL, trimmed.
std::string_view headerName(std::string_view inside) {
    const size_t nul = findIn(inside, '\0');
    return trim(nul == std::string_view::npos ? inside : inside.substr(0, nul));
}

// A UTF-8 byte-order mark is not part of the first line.
size_t bomLength(std::string_view file) {
    return file.size() >= 3 && std::memcmp(file.data(), "\xEF\xBB\xBF", 3) == 0 ? 3 : 0;
}

// The next section header at or after `from`: the offset where its line
// begins and its name. Whole sections are skipped with one search for "[",
// which keeps a lookup in the last of thousands of sections cheap.
bool nextHeader(std::string_view file, size_t from, size_t& lineBegin, size_t& lineEnd,
                std::string_view& name) {
    const size_t bom = bomLength(file);
    from = std::max(from, bom);
    while (from < file.size()) {
        const void* hit = findByte(file.data() + from, '[', file.size() - from);
        if (!hit)
            return false;
        const size_t bracket = static_cast<size_t>(static_cast<const char*>(hit) - file.data());
        size_t b = bracket;
        while (b > bom && isBlank(file[b - 1]))
            --b;
        if (b == bom || file[b - 1] == '\n' || file[b - 1] == '\r') {
            size_t e = bracket;
            while (e < file.size() && file[e] != '\n' && file[e] != '\r')
                ++e;
            const std::string_view line = file.substr(bracket, e - bracket);
            const size_t close = findIn(line, ']', 1);
            if (close != std::string_view::npos) {
                name = headerName(line.substr(1, close - 1));
                lineBegin = b;
                lineEnd = e;
                return true;
            }
            from = e;
            continue;
        }
        from = bracket + 1;
    }
    return false;
}

// The first section of the name: where its entries begin and where the next
// section's header begins (or the end of the file).
bool findSection(const File& f, const Name& section, size_t& body, size_t& end) {
    const std::string_view file = f.bytes();
    size_t begin = 0, lineEnd = 0;
    std::string_view name;
    size_t from = 0;
    while (nextHeader(file, from, begin, lineEnd, name)) {
        if (!name.empty() && sameName(name, section, f)) {
            body = lineEnd;
            size_t nextBegin = 0, nextEnd = 0;
            std::string_view next;
            end = nextHeader(file, lineEnd, nextBegin, nextEnd, next) ? nextBegin : file.size();
            return true;
        }
        from = lineEnd;
    }
    return false;
}

// Walks a buffer line by line without copying. Line ends are found with
// one search; the next CR and LF are remembered so each is searched for once.
class Lines {
public:
    explicit Lines(std::string_view file, size_t from = 0)
        : m_base(file.data()), m_end(file.data() + file.size()) {
        m_pos = m_base + std::max(from, bomLength(file));
        m_lf = find('\n', m_pos);
        m_cr = find('\r', m_pos);
    }

    // The next line without its line end; false at the end of the buffer.
    bool next(std::string_view& line, size_t& begin) {
        if (m_pos >= m_end)
            return false;
        if (m_lf < m_pos)
            m_lf = find('\n', m_pos);
        if (m_cr < m_pos)
            m_cr = find('\r', m_pos);
        const char* eol = m_lf < m_cr ? m_lf : m_cr;
        begin = static_cast<size_t>(m_pos - m_base);
        line = std::string_view(m_pos, static_cast<size_t>(eol - m_pos));
        m_pos = eol;
        if (m_pos < m_end) {
            if (*m_pos == '\r' && m_pos + 1 < m_end && m_pos[1] == '\n')
                m_pos += 2;
            else
                m_pos += 1;
        }
        return true;
    }

private:
    const char* find(char c, const char* from) const {
        const void* hit = findByte(from, c, static_cast<size_t>(m_end - from));
        return hit ? static_cast<const char*>(hit) : m_end;
    }

    const char* m_base;
    const char* m_end;
    const char* m_pos;
    const char* m_lf;
    const char* m_cr;
};

enum class Kind { Other, Section, Entry };

// Classifies a line; for a section its name, for an entry its key and value.
Kind classify(std::string_view line, std::string_view& name, std::string_view& value,
              size_t* valueOffset = nullptr) {
    size_t b = 0;
    while (b < line.size() && isBlank(line[b]))
        ++b;
    if (b == line.size() || line[b] == ';')
        return Kind::Other;
    if (line[b] == '[') {
        const size_t close = findIn(line, ']', b + 1);
        if (close == std::string_view::npos)
            return Kind::Other; // an unclosed header opens no section
        name = headerName(line.substr(b + 1, close - b - 1));
        return Kind::Section;
    }
    const size_t eq = findIn(line, '=', b);
    if (eq == std::string_view::npos)
        return Kind::Other;
    name = trim(line.substr(b, eq - b));
    size_t v = eq + 1;
    while (v < line.size() && isBlank(line[v]))
        ++v;
    if (valueOffset)
        *valueOffset = v;
    value = trim(line.substr(v));
    return Kind::Entry;
}

std::string_view unquote(std::string_view v) {
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        return v.substr(1, v.size() - 2);
    return v;
}

constexpr char16_t Cp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Windows-1252 for U+0080..U+FFFF: the byte, or 0 where it has none.
char cp1252Byte(char16_t u) {
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF))
        return static_cast<char>(u);
    for (int i = 0; i < 32; ++i)
        if (Cp1252High[i] == u)
            return static_cast<char>(0x80 + i); // the five unassigned bytes map to themselves
    return 0;
}

} // namespace

bool File::utf8() const {
    if (!m_decided) {
        m_utf8 = isUtf8(m_bytes);
        m_decided = true;
    }
    return m_utf8;
}

Name::Name(const Text& t) : text(t), isAscii(true) {
    for (char16_t c : t) {
        if (c >= 0x80) {
            isAscii = false;
            break;
        }
    }
    if (isAscii)
        ascii.assign(t.begin(), t.end());
}

size_t SectionIndex::CaselessHash::operator()(std::string_view s) const {
    uint64_t h = 1469598103934665603ull;
    for (char c : s)
        h = (h ^ static_cast<unsigned char>(lowerAscii(c))) * 1099511628211ull;
    return static_cast<size_t>(h);
}

bool SectionIndex::CaselessEqual::operator()(std::string_view a, std::string_view b) const {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (lowerAscii(a[i]) != lowerAscii(b[i]))
            return false;
    return true;
}

bool SectionIndex::readOn(std::string_view bytes, size_t& added) {
    size_t begin = 0, lineEnd = 0;
    std::string_view name;
    if (m_done || !nextHeader(bytes, m_from, begin, lineEnd, name)) {
        m_done = true;
        return false;
    }
    m_from = lineEnd;
    added = std::string_view::npos;
    if (name.empty())
        return true; // a header without a name is none
    added = m_headers.size();
    m_headers.push_back({name, lineEnd});
    if (hasNonAscii(name))
        m_nonAscii.push_back(added);
    else
        m_firstAscii.emplace(name, added); // the first of a name wins
    return true;
}

size_t SectionIndex::endOf(std::string_view bytes, size_t i) {
    // The next header, nameless or not, ends the section.
    size_t nextBegin = 0, nextEnd = 0;
    std::string_view next;
    return nextHeader(bytes, m_headers[i].body, nextBegin, nextEnd, next) ? nextBegin
                                                                          : bytes.size();
}

bool SectionIndex::find(const File& file, const Name& section, size_t& body, size_t& end) {
    // A read that serves one lookup (a file read anew for each, while its
    // write time is not settled) is scanned as before: the index pays only
    // from the second lookup of the same bytes on.
    if (!m_used) {
        m_used = true;
        return findSection(file, section, body, end);
    }
    const std::string_view bytes = file.bytes();
    auto found = [&](size_t i) {
        body = m_headers[i].body;
        end = endOf(bytes, i);
        return true;
    };
    // Among the headers read so far; else reading on, the first that matches.
    if (section.isAscii) {
        if (const auto hit = m_firstAscii.find(section.ascii); hit != m_firstAscii.end())
            return found(hit->second);
    } else {
        for (size_t i : m_nonAscii)
            if (sameName(m_headers[i].name, section, file))
                return found(i);
    }
    for (size_t added = 0; readOn(bytes, added);)
        if (added != std::string_view::npos && sameName(m_headers[added].name, section, file))
            return found(added);
    return false;
}

std::optional<std::string_view> findValue(const File& file, const Name& section, const Name& key,
                                          SectionIndex* index) {
    size_t body = 0, end = 0;
    if (!(index ? index->find(file, section, body, end) : findSection(file, section, body, end)))
        return std::nullopt;
    const std::string_view entries = file.bytes().substr(0, end);
    Lines lines(entries, body);
    std::string_view line, name, value;
    size_t begin = 0;
    while (lines.next(line, begin))
        if (classify(line, name, value) == Kind::Entry && sameName(name, key, file))
            return unquote(value);
    return std::nullopt;
}

std::string sectionEntries(const File& file, const Name& section, SectionIndex* index) {
    size_t body = 0, end = 0;
    std::string out;
    if (!(index ? index->find(file, section, body, end) : findSection(file, section, body, end)))
        return out;
    Lines lines(file.bytes().substr(0, end), body);
    std::string_view line, name, value;
    size_t begin = 0;
    while (lines.next(line, begin)) {
        if (classify(line, name, value) == Kind::Entry) {
            out.append(trim(line));
            out.push_back('\0');
        }
    }
    return out;
}

void forEachSectionName(std::string_view file, const std::function<bool(std::string_view)>& each) {
    size_t begin = 0, end = 0, from = 0;
    std::string_view name;
    while (nextHeader(file, from, begin, end, name)) {
        if (!name.empty() && !each(name))
            return;
        from = end;
    }
}

std::vector<std::string_view> sectionNames(std::string_view file) {
    std::vector<std::string_view> names;
    forEachSectionName(file, [&](std::string_view name) {
        names.push_back(name);
        return true;
    });
    return names;
}

std::optional<std::string> withValue(const File& f, const Text& sectionText, const Text& keyText,
                                     const Text& valueText) {
    const std::string_view file = f.bytes();
    const bool utf8 = f.utf8();
    const std::string section = encode(sectionText, utf8);
    const std::string key = encode(keyText, utf8);
    const std::string value = encode(valueText, utf8);
    // A line break, a NUL or a delimiter inside a name would change other
    // lines of the file or not read back: refuse rather than corrupt.
    auto breaks = [](const std::string& s) {
        return s.find_first_of(std::string("\r\n\0", 3)) != std::string::npos;
    };
    if (breaks(section) || breaks(key) || breaks(value) || section.find(']') != std::string::npos ||
        trim(section).empty() || key.find('=') != std::string::npos || trim(key).empty() ||
        trim(key) != key || key.front() == '[' || key.front() == ';' || trim(section) != section)
        return std::nullopt;

    std::string eol = "\r\n";
    if (const size_t e = file.find_first_of("\r\n"); e != std::string_view::npos)
        eol =
            (file[e] == '\r') ? (e + 1 < file.size() && file[e + 1] == '\n' ? "\r\n" : "\r") : "\n";

    const Name sectionName(sectionText);
    const Name keyName(keyText);
    Lines lines(file);
    std::string_view line, name, v;
    size_t begin = 0;
    bool inSection = false, found = false;
    size_t insertAt = 0; // end of the section's header or of its last entry
    while (lines.next(line, begin)) {
        size_t valueOffset = 0;
        const Kind kind = classify(line, name, v, &valueOffset);
        if (kind == Kind::Section) {
            if (inSection)
                break;
            inSection = !name.empty() && sameName(name, sectionName, f);
            if (inSection) {
                found = true;
                insertAt = begin + line.size();
            }
        } else if (kind == Kind::Entry && inSection) {
            if (sameName(name, keyName, f)) {
                std::string out(file.substr(0, begin + valueOffset));
                out += value;
                out += file.substr(begin + line.size());
                return out;
            }
            insertAt = begin + line.size();
        }
    }
    std::string out;
    if (found) {
        out.reserve(file.size() + key.size() + value.size() + 4);
        out.append(file.substr(0, insertAt));
        out += eol + key + "=" + value;
        out.append(file.substr(insertAt));
        return out;
    }
    out.assign(file);
    if (!out.empty() && out.back() != '\n' && out.back() != '\r')
        out += eol;
    out += "[" + section + "]" + eol + key + "=" + value + eol;
    return out;
}

long long leadingInteger(std::string_view value) {
    size_t i = 0;
    bool negative = false;
    if (i < value.size() && value[i] == '-') {
        negative = true;
        ++i;
    }
    long long n = 0;
    for (; i < value.size() && value[i] >= '0' && value[i] <= '9'; ++i) {
        n = n * 10 + (value[i] - '0');
        if (n > (1LL << 40))
            n = 1LL << 40; // far outside every range the callers accept
    }
    return negative ? -n : n;
}

bool isAscii(std::string_view bytes) {
    return !hasNonAscii(bytes);
}

bool isUtf8(std::string_view bytes) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* end = p + bytes.size();
    while (p < end) {
        // Runs of ASCII, as most of a settings file is, eight bytes at a time.
        while (end - p >= 8) {
            uint64_t word;
            std::memcpy(&word, p, 8);
            if (word & 0x8080808080808080ull)
                break;
            p += 8;
        }
        if (p == end)
            break;
        const unsigned char c = *p++;
        if (c < 0x80)
            continue;
        int more;
        unsigned min;
        unsigned cp;
        if ((c & 0xE0) == 0xC0) {
            more = 1, min = 0x80, cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            more = 2, min = 0x800, cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            more = 3, min = 0x10000, cp = c & 0x07;
        } else {
            return false;
        }
        if (end - p < more)
            return false;
        for (int i = 0; i < more; ++i) {
            if ((p[i] & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (p[i] & 0x3F);
        }
        if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return false; // overlong, out of range or a surrogate
        p += more;
    }
    return true;
}

Text decode(std::string_view bytes, bool utf8) {
    if (utf8)
        return text::fromUtf8(bytes);
    Text out;
    out.reserve(bytes.size());
    for (char c : bytes) {
        const auto u = static_cast<unsigned char>(c);
        out.push_back((u >= 0x80 && u < 0xA0) ? Cp1252High[u - 0x80] : char16_t(u));
    }
    return out;
}

Text decode(std::string_view bytes) {
    return decode(bytes, isUtf8(bytes));
}

std::string encode(const Text& text, bool utf8) {
    if (utf8)
        return text::toUtf8(text);
    std::string out;
    out.reserve(text.size());
    for (const char16_t u : text) {
        const char b = cp1252Byte(u);
        out.push_back(b != 0 || u == 0 ? b : '?');
    }
    return out;
}

void loadInPlace(Loaded& file) {
    const auto* p = reinterpret_cast<const unsigned char*>(file.bytes.data());
    const bool utf16 = file.bytes.size() >= 2 &&
                       ((p[0] == 0xFF && p[1] == 0xFE) || (p[0] == 0xFE && p[1] == 0xFF));
    if (utf16) {
        file = load(std::move(file.bytes));
        return;
    }
    file.encoding = Encoding::Bytes;
    file.writable = true;
}

Loaded load(std::string raw) {
    Loaded out;
    const auto* p = reinterpret_cast<const unsigned char*>(raw.data());
    const bool le = raw.size() >= 2 && p[0] == 0xFF && p[1] == 0xFE;
    const bool be = raw.size() >= 2 && p[0] == 0xFE && p[1] == 0xFF;
    if (!le && !be) {
        out.bytes = std::move(raw);
        return out;
    }
    out.encoding = le ? Encoding::Utf16LE : Encoding::Utf16BE;
    // Odd lengths and unpaired surrogates do not survive the round trip:
    // such a file is read as well as it goes and never written.
    out.writable = raw.size() % 2 == 0;
    const size_t units = raw.size() / 2;
    auto unit = [&](size_t i) -> char16_t {
        return le ? static_cast<char16_t>(p[2 * i] | (p[2 * i + 1] << 8))
                  : static_cast<char16_t>((p[2 * i] << 8) | p[2 * i + 1]);
    };
    Text text; // behind the byte-order mark
    text.reserve(units);
    for (size_t i = 1; i < units; ++i)
        text.push_back(unit(i));
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t u = text[i];
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF)
            ++i;
        else if (u >= 0xD800 && u <= 0xDFFF)
            out.writable = false; // becomes U+FFFD in the working bytes
    }
    out.bytes = text::toUtf8(text);
    return out;
}

std::string store(std::string_view working, Encoding encoding) {
    if (encoding == Encoding::Bytes)
        return std::string(working);
    std::string out;
    out.reserve(2 + 2 * working.size());
    const bool le = encoding == Encoding::Utf16LE;
    auto put = [&](char16_t u) {
        const char hi = static_cast<char>(u >> 8), lo = static_cast<char>(u & 0xFF);
        out.push_back(le ? lo : hi);
        out.push_back(le ? hi : lo);
    };
    put(0xFEFF);
    // The working bytes are UTF-8, as load made them and a write encodes
    // into them: every unit, a leading U+FEFF of the text included, goes back.
    for (const char16_t u : text::fromUtf8(working))
        put(u);
    return out;
}

} // namespace ini
