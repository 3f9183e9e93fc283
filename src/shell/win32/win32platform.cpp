#include "shell/win32/win32platform.h"
#include "shell/win32/win32net.h"

#include "base/errors.h"
#include "base/httpclient.h"
#include "shell/web/pageserver.h"
#include "shell/win32/dpi.h"
#include "shell/win32/handles.h"
#include "shell/win32/win32files.h"
#include "shell/win32/wtext.h"

#include <algorithm>
#include <commdlg.h>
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

// The message font's widths, as the box measures its text.
class MessageMeasure {
public:
    MessageMeasure() : m_dc(GetDC(nullptr)) {
        NONCLIENTMETRICSW metrics{};
        metrics.cbSize = sizeof metrics;
        SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
        m_text = CreateFontIndirectW(&metrics.lfMessageFont);
        m_caption = CreateFontIndirectW(&metrics.lfCaptionFont);
    }
    ~MessageMeasure() {
        ReleaseDC(nullptr, m_dc);
        DeleteObject(m_text);
        DeleteObject(m_caption);
    }
    MessageMeasure(const MessageMeasure&) = delete;
    MessageMeasure& operator=(const MessageMeasure&) = delete;
    int text(std::wstring_view s) const { return width(m_text, s); }
    int caption(std::wstring_view s) const { return width(m_caption, s); }

private:
    int width(HFONT font, std::wstring_view s) const {
        HGDIOBJ old = SelectObject(m_dc, font);
        SIZE size{};
        GetTextExtentPoint32W(m_dc, s.data(), static_cast<int>(s.size()), &size);
        SelectObject(m_dc, old);
        return size.cx;
    }
    HDC m_dc;
    HFONT m_text, m_caption;
};

} // namespace

// A message box breaks its text at blanks only: a longer line (a path) is
// cut. So a long line is broken after a "\" or a blank, else anywhere.
std::wstring fitMessage(const std::wstring& text, int maxWidth) {
    const MessageMeasure measure;
    std::wstring out;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find(L'\n', start);
        if (end == std::wstring::npos)
            end = text.size();
        std::wstring_view rest(text.data() + start, end - start);
        while (measure.text(rest) > maxWidth) {
            // The longest start of the line that fits, then back to a break.
            size_t fits = 1;
            while (fits < rest.size() && measure.text(rest.substr(0, fits + 1)) <= maxWidth)
                ++fits;
            const size_t cut = rest.substr(0, fits).find_last_of(L"\\ ");
            const size_t at = cut != std::wstring_view::npos && cut > 0 ? cut + 1 : fits;
            out.append(rest.substr(0, at));
            out += L'\n';
            rest.remove_prefix(at);
        }
        out.append(rest);
        if (end == text.size())
            break;
        out += L'\n';
        start = end + 1;
    }
    return out;
}

namespace {

HHOOK boxHook = nullptr;

// The widest of the text's lines in the label's own font.
int widestLine(HWND label) {
    const int n = GetWindowTextLengthW(label);
    std::wstring text(static_cast<size_t>(n) + 1, L'\0');
    GetWindowTextW(label, text.data(), n + 1);
    text.resize(static_cast<size_t>(n));
    HDC dc = GetDC(label);
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(label, WM_GETFONT, 0, 0)));
    int widest = 0;
    for (size_t start = 0; start <= text.size();) {
        const size_t end = std::min(text.find(L'\n', start), text.size());
        SIZE size{};
        GetTextExtentPoint32W(dc, text.c_str() + start, static_cast<int>(end - start), &size);
        widest = std::max(widest, static_cast<int>(size.cx));
        start = end + 1;
    }
    SelectObject(dc, old);
    ReleaseDC(label, dc);
    return widest;
}

