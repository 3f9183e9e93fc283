#include "link/flightgear.h"

#include <nlohmann/json.hpp>

namespace simlink {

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

bool isWordChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

nlohmann::json parsed(const std::string& body) {
    if (body.size() > MaxAnswer)
        return nlohmann::json(nlohmann::json::value_t::discarded);
    return nlohmann::json::parse(withNonNumbersAsNull(body), nullptr, false);
}

} // namespace

// FlightGear writes a double that is no number as its C++ text ("inf",
// "-nan"), which is no JSON: outside strings such a word becomes null, so
// the rest of the answer still reads.
std::string withNonNumbersAsNull(const std::string& body) {
    std::string out;
    out.reserve(body.size());
    bool inString = false;
    for (size_t i = 0; i < body.size(); ++i) {
        const char c = body[i];
        if (inString) {
            out += c;
            if (c == '\\' && i + 1 < body.size())
                out += body[++i];
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
            out += c;
            continue;
        }
        const bool starts = i == 0 || !isWordChar(body[i - 1]);
        const size_t at = (c == '-' || c == '+') ? i + 1 : i;
        // Only a word that begins as "inf" or "nan" can be one of them.
        const char first = at < body.size() ? body[at] : '\0';
        if (starts && (first == 'i' || first == 'I' || first == 'n' || first == 'N')) {
            size_t end = at;
            while (end < body.size() && isWordChar(body[end]))
                ++end;
            std::string word = body.substr(at, end - at);
            for (char& w : word)
                w = static_cast<char>(w >= 'A' && w <= 'Z' ? w - 'A' + 'a' : w);
            if (word == "inf" || word == "infinity" || word == "nan") {
                out += "null";
                i = end - 1;
                continue;
            }
        }
        out += c;
    }
    return out;
}

namespace {

// The property's value in a parsed answer, if it is of that type.
std::optional<double> numberIn(const nlohmann::json& j, const char* path) {
    const nlohmann::json* v = valueOf(j, path);
    if (!v || !v->is_number())
        return std::nullopt;
    return v->get<double>();
}

std::optional<bool> boolIn(const nlohmann::json& j, const char* path) {
    const nlohmann::json* v = valueOf(j, path);
    if (!v || !v->is_boolean())
        return std::nullopt;
    return v->get<bool>();
}

} // namespace

std::optional<double> numberOf(const std::string& body, const char* path) {
    return numberIn(parsed(body), path);
}

std::optional<bool> boolOf(const std::string& body, const char* path) {
    return boolIn(parsed(body), path);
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

std::string waypointPath(size_t n) {
    return std::string("/json") + WaypointNode + "[" + std::to_string(n) + "]?d=1";
}

std::optional<route::Waypoint> waypointOf(const std::string& body, size_t n) {
    const nlohmann::json j = parsed(body);
    const std::string node = std::string(WaypointNode) + "[" + std::to_string(n) + "]";
    // The first waypoint is also named without its index.
    auto child = [&](const char* name) -> const nlohmann::json* {
        for (const std::string& base : {node, n == 0 ? std::string(WaypointNode) : node})
            if (const nlohmann::json* v = valueOf(j, (base + "/" + name).c_str()))
                return v;
        return nullptr;
    };
    const nlohmann::json* id = child("id");
    const nlohmann::json* along = child("distance-along-route-nm");
    if (!id || !id->is_string() || id->get_ref<const std::string&>().empty() || !along ||
        !along->is_number())
        return std::nullopt;
    route::Waypoint w;
    w.id = text::fromUtf8(id->get_ref<const std::string&>());
    w.along = along->get<double>();
    // The property tree says nothing of at, above or below.
    if (const nlohmann::json* alt = child("altitude-ft");
        alt && alt->is_number() && alt->get<double>() > -9999) {
        w.altitude = alt->get<double>();
        w.planned = true;
    }
    return w;
}

} // namespace flightgear

