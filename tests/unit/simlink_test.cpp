// The live link's core without a network: the packet layouts of X-Plane's
// description, FlightGear's JSON, the rounds and time-outs on the recording
// platform's clock and stand-in simulator, and every kind of bad answer.
#include "link/flightgear.h"
#include "link/sources.h"
#include "link/xplane.h"
#include "recordingplatform.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using simlink::Link;
using simlink::State;
using simlink::Values;

// Assembles four bytes into a number, lowest byte first in the string: starting at i = 3, each
// step shifts the earlier bytes up by eight bits, so 02 00 00 00 reads as 2. The cast to unsigned
// char keeps a byte of 0x80 or more from being sign-extended over the higher bits. Nothing checks
// the length, so a caller needs at least four bytes from `at`.
uint32_t wordAt(const std::string& b, size_t at) {
    uint32_t u = 0;
    for (int i = 3; i >= 0; --i)
        u = (u << 8) | static_cast<unsigned char>(b[at + i]);
    return u;
}

std::string pair(int32_t index, float value) {
    return StandInSim::rrefEntry(index, value);
}

TEST(SimEndpoint, TakesAHostAndPortAndNothingThatCouldReachAPath) {
    struct Case {
        const char16_t* text;
        const char* host; // nullptr: refused
        int port;
    };
    const Case cases[] = {
        {u"127.0.0.1:5500", "127.0.0.1", 5500},
        {u" gaming-pc.local:49000 ", "gaming-pc.local", 49000},
        {u"[::1]:5500", "::1", 5500},
        {u"192.168.1.20:1", "192.168.1.20", 1},
        {u"host:65535", "host", 65535},
        {u"host:65536", nullptr, 0},
        {u"host:0", nullptr, 0},
        {u"host", nullptr, 0},
        {u":5500", nullptr, 0},
        {u"host:55x0", nullptr, 0},
        {u"evil.com/json:80", nullptr, 0},
        {u"user@evil.com:80", nullptr, 0},
        {u"a b:80", nullptr, 0},
        {u"-host:80", nullptr, 0},
        {u"[::1:5500", nullptr, 0},
        {u"[::1]5500", nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(text::toUtf8(c.text));
        const std::optional<simlink::Endpoint> e = simlink::endpointOf(c.text);
        ASSERT_EQ(e.has_value(), c.host != nullptr);
        if (e) {
            EXPECT_EQ(e->host, c.host);
            EXPECT_EQ(e->port, c.port);
        }
    }
    EXPECT_EQ(simlink::endpointText({"::1", 5500}), u"[::1]:5500");
    // The sources by their names in any case; "aus" is none, another name unknown.
    EXPECT_EQ(Text((*simlink::sourceNamed(u"x-plane"))->name), u"X-Plane");
    EXPECT_EQ(Text((*simlink::sourceNamed(u" FLIGHTGEAR"))->name), u"FlightGear");
    EXPECT_EQ(simlink::sourceNamed(u"Aus"), std::optional<const simlink::SourceRow*>(nullptr));
    EXPECT_EQ(simlink::sourceNamed(u"MSFS"), std::nullopt);
}

TEST(XPlanePackets, AsTheDescriptionLaysThemOut) {
    const std::string s = simlink::xplane::subscription(2, 1, simlink::xplane::GroundSpeed);
    // 5 bytes of label, two words of 4 and a name field of 400 make 413. It is asserted first
    // because the checks below read at fixed offsets.
    ASSERT_EQ(s.size(), 413u);
    // The length is given because a string made from the literal alone would end before the zero
    // byte, which belongs to the label.
    EXPECT_EQ(s.substr(0, 5), std::string("RREF\0", 5));
    EXPECT_EQ(wordAt(s, 5), 2u); // frequency
    EXPECT_EQ(wordAt(s, 9), 1u); // index
    EXPECT_EQ(std::string(s.c_str() + 13), "sim/flightmodel/position/groundspeed");
    // From the end of the name to the end of the packet there must be zeros and no leftover bytes.
    EXPECT_EQ(s.find_first_not_of('\0', 13 + std::strlen(simlink::xplane::GroundSpeed)),
              std::string::npos);
    // Unlike a subscription, a command is not padded: 5 bytes of label and 22 of path give 27,
    // without a closing zero.
    EXPECT_EQ(simlink::xplane::command("sim/operation/pause_on"),
              std::string("CMND\0sim/operation/pause_on", 27));

    const auto one = simlink::xplane::answer("RREF," + pair(0, 12004.5f));
    ASSERT_TRUE(one);
    ASSERT_EQ(one->size(), 1u);
    EXPECT_EQ((*one)[0].index, 0);
    EXPECT_EQ((*one)[0].value, 12004.5f);
    // The label may end in a zero byte as well as in a comma. The pairs arrive here as 2, 0, 1 and
    // keep that order, so entry [2] holds index 1: a value must be matched by its index, not by
    // its position.
    const auto three = simlink::xplane::answer(std::string("RREF\0", 5) + pair(2, -1496) +
                                               pair(0, 1) + pair(1, 154.4f));
    ASSERT_TRUE(three);
    EXPECT_EQ((*three)[2].value, 154.4f);
    // Every length that is not the header and whole pairs, and other labels.
    for (size_t n = 0; n <= 37; ++n) {
        // The full packet is 5 + 4 * 8 = 37 bytes, and of its prefixes those of 13, 21, 29 and 37
        // bytes are accepted. The header alone (n = 5) is refused although no pair is cut. Testing
        // n >= 13 first also keeps the unsigned n - 5 from wrapping round.
        const std::string packet =
            ("RREF," + pair(0, 1) + pair(1, 2) + pair(2, 3) + pair(3, 4)).substr(0, n);
        EXPECT_EQ(simlink::xplane::answer(packet).has_value(), n >= 13 && (n - 5) % 8 == 0) << n;
    }
    EXPECT_FALSE(simlink::xplane::answer("DATA," + pair(0, 1)));
}

TEST(FlightGearAnswers, OnlyTheAskedPropertyWithAValueOfItsType) {
    using simlink::flightgear::boolOf;
    using simlink::flightgear::numberOf;
    const char* gs = "/velocities/groundspeed-kt";
    EXPECT_EQ(
        numberOf(R"({"path":"/velocities/groundspeed-kt","value":77.75,"type":"double"})", gs),
        77.75);
    // The type field may be absent, and a value of 0 is a reading, not a missing one.
    EXPECT_EQ(numberOf(R"({"path":"/velocities/groundspeed-kt","value":0})", gs), 0.0);
    // A node read with depth 1: the property among its children, not deeper.
    const std::string node =
        R"({"path":"/velocities","children":[{"path":"/velocities/uBody-fps","value":1},)"
        R"({"path":"/velocities/groundspeed-kt","value":77.75}]})";
    EXPECT_EQ(numberOf(node, gs), 77.75);
    EXPECT_EQ(numberOf(R"({"path":"/x","children":[{"path":"/y","children":[)"
                       R"({"path":"/velocities/groundspeed-kt","value":1}]}]})",
                       gs),
              std::nullopt);
    const char* bad[] = {
        R"({"path":"/velocities/groundspeed-kt","value":"77"})", // a string
        R"({"path":"/velocities/airspeed-kt","value":77})",      // another property
        R"({"path":"/velocities/groundspeed-kt"})",              // no value
        R"({"path":"/velocities/groundspeed-kt","value":77)",    // cut off
        R"([{"path":"/velocities/groundspeed-kt","value":77}])", // not an object
        "<html>404</html>",
        "",
    };
    for (const char* body : bad)
        EXPECT_EQ(numberOf(body, gs), std::nullopt) << body;
    EXPECT_EQ(boolOf(R"({"path":"/a","value":true})", "/a"), true);
    EXPECT_EQ(boolOf(R"({"path":"/a","value":1})", "/a"), std::nullopt);
    // Deeply nested and oversized answers are refused without harm.
    EXPECT_EQ(numberOf(std::string(60000, '[') + std::string(60000, ']'), gs), std::nullopt);
    // Well-formed, and with the wanted value ahead of the padding, so length is the sole reason to
    // refuse it.
    std::string huge = R"({"path":"/velocities/groundspeed-kt","value":1,"x":")";
    huge += std::string(simlink::MaxAnswer, 'x') + "\"}";
    EXPECT_EQ(numberOf(huge, gs), std::nullopt);
}

