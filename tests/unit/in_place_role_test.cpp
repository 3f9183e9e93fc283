// Parts a script plays in processes of their own around a write in place
// (tests/win32/kill_in_place.sh): another program holding the settings
// file open, as an editor or a sync tool may, the next start's look for a
// write that was stopped, and a second instance's write.
#include "fixture.h"
#include "settings/api.h"

#include <cstdlib>
#include <fstream>

#ifdef _WIN32
#include "shell/win32/wtext.h"

#include <windows.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace {

// GLIDWERK_HOLD_OPEN=path: opens the file, says so in path.held, and keeps
// it open until killed.
TEST(InPlaceRole, HoldOpen) {
    const char* path = std::getenv("GLIDWERK_HOLD_OPEN");
    if (!path)
        GTEST_SKIP() << "a holder's role, run by kill_in_place.sh";
#ifdef _WIN32
    const std::wstring name = wide(text::fromUtf8(path));
    HANDLE h = CreateFileW(name.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
#else
    ASSERT_GE(::open(path, O_RDONLY), 0);
#endif
    std::ofstream(std::string(path) + ".held") << "held\n";
    for (;;) {
#ifdef _WIN32
        Sleep(1000);
#else
        ::sleep(1);
#endif
    }
}

// GLIDWERK_FINISH=path: what a start does first.
TEST(InPlaceRole, Finish) {
    const char* path = std::getenv("GLIDWERK_FINISH");
    if (!path)
        GTEST_SKIP() << "a start's role, run by kill_in_place.sh";
    RecordingPlatform platform;
    platform.finishInterruptedWrite(text::fromUtf8(path));
}

// GLIDWERK_WRITE_ONCE=path: a second instance that ran all along writes
// once (its √ or its close), the position 7.
TEST(InPlaceRole, WriteOnce) {
    const char* path = std::getenv("GLIDWERK_WRITE_ONCE");
    if (!path)
        GTEST_SKIP() << "a second instance's role, run by kill_in_place.sh";
    RecordingPlatform platform;
    globals::reset(nullptr, &platform);
    EXPECT_EQ(
        api::API_WriteProfileString(text::fromUtf8(path), u"COMMON", u"WindowPositionX", u"7"),
        api::True);
    globals::reset(nullptr, nullptr);
}

} // namespace