namespace flightgear {

namespace {

// A round's reads in their order, and a pause write in flight, told from them.
enum class Step {
    Altitude,
    Velocities,
    Route,
    Wind,
    Track,
    Pause,
    // Reading the active route, between two rounds: its list, its length, its waypoints.
    RouteList,
    RouteTotal,
    Waypoint
};

bool readsRoute(Step step) {
    return step == Step::RouteList || step == Step::RouteTotal || step == Step::Waypoint;
}

class FlightGearLink final : public Link {
public:
    FlightGearLink(const SourceRow& row, Endpoint endpoint, Platform& platform, OnRound onRound,
                   OnState onState)
        : Link(row, std::move(endpoint), platform, std::move(onRound), std::move(onState)) {
        m_http = this->platform().openHttp(this->endpoint().host, this->endpoint().port, MaxAnswer,
                                           [this](const HttpReply& r) { onReply(r); });
        if (!m_http)
            setState(State::Lost); // no socket, or a host that cannot be looked up
        startTicking();
        if (m_http)
            startRound();
    }

    ~FlightGearLink() override {
        stopTicking();
        if (m_http)
            m_http->cancel();
    }

    void pause() override {
        if (!m_http)
            return;
        m_pauses.assign(std::begin(PauseProperties), std::end(PauseProperties));
        if (!m_step)
            sendPause();
    }

    bool readRoute(OnRoute onRoute) override {
        if (!m_http)
            return false;
        m_onRoute = std::move(onRoute);
        m_readRoute = true;
        if (!m_step)
            startRouteRead();
        return true;
    }

    void tick() override {
        if (!m_http)
            return;
        if (m_step && now() - m_askedAt >= RequestMs) {
            m_http->cancel();
            const Step given = *m_step;
            m_step.reset();
            if (readsRoute(given))
                routeRead(u"FlightGear antwortet nicht");
        }
        if (silent()) {
            m_pauses.clear();
            setState(State::Lost);
        }
        if (!m_step) {
            if (!m_pauses.empty())
                sendPause();
            else if (m_readRoute)
                startRouteRead();
            else
                startRound();
        }
    }

private:
    void startRound() {
        m_round = Values();
        ask(Step::Altitude);
    }

    void ask(Step step) {
        m_step = step;
        m_askedAt = now();
        m_http->request(step == Step::Altitude     ? requestPath(Altitude)
                        : step == Step::Velocities ? nodePath(Velocities)
                        : step == Step::Route      ? nodePath(RouteManager)
                        : step == Step::Wind       ? nodePath(Environment)
                                                   : requestPath(Track),
                        nullptr);
    }

    void startRouteRead() {
        m_readRoute = false;
        m_route = route::Route();
        askRoute(Step::RouteList, nodePath("/autopilot/route-manager/route"));
    }

    void askRoute(Step step, const std::string& path) {
        m_step = step;
        m_askedAt = now();
        m_http->request(path, nullptr);
    }

    void routeRead(const Text& why) {
        OnRoute done = std::move(m_onRoute);
        m_onRoute = nullptr;
        m_routeCount = 0;
        if (done)
            done(why.empty() ? &m_route : nullptr, why);
    }

    // The route's list, then its length, then its waypoints one at a time.
    void onRouteReply(Step step, const HttpReply& reply) {
        if (reply.status != 200)
            return routeRead(u"FlightGear gibt keine Route (Antwort " +
                             text::fromLatin1(std::to_string(reply.status)) + u")");
        if (step == Step::RouteList) {
            const std::optional<double> num = numberOf(reply.body, RouteNum);
            if (!num || *num < 1)
                return routeRead(u"FlightGear hat keine Route");
            if (*num > static_cast<double>(MaxRouteWaypoints))
                return routeRead(u"Route von FlightGear mit mehr als 5000 Wegpunkten");
            m_routeCount = static_cast<size_t>(*num);
            return askRoute(Step::RouteTotal, requestPath(RouteTotal));
        }
        if (step == Step::RouteTotal) {
            m_route.total = numberOf(reply.body, RouteTotal);
            if (!m_route.total)
                return routeRead(u"FlightGear gibt die Länge der Route nicht");
            return askRoute(Step::Waypoint, waypointPath(0));
        }
        const std::optional<route::Waypoint> w = waypointOf(reply.body, m_route.waypoints.size());
        if (!w)
            return routeRead(u"Wegpunkt " +
                             text::fromLatin1(std::to_string(m_route.waypoints.size())) +
                             u" der Route von FlightGear unlesbar");
        m_route.waypoints.push_back(*w);
        if (m_route.waypoints.size() < m_routeCount)
            return askRoute(Step::Waypoint, waypointPath(m_route.waypoints.size()));
        routeRead(Text());
    }

