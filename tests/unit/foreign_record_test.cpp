// The record of a write in place that a kill stopped, as the file layer of
// each edition meets it: a second instance that writes next builds on the
// old content, never on the torn one; and (Windows; the Linux cases stand
// in tests/posix) a record the program did not make for this user, of
// another owner or with rights for others to change it, is never used.
#include "base/undorecord.h"
#include "files.h"
#include "fixture.h"
#include "settings/api.h"

#ifdef _WIN32
#include "shell/win32/win32files.h"
#include "shell/win32/wtext.h"

#include <aclapi.h>
#include <windows.h>
#else
#include "shell/posix/posixfiles.h"

#include <sys/stat.h>
#endif

namespace {

#ifdef _WIN32
std::wstring native(const std::string& path) {
    return wide(text::fromUtf8(path));
}
#else
std::string native(const std::string& path) {
    return path;
}
#endif

// What a kill inside the write of a longer position left: the new content
// over the first half of the old, and the record of both.
TEST(TornByAKill, AnotherInstancesWriteBuildsOnTheOldContent) {
    TempDir dir;
    const std::string file = dir.filePath("glidwerk.ini");
    std::string rest;
    for (int i = 0; rest.size() < 200000; ++i)
        rest += "[Flugzeug " + std::to_string(i) + "]\r\nDefaultHeight=3000\r\n";
    const std::string old = "[COMMON]\r\nWindowPositionX=2\r\n" + rest;
    const std::string next = "[COMMON]\r\nWindowPositionX=111111\r\n" + rest;
    const std::string torn = next.substr(0, 100000) + old.substr(100000) + std::string(5, '\0');
    ASSERT_TRUE(writeBytes(file, torn));
    const auto record = files::undoRecordBeside(native(file));
    std::string bytes =
        undo::header(files::undoRecordName(native(file)), old.size(), next.size()) + old + next;
#ifdef _WIN32
    ASSERT_TRUE(writeBytes(text::toUtf8(fromWide(record)), bytes));
#else
    ASSERT_TRUE(writeBytes(record, bytes));
    ASSERT_EQ(::chmod(record.c_str(), 0600), 0);
#endif
    RecordingPlatform platform;
    globals::reset(nullptr, &platform);
    EXPECT_EQ(
        api::API_WriteProfileString(text::fromUtf8(file), u"COMMON", u"WindowPositionX", u"7"),
        api::True);
    globals::reset(nullptr, nullptr);
    EXPECT_EQ(readBytes(file), "[COMMON]\r\nWindowPositionX=7\r\n" + rest);
}

#ifdef _WIN32

struct Rights {
    const char* name;
    WELL_KNOWN_SID_TYPE owner; // WinNullSid: the creator's, as usual
    WELL_KNOWN_SID_TYPE writer;
};

std::vector<BYTE> sidOf(WELL_KNOWN_SID_TYPE type) {
    std::vector<BYTE> sid(SECURITY_MAX_SID_SIZE);
    DWORD size = static_cast<DWORD>(sid.size());
    if (!CreateWellKnownSid(type, nullptr, sid.data(), &size))
        return {};
    sid.resize(size);
    return sid;
}

// Makes the record, then gives it these rights (Wine takes rights given
// at creation as the umask's); false where the system refuses them.
bool plant(const std::wstring& record, const std::string& bytes, const Rights& rights) {
    HANDLE h = CreateFileW(record.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    const bool ok =
        WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
        written == bytes.size();
    CloseHandle(h);
    std::vector<BYTE> writer = sidOf(rights.writer);
    std::vector<BYTE> owner = sidOf(rights.owner);
    const DWORD size = static_cast<DWORD>(sizeof(ACL) + sizeof(ACCESS_ALLOWED_ACE) + writer.size());
    std::vector<BYTE> aclBytes(size);
    PACL acl = reinterpret_cast<PACL>(aclBytes.data());
    SECURITY_DESCRIPTOR sd{};
    SECURITY_INFORMATION what = DACL_SECURITY_INFORMATION;
    if (!ok || !InitializeAcl(acl, size, ACL_REVISION) ||
        !AddAccessAllowedAce(acl, ACL_REVISION, FILE_ALL_ACCESS, writer.data()) ||
        !InitializeSecurityDescriptor(&sd, SECURITY_DESCRIPTOR_REVISION) ||
        !SetSecurityDescriptorDacl(&sd, TRUE, acl, FALSE))
        return false;
    if (rights.owner != WinNullSid) {
        if (!SetSecurityDescriptorOwner(&sd, owner.data(), FALSE))
            return false;
        what |= OWNER_SECURITY_INFORMATION;
    }
    if (!SetFileSecurityW(record.c_str(), what, &sd))
        return false;
    // Wine takes the owner from the Unix file and keeps it.
    PSID now = nullptr;
    PSECURITY_DESCRIPTOR got = nullptr;
    const bool kept =
        rights.owner == WinNullSid ||
        (GetNamedSecurityInfoW(record.c_str(), SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &now,
                               nullptr, nullptr, nullptr, &got) == ERROR_SUCCESS &&
         now && EqualSid(now, owner.data()));
    LocalFree(got);
    return kept;
}

class AForeignRecord : public ::testing::TestWithParam<Rights> {};

TEST_P(AForeignRecord, IsLeftAloneAndNamed) {
    TempDir dir;
    const std::wstring file = wide(text::fromUtf8(dir.filePath("glidwerk.ini")));
    const std::string old = "[COMMON]\r\nWindowPositionX=100\r\n";
    ASSERT_TRUE(writeBytes(dir.filePath("glidwerk.ini"), old));
    const std::wstring record = files::undoRecordBeside(file);
    // The format of an earlier release: the first line names the file alone.
    if (!plant(record,
               "glidwerk undo " + files::undoRecordName(file) +
                   "\n[COMMON]\r\nSimSource=FlightGear\r\nSimFlightGear=angreifer:5500\r\n",
               GetParam()))
        GTEST_SKIP() << "the system does not let this user make such a file";
    RecordingPlatform platform;
    const std::vector<UndoNote> notes = platform.finishInterruptedWrite(fromWide(file));
    EXPECT_EQ(readBytes(dir.filePath("glidwerk.ini")), old);
    EXPECT_NE(GetFileAttributesW(record.c_str()), INVALID_FILE_ATTRIBUTES);
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes.front().reason, UndoSkip::NotOurs);
    EXPECT_EQ(notes.front().record, fromWide(record));
}

INSTANTIATE_TEST_SUITE_P(Rights, AForeignRecord,
                         ::testing::Values(Rights{"EveryoneMayChangeIt", WinNullSid, WinWorldSid},
                                           Rights{"AnotherOwner", WinBuiltinUsersSid,
                                                  WinBuiltinUsersSid}),
                         [](const auto& info) { return info.param.name; });

#endif

} // namespace
