#include "shell/posix/posixfiles.h"

#include "base/undorecord.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

namespace files {

namespace {

// Closes on every path out.
class Fd {
public:
    explicit Fd(int fd = -1) : m_fd(fd) {}
    ~Fd() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return m_fd; }
    // Closes now and tells whether the close succeeded: on some file
    // systems a deferred write error shows only here.
    bool close() {
        const int fd = m_fd;
        m_fd = -1;
        return ::close(fd) == 0;
    }

private:
    int m_fd;
};

bool writeAll(int fd, std::string_view bytes, off_t offset) {
    const char* p = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::pwrite(fd, p, left, offset);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (n == 0)
            return false;
        p += n;
        left -= static_cast<size_t>(n);
        offset += n;
    }
    return true;
}

std::string dirOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The file a write goes to: the final target of a symbolic link, or the path itself.
std::string resolve(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
        return path;
    char buffer[PATH_MAX];
    if (::realpath(path.c_str(), buffer))
        return buffer;
    // A dangling link: the write creates its target.
    const ssize_t n = ::readlink(path.c_str(), buffer, sizeof buffer - 1);
    if (n <= 0)
        return path;
    const std::string target(buffer, static_cast<size_t>(n));
    return target.front() == '/' ? target : dirOf(path) + "/" + target;
}

// Every extended attribute of `from` (POSIX ACLs and security labels are
// stored as such) set on `to`; false when one cannot be read or set.
bool copyAttributes(int from, int to) {
    ssize_t size = ::flistxattr(from, nullptr, 0);
    if (size < 0)
        return errno == ENOTSUP;
    if (size == 0)
        return true;
    std::vector<char> names(static_cast<size_t>(size));
    size = ::flistxattr(from, names.data(), names.size());
    if (size < 0)
        return false;
    for (size_t i = 0; i < static_cast<size_t>(size);) {
        const char* name = names.data() + i;
        const ssize_t length = ::fgetxattr(from, name, nullptr, 0);
        if (length < 0)
            return false;
        std::vector<char> value(static_cast<size_t>(length));
        if (length > 0 && ::fgetxattr(from, name, value.data(), value.size()) != length)
            return false;
        if (::fsetxattr(to, name, value.data(), value.size(), 0) != 0)
            return false;
        i += std::char_traits<char>::length(name) + 1;
    }
    return true;
}

// The open file from its start into `bytes`, left as it is where it fails.
ReadResult readFd(int fd, std::string& bytes) {
    struct stat st {};
    if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode))
        return ReadResult::Unreadable;
    // Straight into the caller's string, grown when the file grew since
    // fstat; a caller that keeps its string between reads keeps its memory,
    // and it is not cleared first, so that it is not filled with zeros
    // before every read.
    if (bytes.size() < static_cast<size_t>(st.st_size) + 1)
        bytes.resize(static_cast<size_t>(st.st_size) + 1);
    size_t used = 0;
    for (;;) {
        if (used == bytes.size())
            bytes.resize(bytes.size() * 2);
        const ssize_t n = ::read(fd, &bytes[used], bytes.size() - used);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return ReadResult::Unreadable;
        }
        if (n == 0)
            break;
        used += static_cast<size_t>(n);
    }
    bytes.resize(used);
    return ReadResult::Ok;
}

// What readWhole does, leaving `bytes` as it is where it fails.
ReadResult readInto(const std::string& path, std::string& bytes) {
    if (path.empty())
        return ReadResult::Missing;
    Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0)
        return errno == ENOENT || errno == ENOTDIR ? ReadResult::Missing : ReadResult::Unreadable;
    return readFd(fd.get(), bytes);
}

enum class Outcome { Written, Failed, CannotKeep };

// The copies a killed write left beside the file (ours: ".glidwerk-" and
// six characters, a regular file of this user's). Called under the hold,
// which every writer in the folder takes: none of them is a live writer's.
void removeLeftovers(const std::string& folder) {
    DIR* d = ::opendir(folder.c_str());
    if (!d)
        return;
    while (const dirent* e = ::readdir(d)) {
        const std::string name = e->d_name;
        if (name.size() != 16 || name.compare(0, 10, ".glidwerk-") != 0)
            continue;
        struct stat st {};
        const std::string path = folder + "/" + name;
        if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid())
            ::unlink(path.c_str());
    }
    ::closedir(d);
}

