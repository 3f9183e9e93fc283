// The profile planner's core: the atmosphere, worked cases of each band,
// segment, unknown and message class, and the invariants between the
// unknowns and between distance and altitude.
#include "base/numbers.h"
#include "calc/profil.h"
#include "fixture.h"
#include "profiles.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace {

using flugprofil::Input;

class Profil : public ::testing::Test {
protected:
    void SetUp() override { numbers::setFormat({u",", u"-"}); }
    static Input jet() { return profiles::jetDescent(); }
    static std::vector<std::string> lines(const Input& in) {
        std::vector<std::string> out;
        for (const Text& l : flugprofil::compute(in).lines)
            out.push_back(text::toUtf8(l));
        return out;
    }
    static std::string error(const Input& in) {
        const flugprofil::Result r = flugprofil::compute(in);
        return r.error ? text::toUtf8(r.error->text) : std::string();
    }
    static std::vector<std::string> warnings(const Input& in) {
        std::vector<std::string> out;
        for (const flugprofil::Message& w : flugprofil::compute(in).warnings)
            out.push_back(text::toUtf8(w.text));
        return out;
    }
};

TEST_F(Profil, TheAtmosphereAndTheSpeeds) {
    EXPECT_NEAR(flugprofil::tasFromCas(250, 0, 0), 250, 1e-9); // at sea level CAS is TAS
    EXPECT_NEAR(flugprofil::tasFromMach(1, 0, 0), 661.47, 0.01);
    // A warmer day raises the TAS of the same CAS.
    EXPECT_GT(flugprofil::tasFromCas(250, 10000, 15), flugprofil::tasFromCas(250, 10000, 0));
    // Mach and CAS meet at the crossover, in the stratosphere too.
    for (auto [cas, mach] : {std::pair{280.0, 0.78}, std::pair{250.0, 0.85}}) {
        const double hx = flugprofil::crossover(cas, mach);
        EXPECT_NEAR(flugprofil::casFromMach(mach, hx), cas, 1e-6);
    }
    EXPECT_GT(flugprofil::crossover(250.0, 0.85), 36089.24);
}

// Against published figures of the standard atmosphere and the usual
// speed conversions, each to the precision it is given in.
TEST_F(Profil, TheAtmosphereMatchesPublishedFigures) {
    struct Reference {
        const char* what;
        double got, want, within;
    };
    const Reference table[] = {
        // Speed of sound (Mach 1 as TAS), ICAO standard atmosphere tables.
        {"a at sea level", flugprofil::tasFromMach(1, 0, 0), 661.47, 0.01},
        {"a at 10000 ft", flugprofil::tasFromMach(1, 10000, 0), 638.3, 0.1},
        {"a at 35000 ft", flugprofil::tasFromMach(1, 35000, 0), 576.4, 0.1},
        {"a above the tropopause", flugprofil::tasFromMach(1, 40000, 0), 573.6, 0.1},
        // CAS to TAS, flight computers' figures (E6B) to a knot.
        {"250 kt CAS at FL100", flugprofil::tasFromCas(250, 10000, 0), 289, 1},
        {"280 kt CAS at FL250", flugprofil::tasFromCas(280, 25000, 0), 404, 1},
        {"120 kt CAS at 5000 ft", flugprofil::tasFromCas(120, 5000, 0), 129, 1},
        // M0.78 at FL350 as flight plans give it.
        {"M0.78 at FL350", flugprofil::tasFromMach(0.78, 35000, 0), 450, 1},
        // Crossover altitudes of common schedules, to 500 ft: 280/.78 near
        // FL325, 300/.78 near FL290, 320/.80 near FL275.
        {"crossover 280/.78", flugprofil::crossover(280, 0.78), 32500, 500},
        {"crossover 300/.78", flugprofil::crossover(300, 0.78), 29000, 500},
        {"crossover 320/.80", flugprofil::crossover(320, 0.80), 27500, 500},
    };
    for (const Reference& r : table)
        EXPECT_NEAR(r.got, r.want, r.within) << r.what;
}

