// The settings file we ship: a start without any message, and every aircraft
// in both views with sensible values and notes.
#include "app/init.h"
#include "fixture.h"
#include "settings/api.h"
#include "ui/formmain_handlers.h"
#include "ui/formprofil_handlers.h"

#include "files.h"

#include <algorithm>
#include <cstdlib>

namespace {

class Delivered : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        ASSERT_TRUE(
            writeBytes(dir.filePath("glidwerk.ini"), readBytes(GLIDWERK_DATA_DIR "/glidwerk.ini")));
        platform.programDir = dir.text();
    }
    static long number(const Text& t) { return std::strtol(text::toUtf8(t).c_str(), nullptr, 10); }
    TempDir dir;
};

TEST_F(Delivered, StartsQuietlyAndEveryAircraftLoads) {
    FormMain::Form_Load();
    EXPECT_TRUE(platform.messages.empty());
    EXPECT_EQ(platform.beeps, 0);
    EXPECT_EQ(window.width(), 3720); // no default aircraft: narrow
    EXPECT_EQ(window.focusName(), u"hoehe");
    EXPECT_EQ(text("LabelDistance"), u"&Entfernung in NM:");
    const int count = window.listCount(u"flugzeug");
    EXPECT_GE(count, 11);
    for (int i = 1; i < count; ++i) {
        for (const char* mode : {"Option2(1)", "Option2(0)"}) {
            window.select(text::fromLatin1(mode));
            window.setListIndex(u"flugzeug", 0);
            window.setListIndex(u"flugzeug", i);
            const Text plane = window.listEntry(u"flugzeug", i);
            SCOPED_TRACE(text::toUtf8(plane) + " " + mode);
            EXPECT_TRUE(platform.messages.empty());
            EXPECT_EQ(platform.beeps, 0);
            EXPECT_GT(number(text("hoehe")), 0);
            EXPECT_GT(number(text("geschwindigkeit")), 0);
            EXPECT_GT(number(text("rate")), 0);
            EXPECT_EQ(text("info").find(u": \r\n"), Text::npos); // no block without text
            EXPECT_GT(text("info").size(), 60);
        }
    }
}

// Each aircraft's default rate at its approach speed gives the usual 3° path:
// with the distance computed, the window shows the angle of rate and speed.
TEST_F(Delivered, ApproachValuesGiveAThreeDegreePath) {
    FormMain::Form_Load();
    window.select(u"Option1(0)");
    window.select(u"Option2(0)");
    const int count = window.listCount(u"flugzeug");
    for (int i = 1; i < count; ++i) {
        window.setListIndex(u"flugzeug", i);
        SCOPED_TRACE(text::toUtf8(window.listEntry(u"flugzeug", i)));
        Text angle = text("rate_grad");
        ASSERT_TRUE(text::endsWith(angle, u" °")) << text::toUtf8(angle);
        angle.resize(angle.size() - 2);
        std::replace(angle.begin(), angle.end(), u',', u'.');
        char* end = nullptr;
        const std::string ascii = text::toUtf8(angle);
        const double degrees = std::strtod(ascii.c_str(), &end);
        ASSERT_EQ(*end, '\0') << ascii;
        EXPECT_GE(degrees, 2.7);
        EXPECT_LE(degrees, 3.3);
    }
    EXPECT_TRUE(platform.messages.empty());
}

// The profile window opened on the delivered file: each aircraft fills it
// for Approach and Departure from its own keys, without a note, and gives a
// profile (the A320's cruise altitude, Mach and band rates as delivered).
TEST_F(Delivered, TheProfileWindowTakesEachAircraftsValues) {
    FormMain::Form_Load();
    FormProfil::Anzeigen();
    ASSERT_NE(globals::ProfilForm, nullptr);
    const int count = window.listCount(u"flugzeug");
    int a320 = -1;
    for (int i = 1; i < count; ++i)
        if (window.listEntry(u"flugzeug", i) == u"Airbus A320")
            a320 = i;
    ASSERT_GT(a320, 0);
    for (int i = 1; i < count; ++i) {
        for (const char* mode : {"Option2(1)", "Option2(0)"}) {
            window.select(text::fromLatin1(mode));
            window.setListIndex(u"flugzeug", i);
            SCOPED_TRACE(text::toUtf8(window.listEntry(u"flugzeug", i)) + " " + mode);
            EXPECT_EQ(profil.text(u"p_meldung").find(u"Fehler"), Text::npos)
                << text::toUtf8(profil.text(u"p_meldung"));
            EXPECT_EQ(profil.text(u"p_meldung").find(u"ungültig"), Text::npos);
            EXPECT_FALSE(profil.text(u"p_ergebnis").empty());
        }
    }
    window.setListIndex(u"flugzeug", a320); // Approach is the last mode chosen
    EXPECT_EQ(profil.text(u"p_start"), u"35800");
    EXPECT_EQ(profil.text(u"p_ziel"), u"3000");
    EXPECT_EQ(profil.text(u"p_mach"), u"0,77");
    EXPECT_EQ(profil.text(u"p_cas"), u"280");
    EXPECT_EQ(profil.text(u"p_vert_oben"), u"2350");
    EXPECT_EQ(profil.text(u"p_vert_mitte"), u"2050");
    EXPECT_EQ(profil.text(u"p_vert_unten"), u"1450");
    EXPECT_TRUE(text::startsWith(profil.text(u"p_ergebnis"), u"Sinkflug 35800 → 3000 ft: TOD "));
    EXPECT_TRUE(platform.messages.empty());
}

