// The settings file we ship: a start without any message, and every aircraft
// in both views with sensible values and notes.
#include "app/init.h"
#include "fixture.h"
#include "settings/api.h"
#include "ui/formmain_handlers.h"

#include <QFile>
#include <QTemporaryDir>

namespace {

class Delivered : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        ASSERT_TRUE(QFile::copy(QStringLiteral(GLIDWERK_DATA_DIR "/glidwerk.ini"),
                                dir.filePath(QStringLiteral("glidwerk.ini"))));
        platform.programDir = dir.path();
    }
    QTemporaryDir dir;
};

TEST_F(Delivered, StartsQuietlyAndEveryAircraftLoads) {
    FormMain::Form_Load();
    EXPECT_TRUE(platform.messages.empty());
    EXPECT_EQ(platform.beeps, 0);
    EXPECT_EQ(window.width(), 3720); // no default aircraft: narrow
    EXPECT_EQ(window.focusName(), QStringLiteral("hoehe"));
    EXPECT_EQ(text("LabelDistance"), QStringLiteral("&Entfernung in NM:"));
    const int count = window.listCount(QStringLiteral("flugzeug"));
    EXPECT_GE(count, 11);
    for (int i = 1; i < count; ++i) {
        for (const char* mode : {"Option2(1)", "Option2(0)"}) {
            window.select(QString::fromLatin1(mode));
            window.setListIndex(QStringLiteral("flugzeug"), 0);
            window.setListIndex(QStringLiteral("flugzeug"), i);
            const QString plane = window.listEntry(QStringLiteral("flugzeug"), i);
            SCOPED_TRACE(plane.toStdString() + " " + mode);
            EXPECT_TRUE(platform.messages.empty());
            EXPECT_EQ(platform.beeps, 0);
            EXPECT_GT(text("hoehe").toInt(), 0);
            EXPECT_GT(text("geschwindigkeit").toInt(), 0);
            EXPECT_GT(text("rate").toInt(), 0);
            EXPECT_FALSE(text("info").contains(QStringLiteral(": \r\n"))); // no block without text
            EXPECT_GT(text("info").size(), 60);
        }
    }
}

// Each aircraft's default rate at its approach speed gives the usual 3° path:
// with the distance computed, the window shows the angle of rate and speed.
TEST_F(Delivered, ApproachValuesGiveAThreeDegreePath) {
    FormMain::Form_Load();
    window.select(QStringLiteral("Option1(0)"));
    window.select(QStringLiteral("Option2(0)"));
    const int count = window.listCount(QStringLiteral("flugzeug"));
    for (int i = 1; i < count; ++i) {
        window.setListIndex(QStringLiteral("flugzeug"), i);
        SCOPED_TRACE(window.listEntry(QStringLiteral("flugzeug"), i).toStdString());
        QString angle = text("rate_grad");
        ASSERT_TRUE(angle.endsWith(QStringLiteral(" °"))) << angle.toStdString();
        angle.chop(2);
        bool ok = false;
        const double degrees = angle.replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
        ASSERT_TRUE(ok) << angle.toStdString();
        EXPECT_GE(degrees, 2.7);
        EXPECT_LE(degrees, 3.3);
    }
    EXPECT_TRUE(platform.messages.empty());
}

} // namespace
