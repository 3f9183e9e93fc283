// Times a keystroke from outside the program: from the moment the X server
// is given the key (XTest) until the window's pixels on the screen are the
// settled picture of its new state, as a user sees them.
//
//   glidwerk-key-timer ROUNDS "STEPS" "KEYS A" "KEYS B" COMMAND...
//
// The command is started and its first window waited for; STEPS then run
// in order, separated by blanks: "click:X,Y" (in the watched window),
// "watch:TITLE" (from now on the window of that title, a second window the
// program opened), "key:NAME" (an X key name, "ctrl+a" for a chord),
// "wait:MS". Then the two key sequences (blank-separated names) are pressed
// in turn: first each once, slowly, to learn the two pictures (pixels that
// change while one stands, a caret, are left out), then ROUNDS times each,
// timed from the last key of the sequence. Prints one line per press:
// A or B, round, milliseconds; a press whose picture never came ends it.
#include "screen.h"

#include <X11/extensions/XTest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <unistd.h>

namespace {

using namespace bench;

std::vector<std::string> words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> out;
    for (std::string w; in >> w;)
        out.push_back(w);
    return out;
}

// The client window of that title, anywhere below the root.
Window named(Display* display, Window under, const std::string& title) {
    char* name = nullptr;
    if (XFetchName(display, under, &name) && name) {
        const bool same = title == name;
        XFree(name);
        if (same)
            return under;
    }
    Window root = 0, parent = 0, *children = nullptr;
    unsigned n = 0;
    if (!XQueryTree(display, under, &root, &parent, &children, &n))
        return 0;
    Window found = 0;
    for (unsigned i = 0; i < n && !found; ++i)
        found = named(display, children[i], title);
    if (children)
        XFree(children);
    return found;
}

// Where a window stands on the screen, as far as the screen shows it.
Rect placeOf(Display* display, Window w) {
    XWindowAttributes a{};
    XGetWindowAttributes(display, w, &a);
    int x = 0, y = 0;
    Window child = 0;
    XTranslateCoordinates(display, w, DefaultRootWindow(display), 0, 0, &x, &y, &child);
    const int screenWidth = DisplayWidth(display, DefaultScreen(display));
    const int screenHeight = DisplayHeight(display, DefaultScreen(display));
    const int left = std::max(x, 0), top = std::max(y, 0);
    return Rect{left, top, std::min(x + a.width, screenWidth) - left,
                std::min(y + a.height, screenHeight) - top};
}

// Presses and releases one key or chord ("ctrl+a"); false for an unknown name.
bool press(Display* display, const std::string& name) {
    std::vector<KeyCode> codes;
    std::string rest = name;
    for (size_t plus; (plus = rest.find('+')) != std::string::npos && rest.size() > 1;) {
        const std::string mod = rest.substr(0, plus);
        codes.push_back(XKeysymToKeycode(display, XStringToKeysym(mod == "ctrl"  ? "Control_L"
                                                                  : mod == "alt" ? "Alt_L"
                                                                                 : "Shift_L")));
        rest = rest.substr(plus + 1);
    }
    const KeySym sym = XStringToKeysym(rest.c_str());
    if (sym == NoSymbol)
        return false;
    codes.push_back(XKeysymToKeycode(display, sym));
    for (KeyCode c : codes)
        XTestFakeKeyEvent(display, c, True, 0);
    for (auto c = codes.rbegin(); c != codes.rend(); ++c)
        XTestFakeKeyEvent(display, *c, False, 0);
    XFlush(display);
    return true;
}

void click(Display* display, Window w, int x, int y) {
    const Rect r = placeOf(display, w);
    XTestFakeMotionEvent(display, -1, r.x + x, r.y + y, 0);
    XTestFakeButtonEvent(display, 1, True, 0);
    XTestFakeButtonEvent(display, 1, False, 0);
    XFlush(display);
}