    void sendPause() {
        m_step = Step::Pause;
        m_askedAt = now();
        const std::string body = pauseBody();
        m_http->request(requestPath(m_pauses.front()), &body);
    }

    void onReply(const HttpReply& reply) {
        if (!m_step)
            return; // given up already
        const Step step = *m_step;
        m_step.reset();
        if (!reply.answered && readsRoute(step))
            return routeRead(u"FlightGear antwortet nicht");
        if (!reply.answered) {
            if (reply.refused) {
                m_pauses.clear(); // nothing there to pause
                setState(State::Lost);
            }
            return;
        }
        heard();
        if (readsRoute(step))
            return onRouteReply(step, reply);
        if (step == Step::Pause) {
            m_pauses.erase(m_pauses.begin());
            if (!m_pauses.empty())
                sendPause();
            return;
        }
        // The wind's reads are wishes: a property missing there is no value.
        const bool wish = step == Step::Wind || step == Step::Track;
        if (reply.status != 200 && !wish)
            return setState(State::Garbled);
        if (!read(step, reply.status == 200 ? reply.body : std::string()))
            return setState(State::Garbled);
        if (step == Step::Route && windAsked())
            ask(Step::Wind);
        else if (step == Step::Route || step == Step::Track) {
            if (step == Step::Track)
                windRead();
            deliver(m_round);
        } else
            ask(step == Step::Altitude ? Step::Velocities
                : step == Step::Wind   ? Step::Track
                                       : Step::Route);
    }

    // One step's answer into the round; false when it is unreadable.
    bool read(Step step, const std::string& body) {
        const nlohmann::json j = parsed(body); // once, for every value of the answer
        switch (step) {
        case Step::Altitude: {
            const std::optional<double> h = numberIn(j, Altitude);
            m_round.altitude = h.value_or(0);
            return h.has_value();
        }
        case Step::Velocities: {
            const std::optional<double> gs = numberIn(j, GroundSpeed);
            const std::optional<double> vs = numberIn(j, VerticalSpeed);
            m_round.groundSpeed = gs.value_or(0);
            m_round.verticalSpeed = vs.value_or(0) * SecondsPerMinute; // from feet per second
            return gs && vs;
        }
        case Step::Route: {
            // The distance counts only while the route is active; an
            // unreadable one is none, and the round keeps the rest.
            if (boolIn(j, RouteActive).value_or(false))
                m_round.distance = numberIn(j, Distance);
            return true;
        }
        case Step::Wind:
            // An unreadable wind is none: the round keeps the rest.
            m_round.windFrom = numberIn(j, WindFrom);
            m_round.windSpeed = numberIn(j, WindSpeed);
            return true;
        case Step::Track:
            m_round.track = numberIn(j, Track);
            return true;
        case Step::Pause:
        case Step::RouteList:
        case Step::RouteTotal:
        case Step::Waypoint:
            break;
        }
        return true;
    }

    std::unique_ptr<HttpTransport> m_http;
    std::optional<Step> m_step; // the step asked for, while a request is out
    int64_t m_askedAt = 0;
    Values m_round;
    std::vector<const char*> m_pauses; // pause writes not yet sent
    // The route being read, between the rounds.
    OnRoute m_onRoute;
    bool m_readRoute = false;
    size_t m_routeCount = 0;
    route::Route m_route;
};

} // namespace

std::unique_ptr<Link> make(const SourceRow& row, Endpoint endpoint, Platform& platform,
                           Link::OnRound onRound, Link::OnState onState) {
    return std::make_unique<FlightGearLink>(row, std::move(endpoint), platform, std::move(onRound),
                                            std::move(onState));
}

} // namespace flightgear

} // namespace simlink
