// A platform for tests: records beeps, message boxes (answered OK at once)
// and launches, reports what a test sets up, and reads and writes real files
// as the Linux program does.
#pragma once

#include "base/errors.h"
#include "base/platform.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

// A stand-in simulator under the live link's transports, so that no
// simulator is needed: it answers FlightGear's property reads and sends
// X-Plane's RREF answers from the values a test gives it, when the test
// lets it (answer()), and records what the link sent.
class StandInSim {
public:
    // The values in the window's units; nothing: the simulator gives none
    // (FlightGear: the property is missing, or for the distance no active
    // route; X-Plane never gives a distance).
    std::optional<double> altitude, distance, groundSpeed, verticalSpeed;
    // The wind (from, degrees; kt) and the track, where the simulator gives them.
    std::optional<double> windFrom, windSpeed, track;
    // Where the aircraft is, degrees (X-Plane's position datarefs).
    std::optional<double> latitude, longitude;
    bool answering = true; // false: the requests stay unanswered
    bool refusing = false; // nothing listens: each request is refused
    bool garbage = false;  // the next answer is unreadable
    // A read's answer in place of the property's, once (FlightGear) or as
    // the next datagram (X-Plane).
    std::optional<std::string> nextBody;
    // FlightGear: the answer to every read of that path ("/autopilot/route-manager?d=1").
    std::map<std::string, std::string> bodyFor;
    // FlightGear's active route as its route manager lists it: a descent of
    // 150 NM with three planned altitudes (110, 35 and 12 NM before its end).
    struct RouteWaypoint {
        std::string id;
        double along;    // NM from the route's start
        double altitude; // ft, −9999.9 for none
    };
    std::vector<RouteWaypoint> route = {{"EDDK", 0, -9999.9},
                                        {"ALPHA", 40, 28000},
                                        {"BRAVO", 115, 14000},
                                        {"CHARLIE", 138, 6000},
                                        {"EDDF", 150, -9999.9}};
    double routeTotal = 150;

    // What reached it.
    bool paused = false;                   // a pause request or command
    std::vector<std::string> contacted;    // "host:port" of every transport opened
    std::vector<std::string> requests;     // FlightGear: "GET path", "POST path body"
    std::map<int, std::string> subscribed; // X-Plane: index -> dataref, frequency > 0

    // Answers every request waiting (FlightGear), and sends X-Plane one
    // answer with every subscribed value.
    void answer();
    bool waiting() const;

    // One entry of an RREF answer as X-Plane lays it out: the index and the
    // value, each four bytes, little-endian.
    static std::string rrefEntry(int32_t index, float value);

    // The transports' ends, kept while they are open.
    struct Http;
    struct Udp;
    std::vector<Http*> https;
    std::vector<Udp*> udps;
};

class RecordingPlatform : public Platform {
public:
    struct Message {
        Text title;
        MessageIcon icon;
        Text text;
    };
    struct Launch {
        Text prefix;
        Text path;
        int mode;
        Text cwd;
    };

    explicit RecordingPlatform(Text programDir = Text());

    void beep() override { ++beeps; }
    void messageBox(const Text& text, const Text& title, MessageIcon icon) override {
        messages.push_back({title, icon, text});
    }
    Text exeDir() const override { return programDir; }
    Text exeName() const override { return u"glidwerk"; }
    Text exeExtension() const override {
        return u".exe";
    } // as on Windows, where the scenarios come from
    Text pathSeparator() const override;
    VersionFacts version() const override;
    int64_t fileLength(const Text& path) const override;
    std::optional<FileStamp> fileStamp(const Text& path) const override;
    ReadResult readFile(const Text& path, std::string& bytes) const override;
    bool writeFile(const Text& path, const std::string& bytes) override;
    std::unique_ptr<FileHold> holdForWriting(const Text& path) override;
    Text userConfigDir() const override { return configDir; }
    std::vector<Text> portableSettingsFiles() const override { return portables; }
    bool ask(const Text& text, const Text& title) override {
        questions.push_back({title, MessageIcon::None, text});
        return answer;
    }
    bool makeDir(const Text& path) override;
    std::vector<UndoNote> finishInterruptedWrite(const Text& path) override;
    numbers::NumberFormat numberFormat() const override { return format; }
    SettingsCodePage settingsCodePage() const override { return codePage; }
    double screenWidth() const override { return screenW; }
    double screenHeight() const override { return screenH; }
    std::vector<TwipsRect> workAreas() const override { return {{0, 0, screenW, screenH}}; }
    int getVersionEx(OsVersionInfo& info) override;
    int getVersionExFallback(OsVersionInfo& info) override;
    int getWindowsDirectory(char* buf, int size) override;
    Text currentDir() const override { return cwd; }
    void setCurrentDir(const Text& dir) override;
    void launch(const Text& prefix, const Text& path, int showMode) override {
        launches.push_back({prefix, path, showMode, cwd});
        if (launchError)
            err::raise(launchError);
    }
    Text openerHint(int error) const override {
        return error == err::NoOpener ? Text(u"xdg-utils installieren") : Text();
    }
    int launchError = 0; // what launch raises after recording the launch
    std::unique_ptr<HttpTransport> openHttp(const std::string& host, int port, size_t maxBytes,
                                            std::function<void(const HttpReply&)> onReply) override;
    std::unique_ptr<StreamTransport> openStream(const std::string& host, int port,
                                                StreamEvents events) override;
    std::unique_ptr<DatagramTransport>
    openDatagram(const std::string& host, int port, size_t maxBytes,
                 std::function<void(const std::string&)> onDatagram) override;
    std::unique_ptr<Ticker> startTicker(int milliseconds, std::function<void()> tick) override;
    int64_t steadyMilliseconds() const override { return clock; }
    // The page server: opened where asked unless pageError says otherwise;
    // each snapshot published is kept as its JSON, made at once.
    std::unique_ptr<PageServer> openPageServer(const std::string& host, int port,
                                               std::vector<PageFile> files,
                                               PageServerError& error) override;
    struct Page {
        std::string host;
        int port = 0;
        std::vector<PageFile> files;
        std::vector<std::string> published;
        bool open = true; // false once the window has let go of it
    };
    std::vector<Page> pages;
    PageServerError pageError = PageServerError::None;

    // Moves the clock on, running each ticker as often as it falls due.
    void advance(int64_t milliseconds);

    StandInSim sim;
    int64_t clock = 0;
    struct Tick;
    std::vector<Tick*> tickers;

    Text programDir;
    numbers::NumberFormat format{u",", u"-"}; // a German user's
    SettingsCodePage codePage;
    double screenW = 28800;
    double screenH = 16200;
    int osPlatform = 2, osMajor = 10, osMinor = 0;
    bool osFails = false;         // the query returns 0
    bool kernel32Missing = false; // the first library cannot be loaded (53)
    Text windowsDir = u"C:\\WINDOWS";
    bool windowsDirFails = false;
    Text cwd = u"C:\\";
    Text configDir;                 // the user's configuration folder, for a system install
    std::vector<Text> portables;    // the portable installations' settings files
    std::vector<Message> questions; // asked with Ja and Nein
    bool answer = false;            // the user's answer to every question
    int writes = 0;                 // file writes asked for
    mutable int reads = 0;          // whole-file reads
    bool writesFail = false; // every file write fails, as in a folder nothing may be written to

    int beeps = 0;
    std::vector<Message> messages;
    std::vector<Launch> launches;
};
