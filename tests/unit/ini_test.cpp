// The INI layer: lookups on byte buffers with Windows conventions, writes
// that change one line only, and the file step (atomic, encodings).
#include "fixture.h"
#include "settings/api.h"
#include "settings/inifile.h"
#include "settings/profile.h"

#include "files.h"

#include <algorithm>

#include <cstring>
#include <filesystem>

namespace {

// A missing key gives nullopt and a key with an empty value gives "", so the tables can tell the
// two apart.
std::optional<std::string> find(std::string_view file, const char* section, const char* key) {
    auto v = ini::findValue(file, ini::Name(T(section)), ini::Name(T(key)));
    return v ? std::optional<std::string>(std::string(*v)) : std::nullopt;
}

struct LookupCase {
    const char* name;
    const char* file;
    const char* section;
    const char* key;
    const char* want; // nullptr: missing
};

void PrintTo(const LookupCase& c, std::ostream* os) {
    *os << c.name;
}

class Lookup : public ::testing::TestWithParam<LookupCase> {};

// Each case the same through the section index: on its first use (a plain
// scan), once it is in use, and after a lookup that read every header.
TEST_P(Lookup, FollowsWindowsConventions) {
    const LookupCase c = GetParam();
    const std::optional<std::string> want =
        c.want ? std::optional<std::string>(c.want) : std::nullopt;
    EXPECT_EQ(find(c.file, c.section, c.key), want);
    auto indexed = [&](ini::SectionIndex& index) {
        const auto v = ini::findValue(c.file, ini::Name(T(c.section)), ini::Name(T(c.key)), &index);
        return v ? std::optional<std::string>(std::string(*v)) : std::nullopt;
    };
    ini::SectionIndex index;
    EXPECT_EQ(indexed(index), want) << "first use";
    EXPECT_EQ(indexed(index), want) << "in use";
    // A second index, so that the lookups of missing sections come right after its first use; the
    // wanted value must still be found afterwards.
    ini::SectionIndex read;
    indexed(read);
    EXPECT_FALSE(ini::findValue(c.file, ini::Name(u"nowhere"), ini::Name(u"k"), &read));
    EXPECT_FALSE(ini::findValue(c.file, ini::Name(u"nirgendwö"), ini::Name(u"k"), &read));
    EXPECT_EQ(indexed(read), want) << "after every header was read";
}

// In FirstSectionWins "[a]" matches A but comes second, so its k is not found. An unmatched quote
// stays part of the value. In the umlaut rows F6 is "ö" in Windows-1252, and C3 96 is "Ö" in
// UTF-8, which must match the small "ö" asked for.
INSTANTIATE_TEST_SUITE_P(
    Table, Lookup,
    ::testing::Values(
        LookupCase{"Plain", "[A]\r\nk=v\r\n", "A", "k", "v"},
        LookupCase{"CaseOfNames", "[common]\nDefaultPlane=x\n", "COMMON", "defaultplane", "x"},
        LookupCase{"BlanksAroundEverything", "  [ A ]  \n  k  =  a b  \n", "A", "k", "a b"},
        LookupCase{"DoubleQuotes", "[A]\nk=\" x \"\n", "A", "k", " x "},
        LookupCase{"SingleQuotes", "[A]\nk='x'\n", "A", "k", "x"},
        LookupCase{"UnmatchedQuote", "[A]\nk=\"x\n", "A", "k", "\"x"},
        LookupCase{"Comment", "[A]\n;k=1\nk=2\n", "A", "k", "2"},
        LookupCase{"LineWithoutEquals", "[A]\nnoise\nk=1\n", "A", "k", "1"},
        LookupCase{"BeforeFirstSection", "k=0\n[A]\nx=1\n", "A", "k", nullptr},
        LookupCase{"FirstSectionWins", "[A]\nx=1\n[B]\n[a]\nk=2\n", "A", "k", nullptr},
        LookupCase{"FirstKeyWins", "[A]\nk=1\nK=2\n", "A", "k", "1"},
        LookupCase{"NamelessHeaderEndsTheSection", "[A]\nk=1\n[ ]\nj=2\n", "A", "j", nullptr},
        LookupCase{"LaterSectionOfAnotherCase", "[B]\n[b]\nk=2\n[A]\nk=1\n", "a", "k", "1"},
        LookupCase{"LoneCR", "[A]\rk=1\rj=2", "A", "j", "2"},
        LookupCase{"MixedLineEnds", "[A]\r\nk=1\n\rj=2\r", "A", "j", "2"},
        LookupCase{"Bom", "\xEF\xBB\xBF[A]\nk=1\n", "A", "k", "1"},
        LookupCase{"EmptyValue", "[A]\nk=\n", "A", "k", ""},
        LookupCase{"NotInOtherSection", "[A]\nk=1\n[B]\nj=2\n", "B", "k", nullptr},
        LookupCase{"EqualsInValue", "[A]\nk=a=b\n", "A", "k", "a=b"},
        LookupCase{"UmlautSectionCp1252", "[M\xF6we]\nk=1\n", "Möwe", "k", "1"},
        LookupCase{"UmlautSectionUtf8Case", "[M\xC3\x96WE]\nk=1\n", "möwe", "k", "1"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(IniParse, LeadingIntegerAndSectionNames) {
    EXPECT_EQ(ini::leadingInteger("-150"), -150);
    EXPECT_EQ(ini::leadingInteger("12,7"), 12);
    EXPECT_EQ(ini::leadingInteger("abc"), 0);
    EXPECT_EQ(ini::leadingInteger("-"), 0);
    // More digits than an int holds must not wrap round to a small number; the test asks only for
    // a result above 32767, the largest 16-bit signed value.
    EXPECT_GT(ini::leadingInteger("99999999999999999999"), 32767);
    // Text before the first header is passed over, the commented "[C]" is no section, blanks
    // inside the brackets are dropped and the last header counts without a line end: A, COMMON and
    // B remain.
    const std::string file = "x=1\n[ A ]\n[COMMON]\n;[C]\n[B]";
    const auto names = ini::sectionNames(file);
    ASSERT_EQ(names.size(), 3u);
    EXPECT_EQ(names[0], "A");
    EXPECT_EQ(names[2], "B");
}

struct WriteCase {
    const char* name;
    const char* before;
    const char* section;
    const char* key;
    const char* value;
    const char* after;
};

void PrintTo(const WriteCase& c, std::ostream* os) {
    *os << c.name;
}

class Write : public ::testing::TestWithParam<WriteCase> {};

TEST_P(Write, ChangesOneLineOnly) {
    const WriteCase c = GetParam();
    const auto out = ini::withValue(c.before, T(c.section), T(c.key), T(c.value));
    ASSERT_TRUE(out);
    EXPECT_EQ(*out, c.after);
    // Read back, a quoted value has lost its outer quotes: of the 3 characters of "B" with its
    // quotes, the expected text starts at the second and is 3 - 2 = 1 long.
    EXPECT_EQ(find(*out, c.section, c.key),
              std::optional<std::string>(std::string(c.value).size() >= 2 && c.value[0] == '"'
                                             ? std::string(c.value + 1, std::strlen(c.value) - 2)
                                             : c.value));
}

// New lines take the line end the file uses, CR alone in NewSectionAtEnd, and CRLF where the file
// is empty. A replaced value keeps the blanks before it but loses those after it. A new key goes
// right below the last entry, above blank lines and comments. OnlyFirstSection adds k to the first
// [A] though a later one has it, since a lookup reads only the first.
INSTANTIATE_TEST_SUITE_P(
    Table, Write,
    ::testing::Values(
        WriteCase{"ReplaceKeepsSpacingAndCase",
                  "; c\r\n[Common]\r\n  windowpositionx = 100 \r\n\r\n[B]\r\nk=1\r\n", "COMMON",
                  "WindowPositionX", "-150",
                  "; c\r\n[Common]\r\n  windowpositionx = -150\r\n\r\n[B]\r\nk=1\r\n"},
        WriteCase{"AddAfterLastEntry", "[COMMON]\na=1\n\n; note\n[B]\n", "COMMON", "DefaultPlane",
                  "\"B\"", "[COMMON]\na=1\nDefaultPlane=\"B\"\n\n; note\n[B]\n"},
        WriteCase{"AddToEmptySection", "[COMMON]\r\n[B]\r\n", "COMMON", "k", "v",
                  "[COMMON]\r\nk=v\r\n[B]\r\n"},
        WriteCase{"AddToLastLineWithoutEnd", "[A]\nk=1", "A", "j", "2", "[A]\nk=1\nj=2"},
        WriteCase{"NewSectionAtEnd", "[A]\rk=1", "COMMON", "k", "v", "[A]\rk=1\r[COMMON]\rk=v\r"},
        WriteCase{"NewFile", "", "COMMON", "k", "v", "[COMMON]\r\nk=v\r\n"},
        WriteCase{"KeepsBom", "\xEF\xBB\xBF[A]\nk=1\n", "A", "k", "2", "\xEF\xBB\xBF[A]\nk=2\n"},
        WriteCase{"OnlyFirstSection", "[A]\n[B]\n[A]\nk=1\n", "A", "k", "2",
                  "[A]\nk=2\n[B]\n[A]\nk=1\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(IniEncoding, WritesInTheFilesEncoding) {
    // A Windows-1252 file stays Windows-1252; what it cannot hold becomes "?".
    const auto out = ini::withValue("[A]\nk=M\xF6we\n", u"A", u"j", u"Ä€漢");
    ASSERT_TRUE(out);
    // The byte F6 before "w" is not valid UTF-8, so the file is taken as Windows-1252: "Ä" becomes
    // C4, "€" becomes 80, and the Chinese character has no byte there.
    EXPECT_EQ(*out, "[A]\nk=M\xF6we\nj=\xC4\x80?\n");
    EXPECT_EQ(ini::decode("M\xF6we \x80"), u"Möwe €");
    EXPECT_EQ(ini::decode("M\xC3\xB6we"), u"Möwe");
    // A line break in a value would add lines to the file: refused.
    EXPECT_FALSE(ini::withValue("[A]\n", u"A", u"k", u"1\n[B]"));
    EXPECT_FALSE(ini::withValue("[A]\n", u"A]", u"k", u"1"));
}

// A new fixture object is made for each test, with its own dir. SetUp only sets the names, so a
// test has to call write() before it can read the file.
class ProfileFile : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        native = dir.filePath("glidwerk.ini");
        path = text::fromUtf8(native);
    }
    // ASSERT_TRUE in a helper leaves only the helper: after a failed write the test itself goes
    // on.
    void write(const std::string& bytes, const std::string& p = std::string()) {
        ASSERT_TRUE(writeBytes(p.empty() ? native : p, bytes));
    }
    std::string read(const std::string& p = std::string()) {
        return readBytes(p.empty() ? native : p);
    }
    TempDir dir;
    std::string native;
    Text path;
};

TEST_F(ProfileFile, WrappersOnAFile) {
    write("[A]\r\nk=\"quoted\"\r\nlong=" + std::string(200, 'x') +
          "\r\nneg=-12,7\r\nbig=40000\r\n[COMMON]\r\n"
          "[B]\r\nj=1\r\n");
    using namespace api;
    EXPECT_EQ(API_GetProfileString(path, u"A", u"k"), u"quoted");
    EXPECT_EQ(API_GetProfileString(path, u"A", u"long"), Text(149, u'x'));
    EXPECT_EQ(API_GetProfileString(path, u"A", u"none"), Text());
    EXPECT_EQ(API_GetProfileString(Text(), u"A", u"k"), Text());
    EXPECT_EQ(API_GetProfileString(dir.text(), u"A", u"k"), Text());
    EXPECT_EQ(API_GetProfileInt(path, u"A", u"neg", -1), -12);
    // 40000 is above 32767, so the default comes back as for a missing key.
    EXPECT_EQ(API_GetProfileInt(path, u"A", u"big", -1), -1);
    EXPECT_EQ(API_GetProfileInt(path, u"A", u"none", -1), -1);
    // A header without entries does not count as an existing section, though the list of names
    // below includes it.
    EXPECT_EQ(API_ExistsProfileSection(path, u"COMMON"), False);
    EXPECT_EQ(API_ExistsProfileSection(path, u"b"), True);
    // The length is passed since the text holds NULs: 2 + 7 + 2 = 11, each name with the NUL after
    // it.
    EXPECT_EQ(API_GetPrivateProfileSectionNames(path), T("A\0COMMON\0B\0", 11));
    EXPECT_TRUE(platform.messages.empty());
    EXPECT_EQ(platform.beeps, 0);
}

// The profile layer cuts a long list as the Windows function does; the
// wrapper reads it again into a larger buffer and gives every name.
TEST_F(ProfileFile, SectionNamesCutByTheBufferAreReadWhole) {
    std::string file;
    for (int i = 0; i < 300; ++i)
        file += "[Section" + std::to_string(i) + "]\nk=1\n";
    write(file);
    const profile::Result cut = profile::getSectionNames(path, api::SectionNamesBufferSize);
    // Ten names take 9 characters each with their NUL, ninety take 10, the rest 11: 90 + 900 + 91
    // * 11 = 1991, so the last 7 characters are the "Section" of Section191.
    EXPECT_EQ(cut.text.size(), 1998u);
    EXPECT_NE(cut.text.back(), u'\0'); // the last name was cut
    const Text names = api::API_GetPrivateProfileSectionNames(path);
    EXPECT_EQ(std::count(names.begin(), names.end(), u'\0'), 300);
    EXPECT_TRUE(text::endsWith(names, Text(u"Section299") + u'\0'));
}

// The targets are an empty path, a directory, and a file in a directory that does not exist. The
// return value alone reports the failure, with no message.
TEST_F(ProfileFile, FailedWritesReturnFalseAndChangeNothing) {
    using namespace api;
    EXPECT_EQ(API_WriteProfileString(Text(), u"A", u"k", u"v"), False);
    EXPECT_EQ(API_WriteProfileString(dir.text(), u"A", u"k", u"v"), False);
    EXPECT_EQ(API_WriteProfileString(dir.text() + u"/no/such/dir.ini", u"A", u"k", u"v"), False);
    EXPECT_TRUE(platform.messages.empty());
}

TEST_F(ProfileFile, BadFilesNeitherCrashNorHang) {
    // 7919 is odd, so every 256 steps give each byte value once, NUL and line ends among them.
    std::string binary;
    for (int i = 0; i < 4096; ++i)
        binary += static_cast<char>((i * 7919) & 0xFF);
    // The length 10 keeps the NUL inside the literal, which would otherwise end the string. A line
    // of a million characters then stands before [B].
    write(binary + std::string("\n[A]\nk=\0x\n", 10) + std::string(1000000, 'y') + "\n[B]\nk=2\n");
    EXPECT_EQ(api::API_GetProfileString(path, u"B", u"k"), u"2");
    EXPECT_EQ(api::API_GetProfileInt(path, u"B", u"k", -1), 2);
    const std::string before = read();
    EXPECT_EQ(api::API_WriteProfileString(path, u"B", u"k", u"3"), api::True);
    std::string expected = before;
    // The final "2" and its line end are cut off and "3" is put in their place: every byte before
    // the value, valid text or not, must come through the write unchanged.
    expected.resize(expected.size() - 2);
    EXPECT_EQ(read(), expected + "3\n");
}

} // namespace
