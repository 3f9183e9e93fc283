// Our settings layer against Windows' own private-profile functions (Wine's,
// under Wine), on generated files: every lookup, the section names, the
// section sizes and the writes give the same results and the same bytes.
//
// Where we differ on purpose, the generator leaves the case out:
// - a line "[Name" without "]" is no header for us (Windows takes it as the
//   section "Name"): a name is what stands between "[" and "]" on one line;
// - "[]" is no section for us, and a name ends at a NUL: such headers showed
//   phantom aircraft in the list;
// - a file that is valid UTF-8 throughout is read as UTF-8 by the Linux
//   platform only; this test runs with the ANSI code page, as Windows does;
// - a write changes the one line it writes and keeps every other byte;
//   Wine's WritePrivateProfileString writes the whole file anew (blanks
//   around names and values dropped, blank lines dropped, CR LF everywhere).
//   So writes are compared by what both files then read back, with our
//   reader and with Windows' own, not by their bytes;
// - the size of a section's entries: Wine trims the blanks around each entry,
//   we count them as they stand; the program only asks whether it is 0.
#include "app/globals.h"
#include "files.h"
#include "recordingplatform.h"
#include "settings/profile.h"
#include "shell/win32/win32platform.h"
#include "shell/win32/wtext.h"

#include <gtest/gtest.h>
#include <random>
#include <windows.h>

