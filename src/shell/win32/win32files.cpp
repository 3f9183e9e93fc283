#include "shell/win32/win32files.h"

#include "base/undorecord.h"

#include <aclapi.h>
#include <algorithm>
#include <cwchar>
#include <string>
#include <vector>
#include <windows.h>

namespace files {

namespace {

class Handle {
public:
    explicit Handle(HANDLE h) : m_h(h) {}
    ~Handle() {
        if (valid())
            CloseHandle(m_h);
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    bool valid() const { return m_h != INVALID_HANDLE_VALUE && m_h != nullptr; }
    HANDLE get() const { return m_h; }
    bool close() {
        const bool ok = valid() && CloseHandle(m_h) != 0;
        m_h = INVALID_HANDLE_VALUE;
        return ok;
    }

private:
    HANDLE m_h;
};

bool writeAll(HANDLE h, std::string_view bytes) {
    while (!bytes.empty()) {
        const DWORD chunk =
            bytes.size() > 0x10000000 ? 0x10000000 : static_cast<DWORD>(bytes.size());
        DWORD written = 0;
        if (!WriteFile(h, bytes.data(), chunk, &written, nullptr) || written == 0)
            return false;
        bytes.remove_prefix(written);
    }
    return true;
}

// A temporary file of our own beside the target, made new: the name is
// taken only if this call created the file. Invalid where no file can be
// made in the folder (read-only, full): the caller writes in place then.
HANDLE makeTemporary(const std::wstring& folder, std::wstring& name) {
    for (unsigned i = 0; i < 100; ++i) {
        name = folder + L"\\glw" + std::to_wstring(GetCurrentProcessId()) + L"-" +
               std::to_wstring(GetTickCount() + i) + L".tmp";
        HANDLE h = CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h != INVALID_HANDLE_VALUE)
            return h;
        const DWORD e = GetLastError();
        if (e != ERROR_FILE_EXISTS && e != ERROR_ALREADY_EXISTS)
            break;
    }
    name.clear();
    return INVALID_HANDLE_VALUE;
}

// The copies a killed write left beside the file ("glw…-….tmp", ours). A
// live writer's copy is open without sharing and cannot be deleted: only
// those of no live writer go.
void removeLeftovers(const std::wstring& folder) {
    WIN32_FIND_DATAW found{};
    HANDLE find = FindFirstFileW((folder + L"\\glw*-*.tmp").c_str(), &found);
    if (find == INVALID_HANDLE_VALUE)
        return;
    do {
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            DeleteFileW((folder + L"\\" + found.cFileName).c_str());
    } while (FindNextFileW(find, &found));
    FindClose(find);
}

// The owner, group and access lists of `from` given to `to`, where the
// file system keeps them.
void copySecurity(const std::wstring& from, const std::wstring& to) {
    const SECURITY_INFORMATION what =
        OWNER_SECURITY_INFORMATION | GROUP_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION;
    DWORD needed = 0;
    GetFileSecurityW(from.c_str(), what, nullptr, 0, &needed);
    if (needed == 0)
        return;
    std::string descriptor(needed, '\0');
    if (GetFileSecurityW(from.c_str(), what, descriptor.data(), needed, &needed))
        SetFileSecurityW(to.c_str(), what, descriptor.data());
}

bool underWine() {
    static const bool wine =
        GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
    return wine;
}

// Under Wine the file's rights are its Unix mode bits, which no Windows call
// can give a new file: an access list set on it comes back as other bits
// (a 0600 file's as 0770), and a new file has the umask's. So there the
// file is rewritten where it stands, which keeps its inode and all of them.
bool renameLosesRights() {
    return underWine();
}

std::wstring folderOf(const std::wstring& path) {
    const size_t cut = path.find_last_of(L"\\/");
    return cut == std::wstring::npos ? std::wstring(L".") : path.substr(0, cut);
}

// The whole new content in one prepared write over the old, then cut to its
// length and flushed: where the file cannot be replaced. Shared for writing
// too: the hold itself may keep the file open for writing (under Wine).
bool overwrite(const std::wstring& path, std::string_view bytes) {
    Handle h(CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!h.valid())
        return false;
    // Room first: a full disk fails here, before a byte of the old changes.
    LARGE_INTEGER size;
    if (!GetFileSizeEx(h.get(), &size))
        return false;
    if (static_cast<ULONGLONG>(size.QuadPart) < bytes.size()) {
        LARGE_INTEGER grow;
        grow.QuadPart = static_cast<LONGLONG>(bytes.size());
        if (!SetFilePointerEx(h.get(), grow, nullptr, FILE_BEGIN) || !SetEndOfFile(h.get()))
            return false;
    }
    LARGE_INTEGER zero{};
    LARGE_INTEGER end;
    end.QuadPart = static_cast<LONGLONG>(bytes.size());
    return SetFilePointerEx(h.get(), zero, nullptr, FILE_BEGIN) && writeAll(h.get(), bytes) &&
           SetFilePointerEx(h.get(), end, nullptr, FILE_BEGIN) && SetEndOfFile(h.get()) &&
           FlushFileBuffers(h.get()) && h.close();
}

// Sixteen hex digits of a path in lower case, as the file system compares names.
std::wstring pathHash(std::wstring key) {
    CharLowerBuffW(key.data(), static_cast<DWORD>(key.size()));
    unsigned long long hash = 1469598103934665603ULL;
    for (wchar_t c : key) {
        hash ^= static_cast<unsigned long long>(c);
        hash *= 1099511628211ULL;
    }
    wchar_t digits[20];
    wsprintfW(digits, L"%08lx%08lx", static_cast<unsigned long>(hash >> 32),
              static_cast<unsigned long>(hash & 0xFFFFFFFFu));
    return digits;
}

std::wstring fullPath(const std::wstring& path) {
    wchar_t full[32768];
    const DWORD n = GetFullPathNameW(path.c_str(), 32768, full, nullptr);
    return n > 0 && n < 32768 ? std::wstring(full, n) : path;
}

// Where the old content of a file rewritten in place is kept until the new
// content is on disk: beside it, else in the user's temporary folder; its
// first line names the file by a hash of its full path.
std::wstring undoBeside(const std::wstring& path) {
    return fullPath(path) + L".glidwerk-undo";
}
std::wstring undoElsewhere(const std::wstring& path) {
    wchar_t temp[MAX_PATH + 1];
    const DWORD n = GetTempPathW(MAX_PATH + 1, temp);
    if (n == 0 || n > MAX_PATH)
        return {};
    return std::wstring(temp, n) + L"glidwerk-undo-" + pathHash(fullPath(path));
}
// The record names its file by the hash of its full path.
std::string undoName(const std::wstring& path) {
    std::string name;
    for (wchar_t c : pathHash(fullPath(path))) // hex digits
        name.push_back(static_cast<char>(c));
    return name;
}

// The security identifier of the user this program runs as.
std::vector<BYTE> userSid() {
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token))
        return {};
    DWORD needed = 0;
    GetTokenInformation(token, TokenUser, nullptr, 0, &needed);
    std::vector<BYTE> info(needed);
    std::vector<BYTE> sid;
    if (needed > 0 && GetTokenInformation(token, TokenUser, info.data(), needed, &needed)) {
        PSID user = reinterpret_cast<TOKEN_USER*>(info.data())->User.Sid;
        const BYTE* bytes = static_cast<const BYTE*>(user);
        sid.assign(bytes, bytes + GetLengthSid(user));
    }
    CloseHandle(token);
    return sid;
}

