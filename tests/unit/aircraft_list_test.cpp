// The aircraft list holds every section of the settings file, however long
// the list of names; a short one is read as before.
#include "app/init.h"
#include "files.h"
#include "fixture.h"
#include "settings/api.h"
#include "settings/profile.h"

#include <string>

namespace {

class AircraftList : public ProgramTest {
protected:
    // [COMMON] and `count` aircraft named "Flugzeug 0001" and on.
    void writeFile(int count) {
        std::string bytes = "[COMMON]\r\nDefaultHeight=3000\r\n";
        for (int i = 1; i <= count; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "Flugzeug %04d", i);
            bytes += std::string("[") + name + "]\r\nDefaultHeight=1000\r\n";
        }
        ASSERT_TRUE(writeBytes(path, bytes));
        globals::IniFile = text::fromUtf8(path);
    }
    TempDir dir;
    std::string path = dir.filePath("glidwerk.ini");
};

TEST_F(AircraftList, EveryOneOfTenThousandAircraftIsListed) {
    for (int count : {100, 10000}) {
        writeFile(count);
        ControlTable fresh;
        globals::MainForm = &fresh;
        init::FillPlanesComboBox(Text());
        ASSERT_EQ(fresh.listCount(u"flugzeug"), count + 1) << count; // and the empty entry
        EXPECT_EQ(
            fresh.listEntry(u"flugzeug", count), T("Flugzeug ") + [&] {
                char n[8];
                std::snprintf(n, sizeof n, "%04d", count);
                return text::fromLatin1(n);
            }());
        globals::MainForm = &window;
    }
    EXPECT_TRUE(platform.messages.empty());
}

// Names that fit the 2000 characters come back exactly as one read gives them.
TEST_F(AircraftList, AShortListIsReadAsBefore) {
    for (int count : {0, 1, 50, 141}) {
        writeFile(count);
        const profile::Result once =
            profile::getSectionNames(globals::IniFile, api::SectionNamesBufferSize);
        ASSERT_LT(once.count, api::SectionNamesBufferSize - 2) << count;
        EXPECT_EQ(api::API_GetPrivateProfileSectionNames(globals::IniFile), once.text) << count;
    }
}

} // namespace
