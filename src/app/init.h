// Module init: the preparation of the hidden window at start, the aircraft
// profiles, and the window's two widths and its position.
#pragma once

#include <QString>
#include <cstdint>

namespace init {

void InitApp();
void GetCommons();

void FillPlanesComboBox(const QString& defaultName);
void SetPlaneValues(const QString& section);
void SetPlaneInfoTexte(const QString& section);

void SetWindowState(int16_t expanded);
void SetWindowStartupAndPosition();

// The outer widths in twips.
constexpr double ExpandedWidth = 8055;
constexpr double CollapsedWidth = 3720;

} // namespace init
