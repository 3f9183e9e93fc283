// Module api's queries of the system: which Windows family runs, and where
// its directory is. Used by the document commands.
#pragma once

#include "base/text.h"
#include <cstdint>

namespace api {
// Non-zero for the NT family and every platform that is not the older Windows family.
int16_t API_Is_WindowsNT_Running();
// The Windows directory; the empty text after a message.
Text API_GetWindowsDirectory();
} // namespace api
