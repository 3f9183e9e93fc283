#include "ui/formprofil_handlers.h"

#include "app/globals.h"
#include "app/simlink.h"
#include "base/controls.h"
#include "base/errors.h"
#include "base/numbers.h"
#include "base/tools.h"
#include "calc/profil.h"
#include "settings/api.h"
#include "settings/keynumber.h"
#include "settings/keys.h"
#include "ui/layout.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace FormProfil {

using globals::MainForm;
using globals::ProfilForm;

namespace {

using flugprofil::Input;

// The fields are being filled from the settings: one computation at the end.
bool g_filling = false;
// What the window takes from the settings besides its fields.
double g_maxDescent = 3000;
double g_maxClimb = 3000;
std::vector<Text> g_notes;     // values of the settings file that could not be read
std::vector<Text> g_linkNotes; // the same for the link's keys, read once
// The direction the fields were last filled for: nothing before the first fill.
std::optional<bool> g_approach;
// The last computation's plan distance D, in a descent that has no error.
std::optional<double> g_todDistance;

// A profile key: its built-in value, and whether it may be negative.
// A profile key: its built-in value, and what it takes. A value outside
// [min, max], or with a fraction where the unit is whole (feet, knots,
// ft/min), is not used.
struct Key {
    const Text& name;
    std::optional<double> fallback;
    bool minus;
    bool whole;
    double min, max;
};

constexpr double Feet = 60000, Knots = 450, Rate = 10000;
const Key CruiseAltitude{keys::ProfileCruiseAltitude, 6500.0, true, true, -2000, Feet};
const Key ApproachAltitude{keys::ProfileApproachAltitude, 1500.0, true, true, -2000, Feet};
const Key DepartureAltitude{keys::ProfileDepartureAltitude, 1500.0, true, true, -2000, Feet};
const Key DescentMach{keys::ProfileDescentMach, std::nullopt, false, false, 0.2, 0.99};
const Key ClimbMach{keys::ProfileClimbMach, std::nullopt, false, false, 0.2, 0.99};
const Key DescentCas{keys::ProfileDescentCas, 100.0, false, true, 40, Knots};
const Key ClimbCas{keys::ProfileClimbCas, 100.0, false, true, 40, Knots};
const Key DescentRate[3] = {{keys::ProfileDescentRateUpper, 500.0, false, true, 1, Rate},
                            {keys::ProfileDescentRateMiddle, 500.0, false, true, 1, Rate},
                            {keys::ProfileDescentRateLower, 500.0, false, true, 1, Rate}};
const Key ClimbRate[3] = {{keys::ProfileClimbRateUpper, 500.0, false, true, 1, Rate},
                          {keys::ProfileClimbRateMiddle, 500.0, false, true, 1, Rate},
                          {keys::ProfileClimbRateLower, 500.0, false, true, 1, Rate}};
const Key TargetCas{keys::ProfileTargetCas, std::nullopt, false, true, 40, Knots};
const Key SpeedChange{keys::ProfileSpeedChangeNmPer10Kt, 1.0, false, false, 0, 10};
const Key SpeedLimit{keys::ProfileSpeedLimit250, 1.0, false, true, 0, 1};
const Key MaxDescentRate{keys::ProfileMaxDescentRate, 3000.0, false, true, 100, Rate};
const Key MaxClimbRate{keys::ProfileMaxClimbRate, 3000.0, false, true, 100, Rate};

// A number field of the window: what it sets in the input, the keys that
// fill it on Approach (a descent) and on Departure (a climb), and whether
// it must be filled. A field without a key keeps what the user typed; a
// direction without one empties it.
struct InputRow {
    const char16_t* field;
    void (*set)(Input&, std::optional<double>);
    const Key* descent;
    const Key* climb;
    bool required;
    bool altitude = false; // takes a flight level too
    // Kept when Approach/Departure switches (the ISA deviation holds for
    // both); every other field without a key is emptied then, since a
    // descent's wind is not the climb's.
    bool keptOnSwitch = false;
};

using V = std::optional<double>;
using flugprofil::Mitte;
using flugprofil::Oben;
using flugprofil::Unten;

// In the order the settings fill them.
const InputRow Inputs[] = {
    {u"p_start", [](Input& i, V v) { i.start = *v; }, &CruiseAltitude, &DepartureAltitude, true,
     true},
    {u"p_ziel", [](Input& i, V v) { i.ziel = *v; }, &ApproachAltitude, &CruiseAltitude, true, true},
    {u"p_mach", [](Input& i, V v) { i.mach = v; }, &DescentMach, &ClimbMach, false},
    {u"p_cas", [](Input& i, V v) { i.cas = v; }, &DescentCas, &ClimbCas, false},
    {u"p_vert_oben", [](Input& i, V v) { i.bandVert[Oben] = v; }, &DescentRate[Oben],
     &ClimbRate[Oben], false},
    {u"p_vert_mitte", [](Input& i, V v) { i.bandVert[Mitte] = v; }, &DescentRate[Mitte],
     &ClimbRate[Mitte], false},
    {u"p_vert_unten", [](Input& i, V v) { i.bandVert[Unten] = v; }, &DescentRate[Unten],
     &ClimbRate[Unten], false},
    // A target speed belongs to a descent.
    {u"p_zielfahrt", [](Input& i, V v) { i.zielfahrt = v; }, &TargetCas, nullptr, false},
    {u"p_k", [](Input& i, V v) { i.k = v; }, &SpeedChange, &SpeedChange, false},
    {u"p_entfernung", [](Input& i, V v) { i.entfernung = v; }, nullptr, nullptr, false},
    {u"p_isa", [](Input& i, V v) { i.isa = v; }, nullptr, nullptr, false, false, true},
    {u"p_wind", [](Input& i, V v) { i.wind = v; }, nullptr, nullptr, false},
    {u"p_wind_oben", [](Input& i, V v) { i.bandWind[Oben] = v; }, nullptr, nullptr, false},
    {u"p_wind_mitte", [](Input& i, V v) { i.bandWind[Mitte] = v; }, nullptr, nullptr, false},
    {u"p_wind_unten", [](Input& i, V v) { i.bandWind[Unten] = v; }, nullptr, nullptr, false},
    {u"p_gs_oben", [](Input& i, V v) { i.bandGs[Oben] = v; }, nullptr, nullptr, false},
    {u"p_gs_mitte", [](Input& i, V v) { i.bandGs[Mitte] = v; }, nullptr, nullptr, false},
    {u"p_gs_unten", [](Input& i, V v) { i.bandGs[Unten] = v; }, nullptr, nullptr, false},
    {u"p_jetzt_hoehe", [](Input& i, V v) { i.jetztHoehe = v; }, nullptr, nullptr, false, true},
    {u"p_jetzt_entfernung", [](Input& i, V v) { i.jetztEntfernung = v; }, nullptr, nullptr, false},
    {u"p_hilfe_gs", [](Input& i, V v) { i.hilfeGs = v; }, nullptr, nullptr, false},
};

// The three options of the unknown and the band table's check boxes.
const char16_t* const Unknowns[] = {u"Option3(0)", u"Option3(1)", u"Option3(2)"};
const char16_t* const AngleBoxes[3] = {u"p_winkel_oben", u"p_winkel_mitte", u"p_winkel_unten"};

// What names a field in a message: its label's caption as the window shows
// it now, without the access key's "&" and a colon at its end, and the
// column's header after it.
Text shownName(TextView field) {
    const layout::Naming n = layout::namingOf(layout::formProfil(), field);
    auto shown = [](const layout::Control* row) {
        Text out = layout::withoutKeyMark(ProfilForm->text(text::fromLatin1(row->name)));
        while (!out.empty() && (out.back() == u':' || out.back() == u' '))
            out.pop_back();
        return out;
    };
    Text name = n.label ? shown(n.label) : Text(field);
    if (n.column)
        name += u" " + shown(n.column);
    return name;
}

struct NotANumber {
    Text field;
};

// "." or "," as the decimal separator, whatever the locale: the window groups
// no digits, so a single one of them can only be the separator.
Text withLocaleSeparator(Text t) {
    const size_t points = std::count(t.begin(), t.end(), u'.');
    const size_t commas = std::count(t.begin(), t.end(), u',');
    if (points + commas != 1)
        return t;
    const size_t at = t.find(points ? u'.' : u',');
    t.replace(at, 1, numbers::format().decimal);
    return t;
}

// A flight level in an altitude field: "FL360", "fl 360" are 36000 ft.
std::optional<double> flightLevel(TextView t) {
    size_t i = 0, end = t.size();
    while (i < end && t[i] == u' ')
        ++i;
    while (end > i && t[end - 1] == u' ')
        --end;
    if (end - i < 3 || (t[i] != u'F' && t[i] != u'f') || (t[i + 1] != u'L' && t[i + 1] != u'l'))
        return std::nullopt;
    i += 2;
    while (i < end && t[i] == u' ')
        ++i;
    if (i == end || end - i > 3)
        return std::nullopt;
    double level = 0;
    for (; i < end; ++i) {
        if (t[i] < u'0' || t[i] > u'9')
            return std::nullopt;
        level = level * 10 + (t[i] - u'0');
    }
    return level * 100;
}

// A field's number by the user's locale; nothing when it is empty. A
// magnitude beyond the double's range stands as an infinity, which every
// range check refuses with its own message.
// A number with a digit other than 0 before its exponent ("1e-400", "2D-999").
bool nonzeroBeforeExponent(const Text& t) {
    const size_t e = t.find_first_of(u"eEdD");
    return e != Text::npos && t.substr(0, e).find_first_of(u"123456789") != Text::npos;
}

std::optional<double> read(const Text& name, bool altitude) {
    const Text typed = ProfilForm->text(name);
    bool blank = true;
    for (char16_t c : typed)
        if (c != u' ' && c != u'\t')
            blank = false;
    if (blank)
        return std::nullopt;
    // Text pasted with a line break is no number, whatever its first line.
    if (typed.find_first_of(u"\r\n") != Text::npos)
        throw NotANumber{shownName(name)};
    if (altitude)
        if (const std::optional<double> fl = flightLevel(typed))
            return fl;
    const Text t = withLocaleSeparator(typed);
    try {
        const double v = numbers::toDouble(t);
        // A number too small to be represented ("1e-400") is refused as
        // one too large is, not read as 0.
        if (v == 0 && nonzeroBeforeExponent(t))
            return std::numeric_limits<double>::infinity();
        return v;
    } catch (const err::Error& e) {
        if (e.number == err::Overflow) {
            const bool negative =
                t.find(u'-') != Text::npos || t.find(numbers::format().minus) != Text::npos;
            return negative ? -std::numeric_limits<double>::infinity()
                            : std::numeric_limits<double>::infinity();
        }
        throw NotANumber{shownName(name)};
    }
}

// The input from the fields; the first field in Tab order that is no
// number (or a needed one that is empty) is the one the message names.
// The input rows in the fields' Tab order, found once.
const std::vector<const InputRow*>& inTabOrder() {
    static const std::vector<const InputRow*> rows = [] {
        std::vector<const InputRow*> out;
        for (const layout::Control& c : layout::formProfil()) {
            if (c.kind != layout::Kind::Field)
                continue;
            const Text name = text::fromLatin1(c.name);
            for (const InputRow& row : Inputs)
                if (name == row.field)
                    out.push_back(&row);
        }
        return out;
    }();
    return rows;
}

Input inputs() {
    Input in;
    for (const InputRow* row : inTabOrder()) {
        const Text name = row->field;
        const std::optional<double> v = read(name, row->altitude);
        if (row->required && !v)
            throw NotANumber{shownName(name)};
        row->set(in, v);
    }
    for (size_t i = 0; i < std::size(Unknowns); ++i)
        if (ProfilForm->isSelected(Unknowns[i]))
            in.unknown = static_cast<flugprofil::Unknown>(i);
    in.limit = ProfilForm->isChecked(u"p_limit");
    for (int b = 0; b < 3; ++b)
        in.bandAngle[b] = ProfilForm->isChecked(AngleBoxes[b]);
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

void note(const Text& section, const Text& key) {
    g_notes.push_back(keys::IniFileName + u": [" + section + u"] " + key +
                      u" ungültig, Vorgabe verwendet");
}

// A profile key's number: the aircraft's section first, then [COMMON], then
// the built-in value; an unreadable value counts as missing and leaves a note.
std::optional<double> setting(const Text& plane, const Key& key) {
    for (const Text& section : {plane, keys::Common}) {
        if (section.empty())
            continue;
        const Text raw = api::API_GetProfileString(globals::IniFile, section, key.name);
        if (raw.empty())
            continue;
        if (const std::optional<double> v = keys::number(raw, key.minus, key.whole);
            v && *v >= key.min && *v <= key.max)
            return v;
        note(section, key.name);
    }
    return key.fallback;
}

// The captions and tooltips the settings file gives the window; the built-in
// ones where it gives none.
void applyTexts() {
    for (const layout::Control& c : layout::formProfil()) {
        for (const char* key : {c.keys.caption, c.keys.tooltip}) {
            if (!key)
                continue;
            const Text value =
                api::API_GetProfileString(globals::IniFile, keys::Common, text::fromLatin1(key));
            if (value.empty())
                continue;
            if (key == c.keys.tooltip)
                ProfilForm->setToolTip(text::fromLatin1(c.name), value);
            else
                ProfilForm->setText(text::fromLatin1(c.name), value);
        }
    }
    const Text tip =
        api::API_GetProfileString(globals::IniFile, keys::Common, keys::TooltipButtonProfile);
    if (!tip.empty())
        MainForm->setToolTip(u"pbProfil", tip);
}

// The live link: the source and its host, read from the settings when the
// window first opens, and the state of the rounds.
struct Live {
    simlink::Endpoint flightGear{"127.0.0.1", 5500};
    simlink::Endpoint xPlane{"127.0.0.1", 49000};
    std::unique_ptr<simlink::Link> link;
    // The previous round's distance, for the TOD crossing.
    std::optional<double> previousDistance;
    bool pausedAtTod = false;
};
Live g_live;

const char16_t* const SimEntries[] = {u"aus", u"FlightGear", u"X-Plane"};
const Text AltitudeField = u"p_jetzt_hoehe", DistanceField = u"p_jetzt_entfernung",
           SpeedField = u"p_hilfe_gs";

void showStatus() {
    ProfilForm->setText(u"p_simstatus", simlink::statusText(g_live.link.get(), g_live.pausedAtTod));
}

// Which fields the link fills now: read-only while it does.
void markDelivered(bool altitudeAndSpeed, bool distance) {
    ProfilForm->setReadOnly(AltitudeField, altitudeAndSpeed);
    ProfilForm->setReadOnly(SpeedField, altitudeAndSpeed);
    ProfilForm->setReadOnly(DistanceField, distance);
}

void stopLink() {
    g_live.link.reset();
    g_live.previousDistance.reset();
    g_live.pausedAtTod = false;
    if (ProfilForm)
        markDelivered(false, false);
}

// Writes what changed after rounding and computes once, as one keystroke
// would. Compared with the fields themselves: the program may have emptied
// one (Approach/Departure switched) while the simulator stood still.
void takeRound(const simlink::Values& v) {
    const Text altitude = numbers::intText(10 * std::llround(std::nearbyint(v.altitude / 10)));
    const Text speed = numbers::intText(std::llround(std::nearbyint(v.groundSpeed)));
    std::optional<double> distance;
    Text distanceText;
    if (v.distance) {
        const long long tenths = std::llround(std::nearbyint(*v.distance * 10));
        distance = tenths / 10.0;
        distanceText = numbers::intText(tenths / 10) + numbers::format().decimal +
                       numbers::intText(tenths % 10);
    }
    const std::pair<const Text*, const Text*> writes[] = {
        {&AltitudeField, &altitude},
        {&DistanceField, distance ? &distanceText : nullptr},
        {&SpeedField, &speed}};
    bool changed = false;
    for (const auto& [field, value] : writes)
        changed = changed || (value && ProfilForm->text(*field) != *value);
    if (changed) {
        g_live.pausedAtTod = false; // the simulator runs again
        g_filling = true;
        for (const auto& [field, value] : writes)
            if (value && ProfilForm->text(*field) != *value)
                ProfilForm->setText(*field, *value);
        g_filling = false;
        Berechne();
    }
    markDelivered(true, distance.has_value());
    // Reaching the top of descent: the previous round was before it, this one is not.
    const std::optional<double> previous = g_live.previousDistance;
    g_live.previousDistance = distance;
    if (distance && previous && g_todDistance && *previous > *g_todDistance &&
        *distance <= *g_todDistance) {
        platform::System->beep();
        if (ProfilForm->isChecked(u"p_anhalten")) {
            g_live.link->pause();
            ProfilForm->setChecked(u"p_anhalten", false); // resuming must not pause again
            g_live.pausedAtTod = true;
        }
    }
    showStatus();
}

void linkStateChanged() {
    if (g_live.link && g_live.link->state() != simlink::State::Delivering)
        markDelivered(false, false);
    showStatus();
}

void startLink(simlink::Source source) {
    stopLink();
    ProfilForm->setEnabled(u"p_anhalten", source != simlink::Source::Off);
    if (source != simlink::Source::Off && platform::System) {
        const simlink::Endpoint& at =
            source == simlink::Source::FlightGear ? g_live.flightGear : g_live.xPlane;
        g_live.link = std::make_unique<simlink::Link>(source, at, *platform::System, takeRound,
                                                      linkStateChanged);
    }
    showStatus();
}

simlink::Source chosenSource() {
    const int i = ProfilForm->listIndex(u"p_sim");
    return i == 1   ? simlink::Source::FlightGear
           : i == 2 ? simlink::Source::XPlane
                    : simlink::Source::Off;
}

// The link's keys, once, as the window is made; then the source they name.
void readLinkSettings() {
    g_linkNotes.clear();
    auto raw = [](const Text& key) {
        return api::API_GetProfileString(globals::IniFile, keys::Common, key);
    };
    auto bad = [](const Text& key) {
        g_linkNotes.push_back(keys::IniFileName + u": [" + keys::Common + u"] " + key +
                              u" ungültig, Vorgabe verwendet");
    };
    g_live = Live();
    for (auto [key, endpoint] : {std::pair{&keys::SimFlightGear, &g_live.flightGear},
                                 std::pair{&keys::SimXPlane, &g_live.xPlane}}) {
        const Text value = raw(*key);
        if (value.empty())
            continue;
        if (const std::optional<simlink::Endpoint> e = simlink::endpointOf(value))
            *endpoint = *e;
        else
            bad(*key);
    }
    for (const char16_t* entry : SimEntries)
        ProfilForm->listAdd(u"p_sim", entry);
    simlink::Source source = simlink::Source::Off;
    if (const Text value = raw(keys::SimSource); !value.empty()) {
        if (const std::optional<simlink::Source> s = simlink::sourceNamed(value))
            source = *s;
        else
            bad(keys::SimSource);
    }
    ProfilForm->setListIndex(u"p_sim", static_cast<int>(source));
    ProfilForm->setEnabled(u"p_anhalten", source != simlink::Source::Off);
}

} // namespace

void p_sim_Click() {
    if (ProfilForm && !g_filling)
        startLink(chosenSource());
}

void Schliessen() {
    stopLink();
    if (ProfilForm)
        showStatus();
}

void Eingabe_Change() {
    Berechne();
}

void Berechne() {
    if (!ProfilForm || g_filling)
        return;
    // The given distance is read only while the rate or the angle is sought.
    ProfilForm->setEnabled(u"p_entfernung", !ProfilForm->isSelected(Unknowns[0]));
    Text message;
    flugprofil::Result result;
    try {
        result = flugprofil::compute(inputs());
    } catch (const NotANumber& e) {
        result.error =
            flugprofil::Message{flugprofil::Code::E0, u"Feld " + e.field + u": keine Zahl"};
    } catch (const err::Error& e) {
        // No box from this window: the error shows where its messages do.
        result.error = flugprofil::Message{flugprofil::Code::E0, tools::errorText(e.number)};
    }
    g_todDistance.reset();
    if (!result.error && result.descent)
        g_todDistance = result.distance;
    if (result.error) {
        message = u"Fehler: " + result.error->text;
        result.lines.clear();
        result.plot = Plot();
    } else {
        std::vector<Text> notes;
        for (const flugprofil::Message& w : result.warnings)
            notes.push_back(u"Hinweis: " + w.text);
        for (const Text& n : g_notes)
            notes.push_back(u"Hinweis: " + n);
        for (const Text& n : g_linkNotes)
            notes.push_back(u"Hinweis: " + n);
        message = joined(notes);
    }
    ProfilForm->setText(u"p_ergebnis", joined(result.lines));
    ProfilForm->setText(u"p_jetzt", result.error ? Text() : joined(result.now));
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
    const bool switched = g_approach && *g_approach != approach;
    g_approach = approach;
    for (const InputRow& row : Inputs) {
        if (!row.descent && !row.climb) {
            if (switched && !row.keptOnSwitch)
                ProfilForm->setText(row.field, Text());
            continue;
        }
        const Key* key = approach ? row.descent : row.climb;
        const std::optional<double> v = key ? setting(plane, *key) : std::nullopt;
        ProfilForm->setText(row.field, v ? fieldText(*v) : Text());
    }
    ProfilForm->setChecked(u"p_limit", *setting(plane, SpeedLimit) != 0); // a switch: 0 or 1
    for (const char16_t* box : AngleBoxes)
        ProfilForm->setChecked(box, false);
    g_maxDescent = *setting(plane, MaxDescentRate);
    g_maxClimb = *setting(plane, MaxClimbRate);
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
            g_approach.reset();
            g_filling = true; // the link starts once the fields are filled
            readLinkSettings();
            g_filling = false;
            Uebernehmen();
        }
        ProfilForm->show();
        if (!g_live.link && chosenSource() != simlink::Source::Off)
            startLink(chosenSource());
    });
}

void Hauptfenster_Change() {
    if (ProfilForm)
        Uebernehmen();
}

} // namespace FormProfil
