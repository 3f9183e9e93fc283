// The platform as the running program meets it: Qt's beep and message boxes,
// the executable's own directory, the screen, and opening a file with the
// desktop's associated program.
#pragma once

#include "ui/platform.h"
#include "ui/version.h"

class RealPlatform : public Platform {
public:
    void beep() override;
    void messageBox(const QString& text, const QString& title, MessageIcon icon) override;
    QString exeDir() const override;
    QString exeName() const override;
    QString pathSeparator() const override;
    VersionFacts version() const override;
    qint64 fileLength(const QString& path) const override;
    double screenWidth() const override;
    double screenHeight() const override;
    int getVersionEx(OsVersionInfo& info) override;
    int getVersionExFallback(OsVersionInfo& info) override;
    int getWindowsDirectory(char* buf, int size) override;
    QString currentDir() const override;
    void setCurrentDir(const QString& dir) override;
    void launch(const QString& prefix, const QString& path, int showMode) override;
};
