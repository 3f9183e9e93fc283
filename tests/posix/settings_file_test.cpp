// The user's settings file is never lost or misread on a POSIX system: a
// write that fails leaves it whole, a write keeps what the user set on the
// file (owner, mode, attributes, links), every name read from it is written
// back as the same bytes, and UTF-16 files survive.
#include "base/errors.h"
#include "base/numbers.h"
#include "fixture.h"
#include "settings/api.h"
#include "settings/inifile.h"
#include "settings/profile.h"

#include "files.h"

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <grp.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

constexpr uid_t Nobody = 65534;
constexpr uid_t OtherUser = 4242;
constexpr gid_t OtherGroup = 4343;

std::string native(const Text& path) {
    return text::toUtf8(path);
}

std::string bytesOf(const Text& path) {
    if (!std::filesystem::exists(native(path)))
        return "<none>";
    return readBytes(native(path));
}

void put(const Text& path, std::string_view bytes) {
    ASSERT_TRUE(writeBytes(native(path), std::string(bytes)));
}

struct stat statOf(const Text& path) {
    struct stat st {};
    ::stat(native(path).c_str(), &st);
    return st;
}

bool mkpath(const Text& folder) {
    std::error_code ec;
    std::filesystem::create_directories(native(folder), ec);
    return !ec;
}

long filesIn(const Text& folder) {
    return static_cast<long>(std::distance(std::filesystem::directory_iterator(native(folder)),
                                           std::filesystem::directory_iterator()));
}

// Runs `body` in a child process and returns its exit code (or 100 + signal).
// The child may change its user or mounts without touching the test runner.
int inChild(const std::function<int()>& body) {
    const pid_t pid = ::fork();
    if (pid == 0)
        ::_exit(body());
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status);
}

bool becomeNobody() {
    return ::setgroups(0, nullptr) == 0 && ::setresgid(Nobody, Nobody, Nobody) == 0 &&
           ::setresuid(Nobody, Nobody, Nobody) == 0;
}

int16_t writePosition(const Text& path, const char* value) {
    return api::API_WriteProfileString(path, u"COMMON", u"WindowPositionX",
                                       text::fromLatin1(value));
}

class SettingsFile : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        path = dir.text() + u"/glidwerk.ini";
    }
    TempDir dir{TempDir::Reach::OtherUsers}; // some tests write as nobody
    Text path;
};

// A settings file of some size that fills its last block to the end, so
// that a longer value needs a block the full disk no longer has.
std::string bigSettings() {
    std::string file = "[COMMON]\r\nWindowPositionX=100\r\n";
    for (int i = 0; i < 400; ++i)
        file += "[Aircraft " + std::to_string(i) + "]\r\nTextRunwayLength=" + std::string(40, 'x') +
                "\r\n";
    file += ";" + std::string(4096 - (file.size() + 3) % 4096, '-') + "\r\n";
    return file;
}

// Fills the file system that holds `folder` to the last byte.
void fill(const Text& folder) {
    std::FILE* filler = std::fopen(native(folder + u"/filler").c_str(), "wb");
    if (!filler)
        return;
    const std::string block(4096, 'f');
    while (std::fwrite(block.data(), 1, 4096, filler) == 4096 && std::fflush(filler) == 0) {
    }
    std::clearerr(filler);
    while (std::fwrite("f", 1, 1, filler) == 1 && std::fflush(filler) == 0) {
    }
    std::fclose(filler);
}

