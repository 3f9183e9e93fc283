// The spinner beside the rate: its value is the window's, its arrows and
// the wheel step it.
#include "shell/win32/win32window.h"

#include "base/errors.h"
#include "shell/win32/handles.h"
#include "shell/win32/window_parts.h"
#include "ui/formmain_handlers.h"
#include "ui/formprofil_handlers.h"
#include "ui/layout.h"

#include <cmath>
#include <commctrl.h>

using namespace win32::parts;

int Win32Window::spinnerValue(const Text& name) const {
    entry(name);
    return m_spinner;
}

void Win32Window::setSpinnerValue(const Text& name, int value) {
    const Named& n = entry(name);
    if (value < layout::SpinnerMin || value > layout::SpinnerMax)
        err::raise(err::InvalidPropertyValue);
    if (value == m_spinner)
        return; // silent when set to its own value
    m_spinner = value;
    // Redrawn with the next paint, not at once: a keystroke sets it each time.
    if (n.hwnd) {
        SetScrollPos(n.hwnd, SB_CTL, value, FALSE);
        InvalidateRect(n.hwnd, nullptr, FALSE);
    }
    if (n.wire)
        layout::raise(*n.wire);
}

void Win32Window::spin(int step) {
    const int value = m_spinner + step;
    if (value < layout::SpinnerMin || value > layout::SpinnerMax)
        return;
    setSpinnerValue(u"VScrollRate", value);
}
