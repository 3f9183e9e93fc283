#include "base/platform.h"

namespace platform {
Platform* System = nullptr;
} // namespace platform
