// A platform for tests: records beeps, message boxes (answered OK at once)
// and launches, and reports what a test sets up.
#pragma once

#include "ui/platform.h"

#include <QString>
#include <vector>

class RecordingPlatform : public Platform {
public:
    struct Message {
        QString title;
        MessageIcon icon;
        QString text;
    };
    struct Launch {
        QString prefix;
        QString path;
        int mode;
        QString cwd;
    };

    explicit RecordingPlatform(QString programDir = QString());

    void beep() override { ++beeps; }
    void messageBox(const QString& text, const QString& title, MessageIcon icon) override {
        messages.push_back({title, icon, text});
    }
    QString exeDir() const override { return programDir; }
    QString exeName() const override { return QStringLiteral("glidwerk"); }
    QString pathSeparator() const override;
    VersionFacts version() const override;
    qint64 fileLength(const QString& path) const override;
    double screenWidth() const override { return screenW; }
    double screenHeight() const override { return screenH; }
    int getVersionEx(OsVersionInfo& info) override;
    int getVersionExFallback(OsVersionInfo& info) override;
    int getWindowsDirectory(char* buf, int size) override;
    QString currentDir() const override { return cwd; }
    void setCurrentDir(const QString& dir) override;
    void launch(const QString& prefix, const QString& path, int showMode) override {
        launches.push_back({prefix, path, showMode, cwd});
    }

    QString programDir;
    double screenW = 28800;
    double screenH = 16200;
    int osPlatform = 2, osMajor = 10, osMinor = 0;
    bool osFails = false;         // the query returns 0
    bool kernel32Missing = false; // the first library cannot be loaded (53)
    QString windowsDir = QStringLiteral("C:\\WINDOWS");
    bool windowsDirFails = false;
    QString cwd = QStringLiteral("C:\\");

    int beeps = 0;
    std::vector<Message> messages;
    std::vector<Launch> launches;
};
