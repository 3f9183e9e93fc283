// Opening a document on Windows: ShellExecuteExW hands the file, as the one
// target, to the opener registered for its type, in a normal window;
// no command interpreter sees the path, so "&", "^" or "%" in a name
// start nothing. The opener here is a recorder registered for a file type
// of the test's own.
#include "base/errors.h"
#include "files.h"
#include "shell/win32/win32platform.h"
#include "shell/win32/wtext.h"

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <windows.h>

namespace {

const wchar_t* const Extension = L".glwlaunchtest";
const wchar_t* const ProgId = L"glidwerk.launchtest";

std::wstring wide(const std::string& utf8) {
    return ::wide(text::fromUtf8(utf8));
}

std::string utf8(const std::wstring& w) {
    return text::toUtf8(fromWide(w));
}

std::wstring exeFolder() {
    wchar_t path[MAX_PATH];
    const DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring p(path, n);
    return p.substr(0, p.find_last_of(L"\\/"));
}

bool setDefault(const std::wstring& key, const std::wstring& value) {
    HKEY k = nullptr;
    if (RegCreateKeyExW(HKEY_CLASSES_ROOT, key.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &k,
                        nullptr) != ERROR_SUCCESS)
        return false;
    const LONG r =
        RegSetValueExW(k, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                       static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
    RegCloseKey(k);
    return r == ERROR_SUCCESS;
}

bool exists(const std::string& path) {
    std::error_code ec;
    return std::filesystem::exists(std::filesystem::u8path(path), ec);
}

class Launch : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        // Backslashes, as Windows' own paths have them.
        folder = dir.path();
        for (char& c : folder)
            if (c == '/')
                c = '\\';
        log = folder + "\\launched.log";
        SetEnvironmentVariableW(L"GLIDWERK_LAUNCH_LOG", wide(log).c_str());
        // A command interpreter that saw the path would run its "mkdir
        // injected" in the current folder.
        SetCurrentDirectoryW(wide(folder).c_str());
        const std::wstring recorder = exeFolder() + L"\\glidwerk-launch-recorder.exe";
        ASSERT_TRUE(exists(utf8(recorder)));
        ASSERT_TRUE(setDefault(Extension, ProgId));
        ASSERT_TRUE(setDefault(std::wstring(ProgId) + L"\\shell\\open\\command",
                               L"\"" + recorder + L"\" \"%1\""));
    }
    void TearDown() override {
        SetCurrentDirectoryW(exeFolder().c_str()); // the folder goes with the test
        RegDeleteTreeW(HKEY_CLASSES_ROOT, Extension);
        RegDeleteTreeW(HKEY_CLASSES_ROOT, ProgId);
    }

    // The recorder's runs, once the first has come (at most ten seconds)
    // and a moment more for any second one.
    std::string runs() {
        for (int i = 0; i < 1000 && readBytes(log).empty(); ++i)
            Sleep(10);
        Sleep(300);
        return readBytes(log);
    }

    void open(const std::string& path, int showMode) {
        Win32Platform platform;
        platform.launch(u"start", text::fromUtf8(path), showMode);
    }

    TempDir dir;
    std::string folder;
    std::string log;
};

// A link that leads back to itself, through another, is no missing file:
// the settings file's check and the opener say what it is.
// Wine makes no links (its CreateSymbolicLinkW does nothing): there the
// test is handed a loop made on the Unix side, in GLIDWERK_LOOP.
TEST(LinkLoop, IsSaidAsSuch) {
    TempDir dir;
    std::wstring loop = wide(dir.filePath("glidwerk.ini"));
    const std::wstring other = wide(dir.filePath("zweiter.ini"));
    const char* made = std::getenv("GLIDWERK_LOOP");
    if (made) {
        loop = wide(made);
    } else {
        CreateSymbolicLinkW(loop.c_str(), other.c_str(), 0);
        CreateSymbolicLinkW(other.c_str(), loop.c_str(), 0);
        WIN32_FIND_DATAW found{};
        HANDLE find = FindFirstFileW(loop.c_str(), &found);
        if (find == INVALID_HANDLE_VALUE)
            GTEST_SKIP() << "no links made here";
        FindClose(find);
    }
    Win32Platform platform;
    auto numberOf = [](const std::function<void()>& call) {
        try {
            call();
        } catch (const err::Error& e) {
            return e.number;
        }
        return 0;
    };
    EXPECT_EQ(numberOf([&] { platform.fileLength(fromWide(loop)); }), err::LinkLoop);
    EXPECT_EQ(numberOf([&] { platform.launch(u"start", fromWide(loop), 1); }), err::LinkLoop);
}

