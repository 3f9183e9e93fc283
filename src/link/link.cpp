/*
 * Turns typed endpoints into host and port and back, vets a round's values and keeps the state
 * that the status line shows. A source starts the ticker once its transport is open; tick() then
 * drives its requests, and its answers end in deliver() or setState(). The ticker's callback
 * reaches a virtual method of the derived object, so a source must call stopTicking() in its own
 * destructor, before its members go.
 */
#include "link/link.h"

#include "base/numbers.h"
#include "calc/anzeige.h"
#include "link/sources.h"

#include <cmath>

namespace simlink {

namespace {

bool isHostChar(char16_t c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
           c == u'-' || c == u'.';
}

// The point passes too, for an IPv6 address with an IPv4 tail such as ::ffff:127.0.0.1.
bool isHexOrColon(char16_t c) {
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F') ||
           c == u':' || c == u'.';
}

} // namespace

std::optional<Endpoint> endpointOf(TextView in) {
    const TextView t = text::trimmed(in);
    size_t colon;
    TextView host;
    bool v6 = false;
    if (!t.empty() && t[0] == u'[') {
        const size_t close = t.find(u']');
        // A colon must follow the bracket at once, so "[::1]" and "[::1]x:80" are refused. The
        // size is tested first, which keeps t[close + 1] in range.
        if (close == TextView::npos || close + 1 >= t.size() || t[close + 1] != u':')
            return std::nullopt;
        host = t.substr(1, close - 1);
        colon = close + 1;
        v6 = true;
    } else {
        // Splits at the last colon: "::1:80" without brackets leaves the host "::1", which
        // isHostChar() then refuses for its colons.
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
    // Five digits give 99999 at most, so the sum below cannot overflow an int.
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
    const bool v6 = e.host.find(':') != std::string::npos;
    return (v6 ? u"[" + host + u"]" : host) + u":" + numbers::intText(e.port);
}

bool isLoopback(const std::string& host) {
    return host == "localhost" || host == "::1" || host.rfind("127.", 0) == 0;
}

std::optional<double> headwind(const Values& v) {
    if (!v.windFrom || !v.windSpeed || !v.track)
        return std::nullopt;
    // The cosine makes wrapping needless: wind from 350 on track 10 gives 340 degrees, the same as
    // -20. Wind from 270 at 20 kt is +20 on track 270 and -20 on track 90.
    const double off = (*v.windFrom - *v.track) * std::acos(-1.0) / 180;
    return *v.windSpeed * std::cos(off);
}

bool inRange(const Values& v) {
    auto within = [](double x, double lo, double hi) {
        return std::isfinite(x) && x >= lo && x <= hi;
    };
    // A missing value passes, so a round without route or wind still counts; one that is present
    // but out of range fails the whole round.
    auto optional = [&](const std::optional<double>& x, double lo, double hi) {
        return !x || within(*x, lo, hi);
    };
    return within(v.altitude, -2000, 100000) && within(v.groundSpeed, 0, 2000) &&
           within(v.verticalSpeed, -30000, 30000) && optional(v.distance, 0, 20000) &&
           optional(v.windFrom, -360, 360) && optional(v.windSpeed, 0, 500) &&
           optional(v.track, -360, 360);
}

Link::Link(const SourceRow& source, Endpoint endpoint, Platform& platform, OnRound onRound,
           OnState onState)
    : m_source(source), m_endpoint(std::move(endpoint)), m_platform(platform),
      m_onRound(std::move(onRound)), m_onState(std::move(onState)) {
    m_started = now();
}

Link::~Link() = default;

void Link::startTicking() {
    m_ticker = m_platform.startTicker(RoundMs, [this] { tick(); });
}

void Link::stopTicking() {
    m_ticker.reset();
}

bool Link::silent() const {
    // Until the first answer m_lastAnswer is -1 and the wait counts from the start: a link begun
    // at 10000 is silent from 13000.
    const int64_t heard = m_lastAnswer >= 0 ? m_lastAnswer : m_started;
    return now() - heard >= SilenceMs;
}

void Link::setState(State state) {
    // tick() may report the same state at each round; the callback hears of it once.
    if (m_state == state)
        return;
    m_state = state;
    if (m_onState)
        m_onState();
}

void Link::deliver(const Values& values) {
    if (!inRange(values))
        return setState(State::Garbled);
    // Values and state are set before either callback runs, so both see the new round. The round
    // goes out before the state change, and its callback must leave this link alive, as members
    // are still read afterwards.
    m_last = values;
    const bool changed = m_state != State::Delivering;
    m_state = State::Delivering;
    if (m_onRound)
        m_onRound(values);
    if (changed && m_onState)
        m_onState();
}

Text statusText(const Link* link, bool pausedAtTod, bool reckoned) {
    if (!link)
        return Text();
    const Text q = Text(link->source().name) + u": ";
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
    using flugprofil::tens;
    Text out = q + tens(v.altitude) + u" ft, GS " + flugprofil::whole(v.groundSpeed) + u" kt, " +
               tens(v.verticalSpeed) + u" ft/min";
    if (!v.distance)
        out += reckoned ? u"; Restentfernung gekoppelt" : u"; Restentfernung von Hand";
    if (pausedAtTod)
        out += u"; angehalten am TOD";
    return out;
}

} // namespace simlink