// The box as the system made it is only as wide as its text, however long
// its title, and its text box may be narrower than a line: it grows, centred
// where it is, until its text box holds the longest line and its title bar
// the title with its icon and buttons (up to four, and room around them).
void widenBox(HWND box) {
    HWND label = GetDlgItem(box, 0xFFFF);
    if (!label)
        return;
    RECT outer{}, text{};
    GetWindowRect(box, &outer);
    GetWindowRect(label, &text);
    MapWindowPoints(HWND_DESKTOP, box, reinterpret_cast<POINT*>(&text), 2);
    const int forText = widestLine(label) - (text.right - text.left);
    const int n = GetWindowTextLengthW(box);
    std::wstring title(static_cast<size_t>(n) + 1, L'\0');
    GetWindowTextW(box, title.data(), n + 1);
    title.resize(static_cast<size_t>(n));
    const MessageMeasure measure;
    // A quarter more for a title bar that a window manager draws in a font
    // of its own (Wine's under X: openbox's bold one measured a fifth wider).
    const int forTitle = measure.caption(title) * 5 / 4 + 6 * GetSystemMetrics(SM_CXSIZE) +
                         GetSystemMetrics(SM_CXSMICON) - (outer.right - outer.left);
    const int grow = std::max({forText, forTitle, 0});
    if (grow == 0)
        return;
    SetWindowPos(box, nullptr, outer.left - grow / 2, outer.top, outer.right - outer.left + grow,
                 outer.bottom - outer.top, SWP_NOZORDER | SWP_NOACTIVATE);
    SetWindowPos(label, nullptr, 0, 0, text.right - text.left + grow, text.bottom - text.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    for (int id = IDOK; id <= IDCONTINUE; ++id) { // the box's buttons
        HWND child = GetDlgItem(box, id);
        if (!child)
            continue;
        RECT r{};
        GetWindowRect(child, &r);
        MapWindowPoints(HWND_DESKTOP, box, reinterpret_cast<POINT*>(&r), 2);
        SetWindowPos(child, nullptr, r.left + grow / 2, r.top, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

// Once the box has laid itself out (its WM_INITDIALOG handled), before it shows.
LRESULT CALLBACK onBoxCreated(int code, WPARAM wParam, LPARAM lParam) {
    const auto* call = reinterpret_cast<const CWPRETSTRUCT*>(lParam);
    if (code == HC_ACTION && call->message == WM_INITDIALOG) {
        HHOOK hook = boxHook;
        boxHook = nullptr;
        UnhookWindowsHookEx(hook);
        widenBox(call->hwnd);
        return 0;
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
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
    shown = fitMessage(shown, std::min(560, GetSystemMetrics(SM_CXSCREEN) / 2));
    boxHook = SetWindowsHookExW(WH_CALLWNDPROCRET, onBoxCreated, nullptr, GetCurrentThreadId());
    MessageBoxW(owner, shown.c_str(), heading.c_str(),
                MB_OK | (icon == MessageIcon::Stop ? MB_ICONSTOP : 0));
    if (boxHook) { // no box came
        UnhookWindowsHookEx(boxHook);
        boxHook = nullptr;
    }
    if (focus && IsWindow(focus) && IsWindowVisible(focus) && IsWindowEnabled(focus))
        SetFocus(focus);
}

bool Win32Platform::ask(const Text& text, const Text& title) {
    std::wstring shown = wide(text), heading = wide(title);
    std::replace(shown.begin(), shown.end(), L'\0', L' ');
    std::replace(heading.begin(), heading.end(), L'\0', L' ');
    HWND focus = GetFocus();
    const bool yes =
        MessageBoxW(owner,
                    fitMessage(shown, std::min(560, GetSystemMetrics(SM_CXSCREEN) / 2)).c_str(),
                    heading.c_str(), MB_YESNO | MB_ICONQUESTION) == IDYES;
    if (focus && IsWindow(focus) && IsWindowVisible(focus) && IsWindowEnabled(focus))
        SetFocus(focus);
    return yes;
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
    if (path.empty() || !GetFileAttributesExW(wide(path).c_str(), GetFileExInfoStandard, &data))
        err::raise(GetLastError() == ERROR_CANT_RESOLVE_FILENAME ? err::LinkLoop
                                                                 : err::FileNotFound);
    if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        err::raise(err::FileNotFound);
    return (static_cast<int64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

std::optional<FileStamp> Win32Platform::fileStamp(const Text& path) const {
    return path.empty() ? std::nullopt : files::stampOf(wide(path));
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

std::vector<UndoNote> Win32Platform::finishInterruptedWrite(const Text& path) {
    std::vector<UndoNote> notes;
    for (const files::UndoSkipped& s : files::finishInterruptedWrite(wide(path)))
        notes.push_back({s.reason, fromWide(s.record)});
    return notes;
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

// "Name (*.a *.b);;Name (*)" as the dialog takes it: each name, NUL, its
// patterns joined by ";", NUL, and one NUL more at the end.
static std::wstring dialogFilter(const Text& filter) {
    std::wstring out;
    size_t from = 0;
    while (from <= filter.size()) {
        size_t end = filter.find(u";;", from);
        if (end == Text::npos)
            end = filter.size();
        const Text entry = filter.substr(from, end - from);
        const size_t open = entry.rfind(u'('), close = entry.rfind(u')');
        Text patterns = open != Text::npos && close > open
                            ? entry.substr(open + 1, close - open - 1)
                            : Text(u"*");
        std::replace(patterns.begin(), patterns.end(), u' ', u';');
        out += std::wstring(entry.begin(), entry.end()) + L'\0' +
               std::wstring(patterns.begin(), patterns.end()) + L'\0';
        from = end + 2;
    }
    return out + L'\0';
}

std::optional<Text> Win32Platform::chooseFile(const Text& title, const Text& filter) {
    std::wstring path(32768, L'\0');
    const std::wstring filters = dialogFilter(filter);
    const std::wstring caption(title.begin(), title.end());
    OPENFILENAMEW ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = GetActiveWindow();
    ofn.lpstrFilter = filters.c_str();
    ofn.lpstrFile = path.data();
    ofn.nMaxFile = static_cast<DWORD>(path.size());
    ofn.lpstrTitle = caption.c_str();
    ofn.Flags = OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR | OFN_EXPLORER;
    if (!GetOpenFileNameW(&ofn))
        return std::nullopt;
    path.resize(wcslen(path.c_str()));
    return Text(path.begin(), path.end());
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
        err::raise(GetLastError() == ERROR_CANT_RESOLVE_FILENAME ? err::LinkLoop
                                                                 : err::FileNotFound);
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

Text Win32Platform::openerHint(int error) const {
    if (error == err::NoOpener || error == err::OpenerFailed)
        return u"Windows fand kein Programm für diese Datei: unter Einstellungen, Apps, "
               u"Standard-Apps einen Editor für .txt- und .ini-Dateien wählen (etwa den Editor).";
    return Text();
}

std::unique_ptr<HttpTransport>
Win32Platform::openHttp(const std::string& host, int port, size_t maxBytes,
                        std::function<void(const HttpReply&)> onReply) {
    return httpOverStreams(*this, host, port, maxBytes, std::move(onReply));
}

std::unique_ptr<StreamTransport> Win32Platform::openStream(const std::string& host, int port,
                                                           StreamEvents events) {
    return win32net::openStream(host, port, std::move(events));
}

std::unique_ptr<DatagramTransport>
Win32Platform::openDatagram(const std::string& host, int port, size_t maxBytes,
                            std::function<void(const std::string&)> onDatagram) {
    return win32net::openDatagram(host, port, maxBytes, std::move(onDatagram));
}

std::unique_ptr<Ticker> Win32Platform::startTicker(int milliseconds, std::function<void()> tick) {
    return win32net::startTicker(milliseconds, std::move(tick));
}

std::unique_ptr<PageServer> Win32Platform::openPageServer(const std::string& host, int port,
                                                          std::vector<PageFile> files,
                                                          PageServerError& error) {
    return pageserver::open(host, port, std::move(files), error);
}
