#include "ui/realplatform.h"

#include "calc/errors.h"
#include "ui/controls.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QProcess>
#include <QScreen>
#include <QUrl>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

void RealPlatform::beep() {
    QApplication::beep();
}

void RealPlatform::messageBox(const QString& text, const QString& title, MessageIcon icon) {
    QMessageBox box(icon == MessageIcon::Stop ? QMessageBox::Critical : QMessageBox::NoIcon, title,
                    text, QMessageBox::Ok, QApplication::activeWindow());
    box.exec();
}

QString RealPlatform::exeDir() const {
    return QDir::toNativeSeparators(QCoreApplication::applicationDirPath());
}

QString RealPlatform::exeName() const {
    return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
}

QString RealPlatform::pathSeparator() const {
    return QString(QDir::separator());
}

VersionFacts RealPlatform::version() const {
    return buildVersion();
}

qint64 RealPlatform::fileLength(const QString& path) const {
    const QFileInfo info(path);
    if (path.isEmpty() || !info.isFile())
        err::raise(err::FileNotFound);
    return info.size();
}

double RealPlatform::screenWidth() const {
    const QScreen* s = QGuiApplication::primaryScreen();
    return s ? s->geometry().width() * TwipsPerPixel : 0;
}

double RealPlatform::screenHeight() const {
    const QScreen* s = QGuiApplication::primaryScreen();
    return s ? s->geometry().height() * TwipsPerPixel : 0;
}

int RealPlatform::getVersionEx(OsVersionInfo& info) {
#ifdef Q_OS_WIN
    OSVERSIONINFOA v{};
    v.dwOSVersionInfoSize = sizeof v;
#pragma warning(suppress : 4996)
    const int ok = GetVersionExA(&v);
    info.dwMajorVersion = v.dwMajorVersion;
    info.dwMinorVersion = v.dwMinorVersion;
    info.dwBuildNumber = v.dwBuildNumber;
    info.dwPlatformId = v.dwPlatformId;
    return ok;
#else
    // No Windows family here: the query succeeds and names no Windows platform.
    info.dwPlatformId = 0;
    return 1;
#endif
}

int RealPlatform::getVersionExFallback(OsVersionInfo& info) {
    return getVersionEx(info);
}

int RealPlatform::getWindowsDirectory(char* buf, int size) {
#ifdef Q_OS_WIN
    return static_cast<int>(GetWindowsDirectoryA(buf, static_cast<UINT>(size)));
#else
    (void)buf;
    (void)size;
    return 0; // there is none
#endif
}

QString RealPlatform::currentDir() const {
    return QDir::toNativeSeparators(QDir::currentPath());
}

void RealPlatform::setCurrentDir(const QString& dir) {
    if (dir.isEmpty() || !QDir::setCurrent(dir))
        err::raise(err::PathNotFound);
}

void RealPlatform::launch(const QString& prefix, const QString& path, int showMode) {
    // The prefix names the Windows command interpreter's way of opening a
    // file; here no shell is involved: the path goes to the desktop's opener
    // as one argument, so blanks, quotes and shell characters stay part of
    // the file name. The show mode is left to the opened program.
    (void)prefix;
    (void)showMode;
#ifdef Q_OS_WIN
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(path)))
        err::raise(err::FileNotFound);
#else
    if (!QProcess::startDetached(QStringLiteral("xdg-open"), {path}))
        err::raise(err::FileNotFound);
#endif
}