// Wine expands environment strings in every path handed to ShellExecuteEx,
// with or without SEE_MASK_DOENVSUBST; Windows does so only when asked.
bool underWine() {
    return GetProcAddress(GetModuleHandleW(L"ntdll"), "wine_get_version") != nullptr;
}

// A file of a folder of some 420 characters: the shell takes it by the
// folder's short name.
const std::string LongName = std::string(200, 'a') + "\\" + std::string(200, 'b') + "\\glidwerk";

std::string shortOf(const std::string& path) {
    const size_t cut = path.find_last_of('\\');
    const std::wstring folder = wide(path.substr(0, cut));
    std::wstring out(folder.size() + 1, L'\0');
    const DWORD n = GetShortPathNameW(folder.c_str(), out.data(), static_cast<DWORD>(out.size()));
    return n > 0 ? utf8(out.substr(0, n)) + path.substr(cut) : path;
}

TEST_P(Launch, OpensTheFileAsTheOneTargetInANormalWindow) {
    const std::string name = GetParam();
    if (name.find("%TEMP%") != std::string::npos && underWine())
        GTEST_SKIP() << "Wine expands %TEMP% in the path it is given";
    // Folders and file by the wide functions, which take long paths.
    for (size_t at = name.find('\\'); at != std::string::npos; at = name.find('\\', at + 1))
        CreateDirectoryW(wide(folder + "\\" + name.substr(0, at)).c_str(), nullptr);
    const std::string path = folder + "\\" + name + utf8(Extension);
    HANDLE made = CreateFileW(wide(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(made, INVALID_HANDLE_VALUE);
    CloseHandle(made);

    // The modes the core asks for (7 and 3) were the console's: the viewer
    // opens normally either way.
    const std::string target = path.size() >= MAX_PATH ? shortOf(path) : path;
    open(path, SW_SHOWMINNOACTIVE);
    EXPECT_EQ(runs(), "run\narg " + target + "\nshow 1\n");
    EXPECT_FALSE(exists(folder + "\\injected"));

    DeleteFileW(wide(log).c_str());
    open(path, SW_SHOWMAXIMIZED);
    EXPECT_EQ(runs(), "run\narg " + target + "\nshow 1\n");
}

INSTANTIATE_TEST_SUITE_P(Paths, Launch,
                         ::testing::Values("glidwerk", "mit Leerzeichen", "Flug & Sim\\glidwerk",
                                           "x & mkdir injected & y", "x ^& mkdir injected",
                                           "%TEMP% und", "100% und %1",
                                           "H\xC3\xB6he \xC3\x9C\x62\x65rsicht (1)",
                                           LongName.c_str()));

// A missing file is "file not found" before anything starts; a type no
// program opens has its own error.
TEST_F(Launch, AMissingFileOrAnUnknownTypeIsAnError) {
    const std::string missing = folder + "\\missing" + utf8(Extension);
    const std::string unknown = folder + "\\notes.glwnotype";
    ASSERT_TRUE(writeBytes(unknown, ""));
    for (auto [path, want] :
         {std::pair{missing, int(err::FileNotFound)}, std::pair{unknown, int(err::NoOpener)}}) {
        int number = 0;
        try {
            open(path, SW_SHOWNORMAL);
        } catch (const err::Error& e) {
            number = e.number;
        }
        EXPECT_EQ(number, want) << path;
    }
    EXPECT_FALSE(exists(log)); // nothing was started
}

} // namespace