// A security descriptor that gives a new file to the user alone, none of
// the folder's inherited rights with it.
class UserOnly {
public:
    UserOnly() : m_sid(userSid()) {
        const DWORD size =
            static_cast<DWORD>(sizeof(ACL) + sizeof(ACCESS_ALLOWED_ACE) + m_sid.size());
        m_acl.resize(size);
        PACL acl = reinterpret_cast<PACL>(m_acl.data());
        m_ok = !m_sid.empty() && InitializeAcl(acl, size, ACL_REVISION) &&
               AddAccessAllowedAce(acl, ACL_REVISION, FILE_ALL_ACCESS, m_sid.data()) &&
               InitializeSecurityDescriptor(&m_sd, SECURITY_DESCRIPTOR_REVISION) &&
               SetSecurityDescriptorDacl(&m_sd, TRUE, acl, FALSE) &&
               SetSecurityDescriptorControl(&m_sd, SE_DACL_PROTECTED, SE_DACL_PROTECTED);
        m_attributes.nLength = sizeof m_attributes;
        m_attributes.lpSecurityDescriptor = &m_sd;
        m_attributes.bInheritHandle = FALSE;
    }
    UserOnly(const UserOnly&) = delete;
    UserOnly& operator=(const UserOnly&) = delete;
    SECURITY_ATTRIBUTES* attributes() { return m_ok ? &m_attributes : nullptr; }

private:
    std::vector<BYTE> m_sid;
    std::vector<BYTE> m_acl;
    SECURITY_DESCRIPTOR m_sd{};
    SECURITY_ATTRIBUTES m_attributes{};
    bool m_ok = false;
};

