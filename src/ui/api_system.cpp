/*
 * Asks the platform layer for the Windows family and directory. The family's code starts as the
 * version call's return value, which a table of known versions may then override; a failed
 * directory query shows a message and gives an empty text.
 */
#include "ui/api_system.h"

#include "base/errors.h"
#include "base/platform.h"
#include "base/tools.h"
#include "settings/inifile.h"

#include <cstring>
#include <string_view>

namespace api {

using platform::System;

namespace {

int16_t narrow(int value) {
    return static_cast<int16_t>(value);
}

// A version not listed leaves result as the caller set it: platform 2 with major 10 keeps the
// version call's return value.
void decide(const OsVersionInfo& info, int16_t& result) {
    switch (info.dwPlatformId) {
    case 1: // Windows 95 and its successors
        if (info.dwMinorVersion == 0 || info.dwMinorVersion == 10)
            result = 0;
        break;
    case 2: // the NT family
        if (info.dwMajorVersion == 3 || info.dwMajorVersion == 4)
            result = -1;
        break;
    default:
        // Non-zero, so Show_DokuDatei takes its cmd.exe branch for other platforms too.
        result = 88;
        break;
    }
}

} // namespace

int16_t API_Is_WindowsNT_Running() {
    int16_t result = 0;
    OsVersionInfo info;
    std::memset(info.szCSDVersion, ' ', sizeof info.szCSDVersion);
    tools::trap(
        u"API_Is_WindowsNT_Running",
        [&] {
            result = narrow(System->getVersionEx(info));
            decide(info, result);
        },
        [&](int number) {
            if (number != err::FileNotFound)
                return false;
            // The first library could not be loaded: ask the second; an error
            // there leaves this procedure for its caller's trap.
            result = narrow(System->getVersionExFallback(info));
            decide(info, result);
            return true;
        });
    return result;
}

Text API_GetWindowsDirectory() {
    char buffer[144] = {};
    const int16_t n = static_cast<int16_t>(System->getWindowsDirectory(buffer, sizeof buffer));
    const Text title = u"API_GetWindowsDirectory";
    if (n == 0) {
        System->messageBox(u"Funktion fehlgeschlagen !", title, MessageIcon::Stop);
        return Text();
    }
    // Repeats the buffer's size, so both must change together.
    if (n > 144) {
        System->messageBox(u"Buffer zu klein !", title, MessageIcon::Stop);
        return Text();
    }
    // The length comes from the first null byte, not from n; strnlen stops at the buffer's end if
    // there is none.
    return ini::decode(std::string_view(buffer, strnlen(buffer, sizeof buffer)));
}

} // namespace api
