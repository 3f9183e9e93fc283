// The copy a killed write left beside the settings file goes with the next
// write, in the name each edition gives its copies; files of other names stay.
#include "files.h"
#include "fixture.h"
#include "settings/api.h"

#include <filesystem>

namespace {

#ifdef _WIN32
const char* const Leftover = "glw4242-123456.tmp";
const char* const Others[] = {"glw-notizen.txt", "glidwerk-123.tmp"};
#else
const char* const Leftover = ".glidwerk-Zq9xW2";
const char* const Others[] = {".glidwerk-notizen", "x.glidwerk-a1B2c3"};
#endif

TEST(Leftover, AKilledWritesCopyGoesWithTheNextWrite) {
    TempDir dir;
    RecordingPlatform platform;
    globals::reset(nullptr, &platform);
    const std::string file = dir.filePath("glidwerk.ini");
    ASSERT_TRUE(writeBytes(file, "[COMMON]\r\nDefaultPlane=\r\n"));
    ASSERT_TRUE(writeBytes(dir.filePath(Leftover), std::string(100000, 'x')));
    for (const char* other : Others)
        ASSERT_TRUE(writeBytes(dir.filePath(other), "mine"));
    EXPECT_EQ(api::API_WriteProfileString(text::fromUtf8(file), u"COMMON", u"DefaultPlane", u"A"),
              api::True);
    EXPECT_FALSE(std::filesystem::exists(dir.filePath(Leftover)));
    for (const char* other : Others)
        EXPECT_TRUE(std::filesystem::exists(dir.filePath(other))) << other;
    EXPECT_EQ(readBytes(file), "[COMMON]\r\nDefaultPlane=A\r\n");
    globals::reset(nullptr, nullptr);
}

} // namespace