// A fixed ground speed makes every figure one that can be worked out by
// hand: 5000 ft at 500 ft/min is 10 min, 20 NM at 120 kt.
TEST_F(Profil, AFixedGroundSpeedGivesTheFiguresWorkedByHand) {
    Input in;
    in.start = 6000;
    in.ziel = 1000;
    in.bandGs[2] = 120;
    in.bandVert[2] = 500;
    const auto got = lines(in);
    ASSERT_GE(got.size(), 5u);
    const double angle = std::atan(5000 / (1852 / 0.3048 * 20)) * 180 / std::acos(-1.0);
    EXPECT_EQ(got[0], "Sinkflug 6000 → 1000 ft: TOD 20,0 NM vor dem Ziel, 10:00 min, Mittel " +
                          text::toUtf8(flugprofil::fixed(angle, 2)) + "° / 500 ft/min");
    EXPECT_EQ(got[3], "unten\t6000–1000\tGS fest\t\t120–120\t500\t2,36\t20,0\t10:00");
    EXPECT_EQ(got[6], "20,0\t6000\tTOD");
    EXPECT_EQ(got[7], "16,0\t5000"); // 1000 ft is 2 min, 4 NM
    EXPECT_EQ(got.back(), "3°: bei GS 120 kt 640 ft/min (5 × GS: 600 ft/min), 318 ft/NM, "
                          "3,14 NM je 1000 ft; 3:1-Regel = 3,14°");
}

TEST_F(Profil, AClimbAcceleratesAt10000FtAndEndsAtTheTopOfClimb) {
    Input in;
    in.start = 1500;
    in.ziel = 35000;
    in.mach = 0.78;
    in.cas = 290;
    in.bandVert[0] = 1000;
    in.bandVert[1] = 1660;
    in.bandVert[2] = 2020;
    in.zielfahrt = 200;
    const auto got = lines(in);
    ASSERT_GE(got.size(), 8u);
    EXPECT_EQ(got[0].rfind("Steigflug 1500 → 35000 ft: TOC ", 0), 0u) << got[0];
    EXPECT_NE(got[0].find(" NM nach dem Start, "), std::string::npos);
    // In flight order: unten, Beschleunigen, Mitte, oben.
    EXPECT_EQ(got[4].rfind("unten\t1500–10000\t250 kt\t", 0), 0u) << got[4];
    EXPECT_EQ(got[5].rfind("Beschleunigen\t10000\t250→290 kt\t\t", 0), 0u) << got[5];
    EXPECT_EQ(got[6].rfind("Mitte\t10000–", 0), 0u) << got[6];
    EXPECT_EQ(got[7].rfind("oben\t", 0), 0u) << got[7];
    EXPECT_NE(std::find(got.begin(), got.end(), "0,0\t1500\tStart"), got.end());
    const auto reached = std::find_if(got.begin(), got.end(), [](const std::string& l) {
        return l.find("\t10000\t290 kt erreicht") != std::string::npos;
    });
    ASSERT_NE(reached, got.end());
    EXPECT_EQ((reached - 1)->substr((reached - 1)->find('\t')), "\t10000"); // reached first
    EXPECT_NE(got[got.size() - 3].find("\tTOC"), std::string::npos); // then the empty line and 3°
    EXPECT_EQ(warnings(in), std::vector<std::string>{"Zielfahrt gilt nur im Sinkflug: ignoriert"});
}

