#include "ui/formprofil_handlers.h"

#include "app/globals.h"
#include "base/controls.h"
#include "base/errors.h"
#include "base/numbers.h"
#include "base/tools.h"
#include "calc/profil.h"
#include "settings/api.h"
#include "settings/keys.h"

#include <cmath>
#include <limits>
#include <vector>

namespace FormProfil {

using globals::MainForm;
using globals::ProfilForm;

namespace {

// The fields are being filled from the settings: one computation at the end.
bool g_filling = false;
// What the window takes from the settings besides its fields.
double g_maxDescent = 3000;
double g_maxClimb = 3000;
std::vector<Text> g_notes; // values of the settings file that could not be read

// A number field of the window, in Tab order, with the label (and the
// band's column header) that names it in a message.
struct Field {
    const char16_t* name;
    const char16_t* label;
    const char16_t* column; // nullptr outside the band table
};

const Field Fields[] = {
    {u"p_start", u"LabelProfileStart", nullptr},
    {u"p_ziel", u"LabelProfileTarget", nullptr},
    {u"p_entfernung", u"LabelProfileDistance", nullptr},
    {u"p_mach", u"LabelProfileMach", nullptr},
    {u"p_cas", u"LabelProfileCas", nullptr},
    {u"p_k", u"LabelProfileSpeedChange", nullptr},
    {u"p_zielfahrt", u"LabelProfileTargetCas", nullptr},
    {u"p_isa", u"LabelProfileIsa", nullptr},
    {u"p_wind", u"LabelProfileWind", nullptr},
    {u"p_wind_oben", u"LabelProfileBandWind", u"LabelProfileUpper"},
    {u"p_wind_mitte", u"LabelProfileBandWind", u"LabelProfileMiddle"},
    {u"p_wind_unten", u"LabelProfileBandWind", u"LabelProfileLower"},
    {u"p_gs_oben", u"LabelProfileBandGs", u"LabelProfileUpper"},
    {u"p_gs_mitte", u"LabelProfileBandGs", u"LabelProfileMiddle"},
    {u"p_gs_unten", u"LabelProfileBandGs", u"LabelProfileLower"},
    {u"p_vert_oben", u"LabelProfileBandRate", u"LabelProfileUpper"},
    {u"p_vert_mitte", u"LabelProfileBandRate", u"LabelProfileMiddle"},
    {u"p_vert_unten", u"LabelProfileBandRate", u"LabelProfileLower"},
    {u"p_jetzt_hoehe", u"LabelProfileNowAltitude", nullptr},
    {u"p_jetzt_entfernung", u"LabelProfileNowDistance", nullptr},
    {u"p_hilfe_gs", u"LabelProfileHelperGs", nullptr},
};

const char16_t* const Bands[3] = {u"oben", u"mitte", u"unten"};

// A caption as the user sees it: without the access key's "&" and a colon at its end.
Text shown(Text caption) {
    Text out;
    for (size_t i = 0; i < caption.size(); ++i) {
        if (caption[i] == u'&' && i + 1 < caption.size())
            ++i;
        out.push_back(caption[i]);
    }
    while (!out.empty() && (out.back() == u':' || out.back() == u' '))
        out.pop_back();
    return out;
}

struct NotANumber {
    Text field;
};

// A field's number by the user's locale; nothing when it is empty. A
// magnitude beyond the double's range stands as an infinity, which every
// range check refuses with its own message.
std::optional<double> read(const Field& f) {
    const Text t = ProfilForm->text(f.name);
    bool blank = true;
    for (char16_t c : t)
        if (c != u' ' && c != u'\t')
            blank = false;
    if (blank)
        return std::nullopt;
    try {
        return numbers::toDouble(t);
    } catch (const err::Error& e) {
        if (e.number == err::Overflow) {
            const bool negative =
                t.find(u'-') != Text::npos || t.find(numbers::format().minus) != Text::npos;
            return negative ? -std::numeric_limits<double>::infinity()
                            : std::numeric_limits<double>::infinity();
        }
        Text name = shown(ProfilForm->text(f.label));
        if (f.column)
            name += u" " + shown(ProfilForm->text(f.column));
        throw NotANumber{name};
    }
}

// The field of that name: every name asked for is one of the table's.
const Field& field(TextView name) {
    for (const Field& f : Fields)
        if (name == f.name)
            return f;
    err::raise(err::NoSuchControl);
}

flugprofil::Input inputs() {
    flugprofil::Input in;
    std::optional<double> v[std::size(Fields)];
    for (size_t i = 0; i < std::size(Fields); ++i)
        v[i] = read(Fields[i]);
    auto at = [&](TextView name) { return v[&field(name) - Fields]; };
    for (int i = 0; i < 3; ++i)
        if (ProfilForm->isSelected(u"Option3(" + numbers::intText(i) + u")"))
            in.unknown = i;
    // Start and target are needed: an empty one is no number either.
    for (const char16_t* needed : {u"p_start", u"p_ziel"}) {
        if (!at(needed)) {
            const Field& f = field(needed);
            throw NotANumber{shown(ProfilForm->text(f.label))};
        }
    }
    in.start = *at(u"p_start");
    in.ziel = *at(u"p_ziel");
    in.entfernung = at(u"p_entfernung");
    in.mach = at(u"p_mach");
    in.cas = at(u"p_cas");
    in.limit = ProfilForm->isChecked(u"p_limit");
    in.k = at(u"p_k");
    in.zielfahrt = at(u"p_zielfahrt");
    in.isa = at(u"p_isa");
    in.wind = at(u"p_wind");
    for (int b = 0; b < 3; ++b) {
        in.bandWind[b] = at(Text(u"p_wind_") + Bands[b]);
        in.bandGs[b] = at(Text(u"p_gs_") + Bands[b]);
        in.bandVert[b] = at(Text(u"p_vert_") + Bands[b]);
        in.bandAngle[b] = ProfilForm->isChecked(Text(u"p_winkel_") + Bands[b]);
    }
    in.jetztHoehe = at(u"p_jetzt_hoehe");
    in.jetztEntfernung = at(u"p_jetzt_entfernung");
    in.hilfeGs = at(u"p_hilfe_gs");
    in.maxDescentRate = g_maxDescent;
    in.maxClimbRate = g_maxClimb;
    return in;
}

Text joined(const std::vector<Text>& lines) {
    Text out;
    for (size_t i = 0; i < lines.size(); ++i)
        out += (i ? u"\n" : u"") + lines[i];
    return out;
}

// A number as a field shows it: whole numbers plain, fractions with the
// user's decimal separator.
Text fieldText(double value) {
    if (value == std::nearbyint(value) && std::fabs(value) < 1e9)
        return numbers::intText(static_cast<long long>(value));
    return numbers::singleText(static_cast<float>(value));
}

// A profile key's number: the aircraft's section first, then [COMMON]; an
// unreadable value counts as missing and leaves a note.
std::optional<double> setting(const Text& plane, const Text& key, bool minus) {
    for (const Text& section : {plane, keys::Common}) {
        if (section.empty())
            continue;
        const Text raw = api::API_GetProfileString(globals::IniFile, section, key);
        if (raw.empty())
            continue;
        if (const std::optional<double> v = keyNumber(raw, minus))
            return v;
        g_notes.push_back(keys::IniFileName + u": [" + section + u"] " + key +
                          u" ungültig, Vorgabe verwendet");
    }
    return std::nullopt;
}

void put(const Text& name, std::optional<double> value) {
    ProfilForm->setText(name, value ? fieldText(*value) : Text());
}

// The captions and tooltips the settings file gives the window; the built-in
// ones where it gives none.
void applyTexts() {
    for (const keys::WindowText& t : keys::ProfileTexts) {
        const Text value =
            api::API_GetProfileString(globals::IniFile, keys::Common, text::fromLatin1(t.key));
        if (value.empty())
            continue;
        if (t.tooltip)
            ProfilForm->setToolTip(text::fromLatin1(t.control), value);
        else
            ProfilForm->setText(text::fromLatin1(t.control), value);
    }
    const Text tip =
        api::API_GetProfileString(globals::IniFile, keys::Common, keys::TooltipButtonProfile);
    if (!tip.empty())
        MainForm->setToolTip(u"pbProfil", tip);
}

} // namespace

std::optional<double> keyNumber(TextView text, bool minus) {
    size_t i = 0, end = text.size();
    while (i < end && text[i] == u' ')
        ++i;
    while (end > i && text[end - 1] == u' ')
        --end;
    std::string ascii;
    bool negative = false;
    if (minus && i < end && text[i] == u'-') {
        negative = true;
        ++i;
    }
    bool separator = false, digits = false;
    for (; i < end; ++i) {
        const char16_t c = text[i];
        if (c >= u'0' && c <= u'9') {
            ascii.push_back(static_cast<char>(c));
            digits = true;
        } else if ((c == u'.' || c == u',') && !separator) {
            ascii.push_back('.');
            separator = true;
        } else {
            return std::nullopt;
        }
    }
    if (!digits)
        return std::nullopt;
    // Only digits and one point are left: strtod reads them in any locale's
    // "C" sense only if the point is the C locale's, so it is done by hand.
    double value = 0, scale = 1;
    bool fraction = false;
    for (char c : ascii) {
        if (c == '.') {
            fraction = true;
            continue;
        }
        if (fraction) {
            scale /= 10;
            value += (c - '0') * scale;
        } else {
            value = value * 10 + (c - '0');
        }
    }
    if (!std::isfinite(value))
        return std::nullopt;
    return negative ? -value : value;
}

void Eingabe_Change() {
    Berechne();
}

void Berechne() {
    if (!ProfilForm || g_filling)
        return;
    Text message;
    flugprofil::Result result;
    try {
        result = flugprofil::compute(inputs());
    } catch (const NotANumber& e) {
        result.error = u"Feld " + e.field + u": keine Zahl";
    } catch (const err::Error& e) {
        // No box from this window: the error shows where its messages do.
        result.error = tools::errorText(e.number);
    }
    if (!result.error.empty()) {
        message = u"Fehler: " + result.error;
        result.lines.clear();
        result.plot = Plot();
    } else {
        std::vector<Text> notes;
        for (const Text& w : result.warnings)
            notes.push_back(u"Hinweis: " + w);
        for (const Text& n : g_notes)
            notes.push_back(u"Hinweis: " + n);
        message = joined(notes);
    }
    ProfilForm->setText(u"p_ergebnis", joined(result.lines));
    ProfilForm->setText(u"p_meldung", message);
    ProfilForm->setPlot(u"p_bild", result.plot);
}

void Uebernehmen() {
    if (!ProfilForm)
        return;
    const Text plane = MainForm->text(u"flugzeug");
    const bool approach = MainForm->isSelected(u"Option2(0)");
    g_notes.clear();
    g_filling = true;
    auto number = [&](const Text& key, bool minus, std::optional<double> fallback) {
        const std::optional<double> v = setting(plane, key, minus);
        return v ? v : fallback;
    };
    const std::optional<double> cruise = number(keys::ProfileCruiseAltitude, true, 6500.0);
    if (approach) {
        put(u"p_start", cruise);
        put(u"p_ziel", number(keys::ProfileApproachAltitude, true, 1500.0));
        put(u"p_mach", number(keys::ProfileDescentMach, false, std::nullopt));
        put(u"p_cas", number(keys::ProfileDescentCas, false, 100.0));
        put(u"p_vert_oben", number(keys::ProfileDescentRateUpper, false, 500.0));
        put(u"p_vert_mitte", number(keys::ProfileDescentRateMiddle, false, 500.0));
        put(u"p_vert_unten", number(keys::ProfileDescentRateLower, false, 500.0));
        put(u"p_zielfahrt", number(keys::ProfileTargetCas, false, std::nullopt));
    } else {
        put(u"p_start", number(keys::ProfileDepartureAltitude, true, 1500.0));
        put(u"p_ziel", cruise);
        put(u"p_mach", number(keys::ProfileClimbMach, false, std::nullopt));
        put(u"p_cas", number(keys::ProfileClimbCas, false, 100.0));
        put(u"p_vert_oben", number(keys::ProfileClimbRateUpper, false, 500.0));
        put(u"p_vert_mitte", number(keys::ProfileClimbRateMiddle, false, 500.0));
        put(u"p_vert_unten", number(keys::ProfileClimbRateLower, false, 500.0));
        put(u"p_zielfahrt", std::nullopt); // a target speed belongs to a descent
    }
    put(u"p_k", number(keys::ProfileSpeedChangeNmPer10Kt, false, 1.0));
    std::optional<double> limit = setting(plane, keys::ProfileSpeedLimit250, false);
    if (limit && *limit != 0 && *limit != 1) {
        g_notes.push_back(keys::IniFileName + u": [" + (plane.empty() ? keys::Common : plane) +
                          u"] " + keys::ProfileSpeedLimit250 + u" ungültig, Vorgabe verwendet");
        limit.reset();
    }
    ProfilForm->setChecked(u"p_limit", limit.value_or(1.0) != 0);
    for (const char16_t* band : Bands)
        ProfilForm->setChecked(Text(u"p_winkel_") + band, false);
    g_maxDescent = *number(keys::ProfileMaxDescentRate, false, 3000.0);
    g_maxClimb = *number(keys::ProfileMaxClimbRate, false, 3000.0);
    g_filling = false;
    Berechne();
}

void Anzeigen() {
    tools::trap(u"pbProfil_Click", [] {
        if (!ProfilForm) {
            if (!globals::MakeProfilForm)
                return;
            ProfilForm = globals::MakeProfilForm();
            if (!ProfilForm)
                return;
            applyTexts();
            Uebernehmen();
        }
        ProfilForm->show();
    });
}

void Hauptfenster_Change() {
    if (ProfilForm)
        Uebernehmen();
}

} // namespace FormProfil
