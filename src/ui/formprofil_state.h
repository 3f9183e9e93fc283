// What the profile window keeps between its handlers' calls, in one object
// made with the window (globals::ProfilState) and dropped with it.
#pragma once

#include "app/globals.h"
#include "base/text.h"
#include "link/route.h"
#include "link/sources.h"
#include "page/page.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace FormProfil {

// The live link: where each source answers (read once, as the window is
// made), the running link, and the state of its rounds.
struct Live {
    std::vector<simlink::Endpoint> endpoints; // by the row of simlink::sources()
    std::unique_ptr<simlink::Link> link;
    // The previous round's distance, for the TOD crossing and the early cue.
    std::optional<double> previousDistance;
    bool pausedAtTod = false;
    bool moving = false;    // the last round's GS was one to plan with
    bool windAsked = false; // "Wind übernehmen" waits for a round with the wind
    // A source without a distance to go: the typed distance counted down by
    // the ground speed (dead reckoning) from when it was typed or last written.
    std::optional<double> reckoned; // NM
    Text reckonedText;              // as it was last written into the field
    int64_t reckonedAt = 0;         // ms on the platform's steady clock
    // The early cue: seconds before the TOD (0: none), and whether it is on.
    int todWarnSeconds = 60;
    bool todWarning = false;
    // p_anhalten's own tooltip while another says why it is disabled.
    std::optional<Text> pauseTip;
};

// The page for a browser while p_web is checked: its server, and what the
// window showed last (kept while it is off), handed to it after each change.
struct Page {
    std::unique_ptr<PageServer> server;
    std::shared_ptr<const page::Shown> shown;
    uint64_t seq = 0;
    bool lan = false; // open to the local network, not this computer alone
};

struct State : globals::WindowState {
    // The fields are being filled from the settings: one computation at the end.
    bool filling = false;
    // What the window takes from the settings besides its fields.
    double maxDescent = 3000;
    double maxClimb = 3000;
    std::vector<Text> notes;     // values of the settings file that could not be read
    std::vector<Text> linkNotes; // the same for the link's keys, read once
    // The direction the fields were last filled for: nothing before the first fill.
    std::optional<bool> approach;
    // The last computation's plan distance D, in a descent that has no error.
    std::optional<double> todDistance;
    Live live;
    // The route last loaded from a file: X-Plane's distance to go runs along it.
    std::optional<route::Route> fileRoute;
    // What the last route brought in says besides its fixes.
    Text routeNote;
    Page page;
};

// The window's state, made with it.
State& state();

// "Datei: [Abschnitt] Schlüssel ungültig, Vorgabe verwendet".
Text invalidKeyNote(const Text& section, const Text& key);

} // namespace FormProfil