// A link on the recording platform, and what it handed on.
class LinkTest : public ::testing::Test {
protected:
    void start(const char16_t* source) {
        const simlink::SourceRow& row = **simlink::sourceNamed(source);
        link = simlink::open(
            row, row.defaultEndpoint, platform, [this](const Values& v) { rounds.push_back(v); },
            [] {});
    }
    bool isXPlane() const { return link && link->source().name == Text(u"X-Plane"); }
    // One round: the ticker's 500 ms and the stand-in's answers.
    void round() {
        if (isXPlane())
            platform.sim.answer();
        platform.advance(500);
        if (link && !isXPlane())
            platform.sim.answer();
    }
    void flying() {
        platform.sim.altitude = 12004;
        platform.sim.distance = 45.06;
        platform.sim.groundSpeed = 300.2;
        platform.sim.verticalSpeed = -1496;
    }
    RecordingPlatform platform;
    std::unique_ptr<Link> link;
    std::vector<Values> rounds;
};

TEST_F(LinkTest, FlightGearRoundsAskEachPropertyInTurnAndOnlyTheConfiguredHost) {
    flying();
    start(u"FlightGear");
    EXPECT_EQ(link->state(), State::Connecting);
    round();
    ASSERT_EQ(rounds.size(), 1u);
    EXPECT_EQ(link->state(), State::Delivering);
    EXPECT_DOUBLE_EQ(rounds[0].altitude, 12004);
    EXPECT_DOUBLE_EQ(*rounds[0].distance, 45.06);
    EXPECT_NEAR(rounds[0].verticalSpeed, -1496, 1e-9); // from feet per second
    // Three requests a round: the altimeter, and two nodes with their children.
    EXPECT_EQ(platform.sim.requests,
              (std::vector<std::string>{"GET /json/instrumentation/altimeter/indicated-altitude-ft",
                                        "GET /json/velocities?d=1",
                                        "GET /json/autopilot/route-manager?d=1"}));
    // Without an active route the distance does not count, whatever it says.
    platform.sim.distance.reset();
    round();
    EXPECT_FALSE(rounds.back().distance);
    EXPECT_EQ(platform.sim.contacted, std::vector<std::string>{"127.0.0.1:5500"});
    EXPECT_EQ(simlink::statusText(link.get(), false, false),
              u"FlightGear: 12000 ft, GS 300 kt, -1500 ft/min; Restentfernung von Hand");

    link->pause();
    platform.sim.answer();
    EXPECT_TRUE(platform.sim.paused);
    const std::vector<std::string> tail(platform.sim.requests.end() - 2,
                                        platform.sim.requests.end());
    EXPECT_EQ(tail, (std::vector<std::string>{R"(POST /json/sim/freeze/master {"value":"true"})",
                                              R"(POST /json/sim/freeze/clock {"value":"true"})"}));
}

