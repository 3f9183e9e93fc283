// What pilots type into the profile window: "." or "," as the decimal
// separator in any locale, flight levels in the altitude fields; texts that
// are no number still are "keine Zahl", named by their field's label.
#include "fixture.h"
#include "ui/formprofil_handlers.h"

namespace {

class ProfileFields : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        globals::ProfilForm = &profil;
        profil.setText(u"p_start", u"35000");
        profil.setText(u"p_ziel", u"3000");
        profil.setText(u"p_mach", u"0,78");
        profil.setText(u"p_cas", u"280");
        for (const char16_t* band : {u"p_vert_oben", u"p_vert_mitte", u"p_vert_unten"})
            profil.setText(band, u"1500");
        profil.setText(u"p_jetzt_hoehe", u"30000");
        profil.setText(u"p_jetzt_entfernung", u"90,5");
        FormProfil::Berechne();
        reference = profil.text(u"p_ergebnis");
        ASSERT_FALSE(reference.empty()) << text::toUtf8(profil.text(u"p_meldung"));
    }
    // The result after typing `typed` into `field`.
    Text after(const char16_t* field, const char* typed) {
        profil.setText(field, T(typed));
        FormProfil::Berechne();
        return profil.text(u"p_ergebnis");
    }
    Text reference;
};

TEST_F(ProfileFields, EitherSeparatorAndFlightLevelsReadAsTheSameNumber) {
    struct Case {
        const char16_t* field;
        const char* typed;
        const char* same; // what the field held
    };
    const Case cases[] = {
        {u"p_mach", "0.78", "0,78"},
        {u"p_mach", ",78", "0,78"},
        {u"p_jetzt_entfernung", "90.5", "90,5"},
        {u"p_start", "FL350", "35000"},
        {u"p_start", "fl 350", "35000"},
        {u"p_ziel", " FL30 ", "3000"},
        {u"p_jetzt_hoehe", "FL300", "30000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(after(c.field, c.typed), reference);
        EXPECT_EQ(profil.text(u"p_meldung"), Text());
        after(c.field, c.same);
    }
    // The same in a locale with a decimal point.
    numbers::setFormat({u".", u"-"});
    FormProfil::Berechne();
    const Text english = profil.text(u"p_ergebnis");
    EXPECT_EQ(after(u"p_mach", "0.78"), english);
    EXPECT_EQ(after(u"p_mach", "0,78"), english);
}

TEST_F(ProfileFields, WhatIsNoNumberStaysNoNumber) {
    struct Case {
        const char16_t* field;
        const char* typed;
        const char* message;
    };
    const Case cases[] = {
        {u"p_mach", "0.7.8", "Fehler: Feld Mach: keine Zahl"},
        {u"p_mach", "0,7.8", "Fehler: Feld Mach: keine Zahl"},
        {u"p_cas", "FL280", "Fehler: Feld CAS kt: keine Zahl"}, // a level only for altitudes
        {u"p_start", "FL", "Fehler: Feld Starthöhe ft: keine Zahl"},
        {u"p_start", "FL3500", "Fehler: Feld Starthöhe ft: keine Zahl"},
        {u"p_vert_mitte", "x", "Fehler: Feld Vertikal ft/min Mitte: keine Zahl"},
        // Pasted with a line break: no number, whatever its first line.
        {u"p_cas", "280\n", "Fehler: Feld CAS kt: keine Zahl"},
        {u"p_cas", "280\r\n300", "Fehler: Feld CAS kt: keine Zahl"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(after(c.field, c.typed), Text());
        EXPECT_EQ(text::toUtf8(profil.text(u"p_meldung")), c.message);
        after(c.field, "1");
    }
}

// A number too small to be represented is refused as one too large is,
// not read as 0; a helper ground speed out of range says its range.
TEST_F(ProfileFields, TooSmallIsRefusedAsTooLargeAndRangesAreNamed) {
    after(u"p_cas", "1e400");
    const Text large = profil.text(u"p_meldung");
    EXPECT_TRUE(text::startsWith(large, u"Fehler: ")) << text::toUtf8(large);
    after(u"p_cas", "1e-400");
    EXPECT_EQ(profil.text(u"p_meldung"), large);
    after(u"p_cas", "280");
    for (const char* field : {"p_hilfe_gs", "p_gs_mitte"}) {
        SCOPED_TRACE(field);
        after(text::fromLatin1(field).c_str(), "2001");
        EXPECT_NE(profil.text(u"p_meldung").find(u"bis 2000 kt"), Text::npos)
            << text::toUtf8(profil.text(u"p_meldung"));
        after(text::fromLatin1(field).c_str(), "");
    }
}

} // namespace

namespace {

// The given distance is only read while the rate or the angle is sought:
// the field is enabled then only.
TEST_F(ProfileFields, TheGivenDistanceIsEnabledOnlyForRateAndAngle) {
    EXPECT_FALSE(profil.isEnabled(u"p_entfernung"));
    for (int unknown : {1, 2, 0}) {
        profil.select(u"Option3(" + text::fromLatin1(std::to_string(unknown)) + u")");
        FormProfil::Berechne();
        EXPECT_EQ(profil.isEnabled(u"p_entfernung"), unknown != 0) << unknown;
    }
}

} // namespace
