// The windows of the layout, for the tests that compare each shell's
// windows against them row by row; and the recorder of the wires their
// events reach.
#pragma once

#include "base/controls.h"
#include "ui/layout.h"

#include <ostream>
#include <string>
#include <vector>

namespace layoutforms {

struct Form {
    const char* name;
    const layout::Window& (*window)();
    const layout::Wiring& (*wiring)();
};

inline void PrintTo(const Form& f, std::ostream* os) {
    *os << f.name;
}

inline const Form All[] = {{"FormMain", layout::formMain, layout::formMainWiring},
                           {"FormProfil", layout::formProfil, layout::formProfilWiring}};

inline std::string nameOf(const Form& f) {
    return f.name;
}

// The wires raised since the last clear, in order.
inline std::vector<const layout::Wire*> raised;
inline void record(const layout::Wire& wire) {
    raised.push_back(&wire);
}

// A window with the aircraft list gets an empty entry and one aircraft, so
// that a choice can be made.
inline void addAircraft(Controls& window, const layout::Window& form) {
    if (layout::find(form, u"flugzeug")) {
        window.listAdd(u"flugzeug", u"");
        window.listAdd(u"flugzeug", u"Trainer");
    }
}

// After a user's action on a control: it raised exactly its wire, or
// nothing where it has none. Returns an empty text when it did.
inline std::string wrongWires(const layout::Wiring& wiring, const layout::Control& c) {
    std::vector<const layout::Wire*> want;
    for (const layout::Wire& w : wiring)
        if (std::string(w.control) == c.name)
            want.push_back(&w);
    if (raised == want)
        return std::string();
    return std::string(c.name) + ": " + std::to_string(raised.size()) + " wires raised, want " +
           std::to_string(want.size());
}

} // namespace layoutforms