TEST_F(LinkTest, SilenceGivesUpEachRequestAfterASecondAndTheConnectionAfterThree) {
    flying();
    start(u"FlightGear");
    round();
    platform.sim.answering = false;
    const size_t asked = platform.sim.requests.size();
    round(); // a new round's first request, unanswered
    round(); // 500 ms later still outstanding: nothing new asked
    EXPECT_EQ(platform.sim.requests.size(), asked + 1);
    round(); // 1 s: given up, asked again
    EXPECT_EQ(platform.sim.requests.size(), asked + 2);
    EXPECT_EQ(link->state(), State::Delivering);
    for (int i = 0; i < 3; ++i)
        round();
    EXPECT_EQ(link->state(), State::Lost); // 3 s since the last answer
    EXPECT_EQ(simlink::statusText(link.get(), false, false),
              u"FlightGear: keine Verbindung zu 127.0.0.1:5500");
    platform.sim.answering = true;
    round();
    round();
    EXPECT_EQ(link->state(), State::Delivering); // back by itself
    EXPECT_EQ(rounds.size(), 3u);
}

TEST_F(LinkTest, ARefusedConnectionIsLostAtOnce) {
    platform.sim.refusing = true;
    start(u"FlightGear");
    round();
    EXPECT_EQ(link->state(), State::Lost);
}

