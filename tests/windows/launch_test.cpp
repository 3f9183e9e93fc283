// Opening a document on Windows: ShellExecuteW hands the file, as the one
// target, to the opener registered for its type, with the show mode asked
// for; no command interpreter sees the path, so "&", "^" or "%" in a name
// start nothing. The opener here is a recorder registered for a file type
// of the test's own.
#include "calc/errors.h"
#include "shell/win32/winplatform.h"

#include <gtest/gtest.h>
#include <string>
#include <windows.h>

namespace {

// The leading dot is part of the value, so the same string serves as the registry key name and as
// the suffix of the test files.
const wchar_t* const Extension = L".glwlaunchtest";
const wchar_t* const ProgId = L"glidwerk.launchtest";

// Returns the folder of the running test program without a trailing backslash, so callers add
// their own.
std::wstring exeFolder() {
    wchar_t path[MAX_PATH];
    const DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring p(path, n);
    return p.substr(0, p.find_last_of(L"\\/"));
}

// Converts in two passes: the first only measures, the second fills. With the length given
// explicitly no terminator is counted, so "H\xC3\xB6he", five bytes, gives exactly four units.
std::wstring fromUtf8(const std::string& s) {
    const int n = MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), nullptr, 0);
    std::wstring out(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), out.data(), n);
    return out;
}

std::string toUtf8(const std::wstring& s) {
    const int n = WideCharToMultiByte(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), nullptr, 0,
                                      nullptr, nullptr);
    std::string out(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), out.data(), n, nullptr,
                        nullptr);
    return out;
}

// Writes the unnamed value of a key under HKEY_CLASSES_ROOT, creating missing parent keys on the
// way.
bool setDefault(const std::wstring& key, const std::wstring& value) {
    HKEY k = nullptr;
    if (RegCreateKeyExW(HKEY_CLASSES_ROOT, key.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &k,
                        nullptr) != ERROR_SUCCESS)
        return false;
    // The size is in bytes and includes the terminator: the 19 characters of ProgId give (19 + 1)
    // * 2 = 40.
    const LONG r =
        RegSetValueExW(k, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                       static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
    RegCloseKey(k);
    return r == ERROR_SUCCESS;
}

// A file that can't be opened reads as empty, which lets runs() poll for a log that doesn't exist
// yet. Sharing write access allows reading while another process still has the file open for
// writing.
std::string readAll(const std::wstring& path) {
    HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return std::string();
    std::string bytes;
    char buffer[4096];
    DWORD got = 0;
    while (ReadFile(h, buffer, sizeof buffer, &got, nullptr) && got > 0)
        bytes.append(buffer, got);
    CloseHandle(h);
    return bytes;
}

bool exists(const std::wstring& path) {
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// The fatal assertion needs a void function, and it leaves only this helper, not the calling test.
void touch(const std::wstring& path) {
    HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE) << toUtf8(path);
    CloseHandle(h);
}

class Launch : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        wchar_t temp[MAX_PATH];
        GetTempPathW(MAX_PATH, temp);
        // GetTempPathW ends its result with a backslash, so none is added. The process id keeps
        // test programs running at the same time apart.
        folder = std::wstring(temp) + L"glidwerk-launch-" + std::to_wstring(GetCurrentProcessId());
        CreateDirectoryW(folder.c_str(), nullptr);
        log = folder + L"\\launched.log";
        // A log left in the folder would look like a run of the recorder.
        DeleteFileW(log.c_str());
        // Must be set before a launch, since a started process inherits a copy of the environment.
        SetEnvironmentVariableW(L"GLIDWERK_LAUNCH_LOG", log.c_str());
        // A command interpreter that saw the path would run its "mkdir
        // injected" in the current folder.
        SetCurrentDirectoryW(folder.c_str());
        const std::wstring recorder = exeFolder() + L"\\glidwerk-launch-recorder.exe";
        ASSERT_TRUE(exists(recorder));
        ASSERT_TRUE(setDefault(Extension, ProgId));
        // The extension leads to ProgId, and ProgId to this command. The quotes around %1 keep a
        // path with spaces a single argument.
        ASSERT_TRUE(setDefault(std::wstring(ProgId) + L"\\shell\\open\\command",
                               L"\"" + recorder + L"\" \"%1\""));
    }
    // Runs even when an assertion in SetUp fails, so a half-made registration is removed too.
    // ProgId has subkeys, hence the tree deletion.
    void TearDown() override {
        RegDeleteTreeW(HKEY_CLASSES_ROOT, Extension);
        RegDeleteTreeW(HKEY_CLASSES_ROOT, ProgId);
    }

    // The recorder's runs, once the first has come (at most ten seconds)
    // and a moment more for any second one.
    std::string runs() {
        for (int i = 0; i < 1000 && readAll(log).empty(); ++i)
            Sleep(10);
        Sleep(300);
        return readAll(log);
    }

    std::wstring folder;
    std::wstring log;
};

