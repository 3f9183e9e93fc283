#include "ui/formprofil_link.h"

#include "app/globals.h"
#include "base/controls.h"
#include "base/platform.h"
#include "calc/anzeige.h"
#include "settings/api.h"
#include "settings/keynumber.h"
#include "settings/keys.h"
#include "ui/formprofil_handlers.h"
#include "ui/formprofil_page.h"
#include "ui/formprofil_state.h"

#include <algorithm>
#include <cmath>

namespace FormProfil {

using globals::ProfilForm;

namespace {

const Text AltitudeField = u"p_jetzt_hoehe", DistanceField = u"p_jetzt_entfernung",
           SpeedField = u"p_hilfe_gs";
// After the source's name, while "Am TOD anhalten" waits for a typed distance.
const char16_t* const NoDistanceTip =
    u" gibt keine Restentfernung: erst eine in „Jetzt Restentfernung“ eintippen, dann wird sie mit "
    u"der GS heruntergezählt und am TOD angehalten";
constexpr double MaxTodWarnSeconds = 3600;

Live& live() {
    return state().live;
}

// Which fields the link fills now: read-only while it does.
void markDelivered(bool altitude, bool speed, bool distance) {
    ProfilForm->setReadOnly(AltitudeField, altitude);
    ProfilForm->setReadOnly(SpeedField, speed);
    ProfilForm->setReadOnly(DistanceField, distance);
}

// A distance the pilot typed, where the field holds one.
std::optional<double> typedDistance() {
    const std::optional<double> d = fieldNumber(DistanceField);
    return d && *d > 0 ? d : std::nullopt;
}

// Without the simulator's distance: the typed one counted down by the
// ground speed. `typed` tells a round that starts from a new typed value.
std::optional<double> reckon(const simlink::Values& v, bool& typed) {
    Live& l = live();
    const int64_t now = platform::System->steadyMilliseconds();
    const Text shown = ProfilForm->text(DistanceField);
    typed = !l.reckoned || shown != l.reckonedText;
    if (typed) {
        l.reckoned = typedDistance();
        l.reckonedText = shown;
    } else {
        l.reckoned = std::max(0.0, *l.reckoned - v.groundSpeed * (now - l.reckonedAt) / 3.6e6);
    }
    l.reckonedAt = now;
    return l.reckoned;
}

// The early cue: a beep as the TOD comes within SimTodWarnSeconds at the
// ground speed, and the TOD line in the warning look until it is reached.
void cueTod(std::optional<double> distance, double groundSpeed, bool quiet) {
    Live& l = live();
    const std::optional<double> tod = state().todDistance;
    bool warn = false;
    if (distance && tod && *distance > *tod && groundSpeed >= simlink::MinGroundSpeed &&
        l.todWarnSeconds > 0)
        warn = (*distance - *tod) / groundSpeed * 3600 <= l.todWarnSeconds;
    if (warn && !l.todWarning && !quiet && l.previousDistance) // the first round cues nothing
        platform::System->beep();
    const bool changed = l.todWarning != warn;
    l.todWarning = warn;
    ProfilForm->setAlert(u"p_jetzt", warn);
    if (changed)
        pageChanged();
}

// Reaching the top of descent: the previous round was before it, this one
// is not. A beep, and the pause where it is asked for, once. A distance
// just typed crosses nothing.
void crossTod(std::optional<double> distance, bool quiet) {
    const std::optional<double> previous = live().previousDistance;
    const std::optional<double> tod = state().todDistance;
    live().previousDistance = distance;
    if (quiet || !distance || !previous || !tod || !(*previous > *tod && *distance <= *tod))
        return;
    platform::System->beep();
    if (ProfilForm->isChecked(u"p_anhalten")) {
        live().link->pause();
        ProfilForm->setChecked(u"p_anhalten", false); // resuming must not pause again
        live().pausedAtTod = true;
    }
}

// Writes what changed after rounding and computes once, as one keystroke
// would. Compared with the fields themselves: the program may have emptied
// one (Approach/Departure switched) while the simulator stood still. Below
// MinGroundSpeed the aircraft stands or taxis: its GS is no GS to plan with.
void takeRound(const simlink::Values& delivered) {
    simlink::Values v = delivered;
    // X-Plane gives no distance to go: along the route loaded from a file.
    if (!v.distance && v.latitude && v.longitude && state().fileRoute)
        v.distance = route::distanceToGo(*state().fileRoute, *v.latitude, *v.longitude);
    const bool moving = v.groundSpeed >= simlink::MinGroundSpeed;
    const Text altitude = flugprofil::tens(v.altitude);
    const Text speed = flugprofil::whole(v.groundSpeed);
    std::optional<double> distance;
    Text distanceText;
    bool typed = false;
    if (v.distance) {
        distance = std::nearbyint(*v.distance * 10) / 10; // as the field shows it
        distanceText = flugprofil::fixed(*v.distance, 1);
    } else {
        distance = reckon(v, typed);
        // Written once it differs from what the field shows, in tenths.
        const std::optional<double> shown = typedDistance();
        if (distance && !typed &&
            (!shown || flugprofil::fixed(*shown, 1) != flugprofil::fixed(*distance, 1))) {
            distanceText = flugprofil::fixed(*distance, 1);
            live().reckonedText = distanceText;
        }
    }
    const std::pair<const Text*, const Text*> writes[] = {
        {&AltitudeField, &altitude},
        {&DistanceField, distanceText.empty() ? nullptr : &distanceText},
        {&SpeedField, moving ? &speed : nullptr}};
    // Moving or not changes the now line's ground speed, whatever the fields say.
    bool changed = moving != live().moving;
    live().moving = moving;
    for (const auto& [field, value] : writes)
        changed = changed || (value && ProfilForm->text(*field) != *value);
    if (changed) {
        live().pausedAtTod = false; // the simulator runs again
        state().filling = true;
        for (const auto& [field, value] : writes)
            if (value && ProfilForm->text(*field) != *value)
                ProfilForm->setText(*field, *value);
        state().filling = false;
        Berechne();
    }
    markDelivered(true, moving, v.distance.has_value());
    if (live().windAsked) {
        if (const std::optional<double> h = simlink::headwind(v)) {
            live().windAsked = false;
            takeWind(*h, v.altitude);
        }
    }
    if (distance)
        distance = std::nearbyint(*distance * 10) / 10;
    cueTod(distance, v.groundSpeed, typed);
    crossTod(distance, typed);
    showStatus();
}

void linkStateChanged() {
    ProfilForm->setEnabled(u"p_windsim",
                           live().link && live().link->state() == simlink::State::Delivering);
    if (live().link && live().link->state() != simlink::State::Delivering) {
        markDelivered(false, false, false);
        live().todWarning = false;
        ProfilForm->setAlert(u"p_jetzt", false);
    }
    showStatus();
}

// The source the list shows: nothing for its first entry, "aus".
const simlink::SourceRow* chosenSource() {
    const int i = ProfilForm->listIndex(u"p_sim");
    const std::vector<simlink::SourceRow>& rows = simlink::sources();
    return i >= 1 && i <= static_cast<int>(rows.size()) ? &rows[static_cast<size_t>(i - 1)]
                                                        : nullptr;
}

void startLink(const simlink::SourceRow* source) {
    stopLink();
    if (source && platform::System) {
        const size_t row = static_cast<size_t>(source - simlink::sources().data());
        live().link = simlink::open(*source, live().endpoints[row], *platform::System, takeRound,
                                    linkStateChanged);
    }
    updatePauseBox();
    showStatus();
}

} // namespace

void showStatus() {
    const simlink::Link* link = live().link.get();
    const bool reckoning = link && !link->source().givesDistance && live().reckoned;
    const Text status = simlink::statusText(link, live().pausedAtTod, reckoning);
    if (status != ProfilForm->text(u"p_simstatus")) {
        ProfilForm->setText(u"p_simstatus", status);
        pageChanged();
    }
}

// "Am TOD anhalten" needs a distance to go: from the simulator, or typed
// for one that gives none.
void updatePauseBox() {
    if (!ProfilForm)
        return;
    const simlink::SourceRow* source = chosenSource();
    const bool lacking = source && !source->givesDistance && !typedDistance();
    Live& l = live();
    ProfilForm->setEnabled(u"p_anhalten", source && !lacking);
    // The tooltip only when that changes: every recomputation comes here,
    // and a tooltip's update is a round trip to the tooltip window.
    if (lacking && !l.pauseTip) {
        l.pauseTip = ProfilForm->toolTip(u"p_anhalten");
        ProfilForm->setToolTip(u"p_anhalten", Text(source->name) + NoDistanceTip);
    } else if (!lacking && l.pauseTip) {
        ProfilForm->setToolTip(u"p_anhalten", *l.pauseTip);
        l.pauseTip.reset();
    }
}

void stopLink() {
    if (!ProfilForm)
        return;
    live().link.reset();
    live().previousDistance.reset();
    live().pausedAtTod = false;
    live().reckoned.reset();
    live().moving = false;
    live().windAsked = false;
    ProfilForm->setEnabled(u"p_windsim", false);
    live().todWarning = false;
    ProfilForm->setAlert(u"p_jetzt", false);
    markDelivered(false, false, false);
}

std::optional<double> simGroundSpeed() {
    const simlink::Link* link = ProfilForm ? live().link.get() : nullptr;
    if (!link || link->state() != simlink::State::Delivering ||
        link->last().groundSpeed < simlink::MinGroundSpeed)
        return std::nullopt;
    return std::nearbyint(link->last().groundSpeed); // as p_hilfe_gs shows it
}

bool linkRunning() {
    return live().link != nullptr;
}

void startChosenLink() {
    if (const simlink::SourceRow* source = chosenSource())
        startLink(source);
}

void readLinkSettings() {
    state().linkNotes.clear();
    auto raw = [](const Text& key) {
        return api::API_GetProfileString(globals::IniFile, keys::Common, key);
    };
    auto bad = [](const Text& key) {
        state().linkNotes.push_back(invalidKeyNote(keys::Common, key));
    };
    live() = Live();
    ProfilForm->setEnabled(u"p_windsim", false); // until the link delivers
    ProfilForm->listAdd(u"p_sim", simlink::OffName);
    for (const simlink::SourceRow& row : simlink::sources()) {
        ProfilForm->listAdd(u"p_sim", row.name);
        live().endpoints.push_back(row.defaultEndpoint);
        if (const Text value = raw(row.key); !value.empty()) {
            if (const std::optional<simlink::Endpoint> e = simlink::endpointOf(value))
                live().endpoints.back() = *e;
            else
                bad(row.key);
        }
    }
    const simlink::SourceRow* source = nullptr;
    if (const Text value = raw(keys::SimSource); !value.empty()) {
        if (const std::optional<const simlink::SourceRow*> s = simlink::sourceNamed(value))
            source = *s;
        else
            bad(keys::SimSource);
    }
    ProfilForm->setListIndex(u"p_sim",
                             source ? static_cast<int>(source - simlink::sources().data()) + 1 : 0);
    if (const Text value = raw(keys::SimTodWarnSeconds); !value.empty()) {
        const std::optional<double> n = keys::number(value, false, true);
        if (n && *n <= MaxTodWarnSeconds)
            live().todWarnSeconds = static_cast<int>(*n);
        else
            bad(keys::SimTodWarnSeconds);
    }
    updatePauseBox();
}

void takeRoute(const route::Route& r, bool fromFile) {
    // The profile's direction from its altitudes, else from Approach/Departure.
    const std::optional<double> start = fieldNumber(u"p_start"), ziel = fieldNumber(u"p_ziel");
    const bool descent = start && ziel ? *start > *ziel : state().approach.value_or(true);
    const route::Fixes fixes = route::fixesText(r, descent);
    if (fromFile)
        state().fileRoute = r;
    else
        state().fileRoute.reset();
    state().routeNote.clear();
    if (fixes.count == 0)
        state().routeNote = u"Route ohne Höhenbeschränkungen: keine Punkte übernommen";
    else if (fixes.beyond > 0)
        state().routeNote = flugprofil::whole(static_cast<double>(fixes.beyond)) +
                            u" Wegpunkte mit Höhe bei 0 NM oder über 2000 NM ausgelassen";
    if (ProfilForm->text(u"p_punkte") != fixes.text)
        ProfilForm->setText(u"p_punkte", fixes.text); // computes anew
    else
        Berechne();
}

void routeFromSimulator() {
    // Only FlightGear's link reads a route; the others say no.
    simlink::Link* link = live().link.get();
    const bool delivering = link && link->state() == simlink::State::Delivering;
    auto refused = [](const Text& why) {
        platform::System->messageBox(why, u"Route übernehmen", MessageIcon::Stop);
    };
    if (!delivering || !link->readRoute([refused](const route::Route* r, const Text& why) {
            if (!ProfilForm)
                return;
            if (r)
                takeRoute(*r, false);
            else
                refused(why);
        }))
        refused(u"Die Route kommt aus FlightGear: unter Simulator FlightGear wählen und warten, "
                u"bis die Verbindung steht");
}

void p_windsim_Click() {
    simlink::Link* link = ProfilForm ? live().link.get() : nullptr;
    if (!link || link->state() != simlink::State::Delivering)
        return;
    live().windAsked = true;
    link->askWind();
}

void p_sim_Click() {
    if (ProfilForm && !state().filling)
        startLink(chosenSource());
}

void Schliessen() {
    if (!ProfilForm)
        return;
    stopLink();
    showStatus();
    pageStop();
}

} // namespace FormProfil
