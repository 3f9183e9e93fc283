/*
 * Converts between UTF-16 text and bytes, and compares text one 16-bit unit at a time. The UTF-8
 * and file name functions share decode and encode; their flag settles what becomes of input that
 * does not fit. With the flag set, a bad byte gets a unit of its own that encode turns back into
 * the same byte; without it, the byte is replaced for good. Nothing here keeps state or reports an
 * error.
 */
#include "base/text.h"

namespace text {

namespace {

// Above U+FFFF a character takes two units: after 0x10000 is subtracted, the upper ten bits go
// into the first and the lower ten into the second. U+1F600 leaves 0xF600, which gives 0xD83D and
// 0xDE00.
void append(Text& out, char32_t cp) {
    if (cp >= 0x10000) {
        cp -= 0x10000;
        out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
        out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
        out.push_back(static_cast<char16_t>(cp));
    }
}

// `escape`: a byte of an invalid sequence stands as U+DC80..U+DCFF (and such
// a unit goes back as that byte) instead of becoming U+FFFD.
Text decode(std::string_view bytes, bool escape) {
    Text out;
    // Enough for any input: no sequence yields more units than it has bytes, four bytes giving two
    // units at most.
    out.reserve(bytes.size());
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* end = p + bytes.size();
    while (p < end) {
        const unsigned char c = *p;
        if (c < 0x80) {
            out.push_back(c);
            ++p;
            continue;
        }
        int more = 0;
        char32_t cp = 0;
        // The smallest code point that may use this length. It rejects overlong forms: E0 80 80
        // decodes to 0, which is below 0x800.
        char32_t least = 0;
        if (c >= 0xC2 && c <= 0xDF) {
            more = 1;
            cp = c & 0x1F;
            least = 0x80;
        } else if (c >= 0xE0 && c <= 0xEF) {
            more = 2;
            cp = c & 0x0F;
            least = 0x800;
        } else if (c >= 0xF0 && c <= 0xF4) {
            more = 3;
            cp = c & 0x07;
            least = 0x10000;
        } else {
            // Here c is 0x80 to 0xC1 or 0xF5 to 0xFF, so the escaped unit lies within
            // U+DC80..U+DCFF.
            out.push_back(escape ? static_cast<char16_t>(0xDC00 + c) : u'\uFFFD');
            ++p;
            continue;
        }
        const unsigned char* q = p + 1;
        int i = 0;
        for (; i < more && q < end && (*q & 0xC0) == 0x80; ++i, ++q)
            cp = (cp << 6) | (*q & 0x3F);
        // Only the lead byte is given up, and decoding resumes at the next one, so valid text
        // after a broken sequence survives. E2 82 41 yields two substitutes and then "A".
        if (i < more || cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            out.push_back(escape ? static_cast<char16_t>(0xDC00 + c) : u'\uFFFD');
            ++p;
            continue;
        }
        append(out, cp);
        p = q;
    }
    return out;
}

std::string encode(TextView text, bool escape) {
    std::string out;
    // Only a starting size: a single unit can need three bytes.
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t cp = text[i];
        // Pairs are tested first, so that the second half of a real pair is not taken for an
        // escaped byte.
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (escape && cp >= 0xDC80 && cp <= 0xDCFF) {
            out.push_back(static_cast<char>(cp - 0xDC00));
            continue;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            cp = 0xFFFD;
        }
        if (cp < 0x80) {
            out.push_back(static_cast<char>(cp));
        } else if (cp < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    }
    return out;
}

} // namespace

Text fromUtf8(std::string_view bytes) {
    return decode(bytes, false);
}

std::string toUtf8(TextView text) {
    return encode(text, false);
}

Text fromFileName(std::string_view bytes) {
    return decode(bytes, true);
}

std::string toFileName(TextView text) {
    return encode(text, true);
}

Text fromLatin1(std::string_view bytes) {
    Text out;
    out.reserve(bytes.size());
    // The cast keeps bytes from 0x80 up positive; where char is signed, 0xE9 would otherwise
    // become 0xFFE9.
    for (char c : bytes)
        out.push_back(static_cast<unsigned char>(c));
    return out;
}

bool isSpace(char16_t c) {
    return c == u' ' || (c >= 9 && c <= 13) || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F ||
           c == 0x205F || c == 0x3000;
}

// The result views the caller's characters, so it must not outlive them. Text of blanks alone ends
// as an empty view.
TextView trimmed(TextView text) {
    while (!text.empty() && isSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back()))
        text.remove_suffix(1);
    return text;
}

char16_t foldCase(char16_t c) {
    if (c < 0x80)
        return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c;
    // Capitals 32 below their small letters. 0xD7 is the multiplication sign and 0x3A2 is
    // unassigned, so both are left out.
    if ((c >= 0xC0 && c <= 0xDE && c != 0xD7) || (c >= 0x391 && c <= 0x3AB && c != 0x3A2) ||
        (c >= 0x410 && c <= 0x42F))
        return static_cast<char16_t>(c + 32);
    // The micro sign folds to the Greek small mu, as the Greek capital does above.
    if (c == 0xB5)
        return 0x3BC;
    if (c >= 0x400 && c <= 0x40F)
        return static_cast<char16_t>(c + 80);
    if (c == 0x130)
        return u'i';
    // The small form of this letter lies in Latin-1, away from its capital, so the pair ranges
    // below leave it out.
    if (c == 0x178)
        return 0xFF;
    // Upper and lower case side by side: the upper at the even place...
    if ((c >= 0x100 && c <= 0x12F) || (c >= 0x132 && c <= 0x137) || (c >= 0x14A && c <= 0x177) ||
        (c >= 0x460 && c <= 0x481) || (c >= 0x48A && c <= 0x4BF) || (c >= 0x4D0 && c <= 0x52F) ||
        (c >= 0x1E00 && c <= 0x1E95) || (c >= 0x1EA0 && c <= 0x1EFF))
        return static_cast<char16_t>(c | 1);
    // ...or at the odd one.
    if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E) || (c >= 0x4C1 && c <= 0x4CE))
        return (c & 1) ? static_cast<char16_t>(c + 1) : c;
    if (c == 0x17F)
        return u's';
    return c;
}

// Folding maps one unit to one unit, so texts of different length can never match. Halves of
// surrogate pairs are not folded and must be identical.
bool equalIgnoringCase(TextView a, TextView b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i] && foldCase(a[i]) != foldCase(b[i]))
            return false;
    return true;
}

bool startsWith(TextView text, TextView prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

// The size test must come first: without it the subtraction would wrap for a text shorter than the
// suffix.
bool endsWith(TextView text, TextView suffix) {
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

} // namespace text
