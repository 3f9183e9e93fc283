/*
 * Runs scenario files, small scripts that drive the program's windows and check what comes of it.
 * parse() first turns a whole file into commands, and a file with any syntax error is reported
 * without running. Otherwise runFile() builds a Run, which owns a fresh folder, a recording
 * platform and a driver and hooks them into the globals, then hands it the commands in file order.
 * Mismatches collect as text lines in Run::failures, and finish() adds the messages, launches and
 * beeps no command asked about. runMain() expands folders, guards each file with the Watchdog and
 * turns the outcome into the exit code.
 */
#include "engine.h"

#include "app/globals.h"
#include "base/errors.h"
#include "calc/berechnungen.h"
#include "recordingplatform.h"
#include "settings/api.h"
#include "ui/formmain_handlers.h"
#include "ui/formprofil_handlers.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <mutex>
#include <random>
#include <system_error>
#include <thread>

namespace fs = std::filesystem;

namespace scenario {

namespace {

#ifdef _WIN32
// Scenario texts reach this through ${SEP}, so an expected path can be written once and match on
// either kind of system.
const char* const Sep = "\\";
#else
const char* const Sep = "/";
#endif

// One command of a scenario; the line counts from 1 and is what a failure report points to.
struct Command {
    int line = 0;
    std::string word;
    std::string rest;              // everything after the command word and its blank
    std::vector<std::string> body; // file and expect-file: the body lines as written
    std::string eol;               // and the line end they are joined with
};

// What parse() made of a file. Once errors holds an entry, runFile() leaves the commands alone.
struct Parsed {
    std::vector<Command> commands;
    std::vector<std::string> errors;
    // The number of lines in the file; finish() reports leftovers under this line, as no single
    // command caused them.
    int lastLine = 0;
};

// The words parse() accepts. Each one also needs its entry in the handlers table of Run::execute:
// a word that stands only here parses and then fails when it is run, and one that stands only
// there is refused by parse().
const char* const KnownWords[] = {"locale",
                                  "screen",
                                  "file",
                                  "osversion",
                                  "windir",
                                  "cwd",
                                  "start",
                                  "set",
                                  "type",
                                  "calc",
                                  "mode",
                                  "spin",
                                  "choose",
                                  "click",
                                  "move",
                                  "recalc",
                                  "close",
                                  "expect",
                                  "expect-tooltip",
                                  "expect-visible",
                                  "expect-calc",
                                  "expect-mode",
                                  "expect-spinner",
                                  "expect-list",
                                  "expect-list-size",
                                  "expect-index",
                                  "expect-focus",
                                  "expect-window",
                                  "expect-message",
                                  "expect-message-start",
                                  "expect-error",
                                  "expect-beeps",
                                  "expect-launch",
                                  "expect-cwd",
                                  "expect-file",
                                  "expect-nofile",
                                  "expect-profile-string",
                                  "expect-profile-int",
                                  "expect-section",
                                  "expect-section-names",
                                  "write-profile",
                                  "check",
                                  "unknown",
                                  "expect-checked",
                                  "expect-unknown",
                                  "expect-lines",
                                  "expect-line",
                                  "expect-line-start",
                                  "expect-block",
                                  "load-route",
                                  "drop",
                                  "close-profile",
                                  "source",
                                  "sim",
                                  "sim-silent",
                                  "sim-garbage",
                                  "expect-paused",
                                  "expect-readonly",
                                  "sim-rounds",
                                  "sim-wind",
                                  "sim-position",
                                  "expect-enabled",
                                  "expect-alert"};

// Compares the whole word and its case, so "expect-line" does not pass for "expect-lines".
bool known(const std::string& word) {
    return std::any_of(std::begin(KnownWords), std::end(KnownWords),
                       [&](const char* w) { return word == w; });
}

// The size test has to come first: with a suffix longer than s the unsigned subtraction would wrap
// round.
bool endsWith(const std::string& s, const std::string& suffix) {
    return s.size() >= suffix.size() &&
           s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Cuts blanks and tabs at both ends; other white space stays.
std::string trimmed(const std::string& s) {
    const size_t b = s.find_first_not_of(" \t");
    // With nothing but blanks there is no first character to cut from. Past this point the search
    // from the end must find one too.
    if (b == std::string::npos)
        return std::string();
    return s.substr(b, s.find_last_not_of(" \t") - b + 1);
}

// Gives at least one piece, and keeps empty ones: "" gives one empty piece, "a  b" split by a
// blank gives "a", "" and "b". The separator must not be empty, or the search would find it at the
// same place for ever.
std::vector<std::string> split(const std::string& s, const std::string& by) {
    std::vector<std::string> out;
    size_t from = 0;
    for (size_t at; (at = s.find(by, from)) != std::string::npos; from = at + by.size())
        out.push_back(s.substr(from, at - from));
    out.push_back(s.substr(from));
    return out;
}

// The reverse of split() for the pieces from `from` up to but not including `to`. A `to` beyond
// the end is cut to it, and an empty range gives the empty text.
std::string join(const std::vector<std::string>& parts, size_t from, size_t to,
                 const std::string& by) {
    std::string out;
    for (size_t i = from; i < to && i < parts.size(); ++i)
        out += (i > from ? by : std::string()) + parts[i];
    return out;
}

// A missing argument reads as the empty text, which toInt() and toNumber() then turn into 0.
std::string part(const std::vector<std::string>& parts, size_t i) {
    return i < parts.size() ? parts[i] : std::string();
}

// Reads the leading number and ignores what follows it; text without a number gives 0 and no
// error.
int toInt(const std::string& s) {
    return static_cast<int>(std::strtol(s.c_str(), nullptr, 10));
}

// As toInt(), but the decimal sign is that of the C library's locale, a point unless setlocale has
// changed it. The scenario's own locale command plays no part here.
double toNumber(const std::string& s) {
    return std::strtod(s.c_str(), nullptr);
}

std::string utf8(TextView t) {
    return text::toUtf8(t);
}

// Resolves escapes and ${DIR}/${SEP}. Bytes (\xHH) only where `bytes` is
// set; everything else stays UTF-8.
std::string resolve(const std::string& text, const std::string& dir, bool bytes) {
    // One pass from left to right builds the result, so inserted text is not looked at again: a
    // folder name holding "\n" as two characters is not turned into a line end.
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '$') {
            if (text.compare(i, 6, "${DIR}") == 0) {
                out += dir;
                // Five here and one from the loop pass the six characters of the placeholder.
                i += 5;
                continue;
            }
            if (text.compare(i, 6, "${SEP}") == 0) {
                out += Sep;
                i += 5;
                continue;
            }
        }
        if (c == '\\' && i + 1 < text.size()) {
            const char n = text[i + 1];
            // The two lists go by position: the character at index k of `from` becomes the one at
            // index k of `to`. \s stands for a blank, which helps where a blank at the end of a
            // line would go unseen.
            const char* const from = "nrt0s\\";
            const char to[] = {'\n', '\r', '\t', '\0', ' ', '\\'};
            // strchr also finds the closing zero of its list, so a zero byte in the text must be
            // kept from it, or the index would run past `to`.
            if (const char* hit = n ? std::strchr(from, n) : nullptr) {
                out += to[hit - from];
                ++i;
                continue;
            }
            // Both hex digits must be there: "\xE4" becomes the single byte E4, while "\xE" or
            // "\xZZ" stays as written.
            if (n == 'x' && bytes && i + 3 < text.size() &&
                std::isxdigit(static_cast<unsigned char>(text[i + 2])) &&
                std::isxdigit(static_cast<unsigned char>(text[i + 3]))) {
                out += static_cast<char>(std::strtol(text.substr(i + 2, 2).c_str(), nullptr, 16));
                i += 3;
                continue;
            }
        }
        // An unknown escape ends up here with its backslash kept; the character after it is then
        // treated on its own in the next round.
        out += c;
    }
    return out;
}

Parsed parse(const std::string& path, bool& unreadable) {
    Parsed p;
    // Binary mode hands over the line ends as they are in the file, and the steps below treat them
    // alike on each system.
    std::ifstream in(fs::u8path(path), std::ios::binary);
    unreadable = !in;
    if (unreadable)
        return p;
    const std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::string> lines = split(all, "\n");
    // A file that ends with a line end leaves an empty piece after it. Without this step lastLine
    // would be one too high, and an empty file would count one line.
    if (!lines.empty() && lines.back().empty())
        lines.pop_back();
    for (std::string& l : lines)
        if (!l.empty() && l.back() == '\r')
            l.pop_back();
    p.lastLine = static_cast<int>(lines.size());
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string& raw = lines[i];
        const std::string t = trimmed(raw);
        // Only lines outside a body get here, so an empty line or one with # inside a body is kept
        // as content.
        if (t.empty() || t[0] == '#')
            continue;
        Command c;
        c.line = static_cast<int>(i) + 1;
        // Takes off the indentation but keeps blanks at the end of the line, since they can belong
        // to an expected text.
        const std::string line = raw.substr(raw.find(t[0]));
        // The word ends at the first blank. A tab does not end it, so a word followed by a tab is
        // reported as unknown.
        const size_t blank = line.find(' ');
        c.word = blank == std::string::npos ? line : line.substr(0, blank);
        c.rest = blank == std::string::npos ? std::string() : line.substr(blank + 1);
        // Goes on after an unknown word, so that one run lists such lines together.
        if (!known(c.word)) {
            p.errors.push_back(path + ":" + std::to_string(c.line) + ": cannot parse: " + raw);
            continue;
        }
        // These two compare lines of text, so their body needs no line end of its own and eol
        // stays empty. The closing "end" must stand alone on its line, without indentation or
        // blanks after it.
        if (c.word == "expect-lines" || c.word == "expect-block") {
            size_t j = i + 1;
            for (; j < lines.size() && lines[j] != "end"; ++j)
                c.body.push_back(lines[j]);
            if (j >= lines.size() || c.rest.empty()) {
                p.errors.push_back(path + ":" + std::to_string(c.line) + ": cannot parse: " + raw +
                                   " without its end line");
                // Looking for the end line has used up the rest of the file, so there is nothing
                // left to parse.
                break;
            }
            // The loop's own step then moves past the end line.
            i = j;
        }
        if (c.word == "file" || c.word == "expect-file") {
            std::string name = c.rest;
            std::string eol = "\r\n";
            // "notes.txt lf" gives the name notes.txt and a body joined with LF; without the
            // ending the lines are joined with CR LF.
            if (endsWith(name, " lf")) {
                name.resize(name.size() - 3);
                eol = "\n";
            }
            size_t j = i + 1;
            for (; j < lines.size() && lines[j] != "end"; ++j)
                c.body.push_back(lines[j]);
            if (j >= lines.size() || name.empty()) {
                p.errors.push_back(path + ":" + std::to_string(c.line) + ": cannot parse: " + raw +
                                   " without its end line");
                break;
            }
            c.rest = name;
            c.eol = eol;
            i = j;
        }
        p.commands.push_back(c);
    }
    return p;
}

