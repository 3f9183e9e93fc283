// What the timers that read the X server's screen share: a clock, the
// screen's pixels in a rectangle, a picture to wait for (its changing
// pixels left out), and programs spawned and ended.
#pragma once

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace bench {

inline long long nowNs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

inline void sleepMs(int ms) {
    timespec ts{ms / 1000, (ms % 1000) * 1000000L};
    nanosleep(&ts, nullptr);
}

struct Rect {
    int x = 0, y = 0, width = 0, height = 0;
};

// The screen's pixels in a rectangle, 32 bits each.
inline std::vector<unsigned> grab(Display* display, const Rect& r) {
    XImage* image =
        XGetImage(display, DefaultRootWindow(display), r.x, r.y, static_cast<unsigned>(r.width),
                  static_cast<unsigned>(r.height), AllPlanes, ZPixmap);
    std::vector<unsigned> pixels;
    if (!image)
        return pixels;
    pixels.reserve(static_cast<size_t>(r.width) * static_cast<size_t>(r.height));
    for (int y = 0; y < r.height; ++y)
        for (int x = 0; x < r.width; ++x)
            pixels.push_back(static_cast<unsigned>(XGetPixel(image, x, y)) & 0xFFFFFFu);
    XDestroyImage(image);
    return pixels;
}

struct Picture {
    Rect place;
    std::vector<unsigned> pixels;
    std::vector<char> steady; // 1 where the pixel stays the same in the settled window
    bool matches(const std::vector<unsigned>& now) const {
        if (now.size() != pixels.size())
            return false;
        for (size_t i = 0; i < now.size(); ++i)
            if (steady[i] && now[i] != pixels[i])
                return false;
        return true;
    }
};

inline pid_t spawn(const std::vector<std::string>& words) {
    std::vector<char*> argv;
    for (const std::string& w : words)
        argv.push_back(const_cast<char*>(w.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int failed = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return failed ? -1 : pid;
}

inline void end(pid_t pid) {
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
}

// Starts `command` and returns the first top-level window mapped from
// then on (as the window manager framed it), waiting up to 20 s; 0 for none.
inline Window firstMapped(Display* display, const std::vector<std::string>& command, pid_t& pid) {
    Window root = DefaultRootWindow(display);
    XSelectInput(display, root, SubstructureNotifyMask);
    XSync(display, True);
    pid = spawn(command);
    Window mapped = 0;
    const long long give = nowNs() + 20000000000LL;
    while (!mapped && nowNs() < give && pid > 0) {
        while (XPending(display)) {
            XEvent e;
            XNextEvent(display, &e);
            if (e.type == MapNotify && e.xmap.event == root && !e.xmap.override_redirect)
                mapped = e.xmap.window;
        }
        sleepMs(5);
    }
    XSelectInput(display, root, NoEventMask);
    return mapped;
}

} // namespace bench
