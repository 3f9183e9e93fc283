// The simulators the live link reaches, one row each: the list's entry,
// the settings key that moves it to another computer, where it listens by
// default, whether it tells the distance to go, and what makes its link.
// A further simulator is one file of its own beside flightgear.cpp and one
// row in sources.cpp.
#pragma once

#include "link/link.h"

#include <vector>

namespace simlink {

struct SourceRow {
    const char16_t* name;     // "FlightGear": the list's entry and the status's name
    const char16_t* key;      // "SimFlightGear" in [COMMON]: "host:port"
    Endpoint defaultEndpoint; // where the simulator listens on this computer
    bool givesDistance;       // the distance to go comes from the simulator
    std::unique_ptr<Link> (*make)(const SourceRow&, Endpoint, Platform&, Link::OnRound,
                                  Link::OnState);
};

// Every source, in the list's order after its first entry "aus".
const std::vector<SourceRow>& sources();
// A source by its name in any case ("aus" is none); nothing for another text.
std::optional<const SourceRow*> sourceNamed(TextView name);
constexpr const char16_t* OffName = u"aus";

// Starts a link at once on the platform's transports and ticker.
std::unique_ptr<Link> open(const SourceRow& source, Endpoint endpoint, Platform& platform,
                           Link::OnRound onRound, Link::OnState onState);

} // namespace simlink
