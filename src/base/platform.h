// Everything the operating system does for the program goes through here:
// each shell has the real implementation, the tests a recording one. Texts
// cross this interface as the core's Text; a shell converts them to its own.
#pragma once

#include "base/numbers.h"
#include "base/text.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

enum class MessageIcon { None, Stop };

struct TwipsRect {
    double left, top, width, height;
};

// How the settings file's 8-bit text is read: the code page of its bytes,
// and whether a file that is valid UTF-8 throughout is read as UTF-8 instead.
struct SettingsCodePage {
    int codePage = 1252; // 1252 or 65001 (UTF-8)
    bool detectUtf8 = true;
};

enum class ReadResult { Ok, Missing, Unreadable };

// The layout of the Windows version record; only major, minor and platform are looked at.
struct OsVersionInfo {
    uint32_t dwOSVersionInfoSize = 148;
    uint32_t dwMajorVersion = 0;
    uint32_t dwMinorVersion = 0;
    uint32_t dwBuildNumber = 0;
    uint32_t dwPlatformId = 0;
    char szCSDVersion[128];
};

struct VersionFacts {
    int major = 0;
    int minor = 0;
    int revision = 0;
    Text companyName;
    Text legalCopyright;
    Text legalTrademarks;
    Text comments;
};

// What tells one version of a file from another without opening it: its
// size, last-write time and identity (device and inode on Linux; on
// Windows, where one attribute call gives no file number, its creation
// time), and whether that write time lay far enough in the past when it
// was taken that a later write must show in it, even on a file system that
// keeps times to 2 s (FAT).
struct FileStamp {
    int64_t size = 0;
    int64_t written = 0; // in the system's own unit
    uint64_t identity = 0;
    bool settled = false;
    bool operator==(const FileStamp& o) const {
        return size == o.size && written == o.written && identity == o.identity;
    }
};

// A writer's exclusive hold on a file, given back when it ends.
class FileHold {
public:
    virtual ~FileHold() = default;
};

// Why a record of a stopped write was not used: it is not this program's
// for this user (another owner, writable by others, a link), or the file
// was changed after the write stopped (the record is stale and removed).
enum class UndoSkip { NotOurs, FileChanged };
struct UndoNote {
    UndoSkip reason;
    Text record;
};

// The live link's ways to a simulator. Each runs on the window's own event
// loop: a call returns at once, and what comes back arrives later through
// the callback given when it was opened, never after the transport is gone.
struct HttpReply {
    bool answered = false; // false: refused, cut off or timed out
    bool refused = false;  // no answer because nothing listens there
    int status = 0;        // the HTTP status of an answer; 0 for one longer than the limit
    std::string body;      // at most the transport's limit, empty for one longer
};

class HttpTransport {
public:
    virtual ~HttpTransport() = default;
    // GET path, or POST it with the body when there is one. One request at
    // a time: a new one, or cancel(), drops the one still outstanding.
    virtual void request(const std::string& path, const std::string* postBody) = 0;
    virtual void cancel() = 0;
};

// A TCP connection, on the window's own loop like the other transports.
// Its events arrive later, never after the transport is closed or gone.
class StreamTransport {
public:
    virtual ~StreamTransport() = default;
    virtual void send(const std::string& bytes) = 0;
    // Closes the connection at once; no event comes after it.
    virtual void close() = 0;
};

struct StreamEvents {
    std::function<void()> connected;
    // What came, in pieces: the transport reads no faster than this is
    // called, and holds at most a limit's worth unread.
    std::function<void(std::string_view bytes)> received;
    // The peer closed, or the connection failed (`refused`: nothing listens there).
    std::function<void(bool refused)> closed;
};

class DatagramTransport {
public:
    virtual ~DatagramTransport() = default;
    virtual void send(const std::string& bytes) = 0;
};

// A repeating timer on the window's event loop; it stops when it is gone.
class Ticker {
public:
    virtual ~Ticker() = default;
};

// The profile's page for a browser on a tablet: documents served by a small
// web server of the system's, on threads of its own. The window hands over
// a snapshot after each change and never waits; the server never calls back.
class PageContent {
public:
    virtual ~PageContent() = default;
    // The snapshot as the page's JSON. Called on the server's threads: it
    // reads only the snapshot itself, which never changes once handed over.
    virtual std::string json() const = 0;
};

// A document the server answers at its path, GET or HEAD, and nothing else.
struct PageFile {
    std::string path; // "/", "/page.js"
    std::string type; // its Content-Type
    std::string body;
};

enum class PageServerError { None, InUse, NoSuchAddress, Failed };

class PageServer {
public:
    // Stops serving at once: the port is free when this returns; the
    // connections still open end on the server's own threads.
    virtual ~PageServer() = default;
    // The page's data from now on: /json answers it and every event stream
    // gets it as its next event (at most a few a second).
    virtual void publish(std::shared_ptr<const PageContent> content) = 0;
    // What to type into the tablet's browser: "http://192.168.1.20:8970/".
    virtual std::string address() const = 0;
};

class Platform {
public:
    virtual ~Platform() = default;

    virtual void beep() = 0;
    // Modal, one OK button; returns when the user has closed it.
    virtual void messageBox(const Text& text, const Text& title, MessageIcon icon) = 0;
    // Modal, "Ja" and "Nein"; true for Ja.
    virtual bool ask(const Text& text, const Text& title) = 0;

