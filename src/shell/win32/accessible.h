// Accessible names for controls whose labels the window paints itself: the
// system's own accessible object of the control, with the name and keyboard
// shortcut given here. oleacc and oleaut32 are loaded when a screen reader
// (or a test) first asks, never at start.
#pragma once

#include <string>
#include <windows.h>

namespace win32 {

// The answer to WM_GETOBJECT for the control's client object, named; 0
// (the system's own answer) for any other object, for an empty name, or
// where the accessibility library is missing. A read-only text (a window
// class of our own, which the system knows nothing of) is said to be one,
// its window text the value.
LRESULT namedAccessible(HWND control, WPARAM wParam, LPARAM lParam, const std::wstring& name,
                        const std::wstring& shortcut, bool readOnlyText = false);

} // namespace win32
