// glidwerk-profilwerte: adds the delivered aircraft's profile keys to a
// settings file of an older version that lacks them, and replaces each such
// value that still equals what an earlier release delivered with today's,
// after asking. A value the user changed stays; a backup beside the file;
// each change is printed.
//
//   glidwerk-profilwerte [VORGABE-INI BENUTZER-INI [FRUEHER-INI]] [--ja]
//
// Without paths: glidwerk-vorgabe.ini, glidwerk.ini and glidwerk-frueher.ini
// beside the program.
#include "settings/profilekeys.h"
#include "shell/win32/win32files.h"

#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

namespace {

// To the console in its own characters, or as UTF-8 into a pipe or file.
void say(const std::wstring& text) {
    HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    DWORD mode = 0, written = 0;
    if (GetConsoleMode(out, &mode)) {
        WriteConsoleW(out, text.c_str(), static_cast<DWORD>(text.size()), &written, nullptr);
        return;
    }
    const int n = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()),
                                      nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), bytes.data(), n,
                        nullptr, nullptr);
    WriteFile(out, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
}

// The settings file's bytes are in the ANSI code page, as the program reads them.
std::wstring fromAnsi(const std::string& bytes) {
    const int n =
        MultiByteToWideChar(CP_ACP, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
    std::wstring text(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(CP_ACP, 0, bytes.data(), static_cast<int>(bytes.size()), text.data(), n);
    return text;
}

std::wstring besideProgram(const wchar_t* name) {
    std::vector<wchar_t> buffer(32768);
    const DWORD n = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    std::wstring path(buffer.data(), n);
    path.erase(path.find_last_of(L"\\/") + 1);
    return path + name;
}

bool read(const std::wstring& path, std::string& bytes) {
    if (files::readWhole(path, bytes) == ReadResult::Ok)
        return true;
    say(L"glidwerk-profilwerte: " + path + L" lässt sich nicht lesen\r\n");
    return false;
}

// What is missing and what is outdated, each under its heading.
void report(const std::wstring& user, const profilekeys::Merged& merged, const wchar_t* added,
            const wchar_t* replaced) {
    if (!merged.added.empty())
        say(user + L": " + added + L"\r\n");
    for (const profilekeys::Added& a : merged.added)
        say(L"  [" + fromAnsi(a.section) + L"] " + fromAnsi(a.line) + L"\r\n");
    if (!merged.replaced.empty())
        say(user + L": " + replaced + L"\r\n");
    for (const profilekeys::Replaced& r : merged.replaced)
        say(L"  [" + fromAnsi(r.section) + L"] " + fromAnsi(r.from) + L" → " + fromAnsi(r.to) +
            L"\r\n");
}

bool yes() {
    say(L"Ergänzen und ersetzen? [j/N] ");
    char answer[16] = {};
    if (!std::fgets(answer, sizeof answer, stdin))
        return false;
    return answer[0] == 'j' || answer[0] == 'J' || answer[0] == 'y' || answer[0] == 'Y';
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    std::vector<std::wstring> paths;
    bool asked = false;
    for (int i = 1; i < argc; ++i) {
        if (std::wcscmp(argv[i], L"--ja") == 0)
            asked = true;
        else
            paths.push_back(argv[i]);
    }
    if (paths.size() == 1 || paths.size() > 3) {
        say(L"Aufruf: glidwerk-profilwerte [VORGABE-INI BENUTZER-INI [FRUEHER-INI]] [--ja]\r\n");
        return 2;
    }
    const std::wstring delivered =
        paths.empty() ? besideProgram(L"glidwerk-vorgabe.ini") : paths[0];
    const std::wstring user = paths.empty() ? besideProgram(L"glidwerk.ini") : paths[1];
    // Without the earlier releases' values only missing keys are added.
    const std::wstring earlier = paths.empty()       ? besideProgram(L"glidwerk-frueher.ini")
                                 : paths.size() == 3 ? paths[2]
                                                     : std::wstring();
    std::string deliveredBytes, userBytes, earlierBytes;
    if (!read(delivered, deliveredBytes) || !read(user, userBytes))
        return 1;
    if (!earlier.empty() &&
        (paths.size() == 3 || GetFileAttributesW(earlier.c_str()) != INVALID_FILE_ATTRIBUTES) &&
        !read(earlier, earlierBytes))
        return 1;
    profilekeys::Merged merged = profilekeys::upgrade(deliveredBytes, earlierBytes, userBytes);
    if (merged.added.empty() && merged.replaced.empty()) {
        say(user + L": kein Profilwert fehlt oder ist veraltet\r\n");
        return 0;
    }
    report(user, merged, L"es fehlen", L"veraltet");
    if (!asked && !yes()) {
        say(L"Nichts geändert.\r\n");
        return 0;
    }

    // Under the program's own hold, on the file as it is now: the program
    // may have written its window position since.
    const auto hold = files::holdForWriting(user);
    if (!hold) {
        say(L"glidwerk-profilwerte: " + user + L" ist gerade in Gebrauch; nichts geändert\r\n");
        return 1;
    }
    if (!read(user, userBytes))
        return 1;
    merged = profilekeys::upgrade(deliveredBytes, earlierBytes, userBytes);
    SYSTEMTIME now{};
    GetLocalTime(&now);
    wchar_t stamp[32];
    std::swprintf(stamp, 32, L".bak-%04u%02u%02u-%02u%02u%02u", now.wYear, now.wMonth, now.wDay,
                  now.wHour, now.wMinute, now.wSecond);
    const std::wstring backup = user + stamp;
    if (!CopyFileW(user.c_str(), backup.c_str(), TRUE)) {
        say(L"glidwerk-profilwerte: keine Sicherung " + backup + L"; nichts geändert\r\n");
        return 1;
    }
    if (!files::writeWhole(user, merged.bytes)) {
        say(L"glidwerk-profilwerte: " + user + L" lässt sich nicht schreiben; nichts geändert\r\n");
        return 1;
    }
    say(user + L": geändert (Sicherung: " + backup + L")\r\n");
    report(user, merged, L"ergänzt", L"ersetzt");
    return 0;
}
