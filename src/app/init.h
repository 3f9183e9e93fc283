// Module init: the preparation of the hidden window at start, the aircraft
// profiles, and the window's two widths and its position.
#pragma once

#include "base/text.h"
#include "settings/keys.h"

#include <cstdint>
#include <vector>

namespace init {

// The window's texts are read in the order given (the layout's).
void InitApp(const std::vector<keys::WindowText>& texts);
void GetCommons(const std::vector<keys::WindowText>& texts);

void FillPlanesComboBox(const Text& defaultName);
void SetPlaneValues(const Text& section);
void SetPlaneInfoTexte(const Text& section);

void SetWindowState(int16_t expanded);
void SetWindowStartupAndPosition();
// Whether the window opened away from a stored place no monitor shows and
// still stands where it opened: that stored place is then kept.
bool StoredPlaceKept(double left, double top);

// The outer widths in twips.
constexpr double ExpandedWidth = 8055;
constexpr double CollapsedWidth = 3720;

} // namespace init
