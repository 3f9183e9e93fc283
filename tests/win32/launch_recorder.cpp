// A stand-in opener for the launch test: appends its arguments after the
// program's own name, one per line in UTF-8, and the show mode it was
// started with, as one run to the log named by GLIDWERK_LAUNCH_LOG.
#include <string>
#include <windows.h>
// after windows.h, which it needs
#include <shellapi.h>

namespace {

std::string utf8(const wchar_t* s) {
    const int n = WideCharToMultiByte(CP_UTF8, 0, s, -1, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<size_t>(n > 0 ? n - 1 : 0), '\0');
    if (n > 1)
        WideCharToMultiByte(CP_UTF8, 0, s, -1, out.data(), n, nullptr, nullptr);
    return out;
}

} // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    wchar_t log[MAX_PATH];
    if (!GetEnvironmentVariableW(L"GLIDWERK_LAUNCH_LOG", log, MAX_PATH))
        return 2;
    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    std::string run = "run\n";
    for (int i = 1; i < argc; ++i)
        run += "arg " + utf8(argv[i]) + "\n";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    GetStartupInfoW(&startup);
    run += "show " +
           std::to_string((startup.dwFlags & STARTF_USESHOWWINDOW) ? startup.wShowWindow : -1) +
           "\n";
    // Appended in one write: two runs at once would still give whole runs.
    HANDLE h = CreateFileW(log, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return 3;
    DWORD written = 0;
    WriteFile(h, run.data(), static_cast<DWORD>(run.size()), &written, nullptr);
    CloseHandle(h);
    return 0;
}
