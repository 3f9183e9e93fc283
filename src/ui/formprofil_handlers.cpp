#include "ui/formprofil_handlers.h"

#include "base/platform.h"
#include "link/route.h"

#include "app/globals.h"
#include "base/controls.h"
#include "base/errors.h"
#include "base/numbers.h"
#include "base/tools.h"
#include "calc/limits.h"
#include "calc/profil.h"
#include "settings/api.h"
#include "settings/keynumber.h"
#include "settings/keys.h"
#include "ui/formprofil_link.h"
#include "ui/formprofil_page.h"
#include "ui/formprofil_state.h"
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

using flugprofil::ProfileKey;
using flugprofil::Quantity;
namespace pk = flugprofil::profilekey;
namespace q = flugprofil::quantity;

// A number field of the window: what it sets in the input, its quantity
// (and the other one where a check box switches it), the keys that fill it
// on Approach (a descent) and on Departure (a climb), and whether it must
// be filled. A field without a key keeps what the user typed; a direction
// without one empties it.
struct InputRow {
    const char16_t* field;
    void (*set)(Input&, std::optional<double>);
    const Quantity* quantity;
    const Quantity* orQuantity;
    const ProfileKey* descent;
    const ProfileKey* climb;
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
    {u"p_start", [](Input& i, V v) { i.start = *v; }, &q::Altitude, nullptr, &pk::CruiseAltitude,
     &pk::DepartureAltitude, true, true},
    {u"p_ziel", [](Input& i, V v) { i.ziel = *v; }, &q::Altitude, nullptr, &pk::ApproachAltitude,
     &pk::CruiseAltitude, true, true},
    {u"p_mach", [](Input& i, V v) { i.mach = v; }, &q::Mach, nullptr, &pk::DescentMach,
     &pk::ClimbMach, false},
    {u"p_cas", [](Input& i, V v) { i.cas = v; }, &q::Cas, nullptr, &pk::DescentCas, &pk::ClimbCas,
     false},
    {u"p_vert_oben", [](Input& i, V v) { i.bandVert[Oben] = v; }, &q::Rate, &q::Angle,
     &pk::DescentRate[Oben], &pk::ClimbRate[Oben], false},
    {u"p_vert_mitte", [](Input& i, V v) { i.bandVert[Mitte] = v; }, &q::Rate, &q::Angle,
     &pk::DescentRate[Mitte], &pk::ClimbRate[Mitte], false},
    {u"p_vert_unten", [](Input& i, V v) { i.bandVert[Unten] = v; }, &q::Rate, &q::Angle,
     &pk::DescentRate[Unten], &pk::ClimbRate[Unten], false},
    // A target speed belongs to a descent.
    {u"p_zielfahrt", [](Input& i, V v) { i.zielfahrt = v; }, &q::TargetCas, nullptr, &pk::TargetCas,
     nullptr, false},
    {u"p_k", [](Input& i, V v) { i.k = v; }, &q::SpeedChange, nullptr, &pk::SpeedChange,
     &pk::SpeedChange, false},
    {u"p_entfernung", [](Input& i, V v) { i.entfernung = v; }, &q::Distance, nullptr, nullptr,
     nullptr, false},
    {u"p_isa", [](Input& i, V v) { i.isa = v; }, &q::Isa, nullptr, nullptr, nullptr, false, false,
     true},
    {u"p_wind", [](Input& i, V v) { i.wind = v; }, &q::Wind, nullptr, nullptr, nullptr, false},
    {u"p_wind_oben", [](Input& i, V v) { i.bandWind[Oben] = v; }, &q::Wind, nullptr, nullptr,
     nullptr, false},
    {u"p_wind_mitte", [](Input& i, V v) { i.bandWind[Mitte] = v; }, &q::Wind, nullptr, nullptr,
     nullptr, false},
    {u"p_wind_unten", [](Input& i, V v) { i.bandWind[Unten] = v; }, &q::Wind, nullptr, nullptr,
     nullptr, false},
    {u"p_gs_oben", [](Input& i, V v) { i.bandGs[Oben] = v; }, &q::BandGs, nullptr, nullptr, nullptr,
     false},
    {u"p_gs_mitte", [](Input& i, V v) { i.bandGs[Mitte] = v; }, &q::BandGs, nullptr, nullptr,
     nullptr, false},
    {u"p_gs_unten", [](Input& i, V v) { i.bandGs[Unten] = v; }, &q::BandGs, nullptr, nullptr,
     nullptr, false},
    {u"p_jetzt_hoehe", [](Input& i, V v) { i.jetztHoehe = v; }, &q::Altitude, nullptr, nullptr,
     nullptr, false, true},
    {u"p_jetzt_entfernung", [](Input& i, V v) { i.jetztEntfernung = v; }, nullptr, nullptr, nullptr,
     nullptr, false},
    {u"p_hilfe_gs", [](Input& i, V v) { i.hilfeGs = v; }, &q::HelperGs, nullptr, nullptr, nullptr,
     false},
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

// A number with a digit other than 0 before its exponent ("1e-400", "2D-999").
bool nonzeroBeforeExponent(const Text& t) {
    const size_t e = t.find_first_of(u"eEdD");
    return e != Text::npos && t.substr(0, e).find_first_of(u"123456789") != Text::npos;
}

// A field's number by the user's locale; nothing when it is empty. A
// magnitude beyond the double's range stands as an infinity, which every
// range check refuses with its own message.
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

// The input from the fields; the first field in Tab order that is no
// number (or a needed one that is empty) is the one the message names.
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
    in.maxDescentRate = state().maxDescent;
    in.maxClimbRate = state().maxClimb;
    in.simGs = simGroundSpeed();
    in.punkte = ProfilForm->text(u"p_punkte");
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
    state().notes.push_back(invalidKeyNote(section, key));
}

