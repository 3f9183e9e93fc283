#include "ui/formprofil_link.h"

#include "app/globals.h"
#include "base/controls.h"
#include "base/platform.h"
#include "calc/anzeige.h"
#include "settings/api.h"
#include "settings/keys.h"
#include "ui/formprofil_handlers.h"
#include "ui/formprofil_state.h"

#include <cmath>

namespace FormProfil {

using globals::ProfilForm;

namespace {

const Text AltitudeField = u"p_jetzt_hoehe", DistanceField = u"p_jetzt_entfernung",
           SpeedField = u"p_hilfe_gs";

Live& live() {
    return state().live;
}

// Which fields the link fills now: read-only while it does.
void markDelivered(bool altitudeAndSpeed, bool distance) {
    ProfilForm->setReadOnly(AltitudeField, altitudeAndSpeed);
    ProfilForm->setReadOnly(SpeedField, altitudeAndSpeed);
    ProfilForm->setReadOnly(DistanceField, distance);
}

// Reaching the top of descent: the previous round was before it, this one
// is not. A beep, and the pause where it is asked for, once.
void crossTod(std::optional<double> distance) {
    const std::optional<double> previous = live().previousDistance;
    const std::optional<double> tod = state().todDistance;
    live().previousDistance = distance;
    if (!distance || !previous || !tod || !(*previous > *tod && *distance <= *tod))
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
// one (Approach/Departure switched) while the simulator stood still.
void takeRound(const simlink::Values& v) {
    const Text altitude = flugprofil::tens(v.altitude);
    const Text speed = flugprofil::whole(v.groundSpeed);
    std::optional<double> distance;
    Text distanceText;
    if (v.distance) {
        distance = std::nearbyint(*v.distance * 10) / 10; // as the field shows it
        distanceText = flugprofil::fixed(*v.distance, 1);
    }
    const std::pair<const Text*, const Text*> writes[] = {
        {&AltitudeField, &altitude},
        {&DistanceField, distance ? &distanceText : nullptr},
        {&SpeedField, &speed}};
    bool changed = false;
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
    markDelivered(true, distance.has_value());
    crossTod(distance);
    showStatus();
}

void linkStateChanged() {
    if (live().link && live().link->state() != simlink::State::Delivering)
        markDelivered(false, false);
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
    ProfilForm->setEnabled(u"p_anhalten", source != nullptr);
    if (source && platform::System) {
        const size_t row = static_cast<size_t>(source - simlink::sources().data());
        live().link = simlink::open(*source, live().endpoints[row], *platform::System, takeRound,
                                    linkStateChanged);
    }
    showStatus();
}

} // namespace

void showStatus() {
    ProfilForm->setText(u"p_simstatus", simlink::statusText(live().link.get(), live().pausedAtTod));
}

void stopLink() {
    if (!ProfilForm)
        return;
    live().link.reset();
    live().previousDistance.reset();
    live().pausedAtTod = false;
    markDelivered(false, false);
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
    ProfilForm->setEnabled(u"p_anhalten", source != nullptr);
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
}

} // namespace FormProfil
