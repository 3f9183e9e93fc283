// The profiles the tests compute, in one place.
#pragma once

#include "calc/profil.h"

namespace profiles {

// A jet's descent from FL350 to 3000 ft with Mach, CAS and a rate in each band.
inline flugprofil::Input jetDescent() {
    flugprofil::Input in;
    in.start = 35000;
    in.ziel = 3000;
    in.mach = 0.78;
    in.cas = 280;
    in.bandVert[0] = 1000;
    in.bandVert[1] = 2000;
    in.bandVert[2] = 1500;
    return in;
}

} // namespace profiles
