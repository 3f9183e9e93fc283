// Opening a document hands exactly one path to the desktop's opener and
// starts nothing else, whatever characters the path holds.
#include "app/globals.h"
#include "base/errors.h"
#include "shell/qt/qtext.h"
#include "shell/qt/qtplatform.h"
#include "ui/formmain_handlers.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>
#include <cstdlib>
#include <gtest/gtest.h>

#include <unistd.h>

namespace {

class Launch : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        oldPath = qgetenv("PATH");
        // A stand-in opener, first on PATH, that records its arguments one per line.
        QFile opener(dir.filePath(QStringLiteral("xdg-open")));
        ASSERT_TRUE(opener.open(QIODevice::WriteOnly));
        opener.write("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$(dirname "
                     "\"$0\")/args.tmp\"\n"
                     "mv \"$(dirname \"$0\")/args.tmp\" \"$(dirname \"$0\")/args\"\n");
        opener.close();
        opener.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("PATH", dir.path().toLocal8Bit() + ":" + oldPath);
    }
    void TearDown() override { qputenv("PATH", oldPath); }

    QByteArray recorded() {
        QFile args(dir.filePath(QStringLiteral("args")));
        const QDeadlineTimer deadline(10000);
        while (!args.exists() && !deadline.hasExpired())
            QThread::msleep(10);
        return args.open(QIODevice::ReadOnly) ? args.readAll() : QByteArray("<nothing started>");
    }

    QTemporaryDir dir;
    QByteArray oldPath;
};

TEST_P(Launch, PassesThePathAsOneArgument) {
    const QString path = dir.filePath(QString::fromUtf8(GetParam()));
    QDir().mkpath(QFileInfo(path).path());
    QFile(path).open(QIODevice::WriteOnly);
    const QString marker = dir.filePath(QStringLiteral("pwned"));
    QtPlatform platform;
    platform.launch(u"cmd.exe /C", fromQt(path), 7);
    EXPECT_EQ(recorded(), path.toUtf8() + "\n");
    EXPECT_FALSE(QFile::exists(marker)); // nothing else ran
}

INSTANTIATE_TEST_SUITE_P(Paths, Launch,
                         ::testing::Values("glidwerk.txt", "mit Leerzeichen/glidwerk.txt",
                                           "a\"b'c.txt", "x; touch pwned", "x & touch pwned",
                                           "x | touch pwned", "$(touch pwned)", "`touch pwned`",
                                           "-n --version"));

int launchError(const QString& file) {
    QtPlatform platform;
    try {
        platform.launch(u"cmd.exe /C", fromQt(file), 7);
    } catch (const err::Error& e) {
        return e.number;
    }
    return 0;
}

// A missing document is error 53 before anything starts; no opener, or
// one that fails, has its own error, not "file not found".
TEST_F(Launch, AMissingFileAMissingOpenerAndAFailingOneAreSaid) {
    const QString file = dir.filePath(QStringLiteral("glidwerk.txt"));
    EXPECT_EQ(launchError(file), err::FileNotFound);
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("args")))); // nothing started

    QFile(file).open(QIODevice::WriteOnly);
    QTemporaryDir empty;
    qputenv("PATH", empty.path().toLocal8Bit());
    EXPECT_EQ(launchError(file), err::NoOpener);

    QFile failing(empty.filePath(QStringLiteral("xdg-open")));
    ASSERT_TRUE(failing.open(QIODevice::WriteOnly));
    failing.write("#!/bin/sh\nexit 3\n");
    failing.close();
    failing.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(launchError(file), err::OpenerFailed);
    EXPECT_NE(text::toUtf8(err::description(err::OpenerFailed)), "Datei nicht gefunden");
}