// A profile key's number: the aircraft's section first, then [COMMON], then
// the built-in value; an unreadable value counts as missing and leaves a note.
std::optional<double> setting(const Text& plane, const ProfileKey& key) {
    const Quantity& q = key.quantity;
    for (const Text& section : {plane, keys::Common}) {
        if (section.empty())
            continue;
        const Text raw = api::API_GetProfileString(globals::IniFile, section, key.name);
        if (raw.empty())
            continue;
        if (const std::optional<double> v = keys::number(raw, q.min < 0, q.wholeInFile);
            v && q.holds(*v))
            return v;
        note(section, key.name);
    }
    return key.fallback;
}

// A field's tooltip ends in the range its quantity takes: "…; 0,10 bis 0,95".
Text withRange(Text tip, const InputRow& row) {
    auto range = [](const Quantity& q) {
        const Text unit = q.unit;
        return q.rangeText() + (unit.empty() ? Text() : (unit == u"°" ? unit : u" " + unit));
    };
    if (!row.quantity)
        return tip;
    tip += u"; " + range(*row.quantity);
    if (row.orQuantity)
        tip += u" oder " + range(*row.orQuantity);
    return tip;
}

const InputRow* inputRow(const char* field) {
    for (const InputRow& row : Inputs)
        if (text::fromLatin1(field) == row.field)
            return &row;
    return nullptr;
}

// The captions and tooltips the settings file gives the window; the built-in
// ones where it gives none.
void applyTexts() {
    for (const layout::Control& c : layout::formProfil()) {
        const Text name = text::fromLatin1(c.name);
        for (const char* key : {c.keys.caption, c.keys.tooltip}) {
            if (!key)
                continue;
            const Text value =
                api::API_GetProfileString(globals::IniFile, keys::Common, text::fromLatin1(key));
            if (value.empty())
                continue;
            if (key == c.keys.tooltip)
                ProfilForm->setToolTip(name, value);
            else
                ProfilForm->setText(name, value);
        }
        if (const InputRow* row = c.kind == layout::Kind::Field ? inputRow(c.name) : nullptr)
            ProfilForm->setToolTip(name, withRange(ProfilForm->toolTip(name), *row));
    }
    const Text tip =
        api::API_GetProfileString(globals::IniFile, keys::Common, keys::TooltipButtonProfile);
    if (!tip.empty())
        MainForm->setToolTip(u"pbProfil", tip);
}

} // namespace

State& state() {
    // Made with the window; a window wired by hand (as the tests of the
    // fields do) gets it at its first use.
    if (!globals::ProfilState)
        globals::ProfilState = std::make_unique<State>();
    return static_cast<State&>(*globals::ProfilState);
}

Text invalidKeyNote(const Text& section, const Text& key) {
    return keys::IniFileName + u": [" + section + u"] " + key + u" ungültig, Vorgabe verwendet";
}

void Eingabe_Change() {
    Berechne();
}

void takeWind(double headwind, double altitude) {
    static const Text BandWinds[] = {u"p_wind_oben", u"p_wind_mitte", u"p_wind_unten"};
    std::optional<int> band;
    try {
        band = flugprofil::bandHolding(inputs(), altitude);
    } catch (const NotANumber&) {
    }
    ProfilForm->setText(band ? BandWinds[*band] : Text(u"p_wind"), flugprofil::whole(headwind));
}

