// The fixture of the Qt window tests: the program started in the real Qt
// window on a settings file of the test's own in a temporary program folder,
// with the recording platform (one entry point for the window tests).
#pragma once

#include "app/globals.h"
#include "recordingplatform.h"
#include "shell/qt/qtext.h"
#include "shell/qt/qtwindow.h"
#include "ui/formmain_handlers.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

class QtProgram : public ::testing::Test {
protected:
    // Writes the settings file, loads the program and, if asked, shows the
    // window active; no message box may come.
    void start(const QByteArray& settings, bool shown) {
        QFile ini(dir.filePath(QStringLiteral("glidwerk.ini")));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write(settings);
        ini.close();
        platform.programDir = fromQt(dir.path());
        globals::reset(&window, &platform);
        FormMain::Form_Load();
        if (shown) {
            window.show();
            QApplication::setActiveWindow(&window);
            ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        }
        ASSERT_TRUE(platform.messages.empty());
    }
    static QByteArray delivered() {
        QFile file(QStringLiteral(GLIDWERK_DATA_DIR "/glidwerk.ini"));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    void TearDown() override { globals::reset(nullptr, nullptr); }

    template <typename T = QWidget> T* get(const char* name) {
        auto* w = qobject_cast<T*>(window.control(QString::fromLatin1(name)));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }

    QTemporaryDir dir;
    RecordingPlatform platform;
    QtWindow window;
};
