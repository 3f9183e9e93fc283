// Module globals: the few module-wide values of the program, kept in one
// place so that a test can put them back to their start state.
#pragma once

#include "base/text.h"
#include <cstdint>
#include <functional>
#include <memory>

class Controls;
class Platform;

namespace globals {

// The option-button array Option1: option i is selected when Option1(i) is on.
struct OptionArray {
    Text name;
    bool selected(int index) const;
    void select(int index) const;
};

extern Controls* MainForm;
extern OptionArray CalcOptions;
extern Text IniFile;
extern Text DefaultPlaneName;
extern int32_t WindowPosX;
extern int32_t WindowPosY;

// The profile window: none until it is first opened, then made by the
// shell's maker (a window that is never opened costs the start nothing).
extern Controls* ProfilForm;
extern std::function<Controls*()> MakeProfilForm;

// What a window keeps between its handlers' calls (its handlers' own
// type): made with the window, dropped by reset, so that no test or second
// start meets the state of one before.
struct WindowState {
    virtual ~WindowState() = default;
};
extern std::unique_ptr<WindowState> ProfilState;

// Program start: the window and the platform to use, every other value as
// before SetGlobals, the recalculation not busy, no window state.
void reset(Controls* window, Platform* system, std::function<Controls*()> makeProfilForm = nullptr);

// Sets the globals from the window and the settings file.
void SetGlobals();

// The settings file's full path beside the executable (in a system install
// the user's copy, made from the delivered file at the first start); the
// empty text after reporting it when there is no such file.
Text Get_Inifile();

// Whether the program folder is a system install's (its marker stands there).
bool SystemInstall();

} // namespace globals
