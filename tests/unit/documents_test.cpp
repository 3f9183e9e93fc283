// The version decision when the first library is missing, and the about text.
#include "base/tools.h"
#include "fixture.h"
#include "ui/api_system.h"
#include "ui/formmain_handlers.h"

namespace {

class Documents : public ProgramTest {};

// The settings carry over from step to step. With platform 2 the minor version is still 90, yet
// the answer turns from 1 to -1. The failing query comes last, with platform 2 still set, and its
// 88 shows that this value was not used.
TEST_F(Documents, MissingLibraryRetriesThroughTheSecondSilently) {
    platform.kernel32Missing = true;
    platform.osPlatform = 1;
    platform.osMinor = 10;
    EXPECT_EQ(api::API_Is_WindowsNT_Running(), 0);
    platform.osMinor = 90;
    EXPECT_EQ(api::API_Is_WindowsNT_Running(), 1); // the query's own return value
    platform.osPlatform = 2;
    platform.osMajor = 4;
    EXPECT_EQ(api::API_Is_WindowsNT_Running(), -1);
    platform.osFails = true;
    EXPECT_EQ(api::API_Is_WindowsNT_Running(), 88); // a failed query leaves the platform at 0
    EXPECT_TRUE(platform.messages.empty());
    EXPECT_EQ(platform.beeps, 0);
}

TEST_F(Documents, AboutText) {
    FormMain::pbCopyright_Click();
    ASSERT_EQ(platform.messages.size(), 1u);
    std::vector<Text> lines;
    const Text& about = platform.messages[0].text;
    // The line is stored before the test for the end, so the text after the last break counts as
    // well, and empty lines are kept.
    for (size_t from = 0;;) {
        const size_t at = about.find(u"\r\n", from);
        lines.push_back(about.substr(from, at - from));
        // Leaving here matters: npos + 2 wraps round to 1, and the search would start over.
        if (at == Text::npos)
            break;
        from = at + 2;
    }
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0], u"glidwerk.exe V 2.1.0");
    EXPECT_TRUE(lines[1].empty());
    EXPECT_TRUE(text::startsWith(lines[2], u"by "));
    EXPECT_TRUE(lines[3].empty());
    EXPECT_FALSE(lines[4].empty());
    EXPECT_EQ(platform.messages[0].icon, MessageIcon::None);
    EXPECT_EQ(platform.messages[0].title, u"glidwerk");
}

// A document that does not open keeps its error number and says, on lines
// of their own, which file it was and what would open it.
TEST_F(Documents, ADocumentThatDoesNotOpenNamesTheFileAndWhatToInstall) {
    const Text path = u"/home/pilot/glidwerk/glidwerk.txt";
    struct Case {
        int error;
        Text lastLine;
    };
    const Case cases[] = {{err::NoOpener, u"xdg-utils installieren"},
                          {err::OpenerFailed, u"Datei: " + path},
                          {err::FileNotFound, u"Datei: " + path}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        platform.messages.clear();
        platform.launchError = c.error;
        FormMain::Show_DokuDatei(path);
        ASSERT_EQ(platform.messages.size(), 1u);
        const Text& shown = platform.messages[0].text;
        EXPECT_EQ(platform.messages[0].title, u"Show_DokuDatei");
        EXPECT_TRUE(text::startsWith(shown, tools::errorText(c.error) + u"\nDatei: " + path))
            << text::toUtf8(shown);
        EXPECT_TRUE(shown.size() >= c.lastLine.size() &&
                    shown.compare(shown.size() - c.lastLine.size(), Text::npos, c.lastLine) == 0)
            << text::toUtf8(shown);
    }
}

} // namespace
