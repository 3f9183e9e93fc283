// What the Win32 window's files share: its colours, its own messages, and
// the caption and text helpers of its controls.
#pragma once

#include "base/text.h"
#include "shell/win32/wtext.h"
#include "ui/layout.h"

#include <string>
#include <windows.h>

namespace win32::parts {

constexpr COLORREF colour(unsigned rgb) {
    return RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}
inline const COLORREF Background = colour(layout::WindowBackground);
inline const COLORREF Grey = colour(layout::LinesGrey);
inline const COLORREF NotesText = colour(layout::NotesText);

inline const wchar_t* const ClassName = L"glidwerkFormMain";
// A drop-down list's window is as high as the list it opens.
constexpr int DropDownHeight = 3000;

inline const UINT NameControlsMessage = WM_APP + 1;
// Activates the window once the message that showed it is done: a click in
// another window of the program would otherwise keep the activation there.
inline const UINT ActivateMessage = WM_APP + 2;
// Grows a window that the window manager made smaller than its minimum
// (Wine under X) back to it, once that resize is done.
inline const UINT HoldMinimumMessage = WM_APP + 3;

inline wchar_t upper(wchar_t c) {
    return static_cast<wchar_t>(
        reinterpret_cast<UINT_PTR>(CharUpperW(reinterpret_cast<LPWSTR>(static_cast<UINT_PTR>(c)))));
}

// The access key of a caption: the character after a single "&", upper-case; 0 for none.
inline wchar_t accessKeyOf(TextView caption) {
    for (size_t i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] != u'&')
            continue;
        if (caption[i + 1] == u'&') {
            ++i;
            continue;
        }
        return upper(static_cast<wchar_t>(caption[i + 1]));
    }
    return 0;
}

// A caption as it reads, for the window's wide functions.
inline std::wstring withoutKeyMark(TextView caption) {
    return wide(layout::withoutKeyMark(caption));
}

inline Text windowText(HWND w) {
    // One message for the usual short text; its length first only for a long one.
    wchar_t small[64];
    const int got = GetWindowTextW(w, small, 64);
    if (got < 63)
        return fromWide(std::wstring_view(small, static_cast<size_t>(got)));
    const int n = GetWindowTextLengthW(w);
    std::wstring buffer(static_cast<size_t>(n) + 1, L'\0');
    const int all = GetWindowTextW(w, buffer.data(), n + 1);
    return fromWide(std::wstring_view(buffer.data(), static_cast<size_t>(all)));
}

} // namespace win32::parts
