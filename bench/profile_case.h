// The profile both editions' benchmarks time: a jet's descent from FL358
// with Mach, CAS, 250 kt, a target speed and "now".
#pragma once

#include "calc/profil.h"

namespace bench {

inline flugprofil::Input jetDescent() {
    flugprofil::Input in;
    in.start = 35800;
    in.ziel = 3000;
    in.mach = 0.77;
    in.cas = 280;
    in.zielfahrt = 210;
    in.bandVert[0] = 1130;
    in.bandVert[1] = 1970;
    in.bandVert[2] = 1200;
    in.jetztHoehe = 24000;
    in.jetztEntfernung = 60;
    return in;
}

} // namespace bench
