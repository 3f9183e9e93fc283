#include "recordingplatform.h"

#include "calc/errors.h"
#include "ui/version.h"

#include <QDir>
#include <QFileInfo>
#include <cstring>

RecordingPlatform::RecordingPlatform(QString dir) : programDir(std::move(dir)) {}

QString RecordingPlatform::pathSeparator() const {
    return QString(QDir::separator());
}

VersionFacts RecordingPlatform::version() const {
    return buildVersion();
}

qint64 RecordingPlatform::fileLength(const QString& path) const {
    const QFileInfo info(path);
    if (path.isEmpty() || !info.isFile())
        err::raise(err::FileNotFound);
    return info.size();
}

int RecordingPlatform::getVersionEx(OsVersionInfo& info) {
    if (kernel32Missing)
        err::raise(err::FileNotFound);
    return getVersionExFallback(info);
}

int RecordingPlatform::getVersionExFallback(OsVersionInfo& info) {
    if (osFails)
        return 0;
    info.dwPlatformId = static_cast<uint32_t>(osPlatform);
    info.dwMajorVersion = static_cast<uint32_t>(osMajor);
    info.dwMinorVersion = static_cast<uint32_t>(osMinor);
    return 1;
}

int RecordingPlatform::getWindowsDirectory(char* buf, int size) {
    if (windowsDirFails)
        return 0;
    const QByteArray dir = windowsDir.toLocal8Bit();
    if (dir.size() >= size)
        return static_cast<int>(dir.size()) + 1; // the size the buffer would need
    std::memcpy(buf, dir.constData(), static_cast<size_t>(dir.size()));
    buf[dir.size()] = '\0';
    return static_cast<int>(dir.size());
}

void RecordingPlatform::setCurrentDir(const QString& dir) {
    if (dir.isEmpty())
        err::raise(err::PathNotFound);
    cwd = dir;
}