// A temporary file beside the target, given the target's owner, group, mode
// and attributes, then renamed over it: the old file stays whole until the
// new one is complete and on disk. `old` is null for a new file.
Outcome replaceByRename(const std::string& target, std::string_view bytes, const struct stat* old) {
    removeLeftovers(dirOf(target));
    std::string temp = dirOf(target) + "/.glidwerk-XXXXXX";
    Fd fd(::mkstemp(temp.data()));
    if (fd.get() < 0)
        return Outcome::CannotKeep; // e.g. a folder we may not create files in
    bool ok = true;
    if (old) {
        Fd source(::open(target.c_str(), O_RDONLY | O_CLOEXEC));
        struct stat now {};
        ok = source.get() >= 0 && ::fstat(fd.get(), &now) == 0 &&
             ((now.st_uid == old->st_uid && now.st_gid == old->st_gid) ||
              ::fchown(fd.get(), old->st_uid, old->st_gid) == 0) &&
             ::fchmod(fd.get(), old->st_mode & 07777) == 0 &&
             copyAttributes(source.get(), fd.get());
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        ok = ::fchmod(fd.get(), 0666 & ~mask) == 0;
    }
    if (!ok) {
        ::unlink(temp.c_str());
        return Outcome::CannotKeep;
    }
    if (!writeAll(fd.get(), bytes, 0) || ::fsync(fd.get()) != 0 || !fd.close()) {
        ::unlink(temp.c_str());
        return Outcome::Failed;
    }
    if (::rename(temp.c_str(), target.c_str()) != 0) {
        const int error = errno;
        ::unlink(temp.c_str());
        // A sticky folder lets us write a file we may not replace.
        return error == EPERM || error == EACCES ? Outcome::CannotKeep : Outcome::Failed;
    }
    Fd dir(::open(dirOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() >= 0)
        ::fsync(dir.get()); // the rename itself on disk; a failure here loses nothing
    return Outcome::Written;
}

// The user's own folder for locks: $XDG_RUNTIME_DIR/glidwerk, else
// /tmp/glidwerk-UID; made with mode 0700 and used only while it is a real
// folder of this user's (not a link another user planted in /tmp).
std::string lockFolder() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    const std::string folder = runtime && runtime[0] == '/'
                                   ? std::string(runtime) + "/glidwerk"
                                   : "/tmp/glidwerk-" + std::to_string(::geteuid());
    ::mkdir(folder.c_str(), 0700);
    struct stat st {};
    if (::lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid() ||
        (st.st_mode & 077) != 0)
        return {};
    return folder;
}

unsigned long long hashOf(std::string_view s) {
    unsigned long long hash = 1469598103934665603ULL;
    for (unsigned char c : s) {
        hash ^= c;
        hash *= 1099511628211ULL;
    }
    return hash;
}

std::string baseOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Where the old content of a file rewritten in place is kept until the new
// content is on disk: beside it where the folder takes a file, else in the
// user's own folder, named from the file's real path.
std::string undoBeside(const std::string& target) {
    return dirOf(target) + "/." + baseOf(target) + ".glidwerk-undo";
}
std::string undoElsewhere(const std::string& target) {
    const std::string folder = lockFolder();
    if (folder.empty())
        return {};
    char name[40];
    std::snprintf(name, sizeof name, "/undo-%016llx", hashOf(target));
    return folder + name;
}

// A part of a record that a kill left; another user's is not ours to remove.
void removeOwnPart(const std::string& part) {
    struct stat st {};
    if (::lstat(part.c_str(), &st) == 0 && st.st_uid == ::geteuid())
        ::unlink(part.c_str());
}

bool syncFolder(const std::string& folder) {
    Fd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    return dir.get() >= 0 && ::fsync(dir.get()) == 0;
}

