#include "shell/win32/win32platform.h"

#include "base/errors.h"
#include "shell/win32/dpi.h"
#include "shell/win32/handles.h"
#include "shell/win32/win32files.h"
#include "shell/win32/wtext.h"

#include <algorithm>
#include <shellapi.h>
#include <string>
#include <vector>

namespace {

// A function of a library the start does not need (the shell's, which
// brings COM with it, and the version resource's): loaded on first use and
// kept; nullptr where the library or function is missing.
template <typename Function> Function late(const wchar_t* library, const char* name) {
    HMODULE module = LoadLibraryW(library);
    return module
               ? reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name)))
               : nullptr;
}

struct VersionLibrary {
    decltype(&GetFileVersionInfoSizeW) infoSize =
        late<decltype(&GetFileVersionInfoSizeW)>(L"version.dll", "GetFileVersionInfoSizeW");
    decltype(&GetFileVersionInfoW) info =
        late<decltype(&GetFileVersionInfoW)>(L"version.dll", "GetFileVersionInfoW");
    decltype(&VerQueryValueW) query =
        late<decltype(&VerQueryValueW)>(L"version.dll", "VerQueryValueW");
    bool ok() const { return infoSize && info && query; }
};

const VersionLibrary& versionLibrary() {
    static const VersionLibrary loaded;
    return loaded;
}

std::wstring modulePath() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (n < path.size()) {
            path.resize(n);
            return path;
        }
        path.resize(path.size() * 2);
    }
}

// A text of the version resource's string table, read back at run time.
Text versionString(const std::vector<char>& block, const wchar_t* name) {
    struct Translation {
        WORD language;
        WORD codePage;
    }* translations = nullptr;
    UINT size = 0;
    if (!versionLibrary().query(block.data(), L"\\VarFileInfo\\Translation",
                                reinterpret_cast<void**>(&translations), &size) ||
        size < sizeof(Translation))
        return Text();
    wchar_t key[128];
    wsprintfW(key, L"\\StringFileInfo\\%04x%04x\\%s", translations[0].language,
              translations[0].codePage, name);
    wchar_t* value = nullptr;
    UINT length = 0;
    if (!versionLibrary().query(block.data(), key, reinterpret_cast<void**>(&value), &length) ||
        !value)
        return Text();
    return fromWide(std::wstring_view(value, length > 0 ? length - 1 : 0));
}

using GetVersionExFunction = BOOL(WINAPI*)(OSVERSIONINFOA*);

// The version query of the named library, loaded for the call: 53 when it
// cannot be loaded, 0 when it has no such function or the query fails.
int queryVersion(const wchar_t* library, const char* function, OsVersionInfo& info) {
    const win32::Module module(library);
    if (!module)
        err::raise(err::FileNotFound);
    // Through the generic function pointer type, which may be cast to any other.
    const auto query = reinterpret_cast<GetVersionExFunction>(
        reinterpret_cast<void (*)()>(GetProcAddress(module.get(), function)));
    OSVERSIONINFOA v{};
    v.dwOSVersionInfoSize = sizeof v;
    const int ok = query ? query(&v) : 0;
    info.dwMajorVersion = v.dwMajorVersion;
    info.dwMinorVersion = v.dwMinorVersion;
    info.dwBuildNumber = v.dwBuildNumber;
    info.dwPlatformId = v.dwPlatformId;
    return ok;
}

} // namespace

void Win32Platform::beep() {
    MessageBeep(MB_OK);
}

void Win32Platform::messageBox(const Text& text, const Text& title, MessageIcon icon) {
    // The box ends its text at a NUL (a value of the settings file may hold
    // one): it shows a blank there and the rest after it, as Qt does.
    std::wstring shown = wide(text), heading = wide(title);
    std::replace(shown.begin(), shown.end(), L'\0', L' ');
    std::replace(heading.begin(), heading.end(), L'\0', L' ');
    // The control that had the focus gets it back when the box is closed,
    // as the dialog manager's own windows do: else the next digit typed
    // goes to the window and selects an option by its access key.
    HWND focus = GetFocus();
    MessageBoxW(owner, shown.c_str(), heading.c_str(),
                MB_OK | (icon == MessageIcon::Stop ? MB_ICONSTOP : 0));
    if (focus && IsWindow(focus) && IsWindowVisible(focus) && IsWindowEnabled(focus))
        SetFocus(focus);
}

