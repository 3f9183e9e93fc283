/*
 * Stands in for the operating system in tests. File calls go to the real disk and are partly
 * counted or made to fail by switches, while system facts, time, network and page server are
 * played from plain members. Transports, tickers and pages enter themselves in lists on the
 * simulator or platform when created, and their destructors undo or mark that, so both must
 * outlive what they hand out. Nothing happens by itself: a test calls StandInSim::answer() to
 * deliver replies and packets, and advance() to let time pass and tickers run.
 */
#include "recordingplatform.h"

#include "base/errors.h"
#include "base/version.h"
#ifdef _WIN32
#include "shell/win32/win32files.h"
#else
#include "shell/posix/posixfiles.h"
#endif

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

RecordingPlatform::RecordingPlatform(Text dir) : programDir(std::move(dir)) {}

namespace {

#ifdef _WIN32
// wchar_t has 16 bits on Windows, so the UTF-16 units are copied one by one and surrogate pairs
// stay intact.
std::wstring native(const Text& path) {
    return std::wstring(path.begin(), path.end());
}
Text fromNative(const std::wstring& path) {
    return Text(path.begin(), path.end());
}
#else
std::string native(const Text& path) {
    return text::toUtf8(path);
}
Text fromNative(const std::string& path) {
    return text::fromFileName(path);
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
    // A folder, a missing file and an empty path all raise the same error. The error_code form
    // keeps the library from throwing its own exception instead.
    if (path.empty() || !std::filesystem::is_regular_file(p, ec))
        err::raise(err::FileNotFound);
    return static_cast<int64_t>(std::filesystem::file_size(p, ec));
}

std::optional<FileStamp> RecordingPlatform::fileStamp(const Text& path) const {
    return path.empty() ? std::nullopt : files::stampOf(native(path));
}

ReadResult RecordingPlatform::readFile(const Text& path, std::string& bytes) const {
    // Counted before the read, so failed reads count too.
    ++reads;
    return files::readWhole(native(path), bytes);
}

bool RecordingPlatform::writeFile(const Text& path, const std::string& bytes) {
    ++writes;
    // With writesFail set the disk is not touched, yet the attempt has been counted.
    return !writesFail && files::writeWhole(native(path), bytes);
}

std::unique_ptr<FileHold> RecordingPlatform::holdForWriting(const Text& path) {
    return files::holdForWriting(native(path));
}

std::vector<UndoNote> RecordingPlatform::finishInterruptedWrite(const Text& path) {
    std::vector<UndoNote> notes;
    for (const files::UndoSkipped& s : files::finishInterruptedWrite(native(path)))
        notes.push_back({s.reason, fromNative(s.record)});
    return notes;
}

bool RecordingPlatform::makeDir(const Text& path) {
    // Obeys writesFail as writeFile does, but does not add to writes.
    return !writesFail && files::makeFolders(native(path));
}

int RecordingPlatform::getVersionEx(OsVersionInfo& info) {
    // Two failures can be played apart: kernel32Missing raises an error from the call itself,
    // while osFails makes the fallback return 0 and leave info unchanged.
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

// Keeps the convention of the Windows call: the length without the terminator when the text fits,
// otherwise the size needed with it, and 0 on failure. A folder name of 10 bytes with size 10
// returns 11 and leaves buf untouched; with size 11 it is copied, terminated and returns 10.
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

// The stand-in simulator.

struct StandInSim::Http : HttpTransport {
    // Enters a plain pointer in the simulator's list, which owns nothing; the destructor takes it
    // out again. The simulator must therefore outlive the transport.
    Http(StandInSim& s, size_t limit, std::function<void(const HttpReply&)> reply)
        : sim(s), maxBytes(limit), onReply(std::move(reply)) {
        sim.https.push_back(this);
    }
    ~Http() override { sim.https.erase(std::find(sim.https.begin(), sim.https.end(), this)); }
    // Only logs and stores the request; onReply runs later, from StandInSim::answer(). A second
    // request before that replaces the pending one, though both stay in the log.
    void request(const std::string& path, const std::string* body) override {
        sim.requests.push_back(body ? "POST " + path + " " + *body : "GET " + path);
        pending = Request{path, body ? std::optional<std::string>(*body) : std::nullopt};
    }
    // A cancelled request gets no reply but remains in the log.
    void cancel() override { pending.reset(); }

    struct Request {
        std::string path;
        std::optional<std::string> body;
    };
    StandInSim& sim;
    size_t maxBytes;
    std::function<void(const HttpReply&)> onReply;
    std::optional<Request> pending;
};

// The datagram side acts on a packet as soon as it is sent: it keeps the table of subscriptions or
// notes the pause. Values go back only when answer() runs.
struct StandInSim::Udp : DatagramTransport {
    Udp(StandInSim& s, size_t limit, std::function<void(const std::string&)> datagram)
        : sim(s), maxBytes(limit), onDatagram(std::move(datagram)) {
        sim.udps.push_back(this);
    }
    ~Udp() override { sim.udps.erase(std::find(sim.udps.begin(), sim.udps.end(), this)); }
    void send(const std::string& bytes) override {
        // A subscription is exactly 413 bytes: "RREF" with its zero byte, a number at 5, the index
        // at 9 and 400 bytes of name from 13. The explicit length 5 makes the zero byte part of
        // the comparison.
        if (bytes.size() == 413 && bytes.compare(0, 5, std::string("RREF", 5)) == 0) {
            // Reads four bytes as a little-endian number, highest byte first: 05 00 00 00 gives 5.
            // The cast to unsigned char keeps bytes from 0x80 up from being sign-extended over the
            // others.
            auto word = [&](size_t at) {
                uint32_t u = 0;
                for (int i = 3; i >= 0; --i)
                    u = (u << 8) | static_cast<unsigned char>(bytes[at + i]);
                return static_cast<int32_t>(u);
            };
            // c_str() ends the name at its first zero byte, which drops the padding.
            const std::string name = bytes.substr(13).c_str();
            // A number above zero subscribes, and the same index again replaces the name; zero or
            // less ends the subscription.
            if (word(5) > 0)
                sim.subscribed[word(9)] = name;
            else
                sim.subscribed.erase(word(9));
        } else if (bytes == std::string("CMND", 5) + "sim/operation/pause_on") {
            // The command's text follows "CMND" and its zero byte with no terminator. Any other
            // packet changes nothing.
            sim.paused = true;
        }
    }
    StandInSim& sim;
    size_t maxBytes;
    std::function<void(const std::string&)> onDatagram;
};

namespace {

// 17 significant digits bring a double back exactly when it is parsed, at the price of output such
// as 0.10000000000000001 for 0.1. An infinite value comes out as "inf".
std::string jsonNumber(double v) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.17g", v);
    return buf;
}

// A property's answer as FlightGear's web server writes it.
std::string propertyJson(const std::string& path, const std::string& value, const char* type) {
    // The name is what follows the last slash; without a slash rfind gives npos, and npos + 1
    // wraps to 0, so the whole path is taken.
    const std::string name = path.substr(path.rfind('/') + 1);
    return R"({"path":")" + path + R"(","name":")" + name + R"(","value":)" + value +
           R"(,"type":")" + type + R"(","index":0,"nChildren":0})";
}

} // namespace

// One entry is eight bytes: the index, then the bits of the float, both lowest byte first whatever
// the host's byte order. Index 1 with value 1.0 gives 01 00 00 00 00 00 80 3F.
std::string StandInSim::rrefEntry(int32_t index, float value) {
    std::string out;
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    for (uint32_t u : {static_cast<uint32_t>(index), bits})
        for (int i = 0; i < 4; ++i)
            out.push_back(static_cast<char>((u >> (8 * i)) & 0xFF));
    return out;
}

// Looks at HTTP requests only; datagram transports have nothing pending.
bool StandInSim::waiting() const {
    return std::any_of(https.begin(), https.end(), [](const Http* h) { return h->pending; });
}

// Plays one round: replies to the waiting HTTP requests, including those asked from within a
// reply, then sends one packet to each datagram transport. The limit of 100 passes ends the round
// for a client that asks again after every reply. With answering off, requests stay pending.
// garbage and nextBody each serve one reply or packet and are then cleared.
void StandInSim::answer() {
    // FlightGear: each answer may ask the next property; answer until none waits.
    for (int guard = 0; guard < 100 && answering && waiting(); ++guard) {
        // Goes over a copy because onReply may open a transport and so change https; a new one
        // gets its turn in the next pass.
        for (Http* h : std::vector<Http*>(https)) {
            if (!h->pending)
                continue;
            const Http::Request r = *h->pending;
            // Cleared before onReply runs, so that a new request made inside the handler is not
            // wiped.
            h->pending.reset();
            HttpReply reply;
            if (refusing) {
                reply.refused = true;
                h->onReply(reply);
                // One refusal ends the whole round: other requests stay pending and no packets go
                // out.
                return;
            }
            reply.answered = true;
            reply.status = 200;
            // "/json" has five characters, so "/json/velocities?d=1" becomes "/velocities?d=1".
            const std::string property = r.path.substr(5); // after "/json"
            // Writes are handled first, so they leave garbage and nextBody for the next read. Each
            // gets "{}", and only a freeze property with "true" in the body sets paused; "false"
            // does not clear it.
            if (r.body) {
                if ((property == "/sim/freeze/master" || property == "/sim/freeze/clock") &&
                    r.body->find("true") != std::string::npos)
                    paused = true;
                reply.body = "{}";
            } else if (garbage) {
                garbage = false;
                reply.body = "<html><body>Hallo</body></html>";
            } else if (nextBody) {
                reply.body = *nextBody;
                nextBody.reset();
            } else if (const auto b = bodyFor.find(property); b != bodyFor.end()) {
                // The key includes the query, so "/velocities" and "/velocities?d=1" are separate
                // entries. Unlike nextBody, the entry stays for later requests.
                reply.body = b->second;
            } else {
                // A property alone, or a node with depth 1 and its children.
                const size_t query = property.find("?d=1");
                const std::string node = property.substr(0, query);
                // Gives the JSON of one property, or nothing when the path is unknown or its value
                // unset. Units change on the way: verticalSpeed is per minute and leaves per
                // second, so -996 becomes about -16.6, and 50 NM at 200 kt give an ete of 900
                // seconds.
                auto answerOf = [&](const std::string& path) -> std::optional<std::string> {
                    std::optional<std::string> value;
                    const char* type = "double";
                    if (path == "/instrumentation/altimeter/indicated-altitude-ft" && altitude)
                        value = jsonNumber(*altitude);
                    else if (path == "/velocities/groundspeed-kt" && groundSpeed)
                        value = jsonNumber(*groundSpeed);
                    else if (path == "/velocities/vertical-speed-fps" && verticalSpeed)
                        value = jsonNumber(*verticalSpeed / 60);
                    else if (path == "/autopilot/route-manager/active")
                        value = distance ? "true" : "false", type = "bool";
                    else if (path == "/autopilot/route-manager/distance-remaining-nm")
                        value = jsonNumber(distance ? *distance : 0);
                    // As FlightGear writes it: "inf" while the aircraft stands.
                    else if (path == "/autopilot/route-manager/ete" && distance && groundSpeed)
                        value = jsonNumber(*distance / *groundSpeed * 3600);
                    else if (path == "/environment/wind-from-heading-deg" && windFrom)
                        value = jsonNumber(*windFrom);
                    else if (path == "/environment/wind-speed-kt" && windSpeed)
                        value = jsonNumber(*windSpeed);
                    else if (path == "/orientation/track-deg" && track)
                        value = jsonNumber(*track);
                    else if (path == "/autopilot/route-manager/total-distance")
                        value = jsonNumber(routeTotal);
                    else if (path == "/autopilot/route-manager/route/num")
                        value = std::to_string(route.size()), type = "int";
                    const std::string wp = "/autopilot/route-manager/route/wp[";
                    if (!value && path.compare(0, wp.size(), wp) == 0) {
                        // For ".../wp[2]/id" strtoul stops at the bracket and gives 2, and the
                        // leaf is "id". An index past the end of the route matches no branch, so
                        // the property counts as missing.
                        const size_t n = std::strtoul(path.c_str() + wp.size(), nullptr, 10);
                        const std::string leaf = path.substr(path.find("]/") + 2);
                        if (n < route.size() && leaf == "id")
                            value = "\"" + route[n].id + "\"", type = "string";
                        else if (n < route.size() && leaf == "distance-along-route-nm")
                            value = jsonNumber(route[n].along);
                        else if (n < route.size() && leaf == "altitude-ft")
                            value = jsonNumber(route[n].altitude);
                    }
                    if (!value)
                        return std::nullopt;
                    return propertyJson(path, *value, type);
                };
                // A single property without a value is a 404, while a node is answered with status
                // 200 even when it has no children.
                if (query == std::string::npos) {
                    if (const auto a = answerOf(node))
                        reply.body = *a;
                    else
                        reply.status = 404;
                } else {
                    // The fixed names are tried under the node and those without a value left out,
                    // so "/velocities?d=1" lists at most the ground speed and the vertical speed.
                    std::string children;
                    for (const char* name :
                         {"groundspeed-kt", "vertical-speed-fps", "active", "distance-remaining-nm",
                          "ete", "airspeed-kt", "wind-from-heading-deg", "wind-speed-kt", "num",
                          "total-distance", "id", "distance-along-route-nm", "altitude-ft"})
                        if (const auto a = answerOf(node + "/" + name))
                            children += (children.empty() ? "" : ",") + *a;
                    reply.body = R"({"path":")" + node + R"(","name":"x","type":"-","index":0,)" +
                                 R"("nChildren":0,"children":[)" + children + "]}";
                }
            }
            if (reply.body.size() > h->maxBytes) { // the transport drops what is too long
                // A fresh reply drops the status along with the body. A body of exactly maxBytes
                // still passes.
                reply = HttpReply();
                reply.answered = true;
            }
            h->onReply(reply);
        }
    }
    // The loop above does not run when no request waits, so the packets need their own test of
    // both switches.
    if (!answering || refusing)
        return;
    for (Udp* u : std::vector<Udp*>(udps)) {
        std::string packet;
        if (garbage) {
            garbage = false;
            // The length is given as 7: the five bytes of the header and two more, too few for an
            // eight-byte entry.
            packet = std::string("RREF,\x01\x02", 7);
        } else if (nextBody) {
            packet = *nextBody;
            nextBody.reset();
        } else {
            // The packet is five bytes of header and eight for each subscribed name that has a
            // value, so three values make 29 bytes. With none, the bare header is still sent.
            packet = "RREF,";
            for (const auto& [index, name] : subscribed) {
                // Stays empty for an unknown name or an unset value, which then gets no entry.
                // Ground speed goes out in metres per second: 250 kt become about 128.6.
                std::optional<double> v;
                if (name == "sim/cockpit2/gauges/indicators/altitude_ft_pilot")
                    v = altitude;
                else if (name == "sim/flightmodel/position/groundspeed" && groundSpeed)
                    v = *groundSpeed * 1852.0 / 3600.0;
                else if (name == "sim/cockpit2/gauges/indicators/vvi_fpm_pilot")
                    v = verticalSpeed;
                else if (name == "sim/cockpit2/gauges/indicators/wind_heading_deg_mag")
                    v = windFrom;
                else if (name == "sim/cockpit2/gauges/indicators/wind_speed_kts")
                    v = windSpeed;
                else if (name == "sim/cockpit2/gauges/indicators/ground_track_mag_pilot")
                    v = track;
                else if (name == "sim/flightmodel/position/latitude")
                    v = latitude;
                else if (name == "sim/flightmodel/position/longitude")
                    v = longitude;
                if (!v)
                    continue;
                packet += rrefEntry(index, static_cast<float>(*v));
            }
        }
        // A packet over the limit is cut to one byte more than maxBytes, so its size still shows
        // that it was too long.
        if (packet.size() > u->maxBytes + 1)
            packet.resize(u->maxBytes + 1);
        u->onDatagram(packet);
    }
}

std::unique_ptr<HttpTransport>
RecordingPlatform::openHttp(const std::string& host, int port, size_t maxBytes,
                            std::function<void(const HttpReply&)> onReply) {
    // Noted when the transport is opened, before any request is made.
    sim.contacted.push_back(host + ":" + std::to_string(port));
    return std::make_unique<StandInSim::Http>(sim, maxBytes, std::move(onReply));
}

// The stand-in simulator answers at the HTTP level: no connection is made.
std::unique_ptr<StreamTransport> RecordingPlatform::openStream(const std::string&, int,
                                                               StreamEvents) {
    return nullptr;
}

std::unique_ptr<DatagramTransport>
RecordingPlatform::openDatagram(const std::string& host, int port, size_t maxBytes,
                                std::function<void(const std::string&)> onDatagram) {
    sim.contacted.push_back(host + ":" + std::to_string(port));
    return std::make_unique<StandInSim::Udp>(sim, maxBytes, std::move(onDatagram));
}

// A ticker on the platform's own clock: due is an absolute time on it, first one period after the
// start. It runs only from advance(), and destroying it takes it off the list.
struct RecordingPlatform::Tick : Ticker {
    Tick(RecordingPlatform& p, int ms, std::function<void()> f)
        : platform(p), period(ms), due(p.clock + ms), tick(std::move(f)) {
        platform.tickers.push_back(this);
    }
    ~Tick() override {
        platform.tickers.erase(std::find(platform.tickers.begin(), platform.tickers.end(), this));
    }
    RecordingPlatform& platform;
    int period;
    int64_t due;
    std::function<void()> tick;
};

std::unique_ptr<Ticker> RecordingPlatform::startTicker(int milliseconds,
                                                       std::function<void()> tick) {
    return std::make_unique<Tick>(*this, milliseconds, std::move(tick));
}

// Runs the ticks that fall due in order of time. From clock 0, advance(250) with periods of 100
// and 250 ticks at 100, 200 and 250. On equal times the ticker that stands first in the list goes
// first. Periods must be above zero, or the loop would not end.
void RecordingPlatform::advance(int64_t milliseconds) {
    const int64_t until = clock + milliseconds;
    for (;;) {
        Tick* next = nullptr;
        // Searched anew for each tick, because the last one may have changed the list.
        for (Tick* t : tickers)
            if (t->due <= until && (!next || t->due < next->due))
                next = t;
        if (!next)
            break;
        // The clock stands at the tick's own time while it runs, so a ticker started inside it
        // counts from there and can still fall due in the same call.
        clock = next->due;
        // Moved on before the call, since next may no longer exist after it.
        next->due += next->period;
        next->tick(); // may end this ticker or start another
    }
    clock = until;
}

namespace {
// Writes what is published into the platform's pages. It keeps an index rather than a pointer,
// because opening another page may move the vector's elements. The entry outlives the server with
// open set to false, so a test can still read it.
class RecordedPage : public PageServer {
public:
    RecordedPage(RecordingPlatform& p, size_t index) : p_(p), index_(index) {}
    ~RecordedPage() override { p_.pages[index_].open = false; }
    void publish(std::shared_ptr<const PageContent> content) override {
        p_.pages[index_].published.push_back(content->json());
    }
    std::string address() const override {
        // The wildcard host is no address a browser could open, so a fixed one takes its place;
        // any other host is given back as it was asked for.
        const RecordingPlatform::Page& page = p_.pages[index_];
        return "http://" + (page.host == "0.0.0.0" ? std::string("192.168.1.20") : page.host) +
               ":" + std::to_string(page.port) + "/";
    }

private:
    RecordingPlatform& p_;
    size_t index_;
};
} // namespace

std::unique_ptr<PageServer> RecordingPlatform::openPageServer(const std::string& host, int port,
                                                              std::vector<PageFile> files,
                                                              PageServerError& error) {
    // Set on success too, where it is None. A failed opening leaves no entry in pages.
    error = pageError;
    if (pageError != PageServerError::None)
        return nullptr;
    pages.push_back({host, port, std::move(files), {}, true});
    return std::make_unique<RecordedPage>(*this, pages.size() - 1);
}