Picture learnPicture(Display* display, const Rect& place) {
    Picture p;
    p.place = place;
    p.pixels = grab(display, place);
    p.steady.assign(p.pixels.size(), 1);
    for (int i = 0; i < 3; ++i) {
        sleepMs(400);
        const std::vector<unsigned> again = grab(display, place);
        for (size_t k = 0; k < again.size() && k < p.pixels.size(); ++k)
            if (again[k] != p.pixels[k])
                p.steady[k] = 0;
    }
    return p;
}

// Presses the sequence; the time from its last key to the picture, or -1.
double timed(Display* display, const std::vector<std::string>& keys, const Picture& picture) {
    for (size_t i = 0; i + 1 < keys.size(); ++i) {
        press(display, keys[i]);
        XSync(display, False);
    }
    sleepMs(50); // the keys before the last one handled
    const long long start = nowNs();
    press(display, keys.back());
    while (nowNs() - start < 5000000000LL)
        if (picture.matches(grab(display, picture.place)))
            return static_cast<double>(nowNs() - start) / 1e6;
    return -1;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 6) {
        std::fprintf(stderr, "usage: %s ROUNDS STEPS KEYS_A KEYS_B COMMAND...\n", argv[0]);
        return 2;
    }
    const int rounds = std::atoi(argv[1]);
    const std::vector<std::string> steps = words(argv[2]);
    const std::vector<std::string> keys[2] = {words(argv[3]), words(argv[4])};
    const std::vector<std::string> command(argv + 5, argv + argc);
    Display* display = XOpenDisplay(nullptr);
    int event = 0, error = 0, major = 0, minor = 0;
    if (!display || !XTestQueryExtension(display, &event, &error, &major, &minor)) {
        std::fprintf(stderr, "%s: no X display with XTest\n", argv[0]);
        return 1;
    }
    pid_t pid = -1;
    Window watched = firstMapped(display, command, pid);
    if (!watched) {
        std::fprintf(stderr, "%s: no window mapped\n", argv[0]);
        return 1;
    }
    sleepMs(2000);
    for (const std::string& step : steps) {
        const size_t colon = step.find(':');
        const std::string what = step.substr(0, colon), arg = step.substr(colon + 1);
        if (what == "click") {
            click(display, watched, std::atoi(arg.c_str()),
                  std::atoi(arg.substr(arg.find(',') + 1).c_str()));
        } else if (what == "watch") {
            std::string title = arg;
            for (char& c : title)
                c = c == '_' ? ' ' : c;
            Window w = 0;
            for (int i = 0; i < 400 && !w; ++i, sleepMs(25))
                w = named(display, DefaultRootWindow(display), title);
            if (!w) {
                std::fprintf(stderr, "%s: no window \"%s\"\n", argv[0], title.c_str());
                end(pid);
                return 1;
            }
            watched = w;
        } else if (what == "key") {
            press(display, arg);
        } else if (what == "wait") {
            sleepMs(std::atoi(arg.c_str()));
        }
        sleepMs(300);
    }
    sleepMs(1000);
    Picture pictures[2];
    for (int k : {0, 1}) {
        for (const std::string& key : keys[k]) {
            press(display, key);
            sleepMs(100);
        }
        sleepMs(1500);
        pictures[k] = learnPicture(display, placeOf(display, watched));
    }
    if (pictures[0].matches(pictures[1].pixels)) {
        std::fprintf(stderr, "%s: the two key sequences show the same picture\n", argv[0]);
        end(pid);
        return 1;
    }
    for (int round = 1; round <= rounds; ++round)
        for (int k : {0, 1}) {
            sleepMs(300);
            const double ms = timed(display, keys[k], pictures[k]);
            if (ms < 0) {
                std::fprintf(stderr, "%s: the picture after %s never came\n", argv[0],
                             k ? "B" : "A");
                end(pid);
                return 1;
            }
            std::printf("%c %d %.3f\n", k ? 'B' : 'A', round, ms);
            std::fflush(stdout);
        }
    end(pid);
    XCloseDisplay(display);
    return 0;
}
