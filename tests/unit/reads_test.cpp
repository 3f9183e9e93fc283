// Every read sees the settings file as it is now, in both editions: the
// memory kept between reads never shows a byte of an earlier, longer file,
// of a file in another encoding or of a file that has gone.
#include "files.h"
#include "fixture.h"
#include "settings/api.h"

#include <cstdio>
#include <string>

namespace {

class Reads : public ProgramTest {
protected:
    TempDir dir;
    std::string path = dir.filePath("glidwerk.ini");
    Text file = text::fromUtf8(path);
    Text value() { return api::API_GetProfileString(file, u"S", u"k"); }
};

std::string utf16le(const std::u16string& text) {
    std::string out = "\xFF\xFE";
    for (char16_t c : text) {
        out.push_back(static_cast<char>(c & 0xFF));
        out.push_back(static_cast<char>(c >> 8));
    }
    return out;
}

TEST_F(Reads, EachReadSeesTheFileAsItIsNow) {
    // A long file with the key at its end, then a short one whose value
    // ends where the long one still had bytes.
    const std::string filler(200000, ';');
    ASSERT_TRUE(writeBytes(path, "[A]\r\n" + filler + "\r\n[S]\r\nk=long\r\nx=1\r\n"));
    EXPECT_EQ(value(), u"long");
    ASSERT_TRUE(writeBytes(path, "[S]\r\nk=ab"));
    EXPECT_EQ(value(), u"ab");
    ASSERT_TRUE(writeBytes(path, utf16le(u"[S]\r\nk=Ту\r\n")));
    EXPECT_EQ(value(), T("Ту"));
    ASSERT_TRUE(writeBytes(path, "[S]\r\nk=c\r\n"));
    EXPECT_EQ(value(), u"c");
    ASSERT_EQ(std::remove(path.c_str()), 0);
    EXPECT_EQ(value(), u"");
    ASSERT_TRUE(writeBytes(path, ""));
    EXPECT_EQ(value(), u"");
    EXPECT_TRUE(platform.messages.empty());
}

TEST(ReadWhole, TheStringHoldsExactlyTheFile) {
    TempDir dir;
    const std::string path = dir.filePath("f");
    std::string bytes;
    ASSERT_TRUE(writeBytes(path, std::string(100000, 'x')));
    RecordingPlatform platform;
    EXPECT_EQ(platform.readFile(text::fromUtf8(path), bytes), ReadResult::Ok);
    EXPECT_EQ(bytes, std::string(100000, 'x'));
    ASSERT_TRUE(writeBytes(path, "yz"));
    EXPECT_EQ(platform.readFile(text::fromUtf8(path), bytes), ReadResult::Ok);
    EXPECT_EQ(bytes, "yz");
    ASSERT_EQ(std::remove(path.c_str()), 0);
    EXPECT_EQ(platform.readFile(text::fromUtf8(path), bytes), ReadResult::Missing);
    EXPECT_EQ(bytes, "");
}

} // namespace
