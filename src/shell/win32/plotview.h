// The profile's picture on Windows: the core's plot drawn to fit the box,
// with the same look and texts as the Qt edition's.
#pragma once

#include "base/plot.h"

#include <windows.h>

namespace plotview {

// Draws the plot into the box of the device context, with a text font of
// the picture's height made from the given one; pixelsPerDip scales the
// margin and the marks (1 at 96 DPI).
void draw(HDC dc, const RECT& box, const Plot& plot, HFONT font, double pixelsPerDip);

} // namespace plotview