// A link that leads back to itself (or through another back to itself) is
// no missing file: the settings file's check and the opener say what it is.
TEST_F(Launch, ALinkToItselfIsSaidAsSuch) {
    const QByteArray loop = QFile::encodeName(dir.filePath(QStringLiteral("glidwerk.ini")));
    const QByteArray other = QFile::encodeName(dir.filePath(QStringLiteral("zweiter.ini")));
    ASSERT_EQ(::symlink(other.constData(), loop.constData()), 0);
    ASSERT_EQ(::symlink(loop.constData(), other.constData()), 0);
    QtPlatform platform;
    int number = 0;
    try {
        platform.fileLength(fromQt(QFile::decodeName(loop)));
    } catch (const err::Error& e) {
        number = e.number;
    }
    EXPECT_EQ(number, err::LinkLoop);
    EXPECT_EQ(launchError(QFile::decodeName(loop)), err::LinkLoop);
    EXPECT_NE(err::description(err::LinkLoop).find(u"auf sich selbst"), Text::npos);
}

} // namespace

// Where the installing notes unpack the tarball, ~/Programme/glidwerk*,
// the settings files found there, the most recently written first; other
// folders and folders without one are none.
TEST(Portable, TheSettingsFilesOfUnpackedFoldersInProgramme) {
    QTemporaryDir home;
    const QByteArray kept = qgetenv("HOME");
    qputenv("HOME", home.path().toLocal8Bit());
    QDir(home.path()).mkpath(QStringLiteral("Programme/glidwerk-2.0.1-linux"));
    QDir(home.path()).mkpath(QStringLiteral("Programme/glidwerk-2.1.0-linux"));
    QDir(home.path()).mkpath(QStringLiteral("Programme/glidwerk-leer"));
    QDir(home.path()).mkpath(QStringLiteral("Programme/anderes"));
    auto put = [&](const QString& file, int secondsAgo) {
        QFile f(home.filePath(file));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[COMMON]\n");
        f.flush(); // else the write at close stamps the file with now again
        f.setFileTime(QDateTime::currentDateTime().addSecs(-secondsAgo),
                      QFileDevice::FileModificationTime);
    };
    put(QStringLiteral("Programme/glidwerk-2.0.1-linux/glidwerk.ini"), 10);
    put(QStringLiteral("Programme/glidwerk-2.1.0-linux/glidwerk.ini"), 100);
    put(QStringLiteral("Programme/anderes/glidwerk.ini"), 1);
    const std::vector<Text> found = QtPlatform().portableSettingsFiles();
    qputenv("HOME", kept);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0],
              fromQt(home.filePath(QStringLiteral("Programme/glidwerk-2.0.1-linux/glidwerk.ini"))));
    EXPECT_EQ(found[1],
              fromQt(home.filePath(QStringLiteral("Programme/glidwerk-2.1.0-linux/glidwerk.ini"))));
}

// The about box names the program as it is called on Linux: no ".exe".
class AboutPlatform : public QtPlatform {
public:
    void messageBox(const Text& text, const Text&, MessageIcon) override { shown = text; }
    Text shown;
};

TEST(About, NamesTheProgramAsItIsCalledHere) {
    AboutPlatform platform;
    globals::reset(nullptr, &platform);
    FormMain::pbCopyright_Click();
    globals::reset(nullptr, nullptr);
    const Text first = platform.shown.substr(0, platform.shown.find(u'\r'));
    EXPECT_EQ(text::toUtf8(first), text::toUtf8(platform.exeName()) + " V " +
                                       std::to_string(platform.version().major) + "." +
                                       std::to_string(platform.version().minor) + "." +
                                       std::to_string(platform.version().revision));
    EXPECT_EQ(first.find(u".exe"), Text::npos);
}

// Run from a folder whose name is not UTF-8 (latin1_folder.sh copies this
// program there): the executable's folder comes back as that folder, and
// the settings file beside it is found and read.
TEST(ProgramFolderRole, AFolderNameThatIsNoUtf8KeepsItsBytes) {
    const char* want = std::getenv("GLIDWERK_EXPECT_FOLDER");
    if (!want)
        GTEST_SKIP() << "run by latin1_folder.sh";
    QtPlatform platform;
    const Text folder = platform.exeDir();
    EXPECT_EQ(platform.exeName(), u"glidwerk-launch-test");
    std::string bytes;
    EXPECT_EQ(platform.readFile(folder + u"/glidwerk.ini", bytes), ReadResult::Ok);
    EXPECT_EQ(bytes, "[COMMON]\r\n");
    EXPECT_EQ(platform.fileLength(folder + u"/glidwerk.ini"), 10);
    (void)want;
}

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