TEST_F(LinkTest, BadAnswersWriteNothingAndSaySo) {
    const std::string gsPath = R"("path":"/velocities/groundspeed-kt")";
    struct Case {
        const char* what;
        std::optional<std::string> body;       // the first answer of a round
        std::optional<double> altitude = 5000; // or a value out of range
    };
    const Case cases[] = {
        {"not JSON", std::string("<html>Fehler</html>")},
        {"cut off",
         std::string(R"({"path":"/instrumentation/altimeter/indicated-altitude-ft","val)")},
        {"another property", "{" + gsPath + R"(,"value":5000})"},
        {"a text for a number",
         std::string(
             R"({"path":"/instrumentation/altimeter/indicated-altitude-ft","value":"5000"})")},
        {"longer than 64 KiB", std::string(simlink::MaxAnswer + 1, ' ')},
        {"altitude out of range", std::nullopt, 100001},
        {"altitude not a number", std::nullopt, std::numeric_limits<double>::quiet_NaN()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        platform.sim = StandInSim();
        flying();
        platform.sim.altitude = c.altitude;
        platform.sim.nextBody = c.body;
        rounds.clear();
        start(u"FlightGear");
        round();
        EXPECT_TRUE(rounds.empty());
        EXPECT_EQ(link->state(), State::Garbled);
        EXPECT_EQ(simlink::statusText(link.get(), false, false),
                  u"FlightGear: unverständliche Antwort von 127.0.0.1:5500");
        link.reset();
    }
}

// FlightGear writes a double that is no number as "inf" or "nan", which is
// no JSON: standing at the gate with a route, its ete is inf. The round
// keeps every readable value, and an unreadable distance is none.
TEST_F(LinkTest, FlightGearsInfAndNanLoseOnlyTheirOwnValue) {
    using simlink::flightgear::withNonNumbersAsNull;
    EXPECT_EQ(withNonNumbersAsNull(R"({"value":inf,"b":-inf,"c":NaN,"d":-nan,"e":+Infinity})"),
              R"({"value":null,"b":null,"c":null,"d":null,"e":null})");
    // Inside strings, within words and as numbers they stay.
    const std::string kept = R"({"path":"/x/inf","name":"nan \" inf","v":-1.5e3,"w":info})";
    EXPECT_EQ(withNonNumbersAsNull(kept), kept);

    flying();
    platform.sim.groundSpeed = 0;
    start(u"FlightGear");
    round();
    ASSERT_EQ(rounds.size(), 1u);
    EXPECT_EQ(link->state(), State::Delivering);
    EXPECT_DOUBLE_EQ(*rounds[0].distance, 45.06);
    EXPECT_DOUBLE_EQ(rounds[0].groundSpeed, 0);
    // The route's answer with its distance unreadable: the rest still comes.
    platform.sim.groundSpeed = 300.2;
    platform.sim.bodyFor["/autopilot/route-manager?d=1"] =
        R"({"path":"/autopilot/route-manager","children":[{"path":"/autopilot/route-manager/)"
        R"(active","value":true},{"path":"/autopilot/route-manager/distance-remaining-nm",)"
        R"("value":nan}]})";
    round();
    EXPECT_EQ(link->state(), State::Delivering);
    EXPECT_FALSE(rounds.back().distance);
    EXPECT_DOUBLE_EQ(rounds.back().altitude, 12004);
}

