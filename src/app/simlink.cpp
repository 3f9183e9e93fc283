/*
 * Reads flight values from a running simulator, FlightGear by HTTP or X-Plane by datagrams, and
 * passes them on as rounds checked for range. A ticker drives Link. For FlightGear a tick starts a
 * round when no request is open and no pause waits, and onReply asks step by step until roundDone,
 * with m_step naming the one open request. For X-Plane onDatagram stores single values and the
 * tick gathers them into a round. Silence leads to Lost, unusable answers to Garbled, and the next
 * good round back to Delivering.
 */
#include "app/simlink.h"

#include "base/numbers.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace simlink {

Text nameOf(Source source) {
    switch (source) {
    case Source::FlightGear:
        return u"FlightGear";
    case Source::XPlane:
        return u"X-Plane";
    case Source::Off:
        break;
    }
    return u"aus";
}

std::optional<Source> sourceNamed(TextView name) {
    for (Source s : {Source::Off, Source::FlightGear, Source::XPlane})
        if (text::equalIgnoringCase(text::trimmed(name), nameOf(s)))
            return s;
    return std::nullopt;
}

namespace {

bool isHostChar(char16_t c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
           c == u'-' || c == u'.';
}

bool isHexOrColon(char16_t c) {
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F') ||
           c == u':' || c == u'.';
}

} // namespace

// Splits "host:port" at the last colon, or "[host]:port" behind the bracket: "[::1]:8080" gives
// ::1 and 8080. An IPv6 address without brackets is refused, since the colons left in its host
// part are no host characters.
std::optional<Endpoint> endpointOf(TextView in) {
    const TextView t = text::trimmed(in);
    size_t colon;
    TextView host;
    bool v6 = false;
    if (!t.empty() && t[0] == u'[') {
        const size_t close = t.find(u']');
        if (close == TextView::npos || close + 1 >= t.size() || t[close + 1] != u':')
            return std::nullopt;
        host = t.substr(1, close - 1);
        colon = close + 1;
        v6 = true;
    } else {
        colon = t.rfind(u':');
        if (colon == TextView::npos)
            return std::nullopt;
        host = t.substr(0, colon);
    }
    if (host.empty() || host.size() > 253)
        return std::nullopt;
    for (char16_t c : host)
        if (v6 ? !isHexOrColon(c) : !isHostChar(c))
            return std::nullopt;
    if (!v6 && (host.front() == u'-' || host.front() == u'.'))
        return std::nullopt;
    const TextView digits = t.substr(colon + 1);
    // Five digits at most keep the number at 99999 or below, so port cannot overflow before the
    // range check. Leading zeros are accepted: "00080" is 80.
    if (digits.empty() || digits.size() > 5)
        return std::nullopt;
    int port = 0;
    for (char16_t c : digits) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        port = port * 10 + (c - u'0');
    }
    if (port < 1 || port > 65535)
        return std::nullopt;
    return Endpoint{text::toUtf8(host), port};
}

Text endpointText(const Endpoint& e) {
    const Text host = text::fromUtf8(e.host);
    // Endpoint does not say whether the host was bracketed. A colon in it tells, because
    // endpointOf lets one through in brackets alone, and with the brackets put back endpointOf can
    // read the result again.
    const bool v6 = e.host.find(':') != std::string::npos;
    return (v6 ? u"[" + host + u"]" : host) + u":" + numbers::intText(e.port);
}

bool isLoopback(const std::string& host) {
    return host == "localhost" || host == "::1" || host.rfind("127.", 0) == 0;
}

bool inRange(const Values& v) {
    auto within = [](double x, double lo, double hi) {
        return std::isfinite(x) && x >= lo && x <= hi;
    };
    return within(v.altitude, -2000, 100000) && within(v.groundSpeed, 0, 2000) &&
           within(v.verticalSpeed, -30000, 30000) && (!v.distance || within(*v.distance, 0, 20000));
}