    // The executable's directory (native separators) and its file name without extension.
    virtual Text exeDir() const = 0;
    virtual Text exeName() const = 0;
    // What follows that name in the program's file name: ".exe" on Windows.
    virtual Text exeExtension() const = 0;
    virtual Text pathSeparator() const = 0;
    virtual VersionFacts version() const = 0;

    // The file's length; raises 53 when there is no such file.
    virtual int64_t fileLength(const Text& path) const = 0;

    // The file's stamp, with one call that does not open it; nothing when
    // there is no such file or the system cannot tell.
    virtual std::optional<FileStamp> fileStamp(const Text& path) const = 0;

    // The whole file. Missing: no such file; Unreadable: it exists but cannot
    // be read (no permission, a folder).
    virtual ReadResult readFile(const Text& path, std::string& bytes) const = 0;
    // Replaces the file's content with bytes, whole or not at all: false,
    // and the old content untouched, when any step fails. Keeps the file's
    // owner, mode, attributes and links.
    virtual bool writeFile(const Text& path, const std::string& bytes) = 0;

    // An exclusive hold for reading, changing and replacing the file: a
    // second writer (another instance of the program) waits for it a
    // moment. Nothing when it cannot be had in that time.
    virtual std::unique_ptr<FileHold> holdForWriting(const Text& path) = 0;
    // Puts back the old content of a file whose write in place was stopped
    // (the program killed midway), before anything reads it, while the file
    // is as the write left it; the records it did not use, to be told.
    virtual std::vector<UndoNote> finishInterruptedWrite(const Text& path) = 0;

    // Where the user's own settings go when the program folder is a system
    // install's: the user's configuration folder (~/.config on Linux,
    // %APPDATA% on Windows); empty when the system names none.
    virtual Text userConfigDir() const = 0;
    // The settings files of portable installations where the installing
    // notes put them (Linux: ~/Programme/glidwerk*/glidwerk.ini), the most
    // recently written first; none where there is no such place.
    virtual std::vector<Text> portableSettingsFiles() const { return {}; }
    // Makes the folder and its missing parents; true when it is a folder afterwards.
    virtual bool makeDir(const Text& path) = 0;

    // The user's number format, and the code page of the settings file.
    virtual numbers::NumberFormat numberFormat() const = 0;
    virtual SettingsCodePage settingsCodePage() const = 0;

    // The screen's size in twips.
    virtual double screenWidth() const = 0;
    virtual double screenHeight() const = 0;
    // The work area of every monitor (without task bars), in twips.
    virtual std::vector<TwipsRect> workAreas() const = 0;

    // The version query: nonzero on success. The first raises 53 when its
    // library cannot be loaded; the second is the fallback library.
    virtual int getVersionEx(OsVersionInfo& info) = 0;
    virtual int getVersionExFallback(OsVersionInfo& info) = 0;
    // Fills buf with the Windows directory; returns its length, 0 on failure.
    virtual int getWindowsDirectory(char* buf, int size) = 0;

    virtual Text currentDir() const = 0;
    virtual void setCurrentDir(const Text& dir) = 0; // raises 76 when it fails

    // Hands the file at path, one argument, to the system to be opened with
    // the window-show mode; returns at once. Raises an error when nothing starts.
    virtual void launch(const Text& prefix, const Text& path, int showMode) = 0;

    // The system's dialog for opening a file: the path chosen, nothing when
    // the user cancels. `filter` is "Name (*.a *.b);;Name (*)".
    virtual std::optional<Text> chooseFile(const Text& title, const Text& filter) {
        (void)title;
        (void)filter;
        return std::nullopt;
    }
    // What the user can do when launch raised this error (no opener, or one
    // that failed): a line naming what to install or choose; empty for none.
    virtual Text openerHint(int error) const {
        (void)error;
        return Text();
    }

    // HTTP to that host and port alone; an answer longer than maxBytes is
    // dropped unread past the limit and reported with status 0.
    virtual std::unique_ptr<HttpTransport>
    openHttp(const std::string& host, int port, size_t maxBytes,
             std::function<void(const HttpReply&)> onReply) = 0;
    // A TCP connection to that host and port, its events as it says; nothing
    // when no socket can be had.
    virtual std::unique_ptr<StreamTransport> openStream(const std::string& host, int port,
                                                        StreamEvents events) = 0;
    // UDP to that host and port, from an ephemeral port of our own (bound to
    // the loopback interface when the host is a loopback address); each
    // datagram from that peer, cut to maxBytes + 1, reaches onDatagram.
    virtual std::unique_ptr<DatagramTransport>
    openDatagram(const std::string& host, int port, size_t maxBytes,
                 std::function<void(const std::string&)> onDatagram) = 0;
    virtual std::unique_ptr<Ticker> startTicker(int milliseconds, std::function<void()> tick) = 0;
    // A steady clock in milliseconds, for the link's time-outs.
    virtual int64_t steadyMilliseconds() const = 0;

    // Serves the files and the page's data (/json, and /events as server-sent
    // events) on that address; nothing, and why, when the port cannot be had.
    virtual std::unique_ptr<PageServer> openPageServer(const std::string& host, int port,
                                                       std::vector<PageFile> files,
                                                       PageServerError& error) {
        (void)host;
        (void)port;
        (void)files;
        error = PageServerError::Failed;
        return nullptr;
    }
};

namespace platform {
// The system the program runs on: the shell's platform, or a test's.
extern Platform* System;
} // namespace platform
