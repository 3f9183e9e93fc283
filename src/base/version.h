// The version facts of this build: numbers from the CMake project, texts
// from the build settings.
#pragma once

#include "base/platform.h"

VersionFacts buildVersion();
