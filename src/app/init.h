// Module init: the preparation of the hidden window at start, the aircraft
// profiles, and the window's two widths and its position.
#pragma once

#include "base/text.h"
#include <cstdint>

namespace init {

void InitApp();
void GetCommons();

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