// Writes control characters as escapes so that a report stays on one line. The backslash is
// doubled, so a real line end and the two characters \n look different.
std::string shown(const std::string& s) {
    std::string out;
    for (char c : s) {
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\0':
            out += "\\0";
            break;
        default:
            out += c;
        }
    }
    return out;
}

// Any icon other than Stop counts as "none", so an expectation cannot tell those apart.
std::string iconName(MessageIcon icon) {
    return icon == MessageIcon::Stop ? "stop" : "none";
}

// Splits at " | " and lets the last part be empty even if the blank after its bar is gone: "Title
// | none |" is completed to "Title | none | " and gives three parts, the last one empty.
std::vector<std::string> splitParts(std::string r) {
    if (endsWith(r, " |"))
        r += ' ';
    return split(r, " | ");
}

// `found` tells an empty file from one that cannot be opened, since both give the empty text.
// Binary mode keeps the line ends, so a comparison covers them too.
std::string readAll(const std::string& path, bool& found) {
    std::ifstream in(fs::u8path(path), std::ios::binary);
    found = static_cast<bool>(in);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The state of one running scenario.
class Run {
public:
    // Sets up a world of its own for one scenario. The order counts: the platform needs the
    // folder's name, and the globals need both the platform and the driver's window.
    Run(const std::string& file, const DriverFactory& makeDriver) : m_file(file) {
        std::error_code ec;
        const fs::path base = fs::temp_directory_path(ec);
        // create_directory gives false for a folder that is already there, so the loop takes only
        // a folder it has made itself and tries another name otherwise.
        for (int i = 0; i < 1000 && m_dirPath.empty(); ++i) {
            const fs::path p =
                base / ("glidwerk-scenario-" + std::to_string(std::random_device{}()) + "-" +
                        std::to_string(i));
            // Symbolic links are resolved and the system's own separators used, because ${DIR} is
            // later compared as plain text with paths the program reports.
            if (fs::create_directory(p, ec))
                m_dirPath = fs::canonical(p, ec).make_preferred();
        }
        m_programDir = m_dirPath.u8string();
        m_platform = std::make_unique<RecordingPlatform>(text::fromUtf8(m_programDir));
        m_driver = makeDriver();
        // The function passed here keeps `this`, so the globals must let go of it before the Run
        // ends, which the destructor sees to.
        globals::reset(&m_driver->window(), m_platform.get(),
                       [this] { return m_driver->makeProfile(); });
    }
    ~Run() {
        FormProfil::Schliessen(); // the link's transports are the platform's
        // The globals give up their pointers to the window and the platform before the driver that
        // owns the window is destroyed.
        globals::reset(nullptr, nullptr);
        m_driver.reset();
        // The folder goes last, and a failure to remove it is ignored: a destructor must not
        // throw.
        std::error_code ec;
        fs::remove_all(m_dirPath, ec);
    }
    // A copy would remove the same folder a second time, and the function held by the globals
    // would still point to the first object.
    Run(const Run&) = delete;
    Run& operator=(const Run&) = delete;

    void execute(const Command& c);
    void finish(int lastLine);
    // One line of text for each mismatch, in the order they came up; empty means the scenario
    // passed.
    std::vector<std::string> failures;

private:
    Controls& window() { return m_driver->window(); }
    // The window that holds the control (has() has found it).
    Controls& of(const std::string& name) {
        Controls* profile = m_driver->profile();
        return profile && inProfile(text::fromUtf8(name)) ? *profile : window();
    }
    // Leaves \xHH as it is, since the result is read as UTF-8 and single bytes could break it.
    std::string resolved(const std::string& s) const { return resolve(s, m_programDir, false); }
    Text text(const std::string& s) const { return text::fromUtf8(resolved(s)); }
    // Names a file in the scenario's own folder and resolves the name itself, so callers must pass
    // it unresolved.
    std::string path(const std::string& name) const { return m_programDir + Sep + resolved(name); }
    void fail(const Command& c, const std::string& expected, const std::string& got) {
        failures.push_back(m_file + ":" + std::to_string(c.line) + ": expected " + expected +
                           ", got " + got);
    }
    // Compares the texts as they are; only the report shows them with escapes.
    void check(const Command& c, const std::string& what, const std::string& expected,
               const std::string& got) {
        if (expected != got)
            fail(c, what + " " + shown(expected), shown(got));
    }
    // Reports a missing control itself, so a caller just skips its work on false.
    bool has(const Command& c, const std::string& name) {
        if (m_driver->has(text::fromUtf8(name)))
            return true;
        fail(c, "a control named " + name, "none");
        return false;
    }
    // Each line gets the line end, the last one too, and an empty body gives an empty file. Bytes
    // are allowed here, so a scenario can write and expect files that are not UTF-8.
    std::string fileBody(const Command& c) const {
        std::string out;
        for (const std::string& line : c.body)
            out += resolve(line, m_programDir, true) + c.eol;
        return out;
    }

    std::string m_file;
    fs::path m_dirPath;
    std::string m_programDir;
    std::unique_ptr<RecordingPlatform> m_platform;
    std::unique_ptr<Driver> m_driver;
    // Set by the close command; from then on execute() accepts only the two file checks.
    bool m_closed = false;
    // Index of the next message box to check. Checks take the boxes in the order they appeared,
    // and what lies beyond the index at the end is a failure. The launches below work in the same
    // way.
    size_t m_messagesChecked = 0;
    size_t m_launchesChecked = 0;
};

// The user's number format for a locale name: the formats these scenarios
// use, as the systems' locale data give them.
numbers::NumberFormat formatOf(const std::string& locale) {
    struct Known {
        const char* prefix;
        const char16_t* decimal;
        const char16_t* minus;
    };
    // The first prefix that fits wins, so "de_DE" and "de-AT" both take the "de" entry. Some minus
    // signs are the true minus U+2212 or carry an invisible direction mark in front, so code that
    // reads numbers has to take a sign of more than one character.
    static const Known known[] = {{"de", u",", u"-"},
                                  {"en", u".", u"-"},
                                  {"C", u".", u"-"},
                                  {"sv", u",", u"\u2212"},
                                  {"fi", u",", u"\u2212"},
                                  {"nb", u",", u"\u2212"},
                                  {"he", u".", u"\u200E-"},
                                  {"ar", u"\u066B", u"\u061C-"},
                                  {"fa", u"\u066B", u"\u200E\u2212"},
                                  {"fr", u",", u"-"},
                                  {"it", u",", u"-"},
                                  {"es", u",", u"-"},
                                  {"nl", u",", u"-"},
                                  {"ru", u",", u"-"},
                                  {"pl", u",", u"-"},
                                  {"ja", u".", u"-"}};
    for (const Known& k : known)
        if (locale.compare(0, std::strlen(k.prefix), k.prefix) == 0)
            return {k.decimal, k.minus};
    // A locale outside the list gets the point and the plain hyphen.
    return {u".", u"-"};
}

void Run::execute(const Command& c) {
    const std::string& w = c.word;
    const std::string& r = c.rest;
    // Checks that read files from disk still make sense after closing; other words are reported
    // and skipped.
    if (m_closed && w != "expect-file" && w != "expect-nofile") {
        fail(c, "only file checks after close", w);
        return;
    }
    // Splits at each single blank, so two blanks in a row give an empty argument between them.
    const std::vector<std::string> args = split(r, " ");
    // Unlike joining args, this resolves the escapes and placeholders as well. With "Name 12 30"
    // and n = 1 the blank is found at 4, and the text from 5 on, "12 30", is returned. With too
    // few arguments the result is empty.
    auto restAfter = [&](int n) { // the text after the first n arguments
        size_t pos = 0;
        for (int i = 0; i < n; ++i) {
            pos = r.find(' ', pos);
            if (pos == std::string::npos)
                return std::string();
            ++pos;
        }
        return resolved(r.substr(pos));
    };

    // Each word of the scenario language and what it does.
    const auto onLocale = [&] { m_platform->format = formatOf(r); };
    const auto onScreen = [&] {
        m_platform->screenW = toNumber(part(args, 0));
        m_platform->screenH = toNumber(part(args, 1));
    };
    // Replaces a file that is already there. Binary mode brings the line ends to the disk just as
    // the body gives them.
    const auto onFile = [&] {
        std::ofstream out(fs::u8path(path(r)), std::ios::binary | std::ios::trunc);
        const std::string body = fileBody(c);
        out.write(body.data(), static_cast<std::streamsize>(body.size()));
        if (!out)
            fail(c, "to write " + r, "an error");
    };
    // "fail" makes the version query fail and leaves the numbers alone; three numbers set
    // platform, major and minor and take the failure back.
    const auto onOsversion = [&] {
        if (r == "fail") {
            m_platform->osFails = true;
        } else {
            m_platform->osFails = false;
            m_platform->osPlatform = toInt(part(args, 0));
            m_platform->osMajor = toInt(part(args, 1));
            m_platform->osMinor = toInt(part(args, 2));
        }
    };
    // Any text other than "fail" also clears an earlier failure.
    const auto onWindir = [&] {
        m_platform->windowsDirFails = r == "fail";
        m_platform->windowsDir = text(r);
    };
    const auto onCwd = [&] { m_platform->cwd = text(r); };
    // The constructor of Run does not load the form itself, so a scenario can first lay out its
    // files, locale and screen for the load handler to find.
    const auto onStart = [&] { FormMain::Form_Load(); };
    const auto onSet = [&] {
        if (has(c, part(args, 0)))
            m_driver->set(text::fromUtf8(part(args, 0)), text::fromUtf8(restAfter(1)));
    };
    const auto onType = [&] {
        if (has(c, part(args, 0)))
            m_driver->type(text::fromUtf8(part(args, 0)), text::fromUtf8(restAfter(1)));
    };
    // "calc 2" clicks Option1(2); a number without such a control is reported by has().
    const auto onCalc = [&] {
        const std::string name = "Option1(" + r + ")";
        if (has(c, name))
            m_driver->click(text::fromUtf8(name));
    };
    // Anything other than "approach" selects the departure.
    const auto onMode = [&] { m_driver->click(r == "approach" ? u"Option2(0)" : u"Option2(1)"); };
    const auto onSpin = [&] { m_driver->spin(r == "up"); };
    const auto onChoose = [&] { m_driver->choose(toInt(r)); };
    const auto onClick = [&] {
        if (has(c, r))
            m_driver->click(text::fromUtf8(r));
    };
    const auto onMove = [&] { m_driver->move(toNumber(part(args, 0)), toNumber(part(args, 1))); };
    // Calls the calculation directly with the given text, without going through a control.
    const auto onRecalc = [&] { berechnungen::Berechne(text(r)); };
    const auto onClose = [&] {
        m_driver->close();
        m_closed = true;
    };
    // The driver's has() covers both windows, so of() then picks the one whose text is read.
    const auto onExpect = [&] {
        if (has(c, part(args, 0)))
            check(c, part(args, 0), restAfter(1),
                  utf8(of(part(args, 0)).text(text::fromUtf8(part(args, 0)))));
    };
    const auto onExpectTooltip = [&] {
        if (has(c, part(args, 0)))
            check(c, "tooltip of " + part(args, 0), restAfter(1),
                  utf8(of(part(args, 0)).toolTip(text::fromUtf8(part(args, 0)))));
    };
    // A control's yes-or-no property, named in the check as "NAME what".
    const auto expectFlag = [&](const char* what, bool (Controls::*is)(const Text&) const) {
        // The property comes in as a pointer to a member function and is called on the window that
        // holds the control. The wanted word is compared as text, so anything but "yes" or "no"
        // fails.
        if (has(c, part(args, 0)))
            check(c, part(args, 0) + what, part(args, 1),
                  (of(part(args, 0)).*is)(text::fromUtf8(part(args, 0))) ? "yes" : "no");
    };
    const auto onExpectVisible = [&] { expectFlag(" visible", &Controls::isVisible); };
    // Any second word other than "yes", even a missing one, takes the tick away.
    const auto onCheck = [&] {
        if (has(c, part(args, 0)))
            m_driver->check(text::fromUtf8(part(args, 0)), part(args, 1) == "yes");
    };
    const auto onUnknown = [&] {
        const std::string name = "Option3(" + r + ")";
        if (has(c, name))
            m_driver->click(text::fromUtf8(name));
    };
    const auto onExpectChecked = [&] {
        if (has(c, part(args, 0)))
            check(c, part(args, 0) + " checked", part(args, 1),
                  of(part(args, 0)).isChecked(text::fromUtf8(part(args, 0))) ? "yes" : "no");
    };
    // Counts down, so if several options were selected the lowest index would be reported. Without
    // a profile window the answer is "none".
    const auto onExpectUnknown = [&] {
        std::string got = "none";
        if (Controls* profile = m_driver->profile())
            for (int i = 2; i >= 0; --i)
                if (profile->isSelected(u"Option3(" + text::fromLatin1(std::to_string(i)) + u")"))
                    got = std::to_string(i);
        check(c, "unknown", r, got);
    };
    // A multi-line text's lines: CR LF, CR and LF all end one.
    const auto linesOf = [&](const std::string& name) {
        // "a", CR LF, CR LF, "b" gives three lines, "a", "" and "b". A line end at the very end of
        // the text adds no empty line.
        const std::string all = utf8(of(name).text(text::fromUtf8(name)));
        std::vector<std::string> got;
        std::string line;
        for (size_t i = 0; i < all.size(); ++i) {
            if (all[i] == '\r' || all[i] == '\n') {
                got.push_back(line);
                line.clear();
                // Skips the LF of a CR LF pair, which would otherwise count as a second, empty
                // line.
                if (all[i] == '\r' && i + 1 < all.size() && all[i + 1] == '\n')
                    ++i;
            } else {
                line += all[i];
            }
        }
        // The last line may have no line end, so what has been gathered is still added.
        if (!line.empty())
            got.push_back(line);
        return got;
    };
    // The lines got against the command's body, each difference named by
    // what the lines are (`what` and their number).
    const auto compareBody = [&](const std::string& what, const std::vector<std::string>& got) {
        std::vector<std::string> want;
        for (const std::string& l : c.body)
            want.push_back(resolved(l));
        // Runs to the longer of the two lists, so missing lines and surplus lines are both
        // reported, with "(no line)" on the side that has run out.
        for (size_t i = 0; i < std::max(got.size(), want.size()); ++i) {
            const std::string g = i < got.size() ? got[i] : std::string("(no line)");
            const std::string x = i < want.size() ? want[i] : std::string("(no line)");
            if (g != x)
                fail(c, what + " " + std::to_string(i + 1) + " " + shown(x), shown(g));
        }
    };
    const auto onExpectLines = [&] {
        if (has(c, r))
            compareBody(r + " line", linesOf(r)); // the empty text has no lines
    };
    // Serves expect-line and expect-line-start; the word w decides between equality and a matching
    // start. Lines count from 1.
    const auto onExpectLine = [&] {
        const std::string name = part(args, 0);
        if (!has(c, name))
            return;
        const int n = toInt(part(args, 1));
        const std::vector<std::string> got = linesOf(name);
        // The test for n >= 1 comes before the cast, since a negative number would become a huge
        // one there. Out of range gives "(no line)".
        const std::string line =
            n >= 1 && static_cast<size_t>(n) <= got.size() ? got[n - 1] : std::string("(no line)");
        const std::string want = restAfter(2);
        const bool ok = w == "expect-line" ? line == want : line.compare(0, want.size(), want) == 0;
        if (!ok)
            fail(c,
                 name + " line " + std::to_string(n) + (w == "expect-line" ? " " : " starting ") +
                     shown(want),
                 shown(line));
    };
    // Finds the first line that starts with the given text and compares from that line on, itself
    // included, up to the next empty line or the end. The body must therefore repeat the starting
    // line in full.
    const auto onExpectBlock = [&] {
        const std::string name = part(args, 0);
        if (!has(c, name))
            return;
        const std::string first = restAfter(1);
        const std::vector<std::string> got = linesOf(name);
        size_t at = 0;
        while (at < got.size() && got[at].compare(0, first.size(), first) != 0)
            ++at;
        if (at == got.size())
            return fail(c, name + " to hold a line starting " + shown(first), "none");
        std::vector<std::string> block;
        for (size_t i = at; i < got.size() && !got[i].empty(); ++i)
            block.push_back(got[i]);
        compareBody(name + " block line", block);
    };
    const auto onLoadRoute = [&] {
        const std::string file = resolved(r);
        // A leading slash or a colon as the second character, as in "C:", marks an absolute path.
        // Any other name is looked up in the scenario's folder, where path() does the resolving,
        // so it gets r and not `file`.
        const bool absolute = !file.empty() && (file[0] == '/' || file.find(':') == 1);
        FormProfil::RouteLaden(text::fromUtf8(absolute ? file : path(r)));
    };
    // The user drops a file of the program's folder on the control.
    const auto onDrop = [&] {
        if (has(c, part(args, 0)))
            m_driver->drop(text::fromUtf8(part(args, 0)), text::fromUtf8(path(restAfter(1))));
    };
    const auto onCloseProfile = [&] { m_driver->closeProfile(); };
    // Counts down as expect-unknown does, so the lowest selected index is the one reported.
    const auto onExpectCalc = [&] {
        std::string got = "none";
        for (int i = 3; i >= 0; --i)
            if (window().isSelected(u"Option1(" + text::fromLatin1(std::to_string(i)) + u")"))
                got = std::to_string(i);
        check(c, "calculation option", r, got);
    };
    const auto onExpectMode = [&] {
        const std::string got = window().isSelected(u"Option2(0)")   ? "approach"
                                : window().isSelected(u"Option2(1)") ? "departure"
                                                                     : "none";
        check(c, "mode", r, got);
    };
    const auto onExpectSpinner = [&] {
        check(c, "spinner", r, std::to_string(window().spinnerValue(u"VScrollRate")));
    };
    const auto onExpectList = [&] {
        std::vector<std::string> entries;
        for (int i = 0; i < window().listCount(u"flugzeug"); ++i)
            entries.push_back(utf8(window().listEntry(u"flugzeug", i)));
        // An empty last entry shows as " | " at the end of the joined list; this gives back the
        // blank if the scenario line has lost it.
        std::string want = r;
        if (endsWith(want, " |"))
            want += ' ';
        check(c, "list", resolved(want), join(entries, 0, entries.size(), " | "));
    };
    const auto onExpectListSize = [&] {
        check(c, "list size", r, std::to_string(window().listCount(u"flugzeug")));
    };
    const auto onExpectIndex = [&] {
        check(c, "list index", r, std::to_string(window().listIndex(u"flugzeug")));
    };
    const auto onExpectFocus = [&] {
        const std::string got = utf8(window().focusName());
        check(c, "focus", r, got.empty() ? "none" : got);
    };
    // Takes left, top and width. The position may differ by up to one pixel's worth of twips, but
    // the width must be exact.
    const auto onExpectWindow = [&] {
        const double l = toNumber(part(args, 0)), t = toNumber(part(args, 1)),
                     wd = toNumber(part(args, 2));
        // %g writes at most 13 characters for a number, such as -1.23457e+308, so three of them
        // with their blanks fit easily.
        char got[96];
        std::snprintf(got, sizeof got, "%g %g %g", window().left(), window().top(),
                      window().width());
        if (std::fabs(window().left() - l) > TwipsPerPixel ||
            std::fabs(window().top() - t) > TwipsPerPixel || window().width() != wd)
            fail(c, "window " + r, got);
    };
    // Serves expect-message, expect-message-start and expect-error, told apart by w.
    const auto onExpectMessage = [&] {
        const std::vector<std::string> parts = splitParts(r);
        if (m_messagesChecked >= m_platform->messages.size()) {
            fail(c, "a message box " + shown(r), "none");
            return;
        }
        // The box counts as checked even if it does not match, so one wrong box does not shift the
        // checks after it.
        const RecordingPlatform::Message& message = m_platform->messages[m_messagesChecked++];
        const std::string title = utf8(message.title), body = utf8(message.text);
        const std::string got = title + " | " + iconName(message.icon) + " | " + shown(body);
        if (w == "expect-error") {
            // An error report must have the title, the stop icon and a body made of "Fehlernr. ",
            // the number, an empty line and a description. The wording of the description is left
            // open, but it must not be empty.
            bool ok = title == resolved(part(parts, 0)) && message.icon == MessageIcon::Stop &&
                      body.compare(0, 10, "Fehlernr. ") == 0;
            const std::string after = body.size() > 10 ? body.substr(10) : std::string();
            const size_t lf = after.find("\n\n");
            const std::string number =
                lf == std::string::npos ? std::string() : after.substr(0, lf);
            const std::string description =
                lf == std::string::npos ? std::string() : after.substr(lf + 2);
            // The number keeps a place for its sign, a blank or a minus, followed by digits only:
            // " 53" and "-5" have the right form, "53" does not.
            const bool form = number.size() >= 2 && (number[0] == ' ' || number[0] == '-') &&
                              std::all_of(number.begin() + 1, number.end(),
                                          [](char ch) { return ch >= '0' && ch <= '9'; });
            ok = ok && form && !description.empty();
            // The number is compared only if the scenario names one. An expected 53 is turned into
            // " 53" and an expected -5 into "-5", to match the form above.
            if (ok && parts.size() > 1) {
                const int n = toInt(trimmed(parts[1]));
                ok = number == (n < 0 ? std::to_string(n) : " " + std::to_string(n));
            }
            if (!ok)
                fail(c, "error report " + shown(r), got);
        } else {
            const std::string wantTitle = resolved(part(parts, 0));
            const std::string icon = part(parts, 1);
            // The body may itself contain " | ", so all parts from the third on are put together
            // again before the escapes are resolved.
            const std::string wantBody = resolved(join(parts, 2, parts.size(), " | "));
            const bool textOk = w == "expect-message"
                                    ? body == wantBody
                                    : body.compare(0, wantBody.size(), wantBody) == 0;
            if (title != wantTitle || iconName(message.icon) != icon || !textOk)
                fail(c, "message " + shown(wantTitle + " | " + icon + " | " + wantBody), got);
        }
    };
    // Counts the beeps since the last such check and starts again from 0. finish() wants the count
    // to be 0, so beeps that did sound need a check.
    const auto onExpectBeeps = [&] {
        check(c, "beeps", r, std::to_string(m_platform->beeps));
        m_platform->beeps = 0;
    };
    const auto onExpectLaunch = [&] {
        const std::vector<std::string> parts = splitParts(r);
        if (m_launchesChecked >= m_platform->launches.size()) {
            fail(c, "a launch " + shown(r), "none");
            return;
        }
        const RecordingPlatform::Launch& l = m_platform->launches[m_launchesChecked++];
        std::string want = resolved(r);
        // Prefix and path stand first, mode and folder last. What lies between the first and the
        // last two parts is joined again, so a path may contain " | ". With four parts that is
        // just the second one.
        if (parts.size() >= 4)
            want = resolved(parts.front()) + " | " +
                   resolved(join(parts, 1, parts.size() - 2, " | ")) + " | " +
                   parts[parts.size() - 2] + " | " + resolved(parts.back());
        const std::string got = utf8(l.prefix) + " | " + utf8(l.path) + " | " +
                                std::to_string(l.mode) + " | " + utf8(l.cwd);
        check(c, "launch", want, got);
    };
    const auto onExpectCwd = [&] {
        check(c, "current directory", resolved(r), utf8(m_platform->currentDir()));
    };
    const auto onExpectFile = [&] {
        bool found = false;
        const std::string got = readAll(path(r), found);
        // Stops here so that a missing file is not taken for an empty one.
        if (!found) {
            fail(c, "file " + r, "no such file");
            return;
        }
        const std::string want = fileBody(c);
        if (got != want)
            fail(c, "file " + r + " to hold " + shown(want), shown(got));
    };
    const auto onExpectNofile = [&] {
        // With the error code passed in, a failing query does not throw and counts as "no file".
        std::error_code ec;
        if (fs::exists(fs::u8path(path(r)), ec))
            fail(c, "no file " + r, "one");
    };
    const auto onExpectProfileString = [&] {
        // The first two parts say where to look and the rest is the expected value, which may hold
        // " | " or be empty.
        const std::vector<std::string> p = splitParts(r);
        check(
            c, "profile string", resolved(join(p, 2, p.size(), " | ")),
            utf8(api::API_GetProfileString(globals::IniFile, text(part(p, 0)), text(part(p, 1)))));
    };
    const auto onExpectProfileInt = [&] {
        const std::vector<std::string> p = splitParts(r);
        // The fallback is narrowed to 16 bits, so it must lie between -32768 and 32767 to arrive
        // unchanged.
        const auto fallback = static_cast<int16_t>(toInt(part(p, 2)));
        check(c, "profile int", part(p, 3),
              std::to_string(api::API_GetProfileInt(globals::IniFile, text(part(p, 0)),
                                                    text(part(p, 1)), fallback)));
    };
    const auto onExpectSection = [&] {
        const std::vector<std::string> p = splitParts(r);
        check(c, "section " + part(p, 0), part(p, 1),
              api::API_ExistsProfileSection(globals::IniFile, text(part(p, 0))) ? "yes" : "no");
    };
    const auto onExpectSectionNames = [&] {
        check(c, "section names", resolved(r),
              utf8(api::API_GetPrivateProfileSectionNames(globals::IniFile)));
    };
    const auto onWriteProfile = [&] {
        const std::vector<std::string> p = splitParts(r);
        // The value is all that follows the second " | ", so it can contain the separator itself.
        api::API_WriteProfileString(globals::IniFile, text(part(p, 0)), text(part(p, 1)),
                                    text(join(p, 2, p.size(), " | ")));
    };
    // The live link on the platform's stand-in simulator: one round is the
    // ticker's 500 ms and the answers it asks for (X-Plane sends first).
    const auto round = [&] {
        Controls* profile = m_driver->profile();
        // Index 2 is the place of X-Plane in the list of onSource; the two must change together.
        // Without a profile window the order for the other sources is used.
        const bool xplane = profile && profile->listIndex(u"p_sim") == 2;
        if (xplane)
            m_platform->sim.answer();
        m_platform->advance(500);
        if (!xplane)
            m_platform->sim.answer();
    };
    const auto onSource = [&] {
        static const char* const names[] = {"aus", "FlightGear", "X-Plane"};
        // The place of the word in `names` is also the list entry that is picked, so the order
        // here must be that of the p_sim list.
        for (int i = 0; i < 3; ++i)
            if (r == names[i] && has(c, "p_sim"))
                return m_driver->pick(u"p_sim", i);
        fail(c, "aus, FlightGear or X-Plane", r);
    };
    const auto onSim = [&] {
        // "-" means that the simulator gives no such value. An argument left out is not the same:
        // it reads as 0.
        auto value = [&](size_t i) -> std::optional<double> {
            const std::string a = part(args, i);
            if (a == "-")
                return std::nullopt;
            return toNumber(a);
        };
        StandInSim& sim = m_platform->sim;
        sim.altitude = value(0);
        sim.distance = value(1);
        sim.groundSpeed = value(2);
        sim.verticalSpeed = value(3);
        // Ends a silence set by sim-silent, so a scenario can let the link come back with this one
        // command.
        sim.answering = true;
        round();
    };
    // More rounds with the same values, 500 ms each: time passing in flight.
    const auto onSimRounds = [&] {
        const double n = toNumber(r);
        // Written as a negated range so that "nan", which fails both comparisons, is refused too.
        // The range also keeps the cast below within int; a fraction is cut off there, so 2.5
        // gives two rounds.
        if (!(n >= 1 && n <= 100000))
            return fail(c, "a number of rounds", r);
        m_platform->sim.answering = true;
        for (int i = 0; i < static_cast<int>(n); ++i)
            round();
    };
    // The wind (from, degrees; kt) and the track the simulator gives from now on.
    const auto onSimWind = [&] {
        // Only sets the values and runs no round; the link can see them from the next sim or
        // sim-rounds on. Here too "-" means no value.
        auto value = [&](size_t i) -> std::optional<double> {
            const std::string a = part(args, i);
            // The explicit optional is needed because a double and nullopt have no common type for
            // the conditional.
            return a == "-" ? std::nullopt : std::optional<double>(toNumber(a));
        };
        m_platform->sim.windFrom = value(0);
        m_platform->sim.windSpeed = value(1);
        m_platform->sim.track = value(2);
    };
    // Where the aircraft is from now on (X-Plane's position), degrees.
    const auto onSimPosition = [&] {
        auto value = [&](size_t i) -> std::optional<double> {
            const std::string a = part(args, i);
            return a == "-" ? std::nullopt : std::optional<double>(toNumber(a));
        };
        m_platform->sim.latitude = value(0);
        m_platform->sim.longitude = value(1);
    };
    const auto onExpectEnabled = [&] { expectFlag(" enabled", &Controls::isEnabled); };
    const auto onExpectAlert = [&] { expectFlag(" in the warning look", &Controls::isAlert); };
    const auto onSimSilent = [&] {
        // Seven rounds let 3500 ms pass on the platform's clock without an answer, with no real
        // waiting.
        m_platform->sim.answering = false;
        for (int i = 0; i < 7; ++i)
            round();
    };
    // One round of garbage, with answering switched on so that the link does receive something.
    const auto onSimGarbage = [&] {
        m_platform->sim.answering = true;
        m_platform->sim.garbage = true;
        round();
    };
    const auto onExpectPaused = [&] {
        check(c, "paused", r, m_platform->sim.paused ? "yes" : "no");
    };
    const auto onExpectReadonly = [&] { expectFlag(" read-only", &Controls::isReadOnly); };
    // Ties each word to its step. Some words share one, which then looks at w. The steps refer to
    // the locals of this call, so the table cannot outlive it or be made static.
    const std::pair<const char*, std::function<void()>> handlers[] = {
        {"source", onSource},
        {"sim", onSim},
        {"sim-silent", onSimSilent},
        {"sim-garbage", onSimGarbage},
        {"expect-paused", onExpectPaused},
        {"expect-readonly", onExpectReadonly},
        {"sim-rounds", onSimRounds},
        {"sim-wind", onSimWind},
        {"sim-position", onSimPosition},
        {"expect-enabled", onExpectEnabled},
        {"expect-alert", onExpectAlert},
        {"locale", onLocale},
        {"screen", onScreen},
        {"file", onFile},
        {"osversion", onOsversion},
        {"windir", onWindir},
        {"cwd", onCwd},
        {"start", onStart},
        {"set", onSet},
        {"type", onType},
        {"calc", onCalc},
        {"mode", onMode},
        {"spin", onSpin},
        {"choose", onChoose},
        {"click", onClick},
        {"move", onMove},
        {"recalc", onRecalc},
        {"close", onClose},
        {"expect", onExpect},
        {"expect-tooltip", onExpectTooltip},
        {"expect-visible", onExpectVisible},
        {"check", onCheck},
        {"unknown", onUnknown},
        {"expect-checked", onExpectChecked},
        {"expect-unknown", onExpectUnknown},
        {"expect-lines", onExpectLines},
        {"expect-line", onExpectLine},
        {"expect-line-start", onExpectLine},
        {"expect-block", onExpectBlock},
        {"load-route", onLoadRoute},
        {"drop", onDrop},
        {"close-profile", onCloseProfile},
        {"expect-calc", onExpectCalc},
        {"expect-mode", onExpectMode},
        {"expect-spinner", onExpectSpinner},
        {"expect-list", onExpectList},
        {"expect-list-size", onExpectListSize},
        {"expect-index", onExpectIndex},
        {"expect-focus", onExpectFocus},
        {"expect-window", onExpectWindow},
        {"expect-message", onExpectMessage},
        {"expect-message-start", onExpectMessage},
        {"expect-error", onExpectMessage},
        {"expect-beeps", onExpectBeeps},
        {"expect-launch", onExpectLaunch},
        {"expect-cwd", onExpectCwd},
        {"expect-file", onExpectFile},
        {"expect-nofile", onExpectNofile},
        {"expect-profile-string", onExpectProfileString},
        {"expect-profile-int", onExpectProfileInt},
        {"expect-section", onExpectSection},
        {"expect-section-names", onExpectSectionNames},
        {"write-profile", onWriteProfile},
    };
    for (const auto& [word, handler] : handlers)
        if (w == word) {
            handler();
            return;
        }
    // Reached by a word that parse() lets through but the table above does not have.
    fail(c, "a known word", w);
}

// Makes silence count: a message box, launch or beep that no command has checked fails the
// scenario. It must run after the last command, since it uses up what is left.
void Run::finish(int lastLine) {
    // Carries nothing but the line number, which is all that fail() reads from it.
    Command end;
    end.line = lastLine;
    while (m_messagesChecked < m_platform->messages.size()) {
        const RecordingPlatform::Message& m = m_platform->messages[m_messagesChecked++];
        fail(end, "no unchecked message box",
             utf8(m.title) + " | " + iconName(m.icon) + " | " + shown(utf8(m.text)));
    }
    while (m_launchesChecked < m_platform->launches.size()) {
        const RecordingPlatform::Launch& l = m_platform->launches[m_launchesChecked++];
        fail(end, "no unchecked launch", utf8(l.prefix) + " | " + utf8(l.path));
    }
    if (m_platform->beeps != 0)
        fail(end, "no uncounted beeps", std::to_string(m_platform->beeps));
}

} // namespace