TEST_F(Profil, ATargetSpeedIsFlownLevelAtTheTarget) {
    Input in = jet();
    in.zielfahrt = 180;
    const auto got = lines(in);
    // 250 → 180 kt at 1 NM per 10 kt: 7,0 NM level at 3000 ft, after the last band.
    const auto row = std::find_if(got.begin(), got.end(), [](const std::string& l) {
        return l.rfind("Zielfahrt\t3000\t250→180 kt\t\t", 0) == 0;
    });
    ASSERT_NE(row, got.end());
    EXPECT_NE(row->find("\t0\t0,00\t7,0\t"), std::string::npos) << *row;
    EXPECT_NE(std::find(got.begin(), got.end(), "7,0\t3000\tZielhöhe erreicht"), got.end());
    EXPECT_NE(std::find(got.begin(), got.end(), "0,0\t3000\tZiel"), got.end());
    // The whole profile is 7 NM longer than without it.
    Input plain = jet();
    EXPECT_NEAR(flugprofil::numbersOf(in)->distance - flugprofil::numbersOf(plain)->distance, 7.0,
                1e-9);
}

// Solved for the distance, then given that distance, the profile needs its
// rate (angle) back.
TEST_F(Profil, TheUnknownsGiveEachOtherBack) {
    Input byRate = jet();
    for (int b = 0; b < 3; ++b)
        byRate.bandVert[b] = 1800;
    const double d = flugprofil::numbersOf(byRate)->distance;
    Input rate = jet();
    rate.unknown = flugprofil::Unknown::Rate;
    rate.entfernung = d;
    EXPECT_NEAR(flugprofil::numbersOf(rate)->rate, 1800, 1e-9);
    EXPECT_NE(lines(rate)[0].find(", nötige Rate 1800 ft/min"), std::string::npos);

    Input byAngle = jet();
    for (int b = 0; b < 3; ++b) {
        byAngle.bandVert[b] = 2.5;
        byAngle.bandAngle[b] = true;
    }
    const double da = flugprofil::numbersOf(byAngle)->distance;
    Input angle = jet();
    angle.unknown = flugprofil::Unknown::Angle;
    angle.entfernung = da;
    EXPECT_NEAR(flugprofil::numbersOf(angle)->angle, 2.5, 1e-9);
    EXPECT_NE(lines(angle)[0].find(", nötiger Winkel 2,50°"), std::string::npos);
    // An angle band shows its rate at both ends, higher where it is faster.
    const std::string mitte = lines(byAngle)[5];
    EXPECT_EQ(mitte.rfind("Mitte\t", 0), 0u);
}

TEST_F(Profil, TheAltitudeAtTheDistanceOfAnAltitudeIsThatAltitude) {
    Input in = jet();
    in.zielfahrt = 200;
    in.wind = 40;
    for (double h = 3000; h <= 35000; h += 777) {
        const double x = flugprofil::distanceOfAltitude(in, h).value();
        EXPECT_NEAR(flugprofil::altitudeAtDistance(in, x).value(), h, 0.5) << h;
    }
}

struct MessageCase {
    const char* name;
    void (*change)(Input&);
    const char* error; // or the first warning
    bool isWarning = false;
};

void PrintTo(const MessageCase& c, std::ostream* os) {
    *os << c.name;
}

class Messages : public Profil, public ::testing::WithParamInterface<MessageCase> {};

