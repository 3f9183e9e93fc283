// The constraints along the route: the path through them over random
// constraint sets, the geodesic leg lengths against Vincenty's published
// lines, and the route files at their edges.
#include "base/numbers.h"
#include "calc/geodaesie.h"
#include "calc/pfad.h"
#include "calc/plan.h"
#include "calc/profil.h"
#include "calc/punkte.h"
#include "link/route.h"
#include "profiles.h"

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <random>
#include <string>

namespace {

using flugprofil::Input;

double dms(double d, double m, double s) {
    return (std::fabs(d) + m / 60 + s / 3600) * (d < 0 ? -1 : 1);
}

// Vincenty 1975, Survey Review XXIII 176, the test lines (a) on Bessel's
// ellipsoid and (b) on the International one.
TEST(Geodesy, VincentysPublishedLines) {
    const geodaesie::Ellipsoid bessel{6377397.155, 1 / 299.1528128};
    const geodaesie::Ellipsoid international{6378388.0, 1 / 297.0};
    const std::optional<double> a =
        geodaesie::metres(dms(55, 45, 0), 0, dms(-33, 26, 0), dms(108, 13, 0), bessel);
    const std::optional<double> b = geodaesie::metres(
        dms(37, 19, 54.95367), 0, dms(26, 7, 42.83946), dms(41, 28, 35.50729), international);
    ASSERT_TRUE(a && b);
    EXPECT_NEAR(*a, 14110526.170, 0.01);
    EXPECT_NEAR(*b, 4085966.703, 0.01);
    // One minute of latitude at 45° on WGS-84 is 1852.2 m: the NM's origin.
    EXPECT_NEAR(*geodaesie::metres(44.9916667, 0, 45.0083333, 0), 1852.2 * 1, 0.5);
}

// A descent whose plan the worked example uses, with the constraints given.
Input descent(const std::u16string& punkte) {
    Input in = profiles::jetDescent();
    in.punkte = punkte;
    return in;
}

flugprofil::Plan planOf(const Input& in) {
    Input plain = in;
    plain.punkte.clear();
    return flugprofil::build(plain);
}

std::vector<std::string> linesWithoutFixes(const flugprofil::Result& r) {
    std::vector<std::string> out;
    bool block = false;
    for (const Text& l : r.lines) {
        const std::string s = text::toUtf8(l);
        if (s.rfind("Punkt\t", 0) == 0)
            block = true;
        if (s.empty())
            block = false;
        if (!block)
            out.push_back(s);
    }
    // The empty line before the block and the one after it are one.
    for (size_t i = 1; i < out.size(); ++i)
        if (out[i].empty() && out[i - 1].empty())
            out.erase(out.begin() + static_cast<long>(i--));
    return out;
}

class Constraints : public ::testing::Test {
protected:
    void SetUp() override { numbers::setFormat({u",", u"-"}); }
};

// Two hundred lines read whole and in order of NM; a line of 10 000
// characters is named by its number, whatever it holds.
TEST_F(Constraints, ManyLinesAndAVeryLongOne) {
    Text many;
    for (int i = 200; i >= 1; --i)
        many += u"P" + text::fromLatin1(std::to_string(i)) + u" " +
                text::fromLatin1(std::to_string(i)) + u",5 " +
                text::fromLatin1(std::to_string(4000 + i * 100)) + u"B\r\n";
    const flugprofil::FixesRead read = flugprofil::readFixes(many);
    ASSERT_FALSE(read.error);
    ASSERT_EQ(read.fixes.size(), 200u);
    EXPECT_EQ(read.fixes.front().nm, 1.5);
    EXPECT_EQ(read.fixes.back().line, 1);
    const Text longLine = u"ALPHA 10 5000B\n" + Text(10000, u'X') + u" 20 6000B";
    const flugprofil::FixesRead refused = flugprofil::readFixes(longLine);
    ASSERT_TRUE(refused.error);
    EXPECT_EQ(text::toUtf8(*refused.error), "Beschränkung Zeile 2: Name länger als 12 Zeichen");
    EXPECT_TRUE(refused.fixes.empty());
    const flugprofil::Result r = flugprofil::compute(descent(many));
    EXPECT_FALSE(r.error) << text::toUtf8(r.error ? r.error->text : Text());
}

// Bounds that bind nothing leave every text as it was without them.
TEST_F(Constraints, BoundsThatBindNothingChangeNothing) {
    const Input plain = descent(u"");
    const flugprofil::Result without = flugprofil::compute(plain);
    for (const char16_t* punkte :
         {u"HIGH 60 FL390B", u"LOW 60 1000A", u"WIDE 30 2000A40000B\nFAR 1900 FL300A",
          u"; nur ein Kommentar\n\n"}) {
        SCOPED_TRACE(text::toUtf8(punkte));
        const flugprofil::Result with = flugprofil::compute(descent(punkte));
        ASSERT_FALSE(with.error);
        EXPECT_EQ(linesWithoutFixes(with), linesWithoutFixes(without));
        EXPECT_EQ(with.distance, without.distance);
    }
}

// Over random constraint sets: every fix within its bounds, upper bounds
// alone never above the plan, the path never above the plan's rate of
// rising outside the ramps, and a result or one of the two messages.
TEST_F(Constraints, RandomSetsKeepTheirBounds) {
    std::mt19937 rng(43);
    std::uniform_real_distribution<double> nm(1, 160), alt(3000, 40000), coin(0, 1);
    int paths = 0, refused = 0;
    for (int round = 0; round < 400; ++round) {
        Input in = descent(u"");
        const flugprofil::Plan plan = planOf(in);
        std::vector<flugprofil::Fix> fixes;
        const bool upperOnly = round % 3 == 0;
        const int n = 1 + static_cast<int>(coin(rng) * 6);
        for (int i = 0; i < n; ++i) {
            flugprofil::Fix f;
            f.name = u"F" + text::fromLatin1(std::to_string(i));
            f.nm = std::round(nm(rng) * 10) / 10;
            const double h = std::round(alt(rng) / 100) * 100;
            const double kind = coin(rng);
            if (upperOnly || kind < 0.4)
                f.upper = h;
            else if (kind < 0.7)
                f.lower = h;
            else
                f.lower = f.upper = h;
            f.line = i + 1;
            fixes.push_back(f);
        }
        std::stable_sort(
            fixes.begin(), fixes.end(),
            [](const flugprofil::Fix& a, const flugprofil::Fix& b) { return a.nm < b.nm; });
        try {
            const flugprofil::Path path = flugprofil::constrain(plan, fixes);
            ++paths;
            for (size_t i = 0; i < fixes.size(); ++i) {
                const double h = path.altitudeAt(fixes[i].nm);
                EXPECT_GE(h, std::min(fixes[i].lower, plan.hi) - 1) << round;
                EXPECT_LE(h, std::max(fixes[i].upper, plan.lo) + 1) << round;
            }
            for (double d = 0; d <= path.dc; d += 0.5) {
                const double h = path.altitudeAt(d);
                EXPECT_GE(h, plan.lo - 1);
                EXPECT_LE(h, plan.hi + 1);
                if (upperOnly) {
                    EXPECT_LE(h, plan.altitudeAt(d) + 1) << round << " at " << d;
                }
            }
            for (const flugprofil::Piece& pc : path.pieces) {
                EXPECT_LE(pc.hu, pc.hv + 1);
                if (pc.kind == flugprofil::Piece::Kind::Plan) { // the plan's own rate, shifted
                    EXPECT_NEAR(path.altitudeAt((pc.u + pc.v) / 2),
                                plan.altitudeAt((pc.u + pc.v) / 2 + pc.shift), 1);
                }
            }
            EXPECT_NEAR(path.altitudeAt(path.dc), plan.hi, 1);
        } catch (const flugprofil::Failure& f) {
            ++refused;
            EXPECT_TRUE(f.message.code == flugprofil::Code::E12 ||
                        f.message.code == flugprofil::Code::E13);
        }
    }
    EXPECT_GT(paths, 150);
    EXPECT_GT(refused, 10);
}

// A route of 2 000 waypoints reads whole; a file nested 100 000 deep, a
// binary one and one too large are refused with a reason.
TEST(RouteFiles, LongDeepBinaryAndLarge) {
    std::string fgfp = "<PropertyList><route>";
    for (int i = 0; i < 2000; ++i)
        fgfp += "<wp><ident>W" + std::to_string(i) + "</ident><lat>" +
                std::to_string(50 + i * 0.001) +
                "</lat><lon>8</lon><alt-restrict>at</alt-restrict>"
                "<altitude-ft>" +
                std::to_string(3000 + i * 10) + "</altitude-ft></wp>";
    fgfp += "</route></PropertyList>";
    const route::Read r = route::readFile(fgfp);
    ASSERT_TRUE(r.error.empty()) << text::toUtf8(r.error);
    ASSERT_EQ(r.route.waypoints.size(), 2000u);
    EXPECT_NEAR(*r.route.total, 1999 * 0.06, 0.2); // 0.001° of latitude is 0.06 NM
    const route::Fixes climb = route::fixesText(r.route, false);
    EXPECT_EQ(climb.count, 1999u); // the first stands at 0 NM
    EXPECT_EQ(climb.beyond, 1u);

    std::string deep = "<PropertyList>";
    for (int i = 0; i < 100000; ++i)
        deep += "<a>";
    EXPECT_FALSE(route::readFile(deep).error.empty());
    EXPECT_FALSE(route::readFile(std::string("\x00\x01\x02\xff\xfe PK", 8)).error.empty());
    EXPECT_FALSE(route::readFile(std::string(route::MaxFileBytes + 1, ' ')).error.empty());
}

std::string fixture(const char* name) {
    std::ifstream in(std::string(GLIDWERK_TESTS_DIR "/fixtures/") + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A route FlightGear 2020.3 saved itself: its restrictions kept, and the
// legs as long as FlightGear's route manager had them when it saved the
// route (distance-along-route-nm of each waypoint), to 0.005 NM: FlightGear
// measures a leg as flown, each turn cutting its corner by a few metres,
// the ellipsoid's geodesic runs through the corner.
TEST(RouteFiles, ARouteFlightGearSaved) {
    numbers::setFormat({u",", u"-"});
    const route::Read r = route::readFile(fixture("flightgear-saved.fgfp"));
    ASSERT_TRUE(r.error.empty()) << text::toUtf8(r.error);
    ASSERT_EQ(r.route.waypoints.size(), 5u);
    const double flightGear[] = {0, 5.452937, 14.790315, 22.559193, 26.613062};
    for (size_t i = 0; i < 5; ++i)
        EXPECT_NEAR(*r.route.waypoints[i].along, flightGear[i], 0.005) << i;
    EXPECT_EQ(text::toUtf8(route::fixesText(r.route, true).text),
              "ALPHA 21,16 5000B\nBRAVO 11,82 3000A\nCHARLIE 4,05 2000\n");
}

// A German user's numbers take a comma, and the Qt edition runs in the
// user's locale: a route file's "51.5" is read as 51.5 there too. The
// locale is made for the test where the system has none installed.
TEST(RouteFiles, AreReadInAnyLocale) {
    const std::string kept = std::setlocale(LC_NUMERIC, nullptr);
#ifdef _WIN32
    std::setlocale(LC_NUMERIC, "German_Germany.1252");
#else
    if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8")) {
        const std::string dir = testing::TempDir() + "glidwerk-locales";
        const std::string make = "mkdir -p '" + dir + "' && localedef -i de_DE -f UTF-8 '" + dir +
                                 "/de_DE.UTF-8' >/dev/null 2>&1";
        if (std::system(make.c_str()) == 0) {
            setenv("LOCPATH", dir.c_str(), 1);
            std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
        }
    }
#endif
    const bool comma = std::localeconv()->decimal_point[0] == ',';
    const route::Read r = route::readFile("<PropertyList><route><wp><ident>A</ident><lat>51.5</lat>"
                                          "<lon>8.25</lon></wp></route></PropertyList>");
    const route::Read fms =
        route::readXPlane("I\n1100 Version\n11 ALPHA DRCT 28000.000000 50.5 8.0\n");
    std::setlocale(LC_NUMERIC, kept.c_str());
#ifndef _WIN32
    unsetenv("LOCPATH");
#endif
    if (!comma)
        GTEST_SKIP() << "no locale with a decimal comma here, and localedef made none";
    ASSERT_TRUE(r.error.empty()) << text::toUtf8(r.error);
    EXPECT_EQ(*r.route.waypoints[0].lat, 51.5);
    EXPECT_EQ(*r.route.waypoints[0].lon, 8.25);
    ASSERT_TRUE(fms.error.empty()) << text::toUtf8(fms.error);
    EXPECT_EQ(*fms.route.waypoints[0].altitude, 28000);
}

// The distance to go from a position beside the route's second leg.
TEST(RouteFiles, DistanceToGoAlongTheLegs) {
    route::Route r;
    for (double lat : {50.0, 50.5, 51.0}) {
        route::Waypoint w;
        w.id = u"P";
        w.lat = lat;
        w.lon = 8;
        r.waypoints.push_back(w);
    }
    route::measure(r);
    // Halfway along the second leg, 2 NM beside it.
    const std::optional<double> togo = route::distanceToGo(r, 50.75, 8 + 2.0 / 38);
    ASSERT_TRUE(togo);
    EXPECT_NEAR(*togo, *r.total / 4, 0.1);
}

} // namespace
