// The platform as the Windows program meets it: MessageBoxW and MessageBeep,
// the executable's path and version resource, the screen, the user's number
// format, the ANSI code page, whole-file reads and safe writes, the version
// and Windows-directory queries of kernel32, the current directory, and
// ShellExecuteExW to open a file.
#pragma once

#include "base/platform.h"

#include <windows.h>

#include <string>

// The message box's text broken into lines no wider than maxWidth pixels
// (see messageBox).
std::wstring fitMessage(const std::wstring& text, int maxWidth);

class Win32Platform : public Platform {
public:
    void beep() override;
    void messageBox(const Text& text, const Text& title, MessageIcon icon) override;
    Text exeDir() const override;
    Text exeName() const override;
    Text exeExtension() const override { return u".exe"; }
    Text pathSeparator() const override;
    VersionFacts version() const override;
    int64_t fileLength(const Text& path) const override;
    std::optional<FileStamp> fileStamp(const Text& path) const override;
    ReadResult readFile(const Text& path, std::string& bytes) const override;
    bool writeFile(const Text& path, const std::string& bytes) override;
    std::unique_ptr<FileHold> holdForWriting(const Text& path) override;
    Text userConfigDir() const override;
    bool makeDir(const Text& path) override;
    std::vector<UndoNote> finishInterruptedWrite(const Text& path) override;
    numbers::NumberFormat numberFormat() const override;
    SettingsCodePage settingsCodePage() const override;
    double screenWidth() const override;
    double screenHeight() const override;
    std::vector<TwipsRect> workAreas() const override;
    int getVersionEx(OsVersionInfo& info) override;
    int getVersionExFallback(OsVersionInfo& info) override;
    int getWindowsDirectory(char* buf, int size) override;
    Text currentDir() const override;
    void setCurrentDir(const Text& dir) override;
    void launch(const Text& prefix, const Text& path, int showMode) override;
    std::optional<Text> chooseFile(const Text& title, const Text& filter) override;
    bool ask(const Text& text, const Text& title) override;
    Text openerHint(int error) const override;
    std::unique_ptr<HttpTransport> openHttp(const std::string& host, int port, size_t maxBytes,
                                            std::function<void(const HttpReply&)> onReply) override;
    std::unique_ptr<StreamTransport> openStream(const std::string& host, int port,
                                                StreamEvents events) override;
    std::unique_ptr<DatagramTransport>
    openDatagram(const std::string& host, int port, size_t maxBytes,
                 std::function<void(const std::string&)> onDatagram) override;
    std::unique_ptr<Ticker> startTicker(int milliseconds, std::function<void()> tick) override;
    std::unique_ptr<PageServer> openPageServer(const std::string& host, int port,
                                               std::vector<PageFile> files,
                                               PageServerError& error) override;
    int64_t steadyMilliseconds() const override { return static_cast<int64_t>(GetTickCount64()); }

    // The window that owns the message boxes.
    HWND owner = nullptr;
};