Text Win32Platform::exeDir() const {
    const std::wstring path = modulePath();
    return fromWide(std::wstring_view(path).substr(0, path.find_last_of(L'\\')));
}

Text Win32Platform::exeName() const {
    std::wstring name = modulePath();
    name = name.substr(name.find_last_of(L'\\') + 1);
    const size_t dot = name.find_last_of(L'.');
    return fromWide(dot == std::wstring::npos ? name : name.substr(0, dot));
}

Text Win32Platform::pathSeparator() const {
    return u"\\";
}

VersionFacts Win32Platform::version() const {
    VersionFacts v;
    const VersionLibrary& library = versionLibrary();
    if (!library.ok())
        return v;
    const std::wstring path = modulePath();
    DWORD ignored = 0;
    const DWORD size = library.infoSize(path.c_str(), &ignored);
    std::vector<char> block(size);
    if (size == 0 || !library.info(path.c_str(), 0, size, block.data()))
        return v;
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    if (library.query(block.data(), L"\\", reinterpret_cast<void**>(&fixed), &length) && fixed) {
        v.major = HIWORD(fixed->dwFileVersionMS);
        v.minor = LOWORD(fixed->dwFileVersionMS);
        v.revision = HIWORD(fixed->dwFileVersionLS);
    }
    v.companyName = versionString(block, L"CompanyName");
    v.legalCopyright = versionString(block, L"LegalCopyright");
    v.legalTrademarks = versionString(block, L"LegalTrademarks");
    v.comments = versionString(block, L"Comments");
    return v;
}

