// The profile computation of before, as the yardstick of the present one.
#pragma once

#include "calc/profil.h"

namespace flugprofil::reference {

Result compute(const Input& in);
std::optional<Numbers> numbersOf(const Input& in);

} // namespace flugprofil::reference