Result runFile(const std::string& path, const DriverFactory& makeDriver) {
    Result result;
    bool unreadable = false;
    const Parsed parsed = parse(path, unreadable);
    if (unreadable) {
        result.parseError = true;
        result.failures.push_back(path + ":0: cannot parse: the file cannot be read");
        return result;
    }
    // Returns before a Run is built, so a broken scenario makes no folder and leaves the globals
    // untouched.
    if (!parsed.errors.empty()) {
        result.parseError = true;
        result.failures = parsed.errors;
        return result;
    }
    Run run(path, makeDriver);
    for (const Command& c : parsed.commands) {
        // An error that escapes from the program's code fails just this command, and the following
        // ones still run. Other kinds of exception are not caught here.
        try {
            run.execute(c);
        } catch (const err::Error& e) {
            run.failures.push_back(path + ":" + std::to_string(c.line) +
                                   ": expected no error, got " + std::to_string(e.number));
        }
    }
    run.finish(parsed.lastLine);
    // The lines are copied out before the Run ends. Its destructor then clears the globals and
    // removes the folder, so the next scenario starts afresh.
    result.failures = run.failures;
    return result;
}

namespace {

// Ends the run with a line naming the scenario when one takes longer than
// its limit: a scenario that waits for ever is a failure, not a hang.
class Watchdog {
public:
    // The thread starts at once and uses the other members, which is why m_thread is declared
    // last: by then the rest has been constructed.
    Watchdog() : m_thread([this] { watch(); }) {}
    // The inner block gives the mutex back before the join. watch() needs it to see m_done and
    // leave, so joining with the lock held would wait for ever.
    ~Watchdog() {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_done = true;
        }
        m_wake.notify_all();
        m_thread.join();
    }
    // Needs no wake-up, because watch() looks again at least every 200 ms or so.
    void start(const std::string& file) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_file = file;
        m_deadline = std::chrono::steady_clock::now() + limit();
    }
    // An empty name means that nothing is being timed; the old deadline then no longer counts.
    void stop() {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_file.clear();
    }