// The record made whole first (a part moved into place), so that a record
// that exists is always complete; made new and the user's alone.
bool writeUndo(const std::wstring& undo, const std::wstring& path, std::string_view old,
               std::string_view bytes) {
    const std::wstring part = undo + L".part";
    DeleteFileW(part.c_str());
    UserOnly security;
    Handle h(CreateFileW(part.c_str(), GENERIC_WRITE, 0, security.attributes(), CREATE_NEW,
                         FILE_ATTRIBUTE_HIDDEN, nullptr));
    if (!h.valid())
        return false;
    const bool ok =
        writeAll(h.get(), undo::header(undoName(path), old.size(), bytes.size())) &&
        writeAll(h.get(), old) && writeAll(h.get(), bytes) && FlushFileBuffers(h.get()) &&
        h.close() &&
        MoveFileExW(part.c_str(), undo.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
    if (!ok) {
        h.close(); // an open file cannot be deleted
        DeleteFileW(part.c_str());
    }
    return ok;
}

bool sameSid(PSID a, const std::vector<BYTE>& b) {
    return a && !b.empty() && IsValidSid(a) && EqualSid(a, const_cast<BYTE*>(b.data()));
}

std::vector<BYTE> ownerOf(const std::wstring& path) {
    PSID owner = nullptr;
    PSECURITY_DESCRIPTOR sd = nullptr;
    std::vector<BYTE> sid;
    if (GetNamedSecurityInfoW(path.c_str(), SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner,
                              nullptr, nullptr, nullptr, &sd) == ERROR_SUCCESS &&
        owner && IsValidSid(owner)) {
        const BYTE* bytes = static_cast<const BYTE*>(owner);
        sid.assign(bytes, bytes + GetLengthSid(owner));
    }
    LocalFree(sd);
    return sid;
}

// Whether an allowed entry of `acl` lets anyone but the trusted change the file.
bool othersMayWrite(PACL acl, const std::vector<std::vector<BYTE>>& trusted) {
    if (!acl)
        return true; // no list at all: everyone may
    constexpr DWORD Changing = FILE_WRITE_DATA | FILE_APPEND_DATA | WRITE_DAC | WRITE_OWNER |
                               DELETE | GENERIC_WRITE | GENERIC_ALL;
    for (DWORD i = 0; i < acl->AceCount; ++i) {
        void* entry = nullptr;
        if (!GetAce(acl, i, &entry))
            return true;
        const auto* ace = static_cast<const ACCESS_ALLOWED_ACE*>(entry);
        if (ace->Header.AceType != ACCESS_ALLOWED_ACE_TYPE || !(ace->Mask & Changing))
            continue;
        PSID who = const_cast<DWORD*>(&ace->SidStart);
        if (std::none_of(trusted.begin(), trusted.end(),
                         [&](const std::vector<BYTE>& sid) { return sameSid(who, sid); }))
            return true;
    }
    return false;
}

std::vector<BYTE> wellKnown(WELL_KNOWN_SID_TYPE type) {
    std::vector<BYTE> sid(SECURITY_MAX_SID_SIZE);
    DWORD size = static_cast<DWORD>(sid.size());
    if (!CreateWellKnownSid(type, nullptr, sid.data(), &size))
        return {};
    sid.resize(size);
    return sid;
}

// A record is used only when this program made it for this user: a file
// of one name, no link, owned by the user or by the settings file's owner,
// that no one else may change. Another user who may make files in the
// folder could otherwise choose the settings file's next content.
bool ownRecord(HANDLE h, const std::wstring& path) {
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(h, &info) || info.nNumberOfLinks != 1 ||
        (info.dwFileAttributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY)))
        return false;
    PSID owner = nullptr;
    PACL dacl = nullptr;
    PSECURITY_DESCRIPTOR sd = nullptr;
    if (GetSecurityInfo(h, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION,
                        &owner, nullptr, &dacl, nullptr, &sd) != ERROR_SUCCESS)
        return false;
    const std::vector<BYTE> user = userSid();
    const std::vector<BYTE> fileOwner = ownerOf(path);
    const bool owned = sameSid(owner, user) || sameSid(owner, fileOwner);
    const bool closed = !othersMayWrite(dacl, {user, fileOwner, wellKnown(WinLocalSystemSid),
                                               wellKnown(WinBuiltinAdministratorsSid)});
    LocalFree(sd);
    return owned && closed;
}

