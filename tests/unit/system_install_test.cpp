// A system-wide install (its marker beside the program): the settings file
// is the user's copy in their configuration folder, made once from the
// delivered file; the program folder is never written.
#include "files.h"
#include "fixture.h"
#include "settings/keys.h"
#include "ui/formmain_handlers.h"

#include <filesystem>

namespace {

const std::string Delivered = "[COMMON]\r\nDefaultPlane=\r\n[Trainer]\r\nDefaultHeight=2500\r\n"
                              "DefaultVelocity=90\r\nDefaultRate=500\r\n";

class SystemInstall : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        std::filesystem::create_directory(program);
        ASSERT_TRUE(writeBytes(program + "/glidwerk.ini", Delivered));
        ASSERT_TRUE(writeBytes(program + "/glidwerk.system", "system install\n"));
        platform.programDir = text::fromUtf8(program);
        platform.configDir = text::fromUtf8(home + "/.config");
    }
    std::string userFile() const { return home + "/.config/glidwerk/glidwerk.ini"; }
    Text userPath() const {
        const Text sep = platform.pathSeparator();
        return platform.configDir + sep + u"glidwerk" + sep + u"glidwerk.ini";
    }

    TempDir dir;
    std::string program = dir.filePath("lib-glidwerk");
    std::string home = dir.filePath("home");
};

TEST_F(SystemInstall, TheFirstStartCopiesTheDeliveredFileAndLaterStartsKeepTheUsers) {
    EXPECT_EQ(globals::Get_Inifile(), userPath());
    EXPECT_TRUE(platform.messages.empty());
    EXPECT_EQ(readBytes(userFile()), Delivered);

    const std::string own = Delivered + "[My Own]\r\nDefaultHeight=1000\r\n";
    ASSERT_TRUE(writeBytes(userFile(), own));
    EXPECT_EQ(globals::Get_Inifile(), userPath());
    EXPECT_EQ(readBytes(userFile()), own);
    EXPECT_EQ(readBytes(program + "/glidwerk.ini"), Delivered);
}

TEST_F(SystemInstall, StoreAndIniUseTheUsersCopyAndTheAboutBoxSaysWhere) {
    globals::IniFile = globals::Get_Inifile();
    window.listAdd(u"flugzeug", u"");
    window.listAdd(u"flugzeug", u"Trainer");
    window.setListIndex(u"flugzeug", 1);
    FormMain::pbDefault_Click();
    EXPECT_TRUE(platform.messages.empty());
    EXPECT_NE(readBytes(userFile()).find("DefaultPlane=\"Trainer\"\r\n"), std::string::npos);
    EXPECT_EQ(readBytes(program + "/glidwerk.ini"), Delivered);

    FormMain::pbIni_Click(); // opens the user's copy, not the delivered file
    ASSERT_EQ(platform.launches.size(), 1u);
    EXPECT_EQ(platform.launches[0].path, userPath());

    FormMain::pbCopyright_Click();
    ASSERT_EQ(platform.messages.size(), 1u);
    const Text& about = platform.messages[0].text;
    const Text tail = u"\r\n\r\nEinstellungen: " + userPath();
    ASSERT_GE(about.size(), tail.size());
    EXPECT_EQ(about.substr(about.size() - tail.size()), tail);
}

TEST_F(SystemInstall, WithoutTheMarkerTheFileBesideTheProgramIsUsedAsBefore) {
    std::filesystem::remove(program + "/glidwerk.system");
    const Text beside = platform.programDir + platform.pathSeparator() + u"glidwerk.ini";
    EXPECT_EQ(globals::Get_Inifile(), beside);
    EXPECT_FALSE(std::filesystem::exists(home));

    globals::IniFile = beside;
    FormMain::pbCopyright_Click();
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_EQ(platform.messages[0].text.find(u"Einstellungen:"), Text::npos);
}

// A folder unpacked from a package holds the delivered file under its own
// name: the first start makes glidwerk.ini from it, and a new package
// unpacked over the folder replaces only the delivered file.
TEST_F(SystemInstall, APortableFoldersFirstStartMakesTheFileFromTheDeliveredOne) {
    std::filesystem::remove(program + "/glidwerk.system");
    std::filesystem::remove(program + "/glidwerk.ini");
    ASSERT_TRUE(writeBytes(program + "/glidwerk-vorgabe.ini", Delivered));
    const Text beside = platform.programDir + platform.pathSeparator() + u"glidwerk.ini";
    EXPECT_EQ(globals::Get_Inifile(), beside);
    EXPECT_TRUE(platform.messages.empty());
    EXPECT_EQ(readBytes(program + "/glidwerk.ini"), Delivered);

    const std::string own = "[COMMON]\r\nDefaultPlane=\"Meine\"\r\n";
    ASSERT_TRUE(writeBytes(program + "/glidwerk.ini", own));
    ASSERT_TRUE(writeBytes(program + "/glidwerk-vorgabe.ini", Delivered + "; newer\r\n"));
    EXPECT_EQ(globals::Get_Inifile(), beside);
    EXPECT_EQ(readBytes(program + "/glidwerk.ini"), own);
    EXPECT_FALSE(std::filesystem::exists(home)); // no user folder outside a system install
}

