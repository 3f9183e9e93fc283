// The scenario runner's engine, in standard C++: it parses scenario files
// and runs each from a clean program state against a shell's real window,
// which a Driver lets it use as a person would. The Qt runner and the Win32
// runner are each this engine and a driver of their own.
#pragma once

#include "base/controls.h"
#include "base/text.h"
#include "ui/layout.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace scenario {

// A shell's window, made anew for each scenario: the named controls, and
// the user's actions on them.
class Driver {
public:
    virtual ~Driver() = default;
    virtual Controls& window() = 0;
    // The profile window: made by the program's first call (its maker),
    // nullptr before that.
    virtual Controls* makeProfile() = 0;
    virtual Controls* profile() = 0;
    // Whether either window has a control of that name.
    virtual bool has(const Text& name) = 0;
    // Replaces the field's whole text in one edit, as a paste over the selection.
    virtual void set(const Text& field, const Text& text) = 0;
    // Focuses the field, selects its text and types the keys one by one.
    virtual void type(const Text& field, const Text& keys) = 0;
    // The user drops a file from the file manager on the control.
    virtual void drop(const Text& control, const Text& path) = 0;
    // A click on an option or push button.
    virtual void click(const Text& button) = 0;
    // A click on the check box, where its state is not the one wanted.
    virtual void check(const Text& box, bool on) = 0;
    // The user closes the profile window.
    virtual void closeProfile() = 0;
    // A click on the spinner's upper or lower arrow.
    virtual void spin(bool up) = 0;
    // The user picks entry `index` of the aircraft list.
    virtual void choose(int index) = 0;
    // The user picks entry `index` of that drop-down list (either window's).
    virtual void pick(const Text& list, int index) = 0;
    // The user moves the window's outer left and top edge there, in twips.
    virtual void move(double left, double top) = 0;
    // The user closes the window (its unload handler runs).
    virtual void close() = 0;
};

// Whether a control belongs to the profile window.
inline bool inProfile(const Text& name) {
    return layout::find(layout::formProfil(), name) != nullptr;
}

using DriverFactory = std::function<std::unique_ptr<Driver>()>;

struct Result {
    std::vector<std::string> failures; // "FILE:LINE: ..." lines
    bool parseError = false;
};

Result runFile(const std::string& path, const DriverFactory& makeDriver);

// The runner's command line: files and folders (searched for *.scn, sorted),
// one line per failed check, "N passed, N failed"; 0, 1 or 2 as the status.
int runMain(const std::vector<std::string>& arguments, const DriverFactory& makeDriver);

} // namespace scenario
