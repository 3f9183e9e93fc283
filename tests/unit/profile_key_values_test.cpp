// What the profile window takes from an aircraft's Profile… keys: whole
// numbers where the unit is whole, each key within its range; anything else
// is "ungültig" with the note, and the built-in value stands.
#include "app/init.h"
#include "fixture.h"
#include "ui/formmain_handlers.h"
#include "ui/formprofil_handlers.h"

#include "files.h"

#include <algorithm>

namespace {

struct Case {
    const char* line; // in the aircraft's section
    const char16_t* field;
    const char16_t* shown; // what the field shows
    bool noted;            // "… ungültig, Vorgabe verwendet"
};

const Case Cases[] = {
    {"ProfileCruiseAltitude=35000", u"p_start", u"35000", false},
    {"ProfileCruiseAltitude=35.000", u"p_start", u"6500", true}, // not 35 ft
    {"ProfileCruiseAltitude=35,000", u"p_start", u"6500", true},
    {"ProfileCruiseAltitude=-500", u"p_start", u"-500", false},
    {"ProfileCruiseAltitude=99000", u"p_start", u"6500", true},
    {"ProfileDescentCas=280", u"p_cas", u"280", false},
    {"ProfileDescentCas=35.5", u"p_cas", u"100", true},
    {"ProfileDescentCas=20", u"p_cas", u"100", true},
    {"ProfileDescentMach=0.78", u"p_mach", u"0,78", false},
    {"ProfileDescentMach=1.5", u"p_mach", u"", true},
    {"ProfileDescentRateLower=0", u"p_vert_unten", u"500", true},
    {"ProfileDescentRateLower=1450", u"p_vert_unten", u"1450", false},
    {"ProfileSpeedChangeNmPer10Kt=1,5", u"p_k", u"1,5", false},
    {"ProfileSpeedChangeNmPer10Kt=50", u"p_k", u"1", true},
    // The help text's former limits: now the field's.
    {"ProfileDescentMach=0.15", u"p_mach", u"0,15", false},
    {"ProfileDescentMach=0.99", u"p_mach", u"", true},
    {"ProfileSpeedChangeNmPer10Kt=10", u"p_k", u"1", true},
};

class ProfileKeyValues : public ProgramTest {
protected:
    void open(const std::string& line) {
        // The delivered file, its default aircraft a "Jet" with the one key.
        std::string bytes = readBytes(GLIDWERK_DATA_DIR "/glidwerk.ini");
        const size_t common = bytes.find("[COMMON]\n") + 9;
        bytes.insert(common, "DefaultPlane=\"Jet\"\n");
        bytes += "\n[Jet]\nDefaultHeight=3000\n" + line + "\n";
        ASSERT_TRUE(writeBytes(dir.filePath("glidwerk.ini"), bytes));
        platform.programDir = dir.text();
        FormMain::Form_Load();
        window.select(u"Option2(0)");
        FormProfil::Anzeigen();
    }
    // The window's notes are the last aircraft's until the next is chosen:
    // one without a bad key, for the tests after these in the same process.
    void clean() {
        SetUp();
        open("; nichts");
    }
    TempDir dir;
};

TEST_F(ProfileKeyValues, WholeNumbersWithinTheirRangesOnly) {
    for (const Case& c : Cases) {
        SCOPED_TRACE(c.line);
        SetUp();
        open(c.line);
        EXPECT_EQ(profil.text(c.field), c.shown);
        const Text key =
            text::fromLatin1(std::string(c.line).substr(0, std::string(c.line).find('=')).c_str());
        const bool noted =
            profil.text(u"p_meldung").find(u"[Jet] " + key + u" ungültig, Vorgabe verwendet") !=
            Text::npos;
        EXPECT_EQ(noted, c.noted) << text::toUtf8(profil.text(u"p_meldung"));
    }
    clean();
}

// A maximum rate outside its range (0, or one so high that no band could
// ever be too steep) is noted, and the built-in 3000 ft/min holds.
TEST_F(ProfileKeyValues, TheMaximumRatesHaveARange) {
    for (const char* line : {"ProfileMaxDescentRate=0", "ProfileMaxDescentRate=99999999"}) {
        SCOPED_TRACE(line);
        SetUp();
        open(line);
        EXPECT_NE(profil.text(u"p_meldung").find(u"[Jet] ProfileMaxDescentRate ungültig"),
                  Text::npos);
        EXPECT_EQ(profil.text(u"p_ergebnis").find(u"mit 0 ft/min"), Text::npos);
    }
    clean();
}

// A value at each end of a range and just beyond it: the settings file
// takes it exactly when the field does.
TEST_F(ProfileKeyValues, TheFileAndTheFieldTakeTheSameRange) {
    struct Edge {
        const char* key;
        const char16_t* field;
        const char* values[4]; // in the file's form; typed with a comma
        const char* with = ""; // what else the aircraft has, for a plan without another error
    };
    const Edge edges[] = {
        {"ProfileCruiseAltitude", u"p_start", {"-1000", "51000", "-1001", "51001"}},
        // A slow CAS keeps the crossover above FL100 even at Mach 0,10.
        {"ProfileDescentMach", u"p_mach", {"0.1", "0.95", "0.09", "0.96"}, "ProfileDescentCas=30"},
        {"ProfileDescentCas", u"p_cas", {"30", "450", "29", "451"}},
        {"ProfileTargetCas", u"p_zielfahrt", {"30", "450", "29", "451"}},
        {"ProfileDescentRateLower", u"p_vert_unten", {"1", "20000", "0", "20001"}},
        {"ProfileSpeedChangeNmPer10Kt", u"p_k", {"0", "5", "-0.1", "5.1"}},
    };
    for (const Edge& e : edges)
        for (const char* value : e.values) {
            const std::string line = std::string(e.key) + "=" + value;
            SCOPED_TRACE(line);
            SetUp();
            open(line + "\n" + e.with);
            const bool fileTakes =
                profil.text(u"p_meldung").find(u"ungültig, Vorgabe verwendet") == Text::npos;
            SetUp();
            open(std::string("; nichts\n") + e.with);
            std::string typed = value;
            std::replace(typed.begin(), typed.end(), '.', ',');
            profil.setText(e.field, T(typed.c_str()));
            FormProfil::Berechne();
            const Text message = profil.text(u"p_meldung");
            const bool fieldTakes = message.rfind(u"Fehler: ", 0) != 0;
            EXPECT_EQ(fileTakes, fieldTakes) << text::toUtf8(message);
        }
    clean();
}

} // namespace