// Each delivered jet's descent from its cruise puts the TOD where a pilot
// flying the 3:1 rule would: between 3 NM per 1000 ft plus the slow-downs
// and 8 % beyond that (a 3° path itself is 4,7 % beyond the rule).
TEST_F(Delivered, EachJetsTodLiesBetweenTheThreeToOneRuleAndEightPercentBeyond) {
    FormMain::Form_Load();
    FormProfil::Anzeigen();
    window.select(u"Option2(0)");
    auto number = [](const Text& t) {
        std::string s = text::toUtf8(t);
        std::replace(s.begin(), s.end(), ',', '.');
        return std::strtod(s.c_str(), nullptr);
    };
    int jets = 0;
    for (int i = 1; i < window.listCount(u"flugzeug"); ++i) {
        window.setListIndex(u"flugzeug", i);
        if (profil.text(u"p_mach").empty())
            continue; // no Mach band: no jet
        ++jets;
        SCOPED_TRACE(text::toUtf8(window.listEntry(u"flugzeug", i)));
        const double height = number(profil.text(u"p_start")) - number(profil.text(u"p_ziel"));
        double slowDowns = 0, tod = -1;
        const Text all = profil.text(u"p_ergebnis");
        size_t start = 0;
        while (start < all.size()) {
            size_t end = all.find(u'\n', start);
            if (end == Text::npos)
                end = all.size();
            const Text line = all.substr(start, end - start);
            start = end + 1;
            if (text::startsWith(line, u"Sinkflug ")) {
                const size_t at = line.find(u"TOD ") + 4;
                tod = number(line.substr(at, line.find(u" NM", at) - at));
            }
            if (text::startsWith(line, u"Verzögern\t") || text::startsWith(line, u"Zielfahrt\t")) {
                // The eighth column is the distance.
                size_t col = 0;
                for (int tabs = 0; tabs < 7; ++tabs)
                    col = line.find(u'\t', col) + 1;
                slowDowns += number(line.substr(col, line.find(u'\t', col) - col));
            }
        }
        const double rule = 3 * height / 1000 + slowDowns;
        EXPECT_GE(tod, rule) << "TOD " << tod << " NM, 3:1 rule " << rule << " NM";
        EXPECT_LE(tod, 1.08 * rule) << "TOD " << tod << " NM, 3:1 rule " << rule << " NM";
        EXPECT_EQ(profil.text(u"p_meldung"), Text()) << text::toUtf8(profil.text(u"p_meldung"));
    }
    EXPECT_GE(jets, 5);
}

// The C172's delivered climb flies its handbook's climb table (C172S, standard
// day): 6000 ft in 10 min and 8000 ft in 14 min from sea level, a minute
// either way; not the 8:34 to 6000 ft of its sea-level 700 ft/min.
TEST_F(Delivered, TheC172ClimbsAsItsHandbookTableSays) {
    FormMain::Form_Load();
    FormProfil::Anzeigen();
    window.select(u"Option2(1)");
    int c172 = -1;
    for (int i = 1; i < window.listCount(u"flugzeug"); ++i)
        if (window.listEntry(u"flugzeug", i) == u"Cessna 172 Skyhawk")
            c172 = i;
    ASSERT_GT(c172, 0);
    window.setListIndex(u"flugzeug", c172);
    profil.setText(u"p_start", u"0");
    const struct {
        const char16_t* cruise;
        int minutes;
    } table[] = {{u"6000", 10}, {u"8000", 14}};
    for (const auto& row : table) {
        profil.setText(u"p_ziel", row.cruise);
        FormProfil::Berechne();
        const Text all = profil.text(u"p_ergebnis");
        SCOPED_TRACE(text::toUtf8(all.substr(0, all.find(u'\n'))));
        const size_t at = all.find(u" NM nach dem Start, ");
        ASSERT_NE(at, Text::npos);
        const Text time = all.substr(at + 20, all.find(u" min", at + 20) - at - 20);
        const size_t colon = time.find(u':');
        ASSERT_NE(colon, Text::npos);
        const double minutes =
            number(time.substr(0, colon)) + number(time.substr(colon + 1)) / 60.0;
        EXPECT_NEAR(minutes, row.minutes, 1.0);
    }
    EXPECT_TRUE(platform.messages.empty());
}

} // namespace