// The record made whole first (a part renamed into place), so that a record
// that exists is always complete. Made new and private: a name someone else
// holds is not taken over.
bool writeUndo(const std::string& undo, const std::string& target, std::string_view old,
               std::string_view bytes) {
    const std::string part = undo + ".part";
    removeOwnPart(part);
    Fd fd(::open(part.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (fd.get() < 0)
        return false;
    const std::string header = undo::header(target, old.size(), bytes.size());
    const off_t oldAt = static_cast<off_t>(header.size());
    const bool ok = writeAll(fd.get(), header, 0) && writeAll(fd.get(), old, oldAt) &&
                    writeAll(fd.get(), bytes, oldAt + static_cast<off_t>(old.size())) &&
                    ::fsync(fd.get()) == 0 && fd.close() &&
                    ::rename(part.c_str(), undo.c_str()) == 0;
    if (!ok) {
        ::unlink(part.c_str());
        return false;
    }
    syncFolder(dirOf(undo));
    return true;
}

// The file's content replaced where it stands: reserved, written, cut to
// length and flushed.
bool overwrite(int fd, std::string_view bytes, off_t oldSize) {
    const off_t size = static_cast<off_t>(bytes.size());
    if (size > oldSize && ::posix_fallocate(fd, 0, size) != 0) {
        // Leave the file as it was: give back what the reservation may have added.
        [[maybe_unused]] const int ignored = ::ftruncate(fd, oldSize);
        return false;
    }
    return writeAll(fd, bytes, 0) && ::ftruncate(fd, size) == 0 && ::fsync(fd) == 0;
}

// A record is used only when this program made it for this user: a
// regular file of one name, owned by the user or by the settings file's
// owner, that no one else may write. Another user who may make files in
// the folder could otherwise choose the settings file's next content.
bool ownRecord(int fd, const std::string& target) {
    struct stat st {};
    struct stat file {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_nlink != 1 ||
        (st.st_mode & 022) != 0)
        return false;
    return st.st_uid == ::geteuid() ||
           (::stat(target.c_str(), &file) == 0 && st.st_uid == file.st_uid);
}

// A record left by a write that was stopped: its old content goes back
// into the file while the file is as the stopped write left it, then the
// record goes. Called under the hold, before anything reads the file.
std::vector<UndoSkipped> restoreInterrupted(const std::string& target) {
    std::vector<UndoSkipped> skipped;
    for (const std::string& undo : {undoBeside(target), undoElsewhere(target)}) {
        if (undo.empty())
            continue;
        removeOwnPart(undo + ".part"); // an unfinished record: the file was not touched
        Fd fd(::open(undo.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        if (fd.get() < 0) {
            if (errno == ELOOP)
                skipped.push_back({UndoSkip::NotOurs, undo}); // a link planted under our name
            continue;
        }
        if (!ownRecord(fd.get(), target)) {
            skipped.push_back({UndoSkip::NotOurs, undo});
            continue;
        }
        std::string bytes;
        std::string file;
        if (readFd(fd.get(), bytes) != ReadResult::Ok)
            continue;
        const std::optional<undo::Record> record = undo::parse(bytes, target);
        if (!record || readWhole(target, file) != ReadResult::Ok)
            continue; // another file's, or nothing to put it into: kept for the next start
        const undo::State state = undo::stateOf(*record, file);
        if (state == undo::State::Interrupted) {
            Fd out(::open(target.c_str(), O_WRONLY | O_CLOEXEC));
            if (out.get() < 0 ||
                !overwrite(out.get(), record->old, static_cast<off_t>(file.size())))
                continue; // kept for the next start
        } else if (state == undo::State::Changed) {
            skipped.push_back({UndoSkip::FileChanged, undo});
        }
        ::unlink(undo.c_str());
        syncFolder(dirOf(undo));
    }
    return skipped;
}

// Rewrites the file where it stands, safe against a kill as a database
// does it: the old content is first kept whole in a record, the file then
// rewritten and flushed, and the record dropped; a start or a write that
// finds a record puts the old content back. The space for the new content
// is reserved first, so the one write cannot stop short for want of space.
bool rewriteInPlace(const std::string& target, std::string_view bytes) {
    std::string old;
    if (readWhole(target, old) != ReadResult::Ok)
        return false;
    std::string undo = undoBeside(target);
    if (!writeUndo(undo, target, old, bytes)) {
        undo = undoElsewhere(target);
        if (undo.empty() || !writeUndo(undo, target, old, bytes))
            return false; // no safe way: the file stays as it was
    }
    Fd fd(::open(target.c_str(), O_WRONLY | O_CLOEXEC));
    struct stat st {};
    if (fd.get() < 0 || ::fstat(fd.get(), &st) != 0) {
        ::unlink(undo.c_str());
        return false;
    }
    if (!overwrite(fd.get(), bytes, st.st_size) || !fd.close()) {
        // The old content back at once, where the file may have been cut.
        restoreInterrupted(target);
        return false;
    }
    ::unlink(undo.c_str());
    syncFolder(dirOf(undo));
    return true;
}

} // namespace

ReadResult readWhole(const std::string& path, std::string& bytes) {
    const ReadResult read = readInto(path, bytes);
    if (read != ReadResult::Ok)
        bytes.clear();
    return read;
}

// The rule: the file is replaced by a rename wherever the replacement can be
// given everything the old file had (owner, group, mode, attributes) and no
// other name shares the old file. Where that cannot be, because another user
// owns it, it has further hard links, the folder takes no new file or the
// rename is refused, it is rewritten in place.
bool writeWhole(const std::string& path, std::string_view bytes) {
    if (path.empty())
        return false;
    // A stopped write was finished when the caller took the hold.
    const std::string target = resolve(path);
    struct stat st {};
    if (::stat(target.c_str(), &st) != 0) {
        if (errno != ENOENT)
            return false;
        return replaceByRename(target, bytes, nullptr) == Outcome::Written;
    }
    if (!S_ISREG(st.st_mode))
        return false;
    // A file we may not write is not written, by a rename either: no write
    // bit for anyone (root would pass the access check) is the user's
    // protection, as a read-only file is on Windows.
    if ((st.st_mode & 0222) == 0 || ::access(target.c_str(), W_OK) != 0)
        return false;
    if (st.st_nlink == 1 && (::geteuid() == 0 || st.st_uid == ::geteuid())) {
        switch (replaceByRename(target, bytes, &st)) {
        case Outcome::Written:
            return true;
        case Outcome::Failed:
            return false;
        case Outcome::CannotKeep:
            break;
        }
    }
    return rewriteInPlace(target, bytes);
}

namespace {

class FolderLock : public FileHold {
public:
    explicit FolderLock(int fd) : m_fd(fd) {}
    ~FolderLock() override {
        if (m_fd >= 0) {
            ::flock(m_fd, LOCK_UN);
            ::close(m_fd);
        }
    }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

private:
    int m_fd;
};

} // namespace

namespace {

// A lock file named from the folder's real path, for a folder that cannot
// be opened to lock it (a write-only folder).
int openLockFile(const std::string& folder) {
    const std::string locks = lockFolder();
    if (locks.empty())
        return -1;
    char name[40];
    std::snprintf(name, sizeof name, "/settings-%016llx.lock", hashOf(folder));
    return ::open((locks + name).c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
}

// The hold is on the folder of the file a write goes to, as the system
// resolves it (a link to the file, a linked folder): every way to the file
// meets at one lock, and it survives the replace, which makes a new file.
// A folder that cannot be opened is held by a lock file of the user's named
// from its real path. Waits about a second for another holder; no hold at
// all (the system refuses the lock) is none, and the write is not made.
std::unique_ptr<FileHold> lockFolderOf(const std::string& path) {
    std::string folder = dirOf(resolve(path));
    char real[PATH_MAX];
    if (::realpath(folder.c_str(), real))
        folder = real;
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        fd = openLockFile(folder);
    if (fd < 0)
        return nullptr;
    for (int i = 0; i < 100; ++i) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
            return std::make_unique<FolderLock>(fd);
        if (errno != EWOULDBLOCK && errno != EINTR)
            break;
        ::usleep(10000);
    }
    ::close(fd);
    return nullptr;
}

} // namespace

// Whoever holds the file reads it next: a write another instance had begun
// and was killed in is undone first, or the reader would build its write on
// the torn content.
std::unique_ptr<FileHold> holdForWriting(const std::string& path) {
    std::unique_ptr<FileHold> hold = lockFolderOf(path);
    if (hold)
        restoreInterrupted(resolve(path));
    return hold;
}

std::vector<UndoSkipped> finishInterruptedWrite(const std::string& path) {
    const std::string target = resolve(path);
    bool found = false;
    for (const std::string& undo : {undoBeside(target), undoElsewhere(target)}) {
        struct stat st {};
        found = found || (!undo.empty() && (::lstat(undo.c_str(), &st) == 0 ||
                                            ::lstat((undo + ".part").c_str(), &st) == 0));
    }
    if (!found)
        return {}; // the usual case: four looks, nothing to do
    // The hold finishes what it finds only for its own use; here the
    // records it could not use are reported.
    const std::unique_ptr<FileHold> hold = lockFolderOf(path);
    return hold ? restoreInterrupted(target) : std::vector<UndoSkipped>{};
}

std::string undoRecordBeside(const std::string& path) {
    return undoBeside(resolve(path));
}

std::string undoRecordName(const std::string& path) {
    return resolve(path);
}

bool makeFolders(const std::string& path) {
    struct stat st {};
    if (path.empty())
        return false;
    if (::stat(path.c_str(), &st) == 0)
        return S_ISDIR(st.st_mode);
    const size_t cut = path.find_last_of('/');
    if (cut != std::string::npos && cut > 0 && !makeFolders(path.substr(0, cut)))
        return false;
    // Another instance may make it at the same moment.
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
        return false;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string userConfigFolder() {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    if (xdg && xdg[0] == '/') // a relative value is to be ignored
        return xdg;
    const char* home = std::getenv("HOME");
    std::string folder = home && home[0] == '/' ? home : "";
    if (folder.empty()) {
        if (const passwd* pw = ::getpwuid(::geteuid()); pw && pw->pw_dir && pw->pw_dir[0] == '/')
            folder = pw->pw_dir;
    }
    if (folder.empty())
        return folder;
    if (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    return folder + "/.config";
}

} // namespace files

namespace files {

std::optional<FileStamp> stampOf(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    constexpr int64_t Second = 1000000000;
    FileStamp s;
    s.size = static_cast<int64_t>(st.st_size);
    s.written = static_cast<int64_t>(st.st_mtim.tv_sec) * Second + st.st_mtim.tv_nsec;
    s.identity = (static_cast<uint64_t>(st.st_dev) << 40) ^ static_cast<uint64_t>(st.st_ino);
    s.settled = static_cast<int64_t>(now.tv_sec) * Second + now.tv_nsec - s.written >= 2 * Second;
    return s;
}

} // namespace files
