// A write in place that was stopped is finished from its record, and only
// from a record that is the program's own and still fits the file: another
// instance's write after a kill builds on the old content, never the torn
// one; a record someone else planted, or one the user's later edit has made
// stale, changes nothing.
#include "base/undorecord.h"
#include "files.h"
#include "fixture.h"
#include "settings/api.h"

#include <csignal>
#include <filesystem>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr uid_t Nobody = 65534;

int16_t writePosition(const std::string& path, const std::string& value) {
    return api::API_WriteProfileString(text::fromUtf8(path), u"COMMON", u"WindowPositionX",
                                       text::fromUtf8(value));
}

// The settings file without its position value, which the writers change.
std::string withoutPosition(std::string s) {
    const size_t at = s.find("WindowPositionX=") + 16;
    s.erase(at, s.find('\n', at) - at);
    return s;
}

std::string positionIn(const std::string& s) {
    const size_t at = s.find("WindowPositionX=") + 16;
    return s.substr(at, s.find('\n', at) - at);
}

enum class Next { Start, AnotherInstanceWrites };

class KilledInPlace : public ::testing::TestWithParam<Next> {};

// A file with a second hard link is rewritten in place. Its writer is
// killed while that write runs; then either a start comes, or a second
// instance that ran all along writes first (its √ or its close). Either
// way the file is whole afterwards, and the second instance's value is in.
TEST_P(KilledInPlace, TheNextStepFindsTheFileWhole) {
    TempDir dir;
    const std::string file = dir.filePath("glidwerk.ini");
    const std::string record = dir.filePath(".glidwerk.ini.glidwerk-undo");
    std::string body = "[COMMON]\nWindowPositionX=0\n";
    for (int i = 0; body.size() < 24u << 20; ++i)
        body += "[Flugzeug " + std::to_string(i) + "]\nDefaultHeight=3000\n";
    ASSERT_TRUE(writeBytes(file, body));
    ASSERT_EQ(::link(file.c_str(), dir.filePath("zweiter-name.ini").c_str()), 0);
    const std::string want = withoutPosition(body);
    int torn = 0, killedInWrite = 0;
    for (int round = 0; round < 20; ++round) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            RecordingPlatform platform;
            globals::reset(nullptr, &platform);
            for (int i = 1;; ++i)
                writePosition(file, i % 2 ? "111111" : "2");
        }
        // Killed while its write in place runs: the record of the old
        // content stands exactly that long. Then at once or a little later.
        for (int i = 0; i < 5000 && !std::filesystem::exists(record); ++i)
            ::usleep(1000);
        ::usleep(static_cast<useconds_t>(round % 5) * 1000);
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
        killedInWrite += std::filesystem::exists(record);
        RecordingPlatform platform;
        globals::reset(nullptr, &platform);
        if (GetParam() == Next::Start) {
            platform.finishInterruptedWrite(text::fromUtf8(file));
        } else {
            EXPECT_EQ(writePosition(file, "7"), api::True);
        }
        globals::reset(nullptr, nullptr);
        const std::string now = readBytes(file);
        torn += withoutPosition(now) != want;
        if (GetParam() == Next::AnotherInstanceWrites) {
            EXPECT_EQ(positionIn(now), "7");
        }
    }
    EXPECT_EQ(torn, 0) << killedInWrite << " of 20 kills stopped a write in place";
    EXPECT_GT(killedInWrite, 0);
    EXPECT_FALSE(std::filesystem::exists(record));
}

INSTANTIATE_TEST_SUITE_P(Next, KilledInPlace,
                         ::testing::Values(Next::Start, Next::AnotherInstanceWrites),
                         [](const auto& info) {
                             return info.param == Next::Start ? "Start" : "AnotherInstanceWrites";
                         });

const std::string Old = "[COMMON]\nWindowPositionX=100\nDefaultPlane=C172\n";
const std::string New = "[COMMON]\nWindowPositionX=2345\nDefaultPlane=C172\n";

// A start of the program whose folder holds the settings file.
class StartAfterKill : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        platform.programDir = dir.text();
    }
    void plant(const std::string& bytes, mode_t mode = 0600) {
        ASSERT_TRUE(writeBytes(record, bytes));
        ASSERT_EQ(::chmod(record.c_str(), mode), 0);
    }
    std::string recordFor(std::string_view old, std::string_view next) const {
        return undo::header(file, old.size(), next.size()) + std::string(old) + std::string(next);
    }
    // What a start tells; the notes are in platform.messages.
    void start() { EXPECT_EQ(globals::Get_Inifile(), dir.text() + u"/glidwerk.ini"); }

    TempDir dir{TempDir::Reach::OtherUsers}; // one case plants as nobody
    std::string file = dir.filePath("glidwerk.ini");
    std::string record = dir.filePath(".glidwerk.ini.glidwerk-undo");
};

// What the record finds, what the file is afterwards. Only a file as the
// stopped write left it gets the old content back.
struct Found {
    const char* name;
    std::string file;
    std::string after;
};

class WhatTheRecordFinds : public StartAfterKill, public ::testing::WithParamInterface<Found> {};

