// glidwerk for Windows: plans climbs and descents for flight-simulator pilots.
#include "app/globals.h"
#include "shell/win32/win32platform.h"
#include "shell/win32/win32window.h"
#include "ui/formmain_handlers.h"

#include <memory>
#include <windows.h>

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
    Win32Platform platform;
    Win32Window window(instance); // created hidden; its load handler shows it
    platform.owner = window.hwnd();
    std::unique_ptr<Win32Window> profil; // made when it is first opened
    globals::reset(&window, &platform, [&profil, instance]() -> Controls* {
        if (!profil)
            profil = std::make_unique<Win32Window>(instance, layout::formProfil(),
                                                   layout::formProfilWiring());
        return profil.get();
    });
    FormMain::Form_Load();
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        // The dialog manager of the window the message is for: Tab order,
        // access keys, arrow keys in option groups.
        // The painted labels' access keys are the window's own.
        HWND root = msg.hwnd ? GetAncestor(msg.hwnd, GA_ROOT) : nullptr;
        Win32Window* owner = profil && root == profil->hwnd() ? profil.get() : &window;
        if (!root || (root != window.hwnd() && owner == &window))
            root = window.hwnd();
        if (owner->accessKey(msg))
            continue;
        if (!IsDialogMessageW(root, &msg)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        owner->afterMessage(msg);
    }
    globals::reset(nullptr, nullptr);
    profil.reset();
    return 0;
}