int64_t Win32Platform::fileLength(const Text& path) const {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (path.empty() || !GetFileAttributesExW(wide(path).c_str(), GetFileExInfoStandard, &data) ||
        (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        err::raise(err::FileNotFound);
    return (static_cast<int64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

ReadResult Win32Platform::readFile(const Text& path, std::string& bytes) const {
    return files::readWhole(wide(path), bytes);
}

bool Win32Platform::writeFile(const Text& path, const std::string& bytes) {
    return files::writeWhole(wide(path), bytes);
}

std::unique_ptr<FileHold> Win32Platform::holdForWriting(const Text& path) {
    return files::holdForWriting(wide(path));
}

Text Win32Platform::userConfigDir() const {
    return fromWide(files::userConfigFolder());
}

bool Win32Platform::makeDir(const Text& path) {
    return files::makeFolders(wide(path));
}

numbers::NumberFormat Win32Platform::numberFormat() const {
    numbers::NumberFormat format;
    wchar_t buffer[16];
    if (GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_SDECIMAL, buffer, 16) > 1)
        format.decimal = fromWide(buffer);
    if (GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_SNEGATIVESIGN, buffer, 16) > 1)
        format.minus = fromWide(buffer);
    return format;
}

SettingsCodePage Win32Platform::settingsCodePage() const {
    // The ANSI code page, as Windows' own profile functions read the file.
    return SettingsCodePage{static_cast<int>(GetACP()), false};
}

double Win32Platform::screenWidth() const {
    return GetSystemMetrics(SM_CXSCREEN) * win32::twipsPerPixel(win32::systemDpi());
}

std::vector<TwipsRect> Win32Platform::workAreas() const {
    std::vector<RECT> pixels;
    EnumDisplayMonitors(
        nullptr, nullptr,
        [](HMONITOR monitor, HDC, LPRECT, LPARAM data) -> BOOL {
            MONITORINFO info{};
            info.cbSize = sizeof info;
            if (GetMonitorInfoW(monitor, &info))
                reinterpret_cast<std::vector<RECT>*>(data)->push_back(info.rcWork);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&pixels));
    const double t = win32::twipsPerPixel(win32::systemDpi());
    std::vector<TwipsRect> areas;
    for (const RECT& r : pixels)
        areas.push_back({r.left * t, r.top * t, (r.right - r.left) * t, (r.bottom - r.top) * t});
    return areas;
}

double Win32Platform::screenHeight() const {
    return GetSystemMetrics(SM_CYSCREEN) * win32::twipsPerPixel(win32::systemDpi());
}

int Win32Platform::getVersionEx(OsVersionInfo& info) {
    return queryVersion(L"kernel32", "GetVersionExA", info);
}

int Win32Platform::getVersionExFallback(OsVersionInfo& info) {
    // The 16-bit library "kernel", which no 64-bit Windows has: 53 as well.
    return queryVersion(L"kernel", "GetVersionEx", info);
}

int Win32Platform::getWindowsDirectory(char* buf, int size) {
    return static_cast<int>(GetWindowsDirectoryA(buf, static_cast<UINT>(size)));
}

Text Win32Platform::currentDir() const {
    std::wstring dir(MAX_PATH, L'\0');
    DWORD n = GetCurrentDirectoryW(static_cast<DWORD>(dir.size()), dir.data());
    if (n >= dir.size()) {
        dir.resize(n);
        n = GetCurrentDirectoryW(static_cast<DWORD>(dir.size()), dir.data());
    }
    dir.resize(n);
    return fromWide(dir);
}

void Win32Platform::setCurrentDir(const Text& dir) {
    if (dir.empty() || !SetCurrentDirectoryW(wide(dir).c_str()))
        err::raise(err::PathNotFound);
}

void Win32Platform::launch(const Text& prefix, const Text& path, int showMode) {
    // The prefix names the command interpreter's way of opening a file; no
    // command line is built from the path: the system opens the file as the
    // one target, so "&" or "|" in a folder's name start nothing. Without
    // SEE_MASK_DOENVSUBST: a folder named "%TEMP%" is that folder, not the
    // one the variable names.
    (void)prefix;
    std::wstring file = wide(path);
    // A missing document is said before anything is started.
    if (file.empty() || GetFileAttributesW(file.c_str()) == INVALID_FILE_ATTRIBUTES)
        err::raise(err::FileNotFound);
    // The shell does not open a path of MAX_PATH or more: from a long
    // folder the file goes by the folder's short name, where the system has
    // one (the file keeps its own name, whose type picks the viewer).
    const size_t cut = file.find_last_of(L'\\');
    if (file.size() >= MAX_PATH && cut != std::wstring::npos) {
        const std::wstring folder = file.substr(0, cut);
        std::wstring shortName(folder.size() + 1, L'\0');
        const DWORD n = GetShortPathNameW(folder.c_str(), shortName.data(),
                                          static_cast<DWORD>(shortName.size()));
        if (n > 0 && n + file.size() - cut < MAX_PATH)
            file = std::wstring(shortName.data(), n) + file.substr(cut);
    }
    SHELLEXECUTEINFOW info{};
    info.cbSize = sizeof info;
    info.fMask = SEE_MASK_FLAG_NO_UI | SEE_MASK_NOASYNC; // our own message on failure
    info.lpVerb = L"open";
    info.lpFile = file.c_str();
    // The show mode the core asks for is the console's of the command line it
    // once built; the document's viewer itself opens normally, or it would
    // open minimised and seem not to open at all.
    (void)showMode;
    info.nShow = SW_SHOWNORMAL;
    static const auto shellExecute =
        late<decltype(&ShellExecuteExW)>(L"shell32.dll", "ShellExecuteExW");
    if (!shellExecute)
        err::raise(err::NoOpener);
    if (!shellExecute(&info)) {
        const DWORD why = GetLastError();
        const auto code = reinterpret_cast<INT_PTR>(info.hInstApp);
        if (why == ERROR_NO_ASSOCIATION || code == SE_ERR_NOASSOC || code == SE_ERR_ASSOCINCOMPLETE)
            err::raise(err::NoOpener);
        if (why == ERROR_FILE_NOT_FOUND || why == ERROR_PATH_NOT_FOUND)
            err::raise(err::FileNotFound);
        err::raise(err::OpenerFailed);
    }
}