// A full disk, made real: a small tmpfs filled to the brim where a mount
// namespace can be had, else a file-size limit that every write meets.
TEST_F(SettingsFile, AFullDiskLeavesTheFileWholeAndTheWriteFails) {
    const std::string before = bigSettings();
    for (bool hardLinked : {false, true}) {
        SCOPED_TRACE(hardLinked ? "rewritten in place" : "replaced by rename");
        ASSERT_EQ(before.size() % 4096, 0u);
        const int code = inChild([&] {
            const Text disk = dir.text() + u"/disk";
            mkpath(disk);
            Text file = path;
            bool limited = false;
            if (::unshare(CLONE_NEWNS) == 0 &&
                ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
                ::mount("tmpfs", native(disk).c_str(), "tmpfs", 0, "size=64k") == 0) {
                file = disk + u"/glidwerk.ini";
                put(file, before);
                if (hardLinked)
                    ::link(native(file).c_str(), native(disk + u"/second").c_str());
                fill(disk);
            } else {
                put(file, before);
                if (hardLinked)
                    ::link(native(file).c_str(), native(dir.text() + u"/second").c_str());
                std::signal(SIGXFSZ, SIG_IGN);
                const rlimit limit{before.size(), before.size()};
                limited = ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
                if (!limited)
                    return 3;
            }
            // The new value is longer, so the file must grow.
            if (writePosition(file, "-1234567") != api::False) {
                return 1;
            }
            if (bytesOf(file) != before)
                return 2;
            return 0;
        });
        EXPECT_EQ(code, 0) << "1: the write reported success, 2: the file changed";
        std::remove(native(dir.text() + u"/second").c_str());
    }
}

TEST_F(SettingsFile, AWriteAsRootKeepsOwnerGroupModeAndAttributes) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "giving a file to another user needs root";
    put(path, "[COMMON]\nWindowPositionX=100\n");
    ASSERT_EQ(::chown(native(path).c_str(), OtherUser, OtherGroup), 0);
    ASSERT_EQ(::chmod(native(path).c_str(), 0640), 0);
    const bool attributes = ::setxattr(native(path).c_str(), "user.glidwerk", "kept", 4, 0) == 0;
    EXPECT_EQ(writePosition(path, "200"), api::True);
    EXPECT_EQ(bytesOf(path), "[COMMON]\nWindowPositionX=200\n");
    const struct stat st = statOf(path);
    EXPECT_EQ(st.st_uid, OtherUser);
    EXPECT_EQ(st.st_gid, OtherGroup);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    if (attributes) {
        char value[8] = {};
        EXPECT_EQ(::getxattr(native(path).c_str(), "user.glidwerk", value, sizeof value), 4);
        EXPECT_STREQ(value, "kept");
    }
}

TEST_F(SettingsFile, AHardLinkedFileIsRewrittenWhereItStands) {
    put(path, "[COMMON]\nWindowPositionX=100\n");
    const Text other = dir.text() + u"/backup-link.ini";
    ASSERT_EQ(::link(native(path).c_str(), native(other).c_str()), 0);
    const ino_t inode = statOf(path).st_ino;
    EXPECT_EQ(writePosition(path, "-150"), api::True);
    EXPECT_EQ(bytesOf(other), "[COMMON]\nWindowPositionX=-150\n");
    EXPECT_EQ(statOf(path).st_ino, inode);
    EXPECT_EQ(statOf(path).st_nlink, 2u);
}

// Folders where the program may write the file but not replace it: a
// read-only folder, and a sticky shared folder with another user's file.
TEST_F(SettingsFile, AFileThatMayBeWrittenButNotReplacedIsWritten) {
    struct Case {
        const char* name;
        mode_t folderMode;
        bool otherOwner;
    };
    for (const Case c :
         {Case{"read-only folder", 0555, false}, Case{"sticky shared folder", 01777, true}}) {
        SCOPED_TRACE(c.name);
        const Text folder = dir.text() + u"/" + text::fromLatin1(c.name);
        ASSERT_TRUE(mkpath(folder));
        const Text file = folder + u"/glidwerk.ini";
        put(file, "[COMMON]\nWindowPositionX=100\n");
        ::chmod(native(file).c_str(), 0666);
        if (c.otherOwner &&
            (::geteuid() != 0 || ::chown(native(file).c_str(), OtherUser, OtherGroup)))
            continue; // needs root to hand the file to someone else
        ::chmod(dir.path().c_str(), 0755);
        ::chmod(native(folder).c_str(), c.folderMode);
        const int code = inChild([&] {
            if (::geteuid() == 0 && !becomeNobody())
                return 3;
            return writePosition(file, "-150") == api::True ? 0 : 1;
        });
        ::chmod(native(folder).c_str(), 0755);
        EXPECT_EQ(code, 0);
        EXPECT_EQ(bytesOf(file), "[COMMON]\nWindowPositionX=-150\n");
        if (c.otherOwner) {
            EXPECT_EQ(statOf(file).st_uid, OtherUser);
        }
        EXPECT_EQ(filesIn(folder), 1); // no temporary
    }
}

