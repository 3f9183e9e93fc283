/*
 * Keeps the table of simulators and looks its rows up by name. A link is built through the row's
 * own make function, so nothing here branches on the simulator.
 */
#include "link/sources.h"

#include "link/flightgear.h"
#include "link/xplane.h"

namespace simlink {

const std::vector<SourceRow>& sources() {
    static const std::vector<SourceRow> rows = {
        {u"FlightGear", u"SimFlightGear", {"127.0.0.1", 5500}, true, flightgear::make},
        {u"X-Plane", u"SimXPlane", {"127.0.0.1", 49000}, false, xplane::make},
    };
    return rows;
}

// An empty optional means an unknown name, a null pointer inside it the "aus" entry: test
// has_value first, then the pointer.
std::optional<const SourceRow*> sourceNamed(TextView name) {
    const TextView t = text::trimmed(name);
    if (text::equalIgnoringCase(t, OffName))
        return nullptr;
    for (const SourceRow& row : sources())
        if (text::equalIgnoringCase(t, row.name))
            return &row;
    return std::nullopt;
}

std::unique_ptr<Link> open(const SourceRow& source, Endpoint endpoint, Platform& platform,
                           Link::OnRound onRound, Link::OnState onState) {
    return source.make(source, std::move(endpoint), platform, std::move(onRound),
                       std::move(onState));
}

} // namespace simlink