// A record left by a write that was stopped: its old content goes back
// into the file while the file is as the stopped write left it, then the
// record goes. Called under the hold, before anything reads the file.
std::vector<UndoSkipped> restoreInterrupted(const std::wstring& path) {
    std::vector<UndoSkipped> skipped;
    for (const std::wstring& undo : {undoBeside(path), undoElsewhere(path)}) {
        if (undo.empty())
            continue;
        DeleteFileW((undo + L".part").c_str()); // unfinished: the file was not touched
        Handle h(CreateFileW(undo.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                             FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
        if (!h.valid())
            continue;
        if (!ownRecord(h.get(), path)) {
            skipped.push_back({UndoSkip::NotOurs, undo});
            continue;
        }
        h.close();
        std::string bytes;
        std::string file;
        if (readWhole(undo, bytes) != ReadResult::Ok)
            continue;
        const std::optional<undo::Record> record = undo::parse(bytes, undoName(path));
        if (!record || readWhole(path, file) != ReadResult::Ok)
            continue; // another file's, or nothing to put it into: kept for the next start
        const undo::State state = undo::stateOf(*record, file);
        if (state == undo::State::Interrupted && !overwrite(path, record->old))
            continue; // kept for the next start
        if (state == undo::State::Changed)
            skipped.push_back({UndoSkip::FileChanged, undo});
        DeleteFileW(undo.c_str());
    }
    return skipped;
}

// Rewrites the file where it stands, safe against a kill: the old content
// is first kept whole in a record, the file then rewritten and flushed, and
// the record dropped; a start or a write that finds a record puts the old
// content back.
bool writeInPlace(const std::wstring& path, std::string_view bytes) {
    std::string old;
    if (readWhole(path, old) != ReadResult::Ok)
        return false;
    std::wstring undo = undoBeside(path);
    if (!writeUndo(undo, path, old, bytes)) {
        undo = undoElsewhere(path);
        if (undo.empty() || !writeUndo(undo, path, old, bytes))
            return false; // no safe way: the file stays as it was
    }
    if (!overwrite(path, bytes)) {
        restoreInterrupted(path);
        return false;
    }
    DeleteFileW(undo.c_str());
    return true;
}

} // namespace

namespace {

// What readWhole does, leaving `bytes` as it is where it fails.
ReadResult readInto(const std::wstring& path, std::string& bytes) {
    if (path.empty())
        return ReadResult::Missing;
    Handle h(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!h.valid()) {
        const DWORD e = GetLastError();
        return e == ERROR_FILE_NOT_FOUND || e == ERROR_PATH_NOT_FOUND ? ReadResult::Missing
                                                                      : ReadResult::Unreadable;
    }
    // One read, straight into the caller's string, sized from the file's
    // size with one byte more to see that it has not grown since: each call
    // is a round trip to the system (under Wine to its server). A caller
    // that keeps its string between reads keeps its memory too (a fresh
    // buffer for a big file costs the first touch of all its pages), and
    // the string is not cleared first, so that it is not filled with zeros
    // before every read.
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(h.get(), &size) || size.QuadPart < 0 || size.QuadPart > (1LL << 31))
        return ReadResult::Unreadable;
    size_t want = static_cast<size_t>(size.QuadPart) + 1;
    size_t used = 0;
    for (;;) {
        if (bytes.size() < want)
            bytes.resize(want);
        DWORD got = 0;
        if (!ReadFile(h.get(), &bytes[used], static_cast<DWORD>(want - used), &got, nullptr))
            return ReadResult::Unreadable;
        used += got;
        if (used < want)
            break; // less than asked for: the end of the file
        want *= 2; // it grew while we read
    }
    bytes.resize(used);
    return ReadResult::Ok;
}

} // namespace

