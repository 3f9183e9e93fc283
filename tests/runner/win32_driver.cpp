// glidwerk-scenarios.exe: runs scenario files (*.scn) against the Win32
// window, with the recording platform. It needs a desktop (under Wine, an X
// display); paths may be given as Windows paths.
#include "engine.h"
#include "shell/win32/dpi.h"
#include "shell/win32/win32window.h"
#include "shell/win32/wtext.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <shlobj.h>
#include <string>
#include <vector>
#include <windows.h>

namespace {

// The Win32 window as a user meets it: the messages that a user's typing,
// clicks and moves send to its controls.
class Win32Driver : public scenario::Driver {
public:
    Win32Driver() : m_window(GetModuleHandleW(nullptr)) {}
    Controls& window() override { return m_window; }
    Controls* makeProfile() override {
        if (!m_profil)
            m_profil = std::make_unique<Win32Window>(
                GetModuleHandleW(nullptr), layout::formProfil(), layout::formProfilWiring());
        return m_profil.get();
    }
    Controls* profile() override { return m_profil.get(); }
    bool has(const Text& name) override {
        Win32Window* w = windowOf(name);
        return w && w->has(name);
    }
    void check(const Text& box, bool on) override {
        HWND b = control(box);
        if (b && (SendMessageW(b, BM_GETCHECK, 0, 0) == BST_CHECKED) != on)
            SendMessageW(b, BM_CLICK, 0, 0);
    }
    void closeProfile() override {
        if (m_profil)
            SendMessageW(m_profil->hwnd(), WM_CLOSE, 0, 0);
    }
    void set(const Text& field, const Text& text) override {
        HWND e = control(field);
        SendMessageW(e, EM_SETSEL, 0, -1);
        // One change, as a paste over the selection.
        SendMessageW(e, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(wide(text).c_str()));
    }
    void type(const Text& field, const Text& keys) override {
        HWND e = control(field);
        if (IsWindowVisible(GetAncestor(e, GA_ROOT)))
            SetFocus(e);
        SendMessageW(e, EM_SETSEL, 0, -1);
        for (char16_t key : keys)
            SendMessageW(e, WM_CHAR, static_cast<WPARAM>(key), 1);
    }
    void drop(const Text& target, const Text& path) override {
        // What the shell gives a window a file is dropped on: a DROPFILES
        // block with the wide path, NUL and one more NUL after it.
        const std::wstring file = wide(path);
        const SIZE_T bytes = sizeof(DROPFILES) + (file.size() + 2) * sizeof(wchar_t);
        HGLOBAL memory = GlobalAlloc(GHND, bytes);
        auto* files = static_cast<DROPFILES*>(GlobalLock(memory));
        files->pFiles = sizeof(DROPFILES);
        files->fWide = TRUE;
        std::memcpy(reinterpret_cast<char*>(files) + sizeof(DROPFILES), file.c_str(),
                    file.size() * sizeof(wchar_t));
        GlobalUnlock(memory);
        SendMessageW(control(target), WM_DROPFILES, reinterpret_cast<WPARAM>(memory), 0);
    }
    void click(const Text& button) override {
        HWND b = control(button);
        if (!b) {
            std::printf("click %s: no such control\n", text::toUtf8(button).c_str());
            return;
        }
        HWND root = GetAncestor(b, GA_ROOT);
        if (!IsWindowVisible(b) && IsWindowVisible(root)) {
            // A control the window hides (the collapsed panel's) takes no
            // click; the program's own write does what the Qt runner's click
            // does, its handler runs. (BM_CLICK on a hidden auto option
            // never returns: its group is walked for a visible member.)
            Win32Window* w = windowOf(button);
            const LONG_PTR style = GetWindowLongPtrW(b, GWL_STYLE) & BS_TYPEMASK;
            if (style == BS_AUTORADIOBUTTON)
                w->select(button);
            else if (style == BS_AUTOCHECKBOX)
                w->setChecked(button, !w->isChecked(button));
            else
                SendMessageW(GetParent(b), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(b), BN_CLICKED),
                             reinterpret_cast<LPARAM>(b));
            return;
        }
        if (GetForegroundWindow() == root || !IsWindowVisible(root)) {
            SendMessageW(b, BM_CLICK, 0, 0);
            return;
        }
        // In a window behind another, BM_CLICK's focus change waits on the
        // window manager under Wine: the button's own notification instead,
        // as the click would send it (an auto option checks itself first).
        const LONG_PTR style = GetWindowLongPtrW(b, GWL_STYLE) & BS_TYPEMASK;
        if (style == BS_AUTORADIOBUTTON)
            SendMessageW(b, BM_SETCHECK, BST_CHECKED, 0);
        if (style == BS_AUTOCHECKBOX)
            SendMessageW(
                b, BM_SETCHECK,
                SendMessageW(b, BM_GETCHECK, 0, 0) == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED, 0);
        SendMessageW(GetParent(b), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(b), BN_CLICKED),
                     reinterpret_cast<LPARAM>(b));
    }
    void spin(bool up) override {
        SendMessageW(m_window.hwnd(), WM_VSCROLL, up ? SB_LINEUP : SB_LINEDOWN,
                     reinterpret_cast<LPARAM>(m_window.control(u"VScrollRate")));
    }
    void choose(int index) override {
        HWND list = m_window.control(u"flugzeug");
        if (SendMessageW(list, CB_GETCURSEL, 0, 0) == index)
            return; // the entry that is chosen: no change
        SendMessageW(list, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
        SendMessageW(m_window.hwnd(), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(list), CBN_SELCHANGE),
                     reinterpret_cast<LPARAM>(list));
    }
    void pick(const Text& name, int index) override {
        Win32Window* w = windowOf(name);
        HWND list = w ? w->control(name) : nullptr;
        if (!list || SendMessageW(list, CB_GETCURSEL, 0, 0) == index)
            return;
        SendMessageW(list, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
        SendMessageW(w->hwnd(), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(list), CBN_SELCHANGE),
                     reinterpret_cast<LPARAM>(list));
    }
    void move(double left, double top) override {
        const double twipsPerPixel = win32::twipsPerPixel(win32::systemDpi());
        SetWindowPos(m_window.hwnd(), nullptr, static_cast<int>(std::lround(left / twipsPerPixel)),
                     static_cast<int>(std::lround(top / twipsPerPixel)), 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    void close() override { SendMessageW(m_window.hwnd(), WM_CLOSE, 0, 0); }

private:
    Win32Window* windowOf(const Text& name) {
        return scenario::inProfile(name) ? m_profil.get() : &m_window;
    }
    HWND control(const Text& name) {
        Win32Window* w = windowOf(name);
        return w ? w->control(name) : nullptr;
    }
    Win32Window m_window;
    std::unique_ptr<Win32Window> m_profil;
};

} // namespace

int wmain(int argc, wchar_t** argv) {
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i)
        arguments.push_back(text::toUtf8(Text(argv[i], argv[i] + wcslen(argv[i]))));
    return scenario::runMain(arguments, [] { return std::make_unique<Win32Driver>(); });
}