namespace flightgear {

namespace {

bool names(const nlohmann::json& j, const char* path) {
    if (!j.is_object())
        return false;
    const auto p = j.find("path");
    return p != j.end() && p->is_string() && p->get_ref<const std::string&>() == path;
}

// The "value" of the property that answer names, or of that child of the
// node it names (a read with depth 1); nothing for any other answer.
const nlohmann::json* valueOf(const nlohmann::json& j, const char* path) {
    // The path is compared so that an answer for some other property yields nothing. The returned
    // pointer points into j, which the caller must keep alive while using it.
    const nlohmann::json* property = names(j, path) ? &j : nullptr;
    if (!property && j.is_object())
        if (const auto c = j.find("children"); c != j.end() && c->is_array())
            for (const nlohmann::json& child : *c)
                if (names(child, path)) {
                    property = &child;
                    break;
                }
    if (!property)
        return nullptr;
    const auto v = property->find("value");
    return v == property->end() ? nullptr : &*v;
}

// Neither an oversized nor a malformed body raises a parse error: both become a discarded value,
// which is no object, so valueOf finds nothing and the callers return no value.
nlohmann::json parsed(const std::string& body) {
    if (body.size() > MaxAnswer)
        return nlohmann::json(nlohmann::json::value_t::discarded);
    return nlohmann::json::parse(body, nullptr, false);
}

} // namespace

std::optional<double> numberOf(const std::string& body, const char* path) {
    const nlohmann::json j = parsed(body);
    const nlohmann::json* v = valueOf(j, path);
    if (!v || !v->is_number())
        return std::nullopt;
    return v->get<double>();
}

std::optional<bool> boolOf(const std::string& body, const char* path) {
    const nlohmann::json j = parsed(body);
    const nlohmann::json* v = valueOf(j, path);
    if (!v || !v->is_boolean())
        return std::nullopt;
    return v->get<bool>();
}

std::string requestPath(const char* property) {
    return std::string("/json") + property;
}

std::string nodePath(const char* node) {
    return std::string("/json") + node + "?d=1";
}

std::string pauseBody() {
    return R"({"value":"true"})";
}

} // namespace flightgear

namespace xplane {

namespace {

// Low byte first whatever the machine's own order: 5 becomes the bytes 5, 0, 0, 0. The unsigned
// copy keeps the shifts well defined for negative numbers.
void putInt(std::string& out, int32_t v) {
    const uint32_t u = static_cast<uint32_t>(v);
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>((u >> (8 * i)) & 0xFF));
}

// Reverses putInt, from the high byte down. Without the cast to unsigned char a byte above 127
// could be sign-extended and spoil the bits above it. Four bytes must exist from at on.
uint32_t getWord(const std::string& in, size_t at) {
    uint32_t u = 0;
    for (int i = 3; i >= 0; --i)
        u = (u << 8) | static_cast<unsigned char>(in[at + i]);
    return u;
}

} // namespace

// The index comes back with each value in the answer, which ties the value to its dataref. resize
// pads the name with NULs to the fixed field width and would cut a longer name.
std::string subscription(int frequency, int index, const char* dataref) {
    std::string out("RREF", 5); // the label and its NUL
    putInt(out, frequency);
    putInt(out, index);
    std::string name(dataref);
    name.resize(DatarefBytes, '\0');
    return out + name;
}

std::string command(const char* name) {
    return std::string("CMND", 5) + name;
}

std::optional<std::vector<Entry>> answer(const std::string& packet) {
    constexpr size_t Header = 5, Pair = 8;
    // The length must be the header plus whole pairs: 29 bytes are 5 + 3 * 8, so three values,
    // while 14 are refused. This also keeps each getWord below inside the packet.
    if (packet.size() < Header + Pair || (packet.size() - Header) % Pair != 0 ||
        packet.compare(0, 4, "RREF") != 0)
        return std::nullopt;
    std::vector<Entry> out;
    for (size_t at = Header; at < packet.size(); at += Pair) {
        const uint32_t bits = getWord(packet, at + 4);
        float value;
        static_assert(sizeof value == sizeof bits);
        std::memcpy(&value, &bits, sizeof value);
        out.push_back({static_cast<int32_t>(getWord(packet, at)), value});
    }
    return out;
}

} // namespace xplane

namespace {

// The steps of a FlightGear round: the altimeter, then two nodes with
// their children, so that a round is three requests.
enum Step : size_t { AskAltitude, AskVelocities, AskRoute };
// A pause write in flight, told from the reads.
constexpr size_t PauseStep = 100;

} // namespace

