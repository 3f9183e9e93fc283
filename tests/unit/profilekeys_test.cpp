// The delivered profile keys added to an older settings file: only what a
// delivered aircraft's section lacks, at the end of that section, with the
// file's line ends; every other byte stays.
#include "settings/profilekeys.h"

#include "files.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <sstream>

namespace {

const char* const Delivered = "[COMMON]\r\nProfileSpeedLimit250=1\r\n"
                              "[Airbus A320]\r\nDefaultHeight=3000\r\n"
                              "ProfileCruiseAltitude=35800\r\nProfileDescentCas=280\r\n"
                              "[Robinson R44]\r\nProfileCruiseAltitude=4500\r\n";

struct Case {
    const char* what;
    const char* user;
    const char* want;
};

const Case Cases[] = {
    {"a 2.0 section gets both keys after its last line, before the blank one",
     "[COMMON]\r\nDefaultPlane=\r\n\r\n[Airbus "
     "A320]\r\nDefaultHeight=2500\r\n\r\n[Mine]\r\nX=1\r\n",
     "[COMMON]\r\nDefaultPlane=\r\n\r\n[Airbus A320]\r\nDefaultHeight=2500\r\n"
     "ProfileCruiseAltitude=35800\r\nProfileDescentCas=280\r\n\r\n[Mine]\r\nX=1\r\n"},
    {"a key the user has, in any case and spacing, stays his",
     "[airbus a320]\nprofilecruisealtitude = 37000\n",
     "[airbus a320]\nprofilecruisealtitude = 37000\nProfileDescentCas=280\n"},
    {"a commented key counts as missing; [COMMON]'s keys are never added",
     "[COMMON]\n[Airbus A320]\n;ProfileDescentCas=250\n",
     "[COMMON]\n[Airbus A320]\n;ProfileDescentCas=250\nProfileCruiseAltitude=35800\n"
     "ProfileDescentCas=280\n"},
    {"a last line without a line end gets one before the keys", "[Robinson R44]\nDefaultHeight=500",
     "[Robinson R44]\nDefaultHeight=500\nProfileCruiseAltitude=4500\n"},
    {"a section written twice gets the keys after its last part",
     "[Robinson R44]\nA=1\n[Mine]\nB=2\n[Robinson R44]\nC=3\n",
     "[Robinson R44]\nA=1\n[Mine]\nB=2\n[Robinson R44]\nC=3\nProfileCruiseAltitude=4500\n"},
};

TEST(ProfileKeys, OnlyWhatIsMissingIsAddedAndEveryOtherByteStays) {
    for (const Case& c : Cases) {
        SCOPED_TRACE(c.what);
        const profilekeys::Merged m = profilekeys::addMissing(Delivered, c.user);
        EXPECT_EQ(m.bytes, c.want);
        EXPECT_FALSE(m.added.empty());
        // Run again on its own result: nothing more to add.
        const profilekeys::Merged again = profilekeys::addMissing(Delivered, m.bytes);
        EXPECT_TRUE(again.added.empty());
        EXPECT_EQ(again.bytes, m.bytes);
    }
}

TEST(ProfileKeys, AFileWithNothingMissingOrNoDeliveredAircraftStaysByteForByte) {
    for (const char* user : {"", "\xef\xbb\xbf[Mine]\r\nA=1", "[Mine]\n[COMMON]\nx=\xe4\n",
                             "ProfileCruiseAltitude=1\n[Robinson R44]\nProfileCruiseAltitude=1"}) {
        const profilekeys::Merged m = profilekeys::addMissing(Delivered, user);
        EXPECT_EQ(m.bytes, user);
        EXPECT_TRUE(m.added.empty());
    }
}

// The delivered file against a section of each aircraft without keys: each
// gets every profile key the delivered section has, named as the user wrote it.
TEST(ProfileKeys, TheDeliveredFileFillsEveryAircraftOfAnOldFile) {
    const std::string delivered = readBytes(GLIDWERK_DATA_DIR "/glidwerk.ini");
    const profilekeys::Merged m =
        profilekeys::addMissing(delivered, "[cessna 172 skyhawk]\r\nDefaultHeight=1500\r\n");
    ASSERT_EQ(m.added.size(), 13u);
    EXPECT_EQ(m.added.front().section, "cessna 172 skyhawk");
    EXPECT_EQ(m.added.front().line, "ProfileCruiseAltitude=6500");
    EXPECT_EQ(m.bytes.substr(0, 43), "[cessna 172 skyhawk]\r\nDefaultHeight=1500\r\nP");
}

// A 2.0.1 file, as that release delivered it, with one value the user
// changed: the upgrade replaces each of its outdated values by today's in
// its place and keeps the user's; every other byte stays, and a second run
// changes nothing.
TEST(ProfileKeys, TheUpgradeReplacesTheValuesAnEarlierReleaseDeliveredAndKeepsTheUsers) {
    const std::string delivered = readBytes(GLIDWERK_DATA_DIR "/glidwerk.ini");
    const std::string earlier = readBytes(GLIDWERK_DATA_DIR "/glidwerk-frueher.ini");
    std::string old = readBytes(GLIDWERK_TESTS_DIR "/fixtures/glidwerk-2.0.1.ini");
    const std::string mine = "ProfileDescentRateUpper=1200";
    const size_t at = old.find("ProfileDescentRateUpper=1130"); // the A320's, as 2.0.1 gave it
    ASSERT_NE(at, std::string::npos);
    old.replace(at, mine.size(), mine);

    const profilekeys::Merged m = profilekeys::upgrade(delivered, earlier, old);
    EXPECT_TRUE(m.added.empty()); // 2.0.1 has every key already
    ASSERT_EQ(m.replaced.size(), 24u);
    EXPECT_EQ(m.replaced.front().section, "Cessna 172 Skyhawk");
    EXPECT_EQ(m.replaced.front().from, "ProfileClimbRateUpper=700");
    EXPECT_EQ(m.replaced.front().to, "ProfileClimbRateUpper=600");
    for (const profilekeys::Replaced& r : m.replaced) {
        SCOPED_TRACE(r.section + " " + r.from);
        EXPECT_NE(delivered.find(r.to), std::string::npos);
        EXPECT_FALSE(r.section == "Airbus A320" && r.from == mine);
    }
    // Line by line: the replaced ones are today's, every other as it was.
    std::istringstream before(old), after(m.bytes);
    size_t changed = 0;
    for (std::string a, b; std::getline(before, a) && std::getline(after, b);)
        changed += a != b;
    EXPECT_EQ(changed, m.replaced.size());
    EXPECT_EQ(std::count(m.bytes.begin(), m.bytes.end(), '\n'),
              std::count(old.begin(), old.end(), '\n'));
    EXPECT_NE(m.bytes.find(mine), std::string::npos);

    const profilekeys::Merged again = profilekeys::upgrade(delivered, earlier, m.bytes);
    EXPECT_TRUE(again.replaced.empty());
    EXPECT_EQ(again.bytes, m.bytes);
    // The earlier values are earlier ones: none of them is today's.
    EXPECT_TRUE(profilekeys::upgrade(delivered, earlier, delivered).replaced.empty());
}

} // namespace
