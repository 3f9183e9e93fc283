// The profile's page for a browser: the window hands the server what it
// shows after each change; the server never calls back.
#pragma once

#include "base/plot.h"
#include "base/text.h"

#include <vector>

namespace FormProfil {

// A computation's result as the window shows it; the page gets it while
// it is served, and nothing happens otherwise.
void pageShown(std::vector<Text>&& lines, std::vector<Text>&& now, const Text& message,
               Plot&& plot);
// The live link's status line or the now line's look changed.
void pageChanged();
// The window closes: the page is no longer served and p_web is unchecked.
void pageStop();

} // namespace FormProfil