private:
    // The environment variable gives whole seconds; if it is missing, not a number or not above 0,
    // the limit is 60.
    static std::chrono::seconds limit() {
        const char* s = std::getenv("GLIDWERK_SCENARIO_SECONDS");
        return std::chrono::seconds(s && std::atoi(s) > 0 ? std::atoi(s) : 60);
    }
    void watch() {
        // Holds the mutex except while waiting, so the name and the deadline are always read as a
        // matching pair.
        std::unique_lock<std::mutex> lock(m_mutex);
        while (!m_done) {
            if (!m_file.empty() && std::chrono::steady_clock::now() >= m_deadline) {
                std::printf("%s: did not end within %lld s\n", m_file.c_str(),
                            static_cast<long long>(limit().count()));
                std::fflush(stdout);
                // The main thread is still busy in the scenario and cannot be asked to stop, so
                // the process ends here with code 3. _Exit runs no destructors or exit handlers
                // and need not flush the output, hence the flush before it.
                std::_Exit(3);
            }
            m_wake.wait_for(lock, std::chrono::milliseconds(200));
        }
    }
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::string m_file;
    std::chrono::steady_clock::time_point m_deadline;
    bool m_done = false;
    // Must stay the last member, as the constructor's thread uses those above.
    std::thread m_thread;
};

} // namespace

