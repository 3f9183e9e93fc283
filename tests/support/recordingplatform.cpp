#include "recordingplatform.h"

#include "calc/errors.h"
#include "shell/posix/safefile.h"
#include "ui/version.h"

#include <cstring>
#include <filesystem>
#include <system_error>

RecordingPlatform::RecordingPlatform(Text dir) : programDir(std::move(dir)) {}

Text RecordingPlatform::pathSeparator() const {
    return u"/";
}

VersionFacts RecordingPlatform::version() const {
    return buildVersion();
}

int64_t RecordingPlatform::fileLength(const Text& path) const {
    std::error_code ec;
    const std::filesystem::path p(path);
    if (path.empty() || !std::filesystem::is_regular_file(p, ec))
        err::raise(err::FileNotFound);
    return static_cast<int64_t>(std::filesystem::file_size(p, ec));
}

ReadResult RecordingPlatform::readFile(const Text& path, std::string& bytes) const {
    switch (safefile::readWhole(text::toUtf8(path), bytes)) {
    case safefile::ReadResult::Ok:
        return ReadResult::Ok;
    case safefile::ReadResult::Missing:
        return ReadResult::Missing;
    case safefile::ReadResult::Unreadable:
        break;
    }
    return ReadResult::Unreadable;
}

bool RecordingPlatform::writeFile(const Text& path, const std::string& bytes) {
    return safefile::writeWhole(text::toUtf8(path), bytes);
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
    const std::string dir = text::toUtf8(windowsDir);
    const int n = static_cast<int>(dir.size());
    if (n >= size)
        return n + 1; // the size the buffer would need
    std::memcpy(buf, dir.data(), dir.size());
    buf[n] = '\0';
    return n;
}

void RecordingPlatform::setCurrentDir(const Text& dir) {
    if (dir.empty())
        err::raise(err::PathNotFound);
    cwd = dir;
}
