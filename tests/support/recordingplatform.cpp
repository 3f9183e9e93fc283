#include "recordingplatform.h"

#include "base/errors.h"
#include "base/version.h"
#ifdef _WIN32
#include "shell/win32/win32files.h"
#else
#include "shell/posix/posixfiles.h"
#endif

#include <cstring>
#include <filesystem>
#include <system_error>

RecordingPlatform::RecordingPlatform(Text dir) : programDir(std::move(dir)) {}

namespace {

#ifdef _WIN32
std::wstring native(const Text& path) {
    return std::wstring(path.begin(), path.end());
}
#else
std::string native(const Text& path) {
    return text::toUtf8(path);
}
#endif

} // namespace

Text RecordingPlatform::pathSeparator() const {
#ifdef _WIN32
    return u"\\";
#else
    return u"/";
#endif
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
    return files::readWhole(native(path), bytes);
}

bool RecordingPlatform::writeFile(const Text& path, const std::string& bytes) {
    ++writes;
    return !writesFail && files::writeWhole(native(path), bytes);
}

std::unique_ptr<FileHold> RecordingPlatform::holdForWriting(const Text& path) {
    return files::holdForWriting(native(path));
}

void RecordingPlatform::finishInterruptedWrite(const Text& path) {
    files::finishInterruptedWrite(native(path));
}

bool RecordingPlatform::makeDir(const Text& path) {
    return !writesFail && files::makeFolders(native(path));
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