// A file without any write bit is the user's protection: not replaced,
// not written, also for root.
TEST_F(SettingsFile, AReadOnlyFileIsNotWritten) {
    put(path, "[COMMON]\nWindowPositionX=100\n");
    ::chmod(native(path).c_str(), 0444);
    EXPECT_EQ(writePosition(path, "-150"), api::False);
    ::chmod(native(path).c_str(), 0644);
    EXPECT_EQ(bytesOf(path), "[COMMON]\nWindowPositionX=100\n");
    EXPECT_EQ(filesIn(dir.text()), 1);
}

TEST_F(SettingsFile, AnUnreadableFileIsReportedAsSuchAndNeverWritten) {
    put(path, "[COMMON]\nWindowPositionX=100\n");
    ::chmod(native(path).c_str(), 0222);
    ::chmod(dir.path().c_str(), 0777);
    platform.programDir = dir.text();
    const int code = inChild([&] {
        if (::geteuid() == 0 && !becomeNobody())
            return 3;
        if (!globals::Get_Inifile().empty())
            return 1;
        if (platform.messages.size() != 1 ||
            platform.messages[0].text !=
                u"glidwerk.ini: Datei kann nicht gelesen werden !\n\n" + path)
            return 2;
        return writePosition(path, "200") == api::False ? 0 : 4;
    });
    ::chmod(native(path).c_str(), 0644);
    EXPECT_EQ(code, 0) << "1: path kept, 2: wrong message, 4: written";
    EXPECT_EQ(bytesOf(path), "[COMMON]\nWindowPositionX=100\n");
}

// An aircraft named in Cyrillic in a file whose comment holds one
// Windows-1252 byte: the list shows the name as the file is read, and the
// default button stores the very bytes of its header.
TEST_F(SettingsFile, ANameReadFromTheFileIsWrittenBackAsTheSameBytes) {
    for (const std::string& comment :
         {std::string("; K\xE4lte\n"), std::string("; K\xC3\xA4lte\n")}) {
        const std::string header = "[\xD0\xA2\xD1\x83-154]";
        put(path, comment + "[COMMON]\nDefaultPlane=\n" + header + "\nDefaultHeight=3000\n" +
                      "[\x81\x8D\x8F\x90\x9D]\nDefaultHeight=1\n");
        const Text names = api::API_GetPrivateProfileSectionNames(path);
        std::vector<Text> list;
        for (size_t from = 0, at; (at = names.find(u'\0', from)) != Text::npos; from = at + 1)
            list.push_back(names.substr(from, at - from));
        ASSERT_EQ(list.size(), 3u);
        for (const Text& name : {list[1], list[2]}) {
            SCOPED_TRACE(text::toUtf8(name));
            ASSERT_EQ(
                api::API_WriteProfileString(path, u"COMMON", u"DefaultPlane", u"\"" + name + u"\""),
                api::True);
            const Text stored = api::API_GetProfileString(path, u"COMMON", u"DefaultPlane");
            EXPECT_EQ(stored, name);
            EXPECT_EQ(api::API_ExistsProfileSection(path, stored), api::True);
        }
        const std::string after = bytesOf(path);
        EXPECT_NE(after.find("DefaultPlane=\"\x81\x8D\x8F\x90\x9D\"\n"), std::string::npos);
        EXPECT_NE(after.find(header + "\nDefaultHeight=3000\n"), std::string::npos);
    }
    EXPECT_TRUE(platform.messages.empty());
}

std::string utf16(std::u16string_view text, bool littleEndian) {
    std::string out;
    for (char16_t u : std::u16string(1, u'\xFEFF') + std::u16string(text)) {
        const char hi = static_cast<char>(u >> 8), lo = static_cast<char>(u & 0xFF);
        out += littleEndian ? std::string{lo, hi} : std::string{hi, lo};
    }
    return out;
}

