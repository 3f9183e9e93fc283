// The profile's result box: a read-only, multi-line text in columns at TAB
// stops, drawn by itself. A multi-line EDIT lays its whole text out again at
// every SetWindowTextW (under Wine most of a profile keystroke); this box
// keeps its lines and repaints only the rows whose text changed.
//
// It answers what a read-only EDIT answers: WM_SETTEXT and WM_GETTEXT (the
// lines end in CR LF), WM_SETFONT, EM_GETSEL, EM_SETSEL, EM_LINESCROLL,
// EM_GETFIRSTVISIBLELINE, EM_GETLINECOUNT and WM_COPY; selection with the
// mouse and the keys, Ctrl+A and Ctrl+C, a context menu, the wheel, and
// each scroll bar only while the text needs it. A new text keeps the
// scroll position and the selection as far as the new text reaches.
#pragma once

#include <vector>
#include <windows.h>

namespace win32 {

// The class's name; registered for the module on the first call.
const wchar_t* resultBoxClass(HINSTANCE instance);

// The TAB stops in pixels from the left of the text: wParam the count,
// lParam a const int* to them. Text set before keeps its lines.
constexpr UINT ResultBoxSetTabs = WM_USER + 0x100;

} // namespace win32
