// A settings read serves the file's bytes from memory only while the file
// is provably the one read: the same size, write time and identity, and a
// write time that had settled when it was read. Every other case reads the
// file anew, however quickly and however alike the change.
#include "files.h"
#include "recordingplatform.h"
#include "settings/profile.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

namespace {

namespace fs = std::filesystem;

class KeptRead : public ::testing::Test {
protected:
    void SetUp() override {
        previous = platform::System;
        platform::System = &system;
        path = dir.filePath("glidwerk.ini");
        file = text::fromUtf8(path);
    }
    void TearDown() override { platform::System = previous; }
    // The file's write time some seconds back, as a file of yesterday has it.
    void age(const std::string& p, int seconds) {
        fs::last_write_time(fs::u8path(p),
                            fs::last_write_time(fs::u8path(p)) - std::chrono::seconds(seconds));
    }
    std::string value() {
        return text::toUtf8(profile::getString(file, u"COMMON", u"DefaultPlane", u"", 255).text);
    }
    TempDir dir;
    RecordingPlatform system{dir.text()};
    Platform* previous = nullptr;
    std::string path;
    Text file;
};

TEST_F(KeptRead, ASettledFileIsReadOnceUntilItChanges) {
    ASSERT_TRUE(writeBytes(path, "[COMMON]\r\nDefaultPlane=A320\r\n"));
    age(path, 10);
    EXPECT_EQ(value(), "A320");
    const int reads = system.reads;
    EXPECT_EQ(value(), "A320");
    EXPECT_EQ(profile::getInt(file, u"COMMON", u"Missing", 7), 7);
    EXPECT_EQ(system.reads, reads); // served from memory
    // Our own write: read anew at once.
    ASSERT_TRUE(profile::writeString(file, u"COMMON", u"DefaultPlane", u"B738"));
    EXPECT_EQ(value(), "B738");
}

TEST_F(KeptRead, AnotherWriterIsSeenAtOnceThoughTheSizeStaysTheSame) {
    struct Case {
        const char* what;
        void (*change)(const std::string& path, const std::string& bytes);
    };
    const Case cases[] = {
        {"replaced by another file",
         [](const std::string& p, const std::string& bytes) {
             ASSERT_TRUE(writeBytes(p + ".new", bytes));
             fs::rename(fs::u8path(p + ".new"), fs::u8path(p));
         }},
        {"rewritten in place",
         [](const std::string& p, const std::string& bytes) { ASSERT_TRUE(writeBytes(p, bytes)); }},
    };
    for (const Case& c : cases) {
        for (const bool settled : {true, false}) {
            SCOPED_TRACE(std::string(c.what) + (settled ? ", a settled file" : ", a fresh file"));
            ASSERT_TRUE(writeBytes(path, "[COMMON]\r\nDefaultPlane=A320\r\n"));
            if (settled)
                age(path, 10);
            EXPECT_EQ(value(), "A320");
            c.change(path, "[COMMON]\r\nDefaultPlane=B738\r\n");
            EXPECT_EQ(value(), "B738");
        }
    }
}

TEST_F(KeptRead, AFreshFileIsReadEveryTimeForAClockOfCoarseSteps) {
    // Within one step of a coarse clock a second write keeps the write time:
    // stamped alike, told apart only because a fresh file is never kept.
    ASSERT_TRUE(writeBytes(path, "[COMMON]\r\nDefaultPlane=A320\r\n"));
    const fs::file_time_type written = fs::last_write_time(fs::u8path(path));
    EXPECT_EQ(value(), "A320");
    ASSERT_TRUE(writeBytes(path, "[COMMON]\r\nDefaultPlane=B738\r\n"));
    fs::last_write_time(fs::u8path(path), written);
    EXPECT_EQ(value(), "B738");
}

} // namespace