TEST_P(WhatTheRecordFinds, OnlyATornFileGetsTheOldContentBack) {
    ASSERT_TRUE(writeBytes(file, GetParam().file));
    plant(recordFor(Old, New));
    start();
    EXPECT_EQ(readBytes(file), GetParam().after);
    EXPECT_FALSE(std::filesystem::exists(record));
    // The user is told, with the record's name, why his later edit stands.
    const bool changed = GetParam().after != Old && GetParam().after != New;
    ASSERT_EQ(platform.messages.size(), changed ? 1u : 0u);
    if (changed) {
        EXPECT_NE(platform.messages.front().text.find(T("seither geändert")), Text::npos);
        EXPECT_NE(platform.messages.front().text.find(text::fromUtf8(record)), Text::npos);
    }
}

// The new content is one byte longer: the write reserves that byte first.
const std::string Torn = New.substr(0, 20) + Old.substr(20) + std::string(1, '\0');
const std::string HandEdit = "[COMMON]\nWindowPositionX=100\nDefaultPlane=B738\n";

INSTANTIATE_TEST_SUITE_P(Files, WhatTheRecordFinds,
                         ::testing::Values(Found{"TheNewContentBeganOverTheOld", Torn, Old},
                                           Found{"OnlyTheRoomReserved", Old + std::string(1, '\0'),
                                                 Old},
                                           Found{"NothingWrittenYet", Old, Old},
                                           Found{"TheWriteFinishedBeforeTheKill", New, New},
                                           Found{"TheUserRepairedItByHand", HandEdit, HandEdit},
                                           Found{"TheUserRestoredABackupOfAnotherSize",
                                                 Old + "; Sicherung\n", Old + "; Sicherung\n"}),
                         [](const auto& info) { return info.param.name; });

// A record the program did not make for this user is never used: the file
// stays as it is, the record stays for the user to look at, and the start
// names it.
struct Planted {
    const char* name;
    bool needsRoot;
    // Makes the record at `record` that would put `bytes` into the file.
    void (*plant)(const std::string& record, const std::string& bytes);
};

void asNobody(const std::string& record, const std::string& bytes) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        const bool ok = ::setgroups(0, nullptr) == 0 && ::setresgid(Nobody, Nobody, Nobody) == 0 &&
                        ::setresuid(Nobody, Nobody, Nobody) == 0 && writeBytes(record, bytes) &&
                        ::chmod(record.c_str(), 0600) == 0;
        ::_exit(ok ? 0 : 1);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}
void writableByOthers(const std::string& record, const std::string& bytes) {
    ASSERT_TRUE(writeBytes(record, bytes));
    ASSERT_EQ(::chmod(record.c_str(), 0666), 0);
}
void aLinkToAnotherFile(const std::string& record, const std::string& bytes) {
    ASSERT_TRUE(writeBytes(record + "-ziel", bytes));
    ASSERT_EQ(::chmod((record + "-ziel").c_str(), 0600), 0);
    ASSERT_EQ(::symlink((record + "-ziel").c_str(), record.c_str()), 0);
}
void aSecondName(const std::string& record, const std::string& bytes) {
    ASSERT_TRUE(writeBytes(record + "-name", bytes));
    ASSERT_EQ(::chmod((record + "-name").c_str(), 0600), 0);
    ASSERT_EQ(::link((record + "-name").c_str(), record.c_str()), 0);
}

class AForeignRecord : public StartAfterKill, public ::testing::WithParamInterface<Planted> {};

TEST_P(AForeignRecord, IsLeftAloneAndNamed) {
    if (GetParam().needsRoot && ::geteuid() != 0)
        GTEST_SKIP() << "planting as another user needs root";
    ASSERT_EQ(::chmod(dir.path().c_str(), 01777), 0); // a shared folder, as /tmp is
    ASSERT_TRUE(writeBytes(file, Old));
    // The format of an earlier release: its first line names the file alone.
    const std::string chosen = "[COMMON]\nSimSource=FlightGear\nSimFlightGear=angreifer:5500\n";
    GetParam().plant(record, "glidwerk undo " + file + "\n" + chosen);
    start();
    EXPECT_EQ(readBytes(file), Old);
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::symlink_status(record)));
    const std::vector<UndoNote> notes = platform.finishInterruptedWrite(text::fromUtf8(file));
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes.front().reason, UndoSkip::NotOurs);
    EXPECT_EQ(notes.front().record, text::fromUtf8(record));
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_NE(platform.messages.front().text.find(text::fromUtf8(record)), Text::npos);
    // A write of the program's own goes on beside it and is whole.
    EXPECT_EQ(writePosition(file, "5"), api::True);
    EXPECT_EQ(positionIn(readBytes(file)), "5");
}

INSTANTIATE_TEST_SUITE_P(Records, AForeignRecord,
                         ::testing::Values(Planted{"AnotherUsers", true, asNobody},
                                           Planted{"WritableByOthers", false, writableByOthers},
                                           Planted{"ALinkToAnotherFile", false, aLinkToAnotherFile},
                                           Planted{"ASecondName", false, aSecondName}),
                         [](const auto& info) { return info.param.name; });

// The part of a record a kill left before the record was whole goes at
// the next start; the file was never touched.
TEST_F(StartAfterKill, TheRecordsUnfinishedPartGoes) {
    ASSERT_TRUE(writeBytes(file, Old));
    ASSERT_TRUE(writeBytes(record + ".part", recordFor(Old, New).substr(0, 30)));
    start();
    EXPECT_TRUE(platform.messages.empty());
    EXPECT_FALSE(std::filesystem::exists(record + ".part"));
    EXPECT_EQ(readBytes(file), Old);
}

} // namespace
