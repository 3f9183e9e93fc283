// Everything the operating system does for the program goes through here: a
// real implementation (ui/realplatform.h) and a recording one for tests.
#pragma once

#include <QString>
#include <cstdint>

enum class MessageIcon { None, Stop };

// The layout of the Windows version record; only major, minor and platform are looked at.
struct OsVersionInfo {
    uint32_t dwOSVersionInfoSize = 148;
    uint32_t dwMajorVersion = 0;
    uint32_t dwMinorVersion = 0;
    uint32_t dwBuildNumber = 0;
    uint32_t dwPlatformId = 0;
    char szCSDVersion[128];
};

struct VersionFacts {
    int major = 0;
    int minor = 0;
    int revision = 0;
    QString companyName;
    QString legalCopyright;
    QString legalTrademarks;
    QString comments;
};

class Platform {
public:
    virtual ~Platform() = default;

    virtual void beep() = 0;
    // Modal, one OK button; returns when the user has closed it.
    virtual void messageBox(const QString& text, const QString& title, MessageIcon icon) = 0;

    // The executable's directory (native separators) and its file name without extension.
    virtual QString exeDir() const = 0;
    virtual QString exeName() const = 0;
    virtual QString pathSeparator() const = 0;
    virtual VersionFacts version() const = 0;

    // The file's length; raises 53 when there is no such file.
    virtual qint64 fileLength(const QString& path) const = 0;

    // The screen's size in twips.
    virtual double screenWidth() const = 0;
    virtual double screenHeight() const = 0;

    // The version query: nonzero on success. The first raises 53 when its
    // library cannot be loaded; the second is the fallback library.
    virtual int getVersionEx(OsVersionInfo& info) = 0;
    virtual int getVersionExFallback(OsVersionInfo& info) = 0;
    // Fills buf with the Windows directory; returns its length, 0 on failure.
    virtual int getWindowsDirectory(char* buf, int size) = 0;

    virtual QString currentDir() const = 0;
    virtual void setCurrentDir(const QString& dir) = 0; // raises 76 when it fails

    // Hands the file at path, one argument, to the system to be opened with
    // the window-show mode; returns at once. Raises an error when nothing starts.
    virtual void launch(const QString& prefix, const QString& path, int showMode) = 0;
};