// Returns 0 if no scenario failed, 1 if one did and 2 if one could not be parsed.
int runMain(const std::vector<std::string>& arguments, const DriverFactory& makeDriver) {
    std::vector<std::string> files;
    for (const std::string& arg : arguments) {
        std::error_code ec;
        // A folder is searched with its subfolders for .scn files; any other argument is taken as
        // a scenario whatever its ending, and a name that does not exist is then reported by
        // runFile().
        if (fs::is_directory(fs::u8path(arg), ec)) {
            std::vector<std::string> found;
            for (auto it = fs::recursive_directory_iterator(fs::u8path(arg), ec);
                 !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
                if (it->is_regular_file(ec) && it->path().extension() == ".scn")
                    found.push_back(
                        arg + "/" +
                        fs::relative(it->path(), fs::u8path(arg), ec).generic_u8string());
            // Folders are listed in no fixed order, so sorting gives the same sequence on each
            // run. It works within one folder argument; the order of the arguments is kept.
            std::sort(found.begin(), found.end());
            files.insert(files.end(), found.begin(), found.end());
        } else {
            files.push_back(arg);
        }
    }
    int passed = 0, failed = 0;
    bool parseError = false;
    Watchdog watchdog;
    for (const std::string& file : files) {
        watchdog.start(file);
        const Result r = runFile(file, makeDriver);
        watchdog.stop();
        for (const std::string& line : r.failures)
            std::printf("%s\n", line.c_str());
        // Brings the lines out before the next scenario starts, so they are not lost if that one
        // ends the process.
        std::fflush(stdout);
        if (r.parseError)
            parseError = true;
        (r.failures.empty() && !r.parseError ? passed : failed) += 1;
    }
    std::printf("%d passed, %d failed\n", passed, failed);
    // Comes before the count of failures: a file that cannot be parsed is counted as failed too,
    // but the code 2 tells it apart.
    if (parseError)
        return 2;
    return failed == 0 ? 0 : 1;
}

} // namespace scenario
