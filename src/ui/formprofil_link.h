// The profile window's side of the live link: the source's settings, the
// list "Simulator:", a round into the now fields, the status line and the
// TOD crossing (a beep, and the pause where "Am TOD anhalten" is checked).
#pragma once

#include "link/route.h"

#include <optional>

namespace FormProfil {

// The link's keys, once, as the window is made; the list's entries and
// the source the settings name.
void readLinkSettings();
// Starts the link with the source the list shows, unless that is "aus".
void startChosenLink();
bool linkRunning();
void stopLink();
void showStatus();
// p_anhalten enabled while a source is chosen that gives a distance, or
// for one that gives none once a distance is typed; the tooltip says why not.
void updatePauseBox();
// The simulator's ground speed while the link delivers one the aircraft
// flies at (MinGroundSpeed and more).
std::optional<double> simGroundSpeed();

// The fixes of a route into the constraints, in the profile's direction;
// a route from a file is kept for X-Plane's distance to go.
void takeRoute(const route::Route& route, bool fromFile);
// Reads FlightGear's active route into the constraints, while the link has
// FlightGear; a box says why where it cannot.
void routeFromSimulator();

} // namespace FormProfil