// What Notepad saves as "Unicode": read, and written back in UTF-16.
TEST_F(SettingsFile, AUtf16FileIsReadAndWrittenInUtf16) {
    for (bool le : {true, false}) {
        SCOPED_TRACE(le ? "little endian" : "big endian");
        put(path, utf16(u"[COMMON]\r\nLabelPlane=&Flugzeug:\r\nWindowPositionX=100\r\n"
                        u"[Ту-154]\r\nDefaultHeight=3000\r\n[😀]\r\nk=1\r\n",
                        le));
        EXPECT_EQ(api::API_ExistsProfileSection(path, u"COMMON"), api::True);
        EXPECT_EQ(api::API_GetProfileString(path, u"COMMON", u"LabelPlane"), u"&Flugzeug:");
        EXPECT_EQ(api::API_GetPrivateProfileSectionNames(path),
                  T("COMMON\0Ту-154\0😀\0", 6 + 1 + 8 + 1 + 4 + 1));
        EXPECT_EQ(writePosition(path, "-150"), api::True);
        EXPECT_EQ(api::API_WriteProfileString(path, u"COMMON", u"DefaultPlane", u"\"Ту-154\""),
                  api::True);
        EXPECT_EQ(
            bytesOf(path),
            utf16(u"[COMMON]\r\nLabelPlane=&Flugzeug:\r\nWindowPositionX=-150\r\n"
                  u"DefaultPlane=\"Ту-154\"\r\n[Ту-154]\r\nDefaultHeight=3000\r\n[😀]\r\nk=1\r\n",
                  le));
    }
    // An unpaired surrogate would not come back: such a file is never written.
    const std::string broken = utf16(u"[COMMON]\r\nk=\xD800\r\n", true);
    put(path, broken);
    EXPECT_EQ(writePosition(path, "1"), api::False);
    EXPECT_EQ(bytesOf(path), broken);
}

// A write through a symbolic link replaces the target in one step: the
// link stays a link, the target keeps its mode, no temporary is left.
TEST_F(SettingsFile, AWriteThroughALinkKeepsTheLinkAndTheMode) {
    const std::string target = dir.path() + "/target.ini";
    const std::string link = text::toUtf8(path);
    ASSERT_TRUE(writeBytes(target, "[COMMON]\nWindowPositionX=100\n"));
    ::chmod(target.c_str(), 0640);
    ASSERT_EQ(::symlink("target.ini", link.c_str()), 0);
    EXPECT_EQ(api::API_WriteProfileString(path, u"COMMON", u"WindowPositionX", u"200"), api::True);
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(readBytes(target), "[COMMON]\nWindowPositionX=200\n");
    struct stat st {};
    ::stat(target.c_str(), &st);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    const auto entries = std::distance(std::filesystem::directory_iterator(dir.path()),
                                       std::filesystem::directory_iterator());
    EXPECT_EQ(entries, 2); // no temporary left
}

} // namespace

namespace {

// The hold follows the file, not the path it was reached by: a link to the
// file in another folder and a linked folder meet the holder of the real
// file; a second way in waits and then gets none.
TEST(Hold, EveryWayToTheFileMeetsAtOneHold) {
    TempDir dir;
    const std::string real = dir.filePath("real");
    const std::string other = dir.filePath("other");
    std::filesystem::create_directory(real);
    std::filesystem::create_directory(other);
    ASSERT_TRUE(writeBytes(real + "/glidwerk.ini", "[COMMON]\n"));
    std::filesystem::create_symlink(real + "/glidwerk.ini", other + "/glidwerk.ini");
    std::filesystem::create_directory_symlink(real, dir.filePath("linked"));
    const std::string ways[] = {other + "/glidwerk.ini", dir.filePath("linked") + "/glidwerk.ini",
                                real + "/../real/glidwerk.ini"};
    RecordingPlatform platform;
    const auto held = platform.holdForWriting(text::fromUtf8(real + "/glidwerk.ini"));
    ASSERT_NE(held, nullptr);
    for (const std::string& way : ways) {
        SCOPED_TRACE(way);
        EXPECT_EQ(platform.holdForWriting(text::fromUtf8(way)), nullptr);
    }
}

} // namespace