// Each way the copy cannot be made is said, with the path where it can.
TEST_F(SystemInstall, ACopyThatCannotBeMadeIsSaid) {
    struct Case {
        const char* name;
        bool noConfigDir;
        bool configDirIsAFile;
        const char* message;
    };
    const Case cases[] = {
        {"no home", true, false,
         "glidwerk.ini: Kein Ordner für die eigenen Einstellungen bekannt (HOME) !"},
        {"folder blocked by a file", false, true,
         "glidwerk.ini: Eigene Einstellungsdatei kann nicht angelegt werden !\n\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform.messages.clear();
        std::filesystem::remove_all(home);
        platform.configDir = c.noConfigDir ? Text() : text::fromUtf8(home + "/.config");
        if (c.configDirIsAFile) {
            std::filesystem::create_directory(home);
            ASSERT_TRUE(writeBytes(home + "/.config", "not a folder"));
        }
        EXPECT_EQ(globals::Get_Inifile(), Text());
        ASSERT_EQ(platform.messages.size(), 1u);
        const Text want = T(c.message) + (c.configDirIsAFile ? userPath() : Text());
        EXPECT_EQ(platform.messages[0].text, want);
        EXPECT_EQ(platform.messages[0].icon, MessageIcon::Stop);
        EXPECT_EQ(readBytes(program + "/glidwerk.ini"), Delivered);
    }
}

// Without the delivered file there is nothing to copy: the report names the
// file that is missing, as a portable folder's does.
TEST_F(SystemInstall, AMissingDeliveredFileIsReportedByItsPath) {
    std::filesystem::remove(program + "/glidwerk.ini");
    EXPECT_EQ(globals::Get_Inifile(), Text());
    ASSERT_EQ(platform.messages.size(), 1u);
    const Text delivered = platform.programDir + platform.pathSeparator() + u"glidwerk.ini";
    EXPECT_EQ(platform.messages[0].title, u"Get_Inifile: " + delivered);
    // The missing file on a line of its own below the report's text.
    const Text& body = platform.messages[0].text;
    EXPECT_TRUE(text::startsWith(body, u"Fehlernr.  53\n\n")) << text::toUtf8(body);
    EXPECT_TRUE(text::endsWith(body, u"\n" + delivered)) << text::toUtf8(body);
    EXPECT_FALSE(std::filesystem::exists(userFile()));
}

// The first start of a system install finds a portable installation's
// settings file where the installing notes put it and asks once whether to
// take it: Ja copies it (the portable one stays), Nein the delivered file.
TEST_F(SystemInstall, TheFirstStartOffersToTakeOverAPortableInstallationsFile) {
    const std::string portable = home + "/Programme/glidwerk-2.1.0-linux/glidwerk.ini";
    std::filesystem::create_directories(home + "/Programme/glidwerk-2.1.0-linux");
    const std::string mine = Delivered + "[My Own]\r\nDefaultHeight=1000\r\n";
    ASSERT_TRUE(writeBytes(portable, mine));
    platform.portables = {text::fromUtf8(portable)};

    platform.answer = true;
    EXPECT_EQ(globals::Get_Inifile(), userPath());
    ASSERT_EQ(platform.questions.size(), 1u);
    EXPECT_NE(platform.questions[0].text.find(text::fromUtf8(portable)), Text::npos);
    EXPECT_EQ(readBytes(userFile()), mine);
    EXPECT_EQ(readBytes(portable), mine);
    EXPECT_EQ(globals::Get_Inifile(), userPath()); // asked once: the file is there now
    EXPECT_EQ(platform.questions.size(), 1u);

    std::filesystem::remove(userFile());
    platform.answer = false;
    EXPECT_EQ(globals::Get_Inifile(), userPath());
    EXPECT_EQ(platform.questions.size(), 2u);
    EXPECT_EQ(readBytes(userFile()), Delivered);

    std::filesystem::remove(userFile());
    platform.portables.clear(); // none there: nothing asked
    EXPECT_EQ(globals::Get_Inifile(), userPath());
    EXPECT_EQ(platform.questions.size(), 2u);
    EXPECT_TRUE(platform.messages.empty());
}

} // namespace
