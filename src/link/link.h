// The live link: what every simulator's source has in common. A source
// reads the simulator's altitude, distance to go, ground speed and vertical
// speed twice a second, checks them and hands them on as one round. It
// never waits on the network: the platform's transports answer later, on
// the window's own event loop. What the window does with a round (the
// fields, the TOD crossing) is the profile window's; the sources
// themselves, one file each, are listed in sources.h.
#pragma once

#include "base/platform.h"
#include "base/text.h"
#include "link/route.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace simlink {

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
    // The wind where the aircraft is and its track over the ground, in
    // degrees (both true, or both magnetic) and kt; only in a round that
    // answers askWind() (FlightGear) or wherever the source sends them.
    std::optional<double> windFrom, windSpeed, track;
    // Where the aircraft is, degrees, where the source sends it (X-Plane).
    std::optional<double> latitude, longitude;
};
// The headwind component of that wind on that track, kt (+ headwind);
// nothing where the round lacks one of the three.
std::optional<double> headwind(const Values& values);
// Altitude −2000…100000 ft, GS 0…2000 kt, distance 0…20000 NM, vertical
// speed within ±30000 ft/min, every one finite.
bool inRange(const Values& values);

// The units the simulators speak.
constexpr double KnotsPerMetrePerSecond = 3600.0 / 1852.0;
constexpr double SecondsPerMinute = 60.0;

// Below this the aircraft stands or taxis: its ground speed is none to plan with.
constexpr double MinGroundSpeed = 30; // kt

// The longest answer read; anything longer is dropped.
constexpr size_t MaxAnswer = 64 * 1024;
constexpr int RoundMs = 500;    // one round every 500 ms
constexpr int RequestMs = 1000; // a request without an answer is given up
constexpr int SilenceMs = 3000; // then the status says there is no connection

enum class State {
    Connecting, // started, no answer yet
    Lost,       // no answer for a while, or refused
    Garbled,    // the last answer was unreadable or out of range
    Delivering, // the last round gave values
};

struct SourceRow;

// A running link to one simulator.
class Link {
public:
    // A round's values, checked; and any change of state.
    using OnRound = std::function<void(const Values&)>;
    using OnState = std::function<void()>;

    // Cancels what is outstanding (each source in its own destructor).
    virtual ~Link();
    Link(const Link&) = delete;
    Link& operator=(const Link&) = delete;

    const SourceRow& source() const { return m_source; }
    State state() const { return m_state; }
    const Endpoint& endpoint() const { return m_endpoint; }
    // The last round's values (meaningful while delivering).
    const Values& last() const { return m_last; }

    // Asks the simulator to pause.
    virtual void pause() = 0;
    // Reads the simulator's active route, handed on as a route or as the
    // reason there is none; false where the source has no route to give.
    using OnRoute = std::function<void(const route::Route*, const Text& why)>;
    virtual bool readRoute(OnRoute onRoute) {
        (void)onRoute;
        return false;
    }
    // Asks for the wind and the track with one of the next rounds.
    void askWind() { m_windAsked = true; }
    // One round is due: the ticker calls it every RoundMs.
    virtual void tick() = 0;

protected:
    Link(const SourceRow& source, Endpoint endpoint, Platform& platform, OnRound onRound,
         OnState onState);
    // The ticker, started once the source has opened its transport.
    void startTicking();
    void stopTicking();
    int64_t now() const { return m_platform.steadyMilliseconds(); }
    // The simulator answered at all, now.
    void heard() { m_lastAnswer = now(); }
    int64_t lastHeard() const { return m_lastAnswer; }
    // Nothing heard for SilenceMs since the last answer or the start.
    bool silent() const;
    // A round's values: checked, kept and handed on.
    void deliver(const Values& values);
    void setState(State state);
    Platform& platform() { return m_platform; }
    // The wind is asked for: read it once and clear the wish.
    bool windAsked() const { return m_windAsked; }
    void windRead() { m_windAsked = false; }

private:
    const SourceRow& m_source;
    Endpoint m_endpoint;
    Platform& m_platform;
    OnRound m_onRound;
    OnState m_onState;
    State m_state = State::Connecting;
    Values m_last;
    int64_t m_started = 0;
    int64_t m_lastAnswer = -1;
    bool m_windAsked = false;
    std::unique_ptr<Ticker> m_ticker;
};

// The status line: empty without a link, else the texts of each state;
// `pausedAtTod` adds that glidwerk paused the simulator there, `reckoned`
// that the distance to go is a typed one counted down by the ground speed.
Text statusText(const Link* link, bool pausedAtTod, bool reckoned);

} // namespace simlink
