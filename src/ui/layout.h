// The windows as designed, once for every edition: one row per control in
// Tab order, and which control raises which handler. The Qt and Win32
// windows and the tests' table of values are all built from these rows;
// what only one toolkit needs (classes, styles, buddies' mechanics) stays in
// its shell.
#pragma once

#include "base/text.h"
#include "settings/keys.h"

#include <cstddef>
#include <functional>
#include <vector>

namespace layout {

enum class Kind {
    Field,   // a single-line text field
    Label,   // a caption, transparent on the window
    Button,  // a push button
    Option,  // an option button of an array "Name(i)"
    List,    // a drop-down list without typing
    Spinner, // a vertical scroll bar used as a spinner
    Notes,   // the multi-line read-only notes box, without border or scroll bars
    Frame,   // a borderless container
    Line,    // a line, one pixel wide
    Check,   // a check box
    Output,  // a read-only multi-line text, selectable, its columns at TAB stops
    Picture, // a box the shell draws a plot into
};

enum class Font {
    Window, // 9.75 points
    Symbol, // 12 points: the buttons whose caption is one symbol
    Result, // the window's font for the two results; a shell may narrow it to fit
    Bold,   // the window's font, bold
};

// Flags of a row.
enum : unsigned {
    GroupStart = 1u << 0,  // starts a group of the dialog manager (and of the arrow keys)
    CaptionLeft = 1u << 1, // an option button with its caption left of the dot
    AlignRight = 1u << 2,  // that caption aligned to the right of its box
    GreyCaption = 1u << 3, // the caption in the lines' grey
    OwnBack = 1u << 4,     // painted in the window's colour by the control itself
    NoKeyTarget = 1u << 5, // a label in a row without a field: its access key leads nowhere
    Checked = 1u << 6,     // an option or check box that is on in the designer's state
    Wrap = 1u << 7,        // a label whose text breaks into lines at its box's width
    MultiLine = 1u << 8,   // a field of several lines that takes files dropped on it
};

struct Place {
    int left, top, width, height; // twips, in the window's client area
};

struct Control {
    const char* name;
    Kind kind;
    const char* caption; // UTF-8, the designer's text; & marks an access key
    const char* tooltip; // UTF-8, the designer's tooltip; nullptr for none
    Place place;
    Font font;
    unsigned flags;
    const char* container; // the frame it stands in, nullptr for the window
    const char* buddy;     // a label's control that its access key focuses
    // The [COMMON] keys whose values replace the caption and the tooltip
    // (the designer's texts above are their built-in defaults); nullptr for none.
    struct Keys {
        const char* caption;
        const char* tooltip;
    } keys;
    // The label whose caption names the control in messages and for screen
    // readers, and the band table's column header that follows it; nullptr for none.
    struct Naming {
        const char* label;
        const char* column;
    } namedBy;
};

// How a row follows a window the user enlarges: the shares of the growth
// in width and height by which it moves right and down and by which it
// grows. A row not listed stays as designed.
struct Growth {
    const char* control;
    double moveRight, moveDown, wider, taller;
};

struct Window {
    const char* name;
    const char* title; // UTF-8
    int clientWidth, clientHeight;
    const Control* controls;
    size_t count;
    // Closing it only hides it (a second window), rather than ending the program.
    bool hidesOnClose;
    // Rows that follow an enlarged window; none: the window keeps its size.
    // It never becomes smaller than designed.
    const Growth* growth = nullptr;
    size_t growthCount = 0;
    const Control* begin() const { return controls; }
    const Control* end() const { return controls + count; }
    bool resizable() const { return growthCount > 0; }
};

// Where a row stands in a window `extraWidth` and `extraHeight` twips larger
// than designed (both at least 0).
Place placeIn(const Window& window, const Control& control, int extraWidth, int extraHeight);

// Which handler a control's event runs: a field's or the spinner's change, a
// list's choice of an entry, an option's selection, a button's click.
struct Wire {
    const char* control;
    void (*handler)();
};

struct Wiring {
    const Wire* wires;
    size_t count;
    const Wire* begin() const { return wires; }
    const Wire* end() const { return wires + count; }
};

// Which handler a file dropped on a control (a MultiLine field) runs, with its path.
struct DropWire {
    const char* control;
    void (*handler)(const Text& path);
};
// The control's drop wire, or nullptr where nothing may be dropped.
const DropWire* dropWireOf(TextView control);

const Window& formMain();
const Wiring& formMainWiring();
const Window& formProfil();
const Wiring& formProfilWiring();

// The columns of an Output box: TAB stops in twips from its left edge.
constexpr int OutputTabs[] = {1500, 2850, 3975, 4950, 5925, 7050, 7950, 8700};

// The TAB stops for an Output box's text, in pixels from its left edge: each
// column ends after its widest cell (a cell followed by a TAB) and a gap,
// and never before the designed stop, so a wide cell ("18600–18930") moves
// the columns after it instead of pushing its row out of line. `width` is
// a cell's width in pixels in the box's font.
std::vector<int> tabStops(TextView text, const std::function<int(TextView)>& width, int gap,
                          double pixelsPerTwip);

// The row of that name, or nullptr.
const Control* find(const Window& window, TextView name);
// The control's wire, or nullptr when its events run nothing.
const Wire* wireOf(const Wiring& wiring, TextView control);

// Runs the wire's handler. A test may take the events instead (nullptr
// gives them back to the handlers): it sees which wire each toolkit event
// reached, with no handler run.
void raise(const Wire& wire);
using EventSink = void (*)(const Wire& wire);
void setEventSink(EventSink sink);

// The main window's texts in the order they are read at start (the
// design's order: the captions, then the tooltips); each row's keys say
// which key gives which text.
const std::vector<keys::WindowText>& formMainTextReads();

// The rows whose captions name a control (its label, and the band table's
// column header), as Control::namedBy gives them; nullptr where none.
struct Naming {
    const Control* label;
    const Control* column;
};
Naming namingOf(const Window& window, TextView control);

// An option button's group: the name of its array, before the "(".
TextView optionGroup(TextView name);
// A caption as it reads: "&&" is one "&", a single "&" marks the access key and goes.
Text withoutKeyMark(TextView caption);

// The windows' colours as 0xRRGGBB, the same in both editions: the window's
// grey, the grey of the lines and of the options' captions, the notes' text.
constexpr unsigned WindowBackground = 0xE0E0E0, LinesGrey = 0xC0C0C0, NotesText = 0x000040;
// A label's warning look: its text in a dark red that reads on the grey.
constexpr unsigned AlertText = 0xB00000;

// The border a window counts around its client area, in twips: 45 left,
// right and bottom, 330 for the title bar and the top border.
constexpr int FrameWidth = 90, FrameHeight = 375;

// The spinner's range, in both editions.
constexpr int SpinnerMin = -32767, SpinnerMax = 32767;

// Whether a kind holds a Tab stop in the designer's state (an option only
// while it is the selected one of its group).
bool isTabStop(Kind kind);

} // namespace layout