Link::Link(Source source, Endpoint endpoint, Platform& platform, OnRound onRound, OnState onState)
    : m_source(source), m_endpoint(std::move(endpoint)), m_platform(platform),
      m_onRound(std::move(onRound)), m_onState(std::move(onState)) {
    m_started = m_platform.steadyMilliseconds();
    if (m_source == Source::FlightGear)
        m_http = m_platform.openHttp(m_endpoint.host, m_endpoint.port, MaxAnswer,
                                     [this](const HttpReply& r) { onReply(r); });
    else if (m_source == Source::XPlane) {
        m_udp = m_platform.openDatagram(m_endpoint.host, m_endpoint.port, MaxAnswer,
                                        [this](const std::string& p) { onDatagram(p); });
        subscribe(xplane::Frequency);
    }
    // Set directly, so onState is not called from the constructor and the state has to be asked
    // for. Without a socket tick and pause do nothing, so the link stays Lost.
    if (!m_http && !m_udp)
        m_state = State::Lost; // no socket, or a host that cannot be looked up
    m_ticker = m_platform.startTicker(RoundMs, [this] { tick(); });
    if (m_http)
        startRound();
}

Link::~Link() {
    m_ticker.reset();
    if (m_http)
        m_http->cancel();
    if (m_udp)
        subscribe(0); // a frequency of 0 ends each subscription
}

void Link::subscribe(int frequency) {
    if (!m_udp)
        return;
    // i is both the index sent and the slot in m_value, so the order of Datarefs must match the
    // order in which tick reads the slots.
    for (int i = 0; i < static_cast<int>(std::size(xplane::Datarefs)); ++i)
        m_udp->send(xplane::subscription(frequency, i, xplane::Datarefs[i]));
    m_subscribedAt = m_platform.steadyMilliseconds();
}

void Link::setState(State state) {
    if (m_state == state)
        return;
    m_state = state;
    if (m_onState)
        m_onState();
}

void Link::garbled() {
    setState(State::Garbled);
}

void Link::pause() {
    if (m_udp) {
        m_udp->send(xplane::command(xplane::PauseCommand));
        return;
    }
    if (!m_http)
        return;
    // Queued, since one request runs at a time. A round under way goes on first, and tick then
    // sends the writes ahead of the next round.
    m_pauses.assign(std::begin(flightgear::PauseProperties), std::end(flightgear::PauseProperties));
    if (!m_step)
        sendPause();
}

// The property stays at the front of m_pauses until its answer arrives, so tick sends a timed-out
// write again unless a refusal or long silence has emptied the list.
void Link::sendPause() {
    m_step = PauseStep;
    m_askedAt = m_platform.steadyMilliseconds();
    const std::string body = flightgear::pauseBody();
    m_http->request(flightgear::requestPath(m_pauses.front()), &body);
}

void Link::tick() {
    const int64_t now = m_platform.steadyMilliseconds();
    const int64_t heard = m_lastAnswer >= 0 ? m_lastAnswer : m_started;
    if (m_http) {
        if (m_step && now - m_askedAt >= RequestMs) {
            m_http->cancel();
            m_step.reset();
        }
        if (now - heard >= SilenceMs) {
            m_pauses.clear();
            setState(State::Lost);
        }
        if (!m_step) {
            if (!m_pauses.empty())
                sendPause();
            else
                startRound();
        }
        return;
    }
    if (!m_udp)
        return;
    if (now - heard >= SilenceMs) {
        setState(State::Lost);
        // X-Plane forgets the subscriptions when it restarts: ask again.
        if (now - m_subscribedAt >= SilenceMs)
            subscribe(xplane::Frequency);
        return;
    }
    const int64_t oldest = *std::min_element(m_valueAt.begin(), m_valueAt.end());
    const int64_t newest = *std::max_element(m_valueAt.begin(), m_valueAt.end());
    // A round needs every slot filled (a negative time marks an empty one), none too old, and at
    // least one value newer than the last set used. With recent times 1000, 1010 and 990 and
    // m_usedAt 900 the set is used and m_usedAt becomes 1010; the next tick without new data stops
    // here.
    if (oldest < 0 || now - oldest > RequestMs + RoundMs || newest <= m_usedAt)
        return;
    m_usedAt = newest;
    Values v;
    v.altitude = m_value[0];
    // Metres per second to knots: 100 becomes 100 * 3600 / 1852, about 194.4.
    v.groundSpeed = m_value[1] * 3600.0 / 1852.0;
    v.verticalSpeed = m_value[2];
    if (!inRange(v))
        return garbled();
    roundDone(v);
}

void Link::startRound() {
    // A fresh start matters for the distance: one from the last round would otherwise survive a
    // route that is no longer active.
    m_round = Values();
    ask(AskAltitude);
}

