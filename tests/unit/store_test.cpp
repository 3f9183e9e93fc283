// The default aircraft's store, the one write the user asks for: done, or
// said to have failed, never passed over in silence.
#include "files.h"
#include "fixture.h"
#include "settings/api.h"
#include "ui/formmain_handlers.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <future>
#include <thread>

namespace {

class Store : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        ASSERT_TRUE(writeBytes(path, Original));
        globals::IniFile = text::fromUtf8(path);
        window.listAdd(u"flugzeug", u"");
        window.listAdd(u"flugzeug", u"Trainer");
        window.setListIndex(u"flugzeug", 1);
        platform.messages.clear();
        platform.beeps = 0;
    }
    const std::string Original = "[COMMON]\r\nDefaultPlane=\r\n[Trainer]\r\nDefaultHeight=2500\r\n"
                                 "DefaultVelocity=90\r\nDefaultRate=500\r\n";
    TempDir dir;
    std::string path = dir.filePath("glidwerk.ini");
};

TEST_F(Store, TheChosenAircraftIsStored) {
    FormMain::pbDefault_Click();
    EXPECT_TRUE(platform.messages.empty());
    EXPECT_EQ(readBytes(path), "[COMMON]\r\nDefaultPlane=\"Trainer\"\r\n[Trainer]\r\n"
                               "DefaultHeight=2500\r\nDefaultVelocity=90\r\nDefaultRate=500\r\n");
}

TEST_F(Store, AStoreThatFailsIsSaidAndNamesTheFile) {
    platform.writesFail = true;
    FormMain::pbDefault_Click();
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_EQ(platform.messages[0].title, u"glidwerk");
    EXPECT_EQ(platform.messages[0].icon, MessageIcon::Stop);
    EXPECT_EQ(platform.messages[0].text,
              T("glidwerk.ini: Vorgabe-Flugzeug kann nicht gespeichert werden !\n\n") +
                  globals::IniFile);
    EXPECT_EQ(readBytes(path), Original);
    EXPECT_EQ(window.text(u"flugzeug"), u"Trainer"); // nothing else changed
}

// At a DPI that does not divide 1440 an edge lies between two twips: the
// position is stored in whole twips, never with the locale's comma.
TEST_F(Store, ThePositionIsStoredInWholeTwips) {
    ASSERT_TRUE(writeBytes(path, "[COMMON]\r\nWindowPositionX=100\r\nWindowPositionY=100\r\n"));
    globals::WindowPosX = 100;
    globals::WindowPosY = 100;
    window.setLeft(4291.2);
    window.setTop(1714.6);
    FormMain::Form_Unload();
    EXPECT_EQ(readBytes(path), "[COMMON]\r\nWindowPositionX=4291\r\nWindowPositionY=1715\r\n");
    // Both edges in one write: two instances closing at once cannot leave
    // the left edge of one and the top edge of the other.
    EXPECT_EQ(platform.writes, 1);
}

// Another writer holds the file and does not let go: √ gives up after
// about a second and says the file is busy; nothing is written. The same
// for the position at close, without a box.
TEST_F(Store, AHolderThatNeverLetsGoIsSaidAndNothingIsWritten) {
    // Held from another thread: a Windows mutex is its owning thread's again.
    std::promise<bool> taken, release;
    std::thread holder([&] {
        const std::unique_ptr<FileHold> held = platform.holdForWriting(globals::IniFile);
        taken.set_value(held != nullptr);
        release.get_future().wait();
    });
    ASSERT_TRUE(taken.get_future().get());
    FormMain::pbDefault_Click();
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_TRUE(text::startsWith(platform.messages[0].text,
                                 T("glidwerk.ini: Die Datei ist gerade in Gebrauch")))
        << text::toUtf8(platform.messages[0].text);
    EXPECT_EQ(platform.writes, 0);
    globals::WindowPosX = 100;
    window.setLeft(4500);
    FormMain::Form_Unload();
    EXPECT_EQ(platform.writes, 0);
    EXPECT_EQ(readBytes(path), Original);
    release.set_value(true);
    holder.join();
}

// From a folder of some 420 characters the settings file is read and
// written as anywhere: no path buffer of a fixed size on the way.
TEST_F(Store, AFolderOfSomeFourHundredCharactersWorks) {
    const std::string folder =
        dir.path() + "/" + std::string(200, 'a') + "/" + std::string(200, 'b');
    std::filesystem::create_directories(std::filesystem::u8path(folder));
    const std::string file = folder + "/glidwerk.ini";
    ASSERT_TRUE(writeBytes(file, Original));
    globals::IniFile = text::fromUtf8(file);
    FormMain::pbDefault_Click();
    EXPECT_TRUE(platform.messages.empty());
    EXPECT_EQ(readBytes(file), "[COMMON]\r\nDefaultPlane=\"Trainer\"\r\n[Trainer]\r\n"
                               "DefaultHeight=2500\r\nDefaultVelocity=90\r\nDefaultRate=500\r\n");
}

// A name longer than a value can be read back with is not stored: the
// next start would look for a section that is not there.
TEST_F(Store, ANameTooLongToReadBackIsNotStored) {
    for (size_t length : {149u, 150u}) {
        const std::string name(length, 'J');
        const std::string file =
            "[COMMON]\r\nDefaultPlane=\r\n[" + name + "]\r\nDefaultHeight=1\r\n";
        ASSERT_TRUE(writeBytes(path, file));
        ControlTable fresh;
        globals::MainForm = &fresh;
        fresh.listAdd(u"flugzeug", u"");
        fresh.listAdd(u"flugzeug", text::fromLatin1(name));
        fresh.setListIndex(u"flugzeug", 1);
        platform.messages.clear();
        FormMain::pbDefault_Click();
        if (length == 149) {
            EXPECT_TRUE(platform.messages.empty());
            EXPECT_EQ(api::API_GetProfileString(globals::IniFile, u"COMMON", u"DefaultPlane"),
                      text::fromLatin1(name));
        } else {
            ASSERT_EQ(platform.messages.size(), 1u);
            EXPECT_TRUE(text::startsWith(platform.messages[0].text,
                                         T("glidwerk.ini: Der Flugzeugname ist zu lang")));
            EXPECT_EQ(readBytes(path), file);
        }
        globals::MainForm = &window;
    }
}

// A settings file that vanished while the program ran is not made again
// as a stub of one key: the store fails, and says so.
TEST_F(Store, AVanishedFileIsNotMadeAgain) {
    std::remove(path.c_str());
    FormMain::pbDefault_Click();
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_EQ(readBytes(path), "");
    EXPECT_FALSE(std::ifstream(path).good());
}

} // namespace
