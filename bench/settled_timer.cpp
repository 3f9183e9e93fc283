// Times whole processes from exec to the settled picture of their window:
// the moment the pixels the X server shows for the window are complete, as
// a user sees them, measured from outside the program, the same way for
// every program (a Windows program under Wine as well).
//
//   glidwerk-settled-timer ROUNDS RUNS WARMUP COMMAND...
//
// First each command is run once to learn its picture: the first window
// that is mapped (the window manager's frame, with its title bar), captured
// after two seconds and twice more 0.6 s apart; pixels that change between
// those captures (a caret blinking) are left out of the comparison. Then
// every timed run spawns the command and reads that rectangle of the screen
// again and again until it equals the picture; the program is then killed,
// and the next run waits until the rectangle shows the empty screen again.
// Rounds run every command in turn. Prints one line per run, as the frame
// timer does: command index, round, milliseconds, and in place of its
// memory figure the number of different unfinished pictures the screen
// showed on the way (a window painted at once shows none).
#include "screen.h"
#include "timed_commands.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

using namespace bench;

// The first top-level window mapped from now on, as the window manager
// framed it, once its place has held still for two seconds.
bool learn(Display* display, const std::vector<std::string>& command, Picture& picture) {
    pid_t pid = -1;
    const Window mapped = firstMapped(display, command, pid);
    if (pid < 0)
        return false;
    if (!mapped) {
        end(pid);
        return false;
    }
    sleepMs(2000);
    XWindowAttributes a{};
    XGetWindowAttributes(display, mapped, &a);
    picture.place = Rect{a.x, a.y, a.width + 2 * a.border_width, a.height + 2 * a.border_width};
    picture.pixels = grab(display, picture.place);
    picture.steady.assign(picture.pixels.size(), 1);
    for (int i = 0; i < 2; ++i) {
        sleepMs(600);
        const std::vector<unsigned> again = grab(display, picture.place);
        for (size_t k = 0; k < again.size() && k < picture.pixels.size(); ++k)
            if (again[k] != picture.pixels[k])
                picture.steady[k] = 0;
    }
    end(pid);
    size_t left = 0;
    for (char k : picture.steady)
        left += k == 0;
    std::fprintf(stderr, "%s: a picture of %dx%d at %d,%d, %zu changing pixels left out\n",
                 command.back().c_str(), picture.place.width, picture.place.height, picture.place.x,
                 picture.place.y, left);
    return !picture.pixels.empty();
}

// Until the rectangle shows what it showed before any program ran.
bool cleared(Display* display, const Picture& picture, const std::vector<unsigned>& empty) {
    const long long give = nowNs() + 10000000000LL;
    while (nowNs() < give) {
        if (grab(display, picture.place) == empty)
            return true;
        sleepMs(2);
    }
    return false;
}

struct Timed {
    double ms = -1; // negative when the picture never came
    int partial = 0;
};

// From exec to the settled picture, and the unfinished pictures between.
Timed timeOnce(Display* display, const std::vector<std::string>& command, const Picture& picture,
               const std::vector<unsigned>& empty) {
    Timed t;
    const long long start = nowNs();
    const pid_t pid = spawn(command);
    if (pid < 0)
        return t;
    std::vector<unsigned> last = empty;
    while (nowNs() - start < 20000000000LL) {
        std::vector<unsigned> now = grab(display, picture.place);
        if (picture.matches(now)) {
            t.ms = static_cast<double>(nowNs() - start) / 1e6;
            break;
        }
        if (now != last) {
            ++t.partial;
            last = std::move(now);
        }
    }
    end(pid);
    return t;
}

} // namespace

int main(int argc, char** argv) {
    bench::TimedCommands line;
    if (!bench::parseTimedCommands(argc, argv, line))
        return 2;
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "%s: no X display\n", argv[0]);
        return 1;
    }
    const int rounds = line.rounds, runs = line.runs, warmup = line.warmup;
    const std::vector<std::vector<std::string>>& commands = line.commands;
    std::vector<Picture> pictures(commands.size());
    std::vector<std::vector<unsigned>> empty(commands.size());
    for (size_t c = 0; c < commands.size(); ++c) {
        if (!learn(display, commands[c], pictures[c])) {
            std::fprintf(stderr, "%s: no window mapped\n", commands[c][0].c_str());
            return 1;
        }
        sleepMs(1000);
        empty[c] = grab(display, pictures[c].place);
        if (pictures[c].matches(empty[c])) {
            std::fprintf(stderr, "%s: its picture is the empty screen\n", commands[c][0].c_str());
            return 1;
        }
    }
    auto one = [&](size_t c) {
        if (!cleared(display, pictures[c], empty[c])) {
            std::fprintf(stderr, "%s: the screen did not clear\n", commands[c][0].c_str());
            std::exit(1);
        }
        const Timed t = timeOnce(display, commands[c], pictures[c], empty[c]);
        if (t.ms < 0) {
            std::fprintf(stderr, "%s: the picture never settled\n", commands[c][0].c_str());
            std::exit(1);
        }
        return t;
    };
    for (size_t c = 0; c < commands.size(); ++c)
        for (int i = 0; i < warmup; ++i)
            one(c);
    for (int round = 1; round <= rounds; ++round)
        for (size_t c = 0; c < commands.size(); ++c)
            for (int i = 0; i < runs; ++i) {
                const Timed t = one(c);
                std::printf("%zu %d %.4f %d\n", c, round, t.ms, t.partial);
            }
    XCloseDisplay(display);
    return 0;
}
