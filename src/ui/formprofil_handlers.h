// The handlers of the profile window FormProfil. It reaches its controls
// through globals::ProfilForm and reads the main window only for the chosen
// aircraft and approach/departure.
#pragma once

#include "base/text.h"

#include <optional>

namespace FormProfil {

// Any input of the window changed: the profile is computed anew.
void Eingabe_Change();

// Opens the window (made and filled on the first call), or brings it to the front.
void Anzeigen();

// The main window's aircraft or approach/departure changed: an opened
// window takes that aircraft's profile values.
void Hauptfenster_Change();

// Fills the fields that have settings keys from the chosen aircraft's
// section, [COMMON] or the built-in defaults, then computes once. When
// Approach/Departure has switched since the last fill, the fields without
// keys (winds, fixed ground speeds, the now fields, the helper's GS, the
// given distance) are emptied; the ISA deviation stays.
void Uebernehmen();

// A field's number as the profile reads it; nothing when it is empty or no number.
std::optional<double> fieldNumber(const Text& name);

// Computes the profile from the fields and writes the result, the message
// and the picture.
void Berechne();

// The user picked an entry of p_sim: the live link starts with that
// source, or stops for "aus".
void p_sim_Click();

// "Wind übernehmen": the next live round's headwind goes into the wind field
// of the band the aircraft is in.
void p_windsim_Click();
// "Route übernehmen": the active route of FlightGear's route manager
// becomes the constraints' text.
void p_route_Click();
// "Route laden…": a route file chosen in the system's dialog becomes the
// constraints' text.
void p_routedatei_Click();
// A route file dropped on the constraints or chosen in the dialog: read,
// its fixes replace the field's text; one it cannot read is named in a box
// with its line, and the field keeps its text.
void RouteLaden(const Text& path);
// Writes a headwind into the wind field of the band that holds the
// altitude (the common wind field where the profile has no plan).
void takeWind(double headwind, double altitude);

// "Profil im Browser zeigen": the page for a tablet's browser is served
// while it is checked, on the address [COMMON] WebView= names.
void p_web_Click();

// The window closes (it is only hidden) or the program ends: the link
// stops; reopening the window starts it again with the chosen source.
void Schliessen();

} // namespace FormProfil