// Wine expands environment strings in every path handed to ShellExecuteEx,
// with or without SEE_MASK_DOENVSUBST; Windows does so only when asked.
bool underWine() {
    // ntdll is loaded in every Windows process, so its handle needs no LoadLibrary; Wine's ntdll
    // exports this extra function.
    return GetProcAddress(GetModuleHandleW(L"ntdll"), "wine_get_version") != nullptr;
}

TEST_P(Launch, OpensTheFileAsTheOneTargetWithTheShowMode) {
    const std::wstring name = fromUtf8(GetParam());
    if (name.find(L"%TEMP%") != std::wstring::npos && underWine())
        GTEST_SKIP() << "Wine expands %TEMP% in the path it is given";
    // For "Flug & Sim\\glidwerk" the cut is 10, and the folder "Flug & Sim" is made first.
    // CreateDirectoryW makes one level only, so a name may hold at most one new folder.
    const size_t cut = name.find_last_of(L'\\');
    if (cut != std::wstring::npos)
        CreateDirectoryW((folder + L"\\" + name.substr(0, cut)).c_str(), nullptr);
    const std::wstring path = folder + L"\\" + name + Extension;
    touch(path);

    WinPlatform platform;
    platform.launch(u"cmd.exe /C", Text(path.begin(), path.end()), SW_SHOWMINNOACTIVE);
    // Exact equality checks three things at once: one run, one argument, and the show mode, where
    // SW_SHOWMINNOACTIVE is 7. The "cmd.exe /C" passed to launch must leave no trace.
    EXPECT_EQ(runs(), "run\narg " + toUtf8(path) + "\nshow 7\n");
    EXPECT_FALSE(exists(folder + L"\\injected"));

    // Otherwise runs() would find the first record and stop waiting before the second launch had
    // written its own.
    DeleteFileW(log.c_str());
    platform.launch(u"start", Text(path.begin(), path.end()), SW_SHOWMAXIMIZED);
    EXPECT_EQ(runs(), "run\narg " + toUtf8(path) + "\nshow 3\n");
}

// The "b" and "e" after \x9C are written as \x62\x65 because both are hex digits and would
// otherwise be read as part of that escape.
INSTANTIATE_TEST_SUITE_P(Paths, Launch,
                         ::testing::Values("glidwerk", "mit Leerzeichen", "Flug & Sim\\glidwerk",
                                           "x & mkdir injected & y", "x ^& mkdir injected",
                                           "%TEMP% und", "100% und %1",
                                           "H\xC3\xB6he \xC3\x9C\x62\x65rsicht (1)"));

TEST_F(Launch, AMissingFileOrAnUnknownTypeIsAnError) {
    WinPlatform platform;
    // This path has the registered type but no file; the next has a file but an unregistered type.
    const std::wstring missing = folder + L"\\missing" + Extension;
    const std::wstring unknown = folder + L"\\notes.glwnotype";
    touch(unknown);
    for (const std::wstring& path : {missing, unknown}) {
        // Reset for each path, so a launch that returns without throwing leaves 0 rather than the
        // previous path's number.
        int number = 0;
        try {
            platform.launch(u"start", Text(path.begin(), path.end()), SW_SHOWNORMAL);
        } catch (const err::Error& e) {
            number = e.number;
        }
        EXPECT_EQ(number, err::FileNotFound) << toUtf8(path);
    }
    EXPECT_FALSE(exists(log)); // nothing was started
}

} // namespace