void Link::ask(size_t step) {
    m_step = step;
    m_askedAt = m_platform.steadyMilliseconds();
    m_http->request(step == AskAltitude     ? flightgear::requestPath(flightgear::Altitude)
                    : step == AskVelocities ? flightgear::nodePath(flightgear::Velocities)
                                            : flightgear::nodePath(flightgear::RouteManager),
                    nullptr);
}

void Link::onReply(const HttpReply& reply) {
    if (!m_step)
        return; // given up already
    const size_t step = *m_step;
    // Freed before the answer is judged, so that after an early return the next tick finds no open
    // request and can start again.
    m_step.reset();
    const int64_t now = m_platform.steadyMilliseconds();
    if (!reply.answered) {
        if (reply.refused) {
            m_pauses.clear(); // nothing there to pause
            setState(State::Lost);
        }
        return;
    }
    // Even an answer that proves unusable counts as a sign of life, so the state becomes Garbled
    // and not Lost.
    m_lastAnswer = now;
    if (step == PauseStep) {
        m_pauses.erase(m_pauses.begin());
        if (!m_pauses.empty())
            sendPause();
        return;
    }
    if (reply.status != 200)
        return garbled();
    using namespace flightgear;
    switch (step) {
    case AskAltitude: {
        const std::optional<double> h = numberOf(reply.body, Altitude);
        if (!h)
            return garbled();
        m_round.altitude = *h;
        return ask(AskVelocities);
    }
    case AskVelocities: {
        const std::optional<double> gs = numberOf(reply.body, GroundSpeed);
        const std::optional<double> vs = numberOf(reply.body, VerticalSpeed);
        if (!gs || !vs)
            return garbled();
        m_round.groundSpeed = *gs;
        m_round.verticalSpeed = *vs * 60;
        return ask(AskRoute);
    }
    default: {
        const std::optional<bool> active = boolOf(reply.body, RouteActive);
        if (!active)
            return garbled();
        if (*active) { // the distance counts only while the route is active
            // An active route without a numeric distance is garbled. An inactive one leaves the
            // distance empty, and statusText then says that it is entered by hand.
            m_round.distance = numberOf(reply.body, Distance);
            if (!m_round.distance)
                return garbled();
        }
        return roundDone(m_round);
    }
    }
}

// Stores values without delivering them, as one packet need not hold all slots; tick puts the
// round together. Entries with an index outside the slots are skipped.
void Link::onDatagram(const std::string& packet) {
    m_lastAnswer = m_platform.steadyMilliseconds();
    const std::optional<std::vector<xplane::Entry>> entries = xplane::answer(packet);
    if (!entries)
        return garbled();
    for (const xplane::Entry& e : *entries)
        if (e.index >= 0 && e.index < static_cast<int32_t>(m_value.size())) {
            m_value[static_cast<size_t>(e.index)] = e.value;
            m_valueAt[static_cast<size_t>(e.index)] = m_lastAnswer;
        }
}

void Link::roundDone(const Values& values) {
    if (!inRange(values))
        return garbled();
    m_last = values;
    // The state is set without setState so that onRound runs before onState, while both find
    // m_last and m_state already up to date.
    const bool changed = m_state != State::Delivering;
    m_state = State::Delivering;
    if (m_onRound)
        m_onRound(values);
    if (changed && m_onState)
        m_onState();
}

Text statusText(const Link* link, bool pausedAtTod) {
    if (!link || link->source() == Source::Off)
        return Text();
    const Text q = nameOf(link->source()) + u": ";
    const Text a = endpointText(link->endpoint());
    switch (link->state()) {
    case State::Connecting:
        return q + u"verbinde mit " + a + u" …";
    case State::Lost:
        return q + u"keine Verbindung zu " + a;
    case State::Garbled:
        return q + u"unverständliche Antwort von " + a;
    case State::Delivering:
        break;
    }
    const Values& v = link->last();
    auto tens = [](double x) {
        // nearbyint rounds a half to the even neighbour in the default rounding mode: 125 gives
        // 12.5, then 12 and 120, while 135 gives 140.
        return numbers::intText(10 * std::llround(std::nearbyint(x / 10)));
    };
    Text out = q + tens(v.altitude) + u" ft, GS " +
               numbers::intText(std::llround(std::nearbyint(v.groundSpeed))) + u" kt, " +
               tens(v.verticalSpeed) + u" ft/min";
    if (!v.distance)
        out += u"; Restentfernung von Hand";
    if (pausedAtTod)
        out += u"; angehalten am TOD";
    return out;
}

} // namespace simlink