std::optional<double> fieldNumber(const Text& name) {
    try {
        return read(name, false);
    } catch (const NotANumber&) {
        return std::nullopt;
    }
}

void Berechne() {
    if (!ProfilForm || state().filling)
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
    state().todDistance.reset();
    if (!result.error && result.descent)
        state().todDistance = result.distance;
    if (result.error) {
        message = u"Fehler: " + result.error->text;
        result.lines.clear();
        result.plot = Plot();
    } else {
        std::vector<Text> notes;
        for (const flugprofil::Message& w : result.warnings)
            notes.push_back(u"Hinweis: " + w.text);
        for (const Text& n : state().notes)
            notes.push_back(u"Hinweis: " + n);
        for (const Text& n : state().linkNotes)
            notes.push_back(u"Hinweis: " + n);
        if (!state().routeNote.empty())
            notes.push_back(u"Hinweis: " + state().routeNote);
        message = joined(notes);
    }
    ProfilForm->setText(u"p_ergebnis", joined(result.lines));
    ProfilForm->setText(u"p_jetzt", result.error ? Text() : joined(result.now));
    ProfilForm->setText(u"p_meldung", message);
    ProfilForm->setPlot(u"p_bild", result.plot);
    updatePauseBox();
    if (result.error)
        result.now.clear();
    pageShown(std::move(result.lines), std::move(result.now), message, std::move(result.plot));
}

void Uebernehmen() {
    if (!ProfilForm)
        return;
    const Text plane = MainForm->text(u"flugzeug");
    const bool approach = MainForm->isSelected(u"Option2(0)");
    State& st = state();
    st.notes.clear();
    st.filling = true;
    const bool switched = st.approach && *st.approach != approach;
    st.approach = approach;
    for (const InputRow& row : Inputs) {
        if (!row.descent && !row.climb) {
            if (switched && !row.keptOnSwitch)
                ProfilForm->setText(row.field, Text());
            continue;
        }
        const ProfileKey* key = approach ? row.descent : row.climb;
        const std::optional<double> v = key ? setting(plane, *key) : std::nullopt;
        ProfilForm->setText(row.field, v ? fieldText(*v) : Text());
    }
    ProfilForm->setChecked(u"p_limit", *setting(plane, pk::SpeedLimit) != 0); // a switch: 0 or 1
    for (const char16_t* box : AngleBoxes)
        ProfilForm->setChecked(box, false);
    // A descent's constraints stand on another axis than a climb's.
    if (switched)
        ProfilForm->setText(u"p_punkte", Text());
    st.maxDescent = *setting(plane, pk::MaxDescentRate);
    st.maxClimb = *setting(plane, pk::MaxClimbRate);
    st.filling = false;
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
            globals::ProfilState = std::make_unique<State>();
            applyTexts();
            state().filling = true; // the link starts once the fields are filled
            readLinkSettings();
            state().filling = false;
            Uebernehmen();
        }
        ProfilForm->show();
        if (!linkRunning())
            startChosenLink();
    });
}

void p_route_Click() {
    tools::trap(u"p_route_Click", [] { routeFromSimulator(); });
}

void p_routedatei_Click() {
    tools::trap(u"p_routedatei_Click", [] {
        const std::optional<Text> path = platform::System->chooseFile(
            u"Route laden", u"Routen (*.fgfp *.xml *.fms);;Alle Dateien (*)");
        if (path)
            RouteLaden(*path);
    });
}

void RouteLaden(const Text& path) {
    if (!ProfilForm)
        return;
    Text why;
    int line = 0;
    std::optional<route::Route> read;
    std::string bytes;
    try {
        // Length first: a file of 50 MB is refused before it is read.
        if (platform::System->fileLength(path) > static_cast<int64_t>(route::MaxFileBytes))
            why = u"Datei größer als 4 MB";
        else if (platform::System->readFile(path, bytes) != ReadResult::Ok)
            why = u"Datei nicht lesbar";
    } catch (const err::Error& e) {
        why = tools::errorText(e.number);
    }
    if (why.empty()) {
        const route::Read r = route::readFile(bytes);
        why = r.error;
        line = r.line;
        if (why.empty())
            read = r.route;
    }
    if (!read) {
        platform::System->messageBox(
            u"Datei " + path + (line > 0 ? u", Zeile " + flugprofil::whole(line) : Text()) +
                u":\n" + why,
            u"Route laden", MessageIcon::Stop);
        return;
    }
    takeRoute(*read, true);
}

void Hauptfenster_Change() {
    if (ProfilForm)
        Uebernehmen();
}

} // namespace FormProfil