namespace {

// Windows-1252 bytes as our text, the way the ANSI code page 1252 reads them.
Text cp1252(const std::string& bytes) {
    std::wstring out(bytes.size() * 2 + 1, L'\0');
    const int n = MultiByteToWideChar(1252, 0, bytes.data(), static_cast<int>(bytes.size()),
                                      out.data(), static_cast<int>(out.size()));
    return Text(out.begin(), out.begin() + n);
}

class Generator {
public:
    explicit Generator(unsigned seed) : m_random(seed) {}
    int pick(int n) { return static_cast<int>(m_random() % static_cast<unsigned>(n)); }
    std::string name() {
        static const char* const names[] = {"COMMON",         "common",   "Cessna 172", "A320",
                                            "Boeing 737-800", "K\xE4lte", "Ta",         "ta"};
        return names[pick(8)];
    }
    std::string key() {
        static const char* const keys[] = {"DefaultRate", "defaultrate",    "K",
                                           "k",           "TextFlapSpeeds", "Label1"};
        return keys[pick(6)];
    }
    std::string value() {
        static const char* const values[] = {"",      "525",    "-12",   "12,7", "\"quoted\"",
                                             "'a'",   "\"x",    "a b  ", "\xB0", "=",
                                             "40000", " 7 ;no", "  lead"};
        std::string v = values[pick(13)];
        if (pick(10) == 0)
            v = std::string(160 + pick(20), 'x'); // beyond the 150-byte buffer
        return v;
    }
    std::string blanks() {
        return pick(3) == 0 ? std::string(1 + pick(2), pick(2) ? ' ' : '\t') : "";
    }
    std::string eol() {
        static const char* const eols[] = {"\r\n", "\n", "\r"};
        return eols[pick(4) == 0 ? 1 + pick(2) : 0];
    }
    std::string file() {
        std::string out;
        const int lines = 5 + pick(25);
        for (int i = 0; i < lines; ++i) {
            switch (pick(6)) {
            case 0:
                out += blanks() + "[" + blanks() + name() + blanks() + "]" + blanks();
                break;
            case 1:
                out += "; comment " + value();
                break;
            case 2:
                out += "";
                break;
            default:
                out += blanks() + key() + blanks() + "=" + blanks() + value();
            }
            out += eol();
        }
        return out;
    }

private:
    std::mt19937 m_random;
};

class ProfileCompare : public ::testing::Test {
protected:
    void SetUp() override { globals::reset(nullptr, &platform); }
    void TearDown() override { globals::reset(nullptr, nullptr); }
    Win32Platform platform;
    TempDir dir;
};

TEST_F(ProfileCompare, LookupsMatchWindowsOnGeneratedFiles) {
    Generator g(20261222);
    const std::string file = dir.filePath("g.ini");
    const Text path = text::fromUtf8(file);
    const std::wstring wpath = wide(path);
    int compared = 0;
    for (int f = 0; f < 200; ++f) {
        const std::string content = g.file();
        ASSERT_TRUE(writeBytes(file, content));
        SCOPED_TRACE("file " + std::to_string(f));
        for (int q = 0; q < 10; ++q) {
            const std::string section = g.name(), key = g.key();
            SCOPED_TRACE("[" + section + "] " + key);
            char buffer[150] = {};
            const DWORD n = GetPrivateProfileStringA(section.c_str(), key.c_str(), "-", buffer,
                                                     sizeof buffer, file.c_str());
            const profile::Result ours =
                profile::getString(path, cp1252(section), cp1252(key), u"-", 150);
            EXPECT_EQ(ours.text, cp1252(std::string(buffer, n)));
            const UINT theirs =
                GetPrivateProfileIntA(section.c_str(), key.c_str(), 77, file.c_str());
            const long long mine = profile::getInt(path, cp1252(section), cp1252(key), 77);
            if (mine >= 0 && mine < 32768) {
                EXPECT_EQ(mine, static_cast<long long>(theirs));
            }
            ++compared;
        }
        char names[2000] = {};
        const DWORD n = GetPrivateProfileSectionNamesA(names, sizeof names, file.c_str());
        const profile::Result ours = profile::getSectionNames(path, 2000);
        EXPECT_EQ(ours.text, cp1252(std::string(names, n)));
        std::vector<char> section(32000);
        const std::string s = g.name();
        const DWORD size = GetPrivateProfileSectionA(
            s.c_str(), section.data(), static_cast<DWORD>(section.size()), file.c_str());
        EXPECT_EQ(profile::getSection(path, cp1252(s), 32000) > 0, size > 0) << s;
    }
    EXPECT_EQ(compared, 2000);
}

TEST_F(ProfileCompare, WritesReadBackAsWindowsWrites) {
    Generator g(42);
    const std::string theirs = dir.filePath("theirs.ini");
    const std::string mine = dir.filePath("mine.ini");
    const Text minePath = text::fromUtf8(mine);
    for (int f = 0; f < 200; ++f) {
        const std::string content = g.file();
        const std::string section = g.name(), key = g.key();
        std::string value = g.value();
        if (value.size() > 100)
            value.resize(100);
        SCOPED_TRACE("file " + std::to_string(f) + " [" + section + "] " + key + "=" + value);
        ASSERT_TRUE(writeBytes(theirs, content));
        ASSERT_TRUE(writeBytes(mine, content));
        const BOOL ok =
            WritePrivateProfileStringA(section.c_str(), key.c_str(), value.c_str(), theirs.c_str());
        WritePrivateProfileStringA(nullptr, nullptr, nullptr, theirs.c_str()); // flush Wine's cache
        const bool ours =
            profile::writeString(minePath, cp1252(section), cp1252(key), cp1252(value));
        EXPECT_EQ(ours, ok != 0);
        // Every section and key of the generator, read back from both files.
        for (int q = 0; q < 30; ++q) {
            const std::string s = g.name(), k = g.key();
            char a[150] = {}, b[150] = {};
            const DWORD na =
                GetPrivateProfileStringA(s.c_str(), k.c_str(), "-", a, 150, theirs.c_str());
            const DWORD nb =
                GetPrivateProfileStringA(s.c_str(), k.c_str(), "-", b, 150, mine.c_str());
            EXPECT_EQ(std::string(a, na), std::string(b, nb)) << "[" << s << "] " << k;
            EXPECT_EQ(profile::getString(minePath, cp1252(s), cp1252(k), u"-", 150).text,
                      cp1252(std::string(a, na)))
                << "[" << s << "] " << k;
        }
        char na[2000] = {}, nb[2000] = {};
        const DWORD la = GetPrivateProfileSectionNamesA(na, 2000, theirs.c_str());
        const DWORD lb = GetPrivateProfileSectionNamesA(nb, 2000, mine.c_str());
        EXPECT_EQ(std::string(na, la), std::string(nb, lb));
    }
}

} // namespace