ReadResult readWhole(const std::wstring& path, std::string& bytes) {
    const ReadResult read = readInto(path, bytes);
    if (read != ReadResult::Ok)
        bytes.clear();
    return read;
}

// The rule: a new file, written whole and flushed beside the old, takes its
// attributes and security and is renamed over it wherever that can be done; a file with further
// hard links, under Wine, or in a folder where no new file can be made, is written in place. A
// read-only file is not written.
bool writeWhole(const std::wstring& path, std::string_view bytes) {
    if (path.empty())
        return false;
    // A stopped write was finished when the caller took the hold.
    const DWORD attributes = GetFileAttributesW(path.c_str());
    const bool exists = attributes != INVALID_FILE_ATTRIBUTES;
    if (exists && (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)))
        return false;
    if (exists) {
        Handle h(CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                             OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
        BY_HANDLE_FILE_INFORMATION info{};
        if (h.valid() && GetFileInformationByHandle(h.get(), &info) && info.nNumberOfLinks > 1)
            return writeInPlace(path, bytes);
    }
    if (exists && renameLosesRights()) {
        removeLeftovers(folderOf(path));
        return writeInPlace(path, bytes);
    }
    // Whether a new file can be made here is known only from making one:
    // GetTempFileNameW under Wine returns a name in a read-only folder
    // without making the file.
    removeLeftovers(folderOf(path));
    std::wstring temp;
    Handle h(makeTemporary(folderOf(path), temp));
    if (!h.valid())
        return exists && writeInPlace(path, bytes);
    const bool written = writeAll(h.get(), bytes) && FlushFileBuffers(h.get());
    if (!h.close() || !written) { // closed first: an open file cannot be deleted
        DeleteFileW(temp.c_str());
        return false;
    }
    // The new file takes the old one's attributes and, on NTFS, its
    // security, then one rename puts it in the old one's place: the name
    // never stands empty, whenever the program is stopped. (ReplaceFileW
    // moves the old file away first, and under Wine deletes it before the
    // new one is in.) A copy that cannot be carried over is no reason to
    // keep the old content.
    if (exists) {
        SetFileAttributesW(temp.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY);
        copySecurity(path, temp);
    }
    const DWORD flags = MOVEFILE_WRITE_THROUGH | (exists ? MOVEFILE_REPLACE_EXISTING : 0);
    if (MoveFileExW(temp.c_str(), path.c_str(), flags))
        return true;
    // The old file is as it was: the new content goes in where it stands.
    DeleteFileW(temp.c_str());
    return exists && writeInPlace(path, bytes);
}

