// Where the window stands and how wide it is: before its first show a
// move or a width is only noted, and show() places it once.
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

double Win32Window::left() const {
    if (!m_placed && m_moveAsked)
        return m_pendingLeft * m_twipsPerPixel;
    RECT r{};
    GetWindowRect(m_hwnd, &r);
    return r.left * m_twipsPerPixel;
}

double Win32Window::top() const {
    if (!m_placed && m_moveAsked)
        return m_pendingTop * m_twipsPerPixel;
    RECT r{};
    GetWindowRect(m_hwnd, &r);
    return r.top * m_twipsPerPixel;
}

double Win32Window::width() const {
    if (!m_placed && m_widthAsked)
        return m_pendingWidth * m_twipsPerPixel;
    RECT r{};
    GetWindowRect(m_hwnd, &r);
    return (r.right - r.left) * m_twipsPerPixel;
}

double Win32Window::height() const {
    RECT r{};
    GetWindowRect(m_hwnd, &r);
    return (r.bottom - r.top) * m_twipsPerPixel;
}

// Before the window is first shown, a move or a new width is only noted:
// show() places it once.
void Win32Window::notePlace() {
    if (m_moveAsked)
        return;
    RECT r{};
    GetWindowRect(m_hwnd, &r);
    m_pendingLeft = r.left;
    m_pendingTop = r.top;
    m_moveAsked = true;
}

void Win32Window::setLeft(double twips) {
    if (!m_placed) {
        notePlace();
        m_pendingLeft = px(twips);
        return;
    }
    SetWindowPos(m_hwnd, nullptr, px(twips), static_cast<int>(std::lround(top() / m_twipsPerPixel)),
                 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void Win32Window::setTop(double twips) {
    if (!m_placed) {
        notePlace();
        m_pendingTop = px(twips);
        return;
    }
    SetWindowPos(m_hwnd, nullptr, static_cast<int>(std::lround(left() / m_twipsPerPixel)),
                 px(twips), 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void Win32Window::setWidth(double twips) {
    if (!m_placed) {
        m_pendingWidth = px(twips);
        m_widthAsked = true;
        updateTabStops();
        return;
    }
    RECT r{};
    GetWindowRect(m_hwnd, &r);
    SetWindowPos(m_hwnd, nullptr, 0, 0, px(twips), r.bottom - r.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    updateTabStops();
    realizeInView();
}
