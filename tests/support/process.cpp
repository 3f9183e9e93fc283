/*
 * Runs the current executable a second time with a test filter and waits for its exit code. The
 * variable is set in this process, inherited by the child and removed again after the start, even
 * a failed one; an earlier value is not restored. A nonzero result of startSelf goes to waitFor
 * once, which also releases the process.
 */
#include "process.h"

#ifdef _WIN32
#include "base/text.h"

#include <windows.h>
#else
#include <cstdlib>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
extern char** environ;
#endif

namespace process {

#ifdef _WIN32

intptr_t startSelf(const std::string& filter, const std::string& name, const std::string& value) {
    const Text n = text::fromUtf8(name), v = text::fromUtf8(value);
    SetEnvironmentVariableW(std::wstring(n.begin(), n.end()).c_str(),
                            std::wstring(v.begin(), v.end()).c_str());
    wchar_t self[32768];
    GetModuleFileNameW(nullptr, self, 32768);
    const Text f = text::fromUtf8(filter);
    // The program's path is quoted because it may hold spaces; the filter is not, so it must have
    // none.
    std::wstring line =
        L"\"" + std::wstring(self) + L"\" --gtest_filter=" + std::wstring(f.begin(), f.end());
    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    // CreateProcessW may write into the command line, hence the mutable buffer.
    const BOOL started =
        CreateProcessW(self, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi);
    SetEnvironmentVariableW(std::wstring(n.begin(), n.end()).c_str(), nullptr);
    if (!started)
        return 0;
    CloseHandle(pi.hThread);
    return reinterpret_cast<intptr_t>(pi.hProcess);
}

int waitFor(intptr_t process) {
    HANDLE h = reinterpret_cast<HANDLE>(process);
    // The wait gives up after two minutes; a process still running then yields 259 (STILL_ACTIVE).
    WaitForSingleObject(h, 120000);
    DWORD code = 1;
    GetExitCodeProcess(h, &code);
    CloseHandle(h);
    return static_cast<int>(code);
}

#else

intptr_t startSelf(const std::string& filter, const std::string& name, const std::string& value) {
    ::setenv(name.c_str(), value.c_str(), 1);
    std::string self(4096, '\0');
    // readlink adds no terminating zero, so its returned length cuts the buffer.
    self.resize(static_cast<size_t>(::readlink("/proc/self/exe", self.data(), self.size())));
    std::string option = "--gtest_filter=" + filter;
    char* argv[] = {self.data(), option.data(), nullptr};
    pid_t pid = 0;
    // posix_spawn returns the error number itself, zero for success.
    const int failed = posix_spawn(&pid, self.c_str(), nullptr, nullptr, argv, environ);
    ::unsetenv(name.c_str());
    return failed ? 0 : pid;
}

int waitFor(intptr_t process) {
    int status = 0;
    ::waitpid(static_cast<pid_t>(process), &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 100;
}

#endif

} // namespace process