// The wind on the track: its headwind component; FlightGear reads wind and
// track once when asked, X-Plane sends them with every round, and a
// simulator without them still gives its rounds.
TEST_F(LinkTest, TheWindComesWhenAskedAndNeverHoldsUpARound) {
    const struct {
        double from, speed, track, headwind;
    } cases[] = {{270, 30, 270, 30}, {90, 30, 270, -30}, {360, 20, 90, 0}, {300, 40, 240, 20}};
    for (const auto& c : cases) {
        Values v;
        v.windFrom = c.from, v.windSpeed = c.speed, v.track = c.track;
        EXPECT_NEAR(*simlink::headwind(v), c.headwind, 1e-9) << c.from << " " << c.track;
    }
    EXPECT_FALSE(simlink::headwind(Values()));

    flying();
    platform.sim.windFrom = 300;
    platform.sim.windSpeed = 40;
    platform.sim.track = 240;
    start(u"FlightGear");
    round();
    EXPECT_FALSE(rounds.back().windSpeed);
    link->askWind();
    platform.sim.requests.clear();
    round();
    EXPECT_EQ(platform.sim.requests,
              (std::vector<std::string>{
                  "GET /json/instrumentation/altimeter/indicated-altitude-ft",
                  "GET /json/velocities?d=1", "GET /json/autopilot/route-manager?d=1",
                  "GET /json/environment?d=1", "GET /json/orientation/track-deg"}));
    EXPECT_NEAR(*simlink::headwind(rounds.back()), 20, 1e-9);
    round();
    EXPECT_FALSE(rounds.back().windSpeed); // once
    link->askWind();
    platform.sim.track.reset(); // no track: no wind, and the round still comes
    const size_t before = rounds.size();
    round();
    EXPECT_EQ(rounds.size(), before + 1);
    EXPECT_FALSE(simlink::headwind(rounds.back()));
    link.reset();

    platform.sim.track = 240;
    start(u"X-Plane");
    round();
    ASSERT_FALSE(rounds.empty());
    EXPECT_NEAR(*simlink::headwind(rounds.back()), 20, 1e-4);
    link.reset();
    platform.sim.windFrom.reset(); // an X-Plane without the wind's datarefs
    platform.sim.windSpeed.reset();
    platform.sim.track.reset();
    rounds.clear();
    start(u"X-Plane");
    round();
    ASSERT_EQ(rounds.size(), 1u);
    EXPECT_FALSE(simlink::headwind(rounds.back()));
}

TEST_F(LinkTest, OutOfRangeValuesOfEachKind) {
    auto values = [](double altitude, std::optional<double> distance, double gs, double vs) {
        Values v;
        v.altitude = altitude, v.distance = distance, v.groundSpeed = gs, v.verticalSpeed = vs;
        return v;
    };
    Values windy = values(5000, 1.0, 100, 0);
    windy.windSpeed = 501;
    const std::pair<Values, bool> cases[] = {
        {values(-2000, 0.0, 0, 0), true},           {values(100000, 20000.0, 2000, 30000), true},
        {values(-2001, 1.0, 100, 0), false},        {values(5000, -0.1, 100, 0), false},
        {values(5000, 20000.1, 100, 0), false},     {values(5000, 1.0, -1, 0), false},
        {values(5000, 1.0, 2000.5, 0), false},      {values(5000, 1.0, 100, -30001), false},
        {values(5000, std::nullopt, 100, 0), true}, {windy, false},
    };
    for (const auto& [v, ok] : cases)
        EXPECT_EQ(simlink::inRange(v), ok) << v.altitude << " " << v.groundSpeed;
}

TEST_F(LinkTest, XPlaneSubscribesConvertsAndUnsubscribes) {
    flying();
    start(u"X-Plane");
    EXPECT_EQ(platform.sim.subscribed.size(), std::size(simlink::xplane::Datarefs));
    EXPECT_EQ(platform.sim.subscribed[0], "sim/cockpit2/gauges/indicators/altitude_ft_pilot");
    round();
    ASSERT_EQ(rounds.size(), 1u);
    EXPECT_NEAR(rounds[0].groundSpeed, 300.2, 1e-3); // sent in m/s as a float
    EXPECT_NEAR(rounds[0].altitude, 12004, 1e-3);
    EXPECT_FALSE(rounds[0].distance); // X-Plane names no distance to the destination
    platform.advance(500);
    EXPECT_EQ(rounds.size(), 1u); // no new values: no round
    // A packet of the wrong length: unreadable, nothing handed on.
    platform.sim.nextBody = std::string("RREF,\x01\x02\x03", 8);
    round();
    EXPECT_EQ(link->state(), State::Garbled);
    EXPECT_EQ(rounds.size(), 1u);
    round();
    EXPECT_EQ(link->state(), State::Delivering);

    link->pause();
    EXPECT_TRUE(platform.sim.paused);
    // Silence: lost after 3 s, and the subscriptions asked for again.
    platform.sim.answering = false;
    platform.sim.subscribed.clear();
    platform.advance(3500);
    EXPECT_EQ(link->state(), State::Lost);
    EXPECT_EQ(platform.sim.subscribed.size(), std::size(simlink::xplane::Datarefs));
    link.reset();
    EXPECT_TRUE(platform.sim.subscribed.empty()); // frequency 0 ends each one
    EXPECT_EQ(platform.sim.contacted, std::vector<std::string>{"127.0.0.1:49000"});
}

} // namespace
