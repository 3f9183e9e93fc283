// The program's one text type.
//
// Text is UTF-16 in std::u16string, on every platform: the procedures work on
// wide-character text, a control's text and a settings value are counted and
// cut in the same 16-bit units that Windows' wide functions and Qt's QString
// use, so both shells hand their texts over by a plain copy. std::wstring
// would be UTF-32 on Linux and UTF-16 on Windows and count differently; an
// 8-bit string would need a code page inside the core. The settings file's
// 8-bit bytes become Text only in the settings layer, by the file's code
// page; a shell converts between Text and its toolkit's strings only where
// it implements Controls and Platform.
#pragma once

#include <string>
#include <string_view>

using Text = std::u16string;
using TextView = std::u16string_view;

namespace text {

// UTF-8 bytes as Text; an invalid sequence becomes U+FFFD.
Text fromUtf8(std::string_view bytes);
// Text as UTF-8; a lone surrogate becomes U+FFFD.
std::string toUtf8(TextView text);
// A file name's bytes as Text and back, losing none: a byte of an invalid
// sequence (a Latin-1 folder name on Linux) stands as U+DC80..U+DCFF.
Text fromFileName(std::string_view bytes);
std::string toFileName(TextView text);
// Each byte one character (ASCII and Latin-1 literals, numbers).
Text fromLatin1(std::string_view bytes);

// White space as the fields' readers skip it: ASCII blanks and controls
// 9-13, and the Unicode spaces.
bool isSpace(char16_t c);
TextView trimmed(TextView text);

// Simple case folding: ASCII, Latin-1, Latin Extended-A and Additional,
// Greek and Cyrillic; other characters stand for themselves.
char16_t foldCase(char16_t c);
bool equalIgnoringCase(TextView a, TextView b);

bool startsWith(TextView text, TextView prefix);
bool endsWith(TextView text, TextView suffix);

} // namespace text