TEST_P(Messages, AreShownWithTheirText) {
    Input in = jet();
    GetParam().change(in);
    const flugprofil::Result r = flugprofil::compute(in);
    // The case's name starts with its design code: "E8Segments" is an E8.
    const std::string name = GetParam().name;
    const std::string code = name.substr(0, name.find_first_not_of("0123456789", 1));
    auto codeText = [](flugprofil::Code c) {
        const int n = static_cast<int>(c);
        return n <= static_cast<int>(flugprofil::Code::E10)
                   ? "E" + std::to_string(n)
                   : "W" + std::to_string(n - static_cast<int>(flugprofil::Code::W1) + 1);
    };
    if (GetParam().isWarning) {
        EXPECT_FALSE(r.error.has_value());
        std::vector<std::string> got;
        for (const flugprofil::Message& w : r.warnings)
            if (codeText(w.code) == code)
                got.push_back(text::toUtf8(w.text));
        EXPECT_NE(std::find(got.begin(), got.end(), GetParam().error), got.end())
            << ::testing::PrintToString(got);
        EXPECT_FALSE(r.lines.empty());
    } else {
        ASSERT_TRUE(r.error.has_value());
        EXPECT_EQ(text::toUtf8(r.error->text), GetParam().error);
        EXPECT_EQ(codeText(r.error->code), code);
        EXPECT_TRUE(r.lines.empty());
        EXPECT_TRUE(r.plot.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, Messages,
    ::testing::Values(
        MessageCase{"E1", [](Input& i) { i.ziel = i.start; }, "Start- und Zielhöhe sind gleich"},
        MessageCase{"E2", [](Input& i) { i.start = 52000; }, "Höhe außerhalb -1000 bis 51000 ft"},
        MessageCase{"E3MachWithoutCas", [](Input& i) { i.cas.reset(); },
                    "Zur Machzahl fehlt die CAS"},
        MessageCase{"E3NoCas",
                    [](Input& i) {
                        i.mach.reset();
                        i.cas.reset();
                    },
                    "CAS fehlt"},
        MessageCase{"E3CasRange", [](Input& i) { i.cas = 460; }, "CAS außerhalb 30 bis 450 kt"},
        MessageCase{"E3TargetCas", [](Input& i) { i.zielfahrt = 20; },
                    "Zielfahrt außerhalb 30 bis 450 kt"},
        MessageCase{"E4", [](Input& i) { i.mach = 0.99; }, "Mach außerhalb 0,10 bis 0,95"},
        MessageCase{"E5",
                    [](Input& i) {
                        i.mach = 0.5;
                        i.cas = 330;
                    },
                    "Mach/CAS: Übergangshöhe unter FL100"},
        MessageCase{"E6Missing", [](Input& i) { i.bandVert[1].reset(); },
                    "Rate oder Winkel fehlt im Band Mitte"},
        MessageCase{"E6Rate", [](Input& i) { i.bandVert[2] = 25000; },
                    "Rate außerhalb 1 bis 20000 ft/min"},
        MessageCase{"E6Angle",
                    [](Input& i) {
                        i.bandAngle[0] = true;
                        i.bandVert[0] = 16;
                    },
                    "Winkel außerhalb 0,01 bis 15°"},
        MessageCase{"E7Band",
                    [](Input& i) {
                        i.mach.reset();
                        i.cas = 100;
                        i.bandWind[2] = 110;
                    },
                    "Gegenwind ≥ Fahrt im Band unten"},
        MessageCase{"E7FixedGs", [](Input& i) { i.bandGs[1] = 0; },
                    "Grundgeschwindigkeit muss über 0 kt liegen"},
        MessageCase{"E7Segment",
                    [](Input& i) {
                        i.bandGs[2] = 100;
                        i.bandWind[2] = 0;
                        i.bandGs[2].reset();
                        i.zielfahrt = 30;
                        i.bandWind[2] = 240;
                        i.start = 9000;
                        i.mach.reset();
                        i.cas = 250;
                    },
                    "Gegenwind ≥ Fahrt im Verzögerungsstück"},
        MessageCase{"E7HelperGs", [](Input& i) { i.hilfeGs = 0; },
                    "Grundgeschwindigkeit muss über 0 kt liegen"},
        MessageCase{"E8Missing", [](Input& i) { i.unknown = flugprofil::Unknown::Rate; },
                    "Entfernung fehlt oder außerhalb 0 bis 2000 NM"},
        MessageCase{"E8Segments",
                    [](Input& i) {
                        i.unknown = flugprofil::Unknown::Angle;
                        i.entfernung = 3;
                    },
                    "Entfernung nicht größer als die Verzögerungsstrecken"},
        MessageCase{"E9K", [](Input& i) { i.k = 6; },
                    "Verzögerungszuschlag außerhalb 0 bis 5 NM je 10 kt"},
        MessageCase{"E9Isa", [](Input& i) { i.isa = -41; },
                    "ISA-Abweichung außerhalb -40 bis +40 °C"},
        MessageCase{"E9Wind", [](Input& i) { i.wind = 300; }, "Wind außerhalb -250 bis +250 kt"},
        MessageCase{"W1", [](Input& i) { i.bandVert[1] = 4000; },
                    "Rate 4000 ft/min über Höchstwert 3000: mit 3000 ft/min sind 91,4 NM nötig",
                    true},
        MessageCase{"W2",
                    [](Input& i) {
                        i.unknown = flugprofil::Unknown::Angle;
                        i.entfernung = 40;
                    },
                    "Winkel 8,10° über Höchstwert 6°", true},
        MessageCase{"W3",
                    [](Input& i) {
                        i.mach.reset();
                        i.start = 9000;
                    },
                    "CAS über 250 kt unter FL100: 250 kt verwendet", true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Profil, NowTellsTheRateNeededAndWhereTheProfileWouldBe) {
    Input in = jet();
    in.jetztHoehe = 36000; // above the start: the rate from there
    in.jetztEntfernung = 150;
    const auto before = lines(in); // before the TOD: the now line, then the TOD line
    EXPECT_EQ(before[before.size() - 2].rfind(
                  "Jetzt 36000 ft, 150,0 NM: Soll 35000 ft (1000 ft zu hoch), nötig ", 0),
              0u)
        << before[before.size() - 2];
    EXPECT_EQ(before.back(), "TOD in 34,6 NM, 4:37 bei GS 450 kt");
    in.jetztHoehe = 2000;
    EXPECT_EQ(lines(in).back(), "Jetzt 2000 ft, 150,0 NM: Schon auf oder unter der Zielhöhe");
    in.jetztHoehe = 12000;
    in.jetztEntfernung = 2.5; // the slow-down at 10 000 ft alone is 3 NM
    EXPECT_EQ(lines(in).back(),
              "Jetzt 12000 ft, 2,5 NM: Restentfernung nicht größer als die Verzögerungsstrecken");
    in.jetztEntfernung = 8;
    EXPECT_NE(lines(in).back().find(" ft/min (über Höchstwert), 3° bei GS "), std::string::npos)
        << lines(in).back();
}

// With the simulator's ground speed the now line flies the rest with the
// wind that GS implies where the aircraft is: the rate is the one that
// wind typed into every band gives; "Soll" stays the plan's, and the 3°
// rate is at that GS.
TEST_F(Profil, TheNowLineFliesAtTheSimulatorsGroundSpeed) {
    auto part = [](const std::string& line, const std::string& from, const std::string& to) {
        const size_t a = line.find(from);
        return a == std::string::npos ? std::string()
                                      : line.substr(a, line.find(to, a + from.size()) - a);
    };
    Input calm = jet();
    calm.jetztHoehe = 20000;
    calm.jetztEntfernung = 70;
    Input windy = calm;
    windy.wind = 40;
    Input live = calm;
    const double gs = flugprofil::tasFromCas(280, 20000, 0) - 40;
    live.simGs = gs;
    const std::string c = text::toUtf8(flugprofil::compute(calm).now.front());
    const std::string w = text::toUtf8(flugprofil::compute(windy).now.front());
    const std::string l = text::toUtf8(flugprofil::compute(live).now.front());
    ASSERT_FALSE(part(l, "nötig ", ",").empty()) << l;
    EXPECT_EQ(part(l, "nötig ", ","), part(w, "nötig ", ",")) << l << "\n" << w;
    EXPECT_NE(part(l, "nötig ", ","), part(c, "nötig ", ",")) << l;
    EXPECT_EQ(part(l, "Soll ", "("), part(c, "Soll ", "(")) << l;
    const double rate3 = gs * (1852 / 0.3048) * std::tan(3 * std::acos(-1.0) / 180) / 60;
    EXPECT_EQ(part(l, "3° ", "\n"),
              "3° bei GS " + std::to_string(std::lround(gs)) +
                  " kt (Simulator): " + std::to_string(10 * std::lround(rate3 / 10)) + " ft/min")
        << l;
    EXPECT_EQ(c.find("(Simulator)"), std::string::npos);
    // Within 0,05 NM of the TOD the TOD line says so, not "in 0,0 NM, 0:00".
    Input atTod = jet();
    atTod.jetztHoehe = 35000;
    atTod.jetztEntfernung = flugprofil::numbersOf(atTod)->distance + 0.04;
    EXPECT_EQ(text::toUtf8(flugprofil::compute(atTod).now.back()), "TOD jetzt");
}

// Before the top of descent: the TOD line after the now line, at the
// helper's GS where it is given, and the picture from where the flight is
// now, level to the TOD. At or past the TOD, in a climb or with a now error:
// no TOD line.
TEST_F(Profil, TheTodLineAndThePictureBeforeTheTod) {
    Input in = jet();
    in.jetztHoehe = 35000;
    in.jetztEntfernung = 180;
    flugprofil::Result r = flugprofil::compute(in);
    const double d = flugprofil::numbersOf(in)->distance;
    const double gs = flugprofil::tasFromMach(0.78, 35000, 0); // calm air at the start altitude
    ASSERT_EQ(r.now.size(), 2u);
    EXPECT_EQ(r.lines.back(), r.now.back());
    EXPECT_EQ(r.lines[r.lines.size() - 2], r.now.front());
    EXPECT_EQ(text::toUtf8(r.now.back()),
              "TOD in " + text::toUtf8(flugprofil::fixed(180 - d, 1)) + " NM, " +
                  text::toUtf8(flugprofil::minutesText((180 - d) / gs * 60)) + " bei GS 450 kt");
    EXPECT_DOUBLE_EQ(r.plot.length, 180);
    EXPECT_TRUE(r.plot.hasNow);
    EXPECT_DOUBLE_EQ(r.plot.now.x, 0);
    EXPECT_DOUBLE_EQ(r.plot.path.front().x, 0);
    EXPECT_DOUBLE_EQ(r.plot.path.front().y, 35000);
    EXPECT_DOUBLE_EQ(r.plot.path[1].x, 180 - d); // the TOD
    EXPECT_EQ(text::toUtf8(r.plot.startText), "180,0 NM");
    in.hilfeGs = 400;
    EXPECT_NE(text::toUtf8(flugprofil::compute(in).now.back()).find(" bei GS 400 kt"),
              std::string::npos);

    for (double dc : {d, 60.0}) { // at the TOD, past it
        in.jetztEntfernung = dc;
        r = flugprofil::compute(in);
        EXPECT_EQ(r.now.size(), 1u) << dc;
        EXPECT_DOUBLE_EQ(r.plot.length, d) << dc;
    }
    in.jetztEntfernung = 180;
    in.jetztHoehe = 2000; // a now error
    EXPECT_EQ(flugprofil::compute(in).now.size(), 1u);
    Input climb = jet();
    std::swap(climb.start, climb.ziel);
    climb.jetztHoehe = 3000;
    climb.jetztEntfernung = 300;
    EXPECT_EQ(flugprofil::compute(climb).now.size(), 1u);
}

// W1's distance flies only the bands above the maximum at the maximum: with
// one band too steep it is longer than the plan, never shorter; with every
// band too steep it is the distance at the maximum throughout.
TEST_F(Profil, TheMaximumRatesDistanceFliesOnlyTheSteepBandsAtIt) {
    Input one = jet();
    one.bandVert[1] = 4000;
    const double plan = flugprofil::numbersOf(one)->distance;
    const std::string hint = warnings(one).front();
    const double w1 = std::stod(hint.substr(hint.find("sind ") + 5).replace(2, 1, "."));
    EXPECT_GT(w1, plan);
    Input all = jet();
    for (auto& v : all.bandVert)
        v = 4000;
    Input atMax = jet();
    for (auto& v : atMax.bandVert)
        v = 3000;
    const std::string hintAll = warnings(all).front();
    EXPECT_NE(hintAll.find("sind " + text::toUtf8(flugprofil::fixed(
                                         flugprofil::numbersOf(atMax)->distance, 1))),
              std::string::npos)
        << hintAll;
}

// Every field out of range or extreme: a message, never a crash or a hang.
TEST_F(Profil, ExtremeInputsEndInAMessage) {
    const double inf = std::numeric_limits<double>::infinity();
    for (double v : {1e300, -1e300, inf, -inf, std::nan("")}) {
        Input in = jet();
        in.start = v;
        EXPECT_TRUE(flugprofil::compute(in).error.has_value()) << v;
        in = jet();
        in.cas = v;
        EXPECT_TRUE(flugprofil::compute(in).error.has_value()) << v;
        in = jet();
        in.wind = v;
        EXPECT_TRUE(flugprofil::compute(in).error.has_value()) << v;
    }
    for (double v : {0.0, -5.0, 1e-300, 1e300, std::nan("")}) {
        Input in = jet();
        in.bandVert[0] = v;
        EXPECT_TRUE(flugprofil::compute(in).error.has_value()) << v;
    }
    Input deep = jet();
    deep.start = 51000;
    deep.ziel = -1000;
    deep.zielfahrt = 30;
    deep.jetztHoehe = 40000;
    deep.jetztEntfernung = 100;
    EXPECT_FALSE(flugprofil::compute(deep).error.has_value());
}

TEST_F(Profil, DisplayRules) {
    EXPECT_EQ(flugprofil::fixed(0.25, 1), u"0,2"); // ties to even
    EXPECT_EQ(flugprofil::fixed(-0.04, 1), u"0,0");
    EXPECT_EQ(flugprofil::fixed(-1.25, 1), u"-1,2");
    EXPECT_EQ(flugprofil::minutesText(72.0833), u"72:05");
    EXPECT_EQ(flugprofil::tens(1305), u"1300");
    EXPECT_EQ(flugprofil::tens(1315), u"1320");
    EXPECT_EQ(flugprofil::machText(0.78), u"0,78");
    EXPECT_EQ(flugprofil::machText(0.785), u"0,785");
    numbers::setFormat({u".", u"-"});
    EXPECT_EQ(flugprofil::fixed(3.14159, 2), u"3.14");
}

} // namespace

namespace {

// The picture's texts come from the core, in the platform's format, so both
// editions draw the same: the altitudes, the distances at both ends (0 at
// the target's end of a descent, at the start of a climb), the marks' names.
TEST_F(Profil, ThePicturesTextsAreTheCoresInThePlatformsFormat) {
    const flugprofil::Result descent = flugprofil::compute(jet());
    const std::string d = lines(jet())[0];
    const std::string tod = d.substr(d.find("TOD ") + 4, d.find(" NM") - d.find("TOD ") - 4);
    EXPECT_EQ(text::toUtf8(descent.plot.highText), "35000 ft");
    EXPECT_EQ(text::toUtf8(descent.plot.lowText), "3000 ft");
    EXPECT_EQ(text::toUtf8(descent.plot.startText), tod + " NM"); // as the summary rounds it
    EXPECT_NE(tod.find(','), std::string::npos) << tod;
    EXPECT_EQ(text::toUtf8(descent.plot.endText), "0 NM");
    ASSERT_EQ(descent.plot.marks.size(), 2u);
    EXPECT_EQ(text::toUtf8(descent.plot.marks[0].label), "Mach/CAS");
    EXPECT_EQ(text::toUtf8(descent.plot.marks[1].label), "FL100");

    Input climb = jet();
    std::swap(climb.start, climb.ziel);
    numbers::setFormat({u".", u"-"});
    const flugprofil::Result up = flugprofil::compute(climb);
    EXPECT_EQ(text::toUtf8(up.plot.startText), "0 NM");
    const std::string c = lines(climb)[0];
    EXPECT_EQ(text::toUtf8(up.plot.endText),
              c.substr(c.find("TOC ") + 4, c.find(" NM") - c.find("TOC ") - 4) + " NM");
    EXPECT_NE(text::toUtf8(up.plot.endText).find('.'), std::string::npos);
}

} // namespace