namespace {

class MutexHold : public FileHold {
public:
    // `locked`: the file whose lock is held too, or nullptr.
    MutexHold(HANDLE mutex, HANDLE locked) : m_mutex(mutex), m_locked(locked) {}
    ~MutexHold() override {
        if (m_locked) {
            OVERLAPPED at = lockRange();
            UnlockFileEx(m_locked, 0, 1, 0, &at);
            CloseHandle(m_locked);
        }
        ReleaseMutex(m_mutex);
        CloseHandle(m_mutex);
    }
    MutexHold(const MutexHold&) = delete;
    MutexHold& operator=(const MutexHold&) = delete;

    // One byte far beyond any settings file's end: it keeps no reader or
    // writer of the content out, only another holder.
    static OVERLAPPED lockRange() {
        OVERLAPPED at{};
        at.OffsetHigh = 0x40000000;
        return at;
    }

private:
    HANDLE m_mutex;
    HANDLE m_locked;
};

// The path of the file (or, for one not there yet, of its folder) as the
// system resolves it; the full path where it cannot.
std::wstring finalPath(const std::wstring& path) {
    auto resolved = [](const std::wstring& p) -> std::wstring {
        HANDLE h = CreateFileW(p.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                               nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
        if (h == INVALID_HANDLE_VALUE)
            return {};
        std::wstring out(32768, L'\0');
        const DWORD n = GetFinalPathNameByHandleW(h, out.data(), 32768, FILE_NAME_NORMALIZED);
        CloseHandle(h);
        out.resize(n > 0 && n < 32768 ? n : 0);
        return out;
    };
    const std::wstring absolute = fullPath(path);
    if (std::wstring file = resolved(absolute); !file.empty())
        return file;
    const size_t cut = absolute.find_last_of(L"\\/");
    if (cut != std::wstring::npos)
        if (std::wstring folder = resolved(absolute.substr(0, cut)); !folder.empty())
            return folder + absolute.substr(cut);
    return absolute;
}

// Under Wine each prefix has a server of its own, and a mutex meets only the
// programs of one prefix; what all of them share is the Unix file, whose
// byte-range locks Wine's servers take as Unix locks, which do meet. There
// the file is rewritten in place, so a lock on it holds across every write.
// (A file not there yet needs none: its first write is a rename that fails
// where another made the file meanwhile. One that cannot be opened for
// writing cannot be written either.) Opened for writing because Wine takes
// a lock through a file opened only for reading as a shared Unix lock,
// which keeps no other out. Waits until `deadline`; false where another
// holds it still. `locked` is the file with its lock, or nullptr for none.
bool lockAcrossPrefixes(const std::wstring& path, DWORD deadline, HANDLE& locked) {
    locked = nullptr;
    HANDLE h = CreateFileW(fullPath(path).c_str(), GENERIC_READ | GENERIC_WRITE,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return true;
    for (;;) {
        OVERLAPPED at = MutexHold::lockRange();
        if (LockFileEx(h, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at)) {
            locked = h;
            return true;
        }
        if (GetLastError() != ERROR_LOCK_VIOLATION ||
            static_cast<LONG>(GetTickCount() - deadline) >= 0)
            break;
        Sleep(10);
    }
    CloseHandle(h);
    return false;
}

std::unique_ptr<FileHold> lockFile(const std::wstring& path) {
    const DWORD deadline = GetTickCount() + 1000;
    // The name is a hash of the file's path as the system resolves it (drive
    // letters of one folder, short names, links), in lower case as the file
    // system compares names: every instance writing that file, however it
    // reached it, meets at one mutex.
    const std::wstring name = L"glidwerk-settings-" + pathHash(finalPath(path));
    // In the global namespace, so that the sessions of a machine meet; the
    // session's own where the system allows no global name.
    HANDLE mutex = CreateMutexW(nullptr, FALSE, (L"Global\\" + name).c_str());
    if (!mutex)
        mutex = CreateMutexW(nullptr, FALSE, (L"Local\\" + name).c_str());
    if (!mutex)
        return nullptr;
    const DWORD waited = WaitForSingleObject(mutex, 1000);
    if (waited != WAIT_OBJECT_0 && waited != WAIT_ABANDONED) { // abandoned: its holder was killed
        CloseHandle(mutex);
        return nullptr;
    }
    HANDLE locked = nullptr;
    if (underWine() && !lockAcrossPrefixes(path, deadline, locked)) {
        ReleaseMutex(mutex);
        CloseHandle(mutex);
        return nullptr;
    }
    return std::make_unique<MutexHold>(mutex, locked);
}

} // namespace

// Whoever holds the file reads it next: a write another instance had begun
// and was killed in is undone first, or the reader would build its write on
// the torn content.
std::unique_ptr<FileHold> holdForWriting(const std::wstring& path) {
    std::unique_ptr<FileHold> hold = lockFile(path);
    if (hold)
        restoreInterrupted(path);
    return hold;
}

std::vector<UndoSkipped> finishInterruptedWrite(const std::wstring& path) {
    bool found = false;
    for (const std::wstring& undo : {undoBeside(path), undoElsewhere(path)})
        found =
            found || (!undo.empty() &&
                      (GetFileAttributesW(undo.c_str()) != INVALID_FILE_ATTRIBUTES ||
                       GetFileAttributesW((undo + L".part").c_str()) != INVALID_FILE_ATTRIBUTES));
    if (!found)
        return {}; // the usual case: four looks, nothing to do
    // The hold finishes what it finds only for its own use; here the
    // records it could not use are reported.
    const std::unique_ptr<FileHold> hold = lockFile(path);
    return hold ? restoreInterrupted(path) : std::vector<UndoSkipped>{};
}

std::wstring undoRecordBeside(const std::wstring& path) {
    return undoBeside(path);
}

std::string undoRecordName(const std::wstring& path) {
    return undoName(path);
}

bool makeFolders(const std::wstring& path) {
    if (path.empty())
        return false;
    DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES)
        return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    const size_t cut = path.find_last_of(L"\\/");
    // A drive's root ("C:") or a share's name is never made here.
    if (cut != std::wstring::npos && cut > 2 && !makeFolders(path.substr(0, cut)))
        return false;
    if (!CreateDirectoryW(path.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS)
        return false;
    attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::wstring userConfigFolder() {
    const DWORD n = GetEnvironmentVariableW(L"APPDATA", nullptr, 0);
    if (n == 0)
        return {};
    std::wstring folder(n, L'\0');
    const DWORD got = GetEnvironmentVariableW(L"APPDATA", folder.data(), n);
    if (got == 0 || got >= n)
        return {};
    folder.resize(got);
    return folder;
}

} // namespace files

namespace files {

std::optional<FileStamp> stampOf(const std::wstring& path) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data) ||
        (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        return std::nullopt;
    auto ticks = [](const FILETIME& t) {
        return static_cast<int64_t>((static_cast<uint64_t>(t.dwHighDateTime) << 32) |
                                    t.dwLowDateTime);
    };
    FILETIME now{};
    GetSystemTimeAsFileTime(&now);
    constexpr int64_t Second = 10000000; // 100 ns ticks
    FileStamp s;
    s.size = (static_cast<int64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    s.written = ticks(data.ftLastWriteTime);
    s.identity = static_cast<uint64_t>(ticks(data.ftCreationTime));
    s.settled = ticks(now) - s.written >= 2 * Second;
    return s;
}

} // namespace files
