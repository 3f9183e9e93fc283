// The live link: the simulator's altitude, distance to go, ground speed and
// vertical speed, read twice a second from FlightGear's web server (JSON
// over HTTP) or X-Plane's UDP interface (RREF subscriptions), checked, and
// handed to the profile window as one round of values. It never waits on
// the network: the platform's transports answer later, on the window's own
// event loop. What the window does with a round (rounding, the fields, the
// TOD crossing) is the profile window's.
#pragma once

#include "base/platform.h"
#include "base/text.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace simlink {

enum class Source { Off, FlightGear, XPlane };

// "aus", "FlightGear", "X-Plane": the list's entries and the status's names.
Text nameOf(Source source);
// A source by its name in any case; nothing for another text.
std::optional<Source> sourceNamed(TextView name);

struct Endpoint {
    std::string host; // a name, an IPv4 address or an IPv6 one without brackets
    int port = 0;
};
// "host:port" or "[v6]:port"; nothing unless the host is a plain name or
// address (letters, digits, "-", "." and for IPv6 ":") and the port 1–65535,
// so nothing in it can reach a URL's path or another host.
std::optional<Endpoint> endpointOf(TextView text);
Text endpointText(const Endpoint& endpoint); // as the status shows it
bool isLoopback(const std::string& host);

// One round as the simulator gave it, in the window's units.
struct Values {
    double altitude = 0;            // ft, as the pilot's altimeter shows it
    std::optional<double> distance; // NM to go; nothing without an active route
    double groundSpeed = 0;         // kt
    double verticalSpeed = 0;       // ft/min
};
// Altitude −2000…100000 ft, GS 0…2000 kt, distance 0…20000 NM, vertical
// speed within ±30000 ft/min, every one finite.
bool inRange(const Values& values);

// The longest answer read; anything longer is dropped.
constexpr size_t MaxAnswer = 64 * 1024;
constexpr int RoundMs = 500;    // one round every 500 ms
constexpr int RequestMs = 1000; // a request without an answer is given up
constexpr int SilenceMs = 3000; // then the status says there is no connection

namespace flightgear {
// The properties of one round: the altimeter's alone, the others with their
// nodes (depth 1); the distance counts only while the route is active.
inline constexpr const char* Altitude = "/instrumentation/altimeter/indicated-altitude-ft";
inline constexpr const char* GroundSpeed = "/velocities/groundspeed-kt";
inline constexpr const char* VerticalSpeed = "/velocities/vertical-speed-fps";
inline constexpr const char* RouteActive = "/autopilot/route-manager/active";
inline constexpr const char* Distance = "/autopilot/route-manager/distance-remaining-nm";
inline constexpr const char* Velocities = "/velocities";
inline constexpr const char* RouteManager = "/autopilot/route-manager";
// Pausing: the master freeze that FlightGear reports as paused, and the
// clock's, without which the UFO and some other models keep moving.
inline constexpr const char* PauseProperties[] = {"/sim/freeze/master", "/sim/freeze/clock"};

// The property's value from an answer to GET /json<path>, or to a read of
// its node with depth 1 (GET /json<node>?d=1, the property among its
// children): a number (or, for a bool property, a JSON boolean); nothing
// when the answer is no JSON object, names neither or holds a value of
// another type.
std::optional<double> numberOf(const std::string& body, const char* path);
std::optional<bool> boolOf(const std::string& body, const char* path);
std::string requestPath(const char* property); // "/json" + property
std::string nodePath(const char* node);        // "/json" + node + "?d=1"
std::string pauseBody();                       // {"value":"true"}
} // namespace flightgear

namespace xplane {
// The subscribed datarefs, by their index in the RREF packets.
inline constexpr const char* Altitude = "sim/cockpit2/gauges/indicators/altitude_ft_pilot";
inline constexpr const char* GroundSpeed = "sim/flightmodel/position/groundspeed"; // m/s
inline constexpr const char* VerticalSpeed = "sim/cockpit2/gauges/indicators/vvi_fpm_pilot";
inline constexpr const char* Datarefs[] = {Altitude, GroundSpeed, VerticalSpeed};
inline constexpr const char* PauseCommand = "sim/operation/pause_on";
constexpr int Frequency = 2; // answers a second
constexpr size_t DatarefBytes = 400;

// "RREF\0", frequency and index as 32-bit little-endian integers, the
// dataref's name NUL-padded to 400 bytes: 413 bytes.
std::string subscription(int frequency, int index, const char* dataref);
// "CMND\0" and the command's name.
std::string command(const char* name);
struct Entry {
    int32_t index;
    float value;
};
// The entries of an answer: "RREF", one byte, then index and value pairs
// (32-bit integer, 32-bit float, little-endian); nothing for a packet of
// another kind or length.
std::optional<std::vector<Entry>> answer(const std::string& packet);
} // namespace xplane

enum class State {
    Connecting, // started, no answer yet
    Lost,       // no answer for a while, or refused
    Garbled,    // the last answer was unreadable or out of range
    Delivering, // the last round gave values
};

class Link {
public:
    // A round's values, checked; and any change of state.
    using OnRound = std::function<void(const Values&)>;
    using OnState = std::function<void()>;

    // Starts at once on the platform's transports and ticker.
    Link(Source source, Endpoint endpoint, Platform& platform, OnRound onRound, OnState onState);
    // Cancels the request still outstanding and the subscriptions.
    ~Link();
    Link(const Link&) = delete;
    Link& operator=(const Link&) = delete;

    Source source() const { return m_source; }
    State state() const { return m_state; }
    const Endpoint& endpoint() const { return m_endpoint; }
    // The last round's values (meaningful while delivering).
    const Values& last() const { return m_last; }

    // Asks the simulator to pause.
    void pause();

    // One round is due: the ticker calls it every RoundMs.
    void tick();

private:
    void startRound();
    void sendPause();
    void ask(size_t step);
    void onReply(const HttpReply& reply);
    void onDatagram(const std::string& packet);
    void subscribe(int frequency);
    void roundDone(const Values& values);
    void garbled();
    void setState(State state);

    Source m_source;
    Endpoint m_endpoint;
    Platform& m_platform;
    OnRound m_onRound;
    OnState m_onState;
    State m_state = State::Connecting;
    Values m_last;
    int64_t m_started = 0;
    int64_t m_lastAnswer = -1; // the last time the simulator answered at all

    // FlightGear: the round's steps, one request outstanding at a time.
    std::unique_ptr<HttpTransport> m_http;
    std::optional<size_t> m_step; // the step asked for, while a request is out
    int64_t m_askedAt = 0;
    Values m_round;
    std::vector<const char*> m_pauses; // pause writes not yet sent

    // X-Plane: the latest value of each dataref and when it came.
    std::unique_ptr<DatagramTransport> m_udp;
    std::array<float, 3> m_value{};
    std::array<int64_t, 3> m_valueAt{{-1, -1, -1}};
    int64_t m_usedAt = -1;      // the newest value time of the last round
    int64_t m_subscribedAt = 0; // subscriptions are sent again while silent

    std::unique_ptr<Ticker> m_ticker;
};

// The status line: empty without a link, else the texts of each state;
// `pausedAtTod` adds that glidwerk paused the simulator there.
Text statusText(const Link* link, bool pausedAtTod);

} // namespace simlink
