// A writable settings file in a folder where no new file can be made is
// written in place, and no temporary is left. The folder is made by the
// script that runs this (tests/win32/readonly_folder.sh: a read-only folder,
// the program run as a user the folder's mode binds); skipped without it.
#include "files.h"
#include "fixture.h"
#include "settings/api.h"

#include <cstdlib>
#include <filesystem>

namespace {

TEST(ReadOnlyFolderRole, AWritableFileThereIsWrittenInPlace) {
    const char* folder = std::getenv("GLIDWERK_READONLY_FOLDER");
    if (!folder)
        GTEST_SKIP() << "needs a read-only folder from readonly_folder.sh";
    RecordingPlatform platform;
    globals::reset(nullptr, &platform);
    const std::string file = std::string(folder) + "/glidwerk.ini";
    const std::string before = readBytes(file);
    ASSERT_EQ(before, "[COMMON]\r\nDefaultPlane=\r\n");
    EXPECT_EQ(api::API_WriteProfileString(text::fromUtf8(file), u"COMMON", u"DefaultPlane",
                                          u"\"Trainer\""),
              api::True);
    EXPECT_EQ(readBytes(file), "[COMMON]\r\nDefaultPlane=\"Trainer\"\r\n");
    const auto entries = std::distance(std::filesystem::directory_iterator(folder),
                                       std::filesystem::directory_iterator());
    EXPECT_EQ(entries, 1); // no temporary left
    globals::reset(nullptr, nullptr);
}

// On a full disk a write fails, leaves the file as it was and no temporary
// behind. The disk is made by full_disk.sh (a small tmpfs filled up).
TEST(FullDiskRole, AFailedWriteLeavesNothingBehind) {
    const char* folder = std::getenv("GLIDWERK_FULL_DISK_FOLDER");
    if (!folder)
        GTEST_SKIP() << "needs a full disk from full_disk.sh";
    RecordingPlatform platform;
    globals::reset(nullptr, &platform);
    const std::string file = std::string(folder) + "/glidwerk.ini";
    const std::string before = readBytes(file);
    ASSERT_FALSE(before.empty());
    // More than the slack of the file's last page: written in place as
    // under Wine, a short value would still fit.
    EXPECT_EQ(api::API_WriteProfileString(text::fromUtf8(file), u"COMMON", u"DefaultPlane",
                                          Text(6000, u'x')),
              api::False);
    EXPECT_EQ(readBytes(file), before);
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().u8string();
        EXPECT_TRUE(name == "glidwerk.ini" || name == "filler") << name << " was left behind";
    }
    globals::reset(nullptr, nullptr);
}

} // namespace
