// A window of the layout (FormMain, FormProfil) as a native Win32 window: EDIT fields, BUTTON
// option groups, a SCROLLBAR as the rate spinner, a drop-down COMBOBOX, STATIC labels, the notes as
// a read-only multi-line EDIT, push buttons with tooltips. It implements the named-control
// interface, converting the core's texts to wide strings at that interface only, and hands each
// notification to its handler. Geometry is in twips, turned into pixels at the screen's DPI. A
// control is first a record of its state; its window is made when it comes into view (or is asked
// for), with that state: under Wine each window and each message costs a round trip, and the load
// handler writes some sixty of them before anything is shown. The captions of the labels and the
// lines have no windows at all: the window paints them, as form designers' lightweight labels were,
// and takes their access keys itself. The fields get their labels' captions as accessible names,
// right after the first frame.
#pragma once

#include "base/controls.h"
#include "shell/win32/handles.h"
#include "ui/layout.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>
#include <windows.h>

class Win32Window : public Controls {
public:
    // A window of the layout, in its designer's state: FormMain unless told.
    explicit Win32Window(HINSTANCE instance, const layout::Window& form = layout::formMain(),
                         const layout::Wiring& wiring = layout::formMainWiring());
    ~Win32Window() override;
    Win32Window(const Win32Window&) = delete;
    Win32Window& operator=(const Win32Window&) = delete;

    HWND hwnd() const { return m_hwnd; }
    // The control's window, made now if it has none yet; nullptr for an
    // unknown name and for what the window paints itself.
    HWND control(const Text& name);
    // Whether the layout has a control of that name, a window or painted.
    bool has(const Text& name) const;
    // Whether the window paints the control rather than giving it a window.
    bool paints(const Text& name) const;
    // Which rows of a layout are painted: the lines, the frames, and the
    // captions (a label in the window's font without a tooltip that does
    // not wrap); the results and the wrapping message stay windows, so
    // that what they say is there to be read out.
    static bool paintsRow(const layout::Control& row);
    // A painted label's access key, as the dialog manager takes a label's:
    // Alt and the key (or the key alone where the focus takes no
    // characters) focuses the control the label leads to. True when the
    // message was that and is used up.
    bool accessKey(const MSG& message);
    bool closedListWithoutChoice(HWND w) const;
    bool pasteWhole(HWND field);
    // What the window does once a message went its way.
    void afterMessage(const MSG& m);
    // What a screen reader is told of the control's window: its label's
    // caption without the access key's mark (a field of a table's row and
    // column: both captions), and Alt and that key; empty for a control
    // without a label.
    struct Accessible {
        std::wstring name, shortcut;
    };
    Accessible accessibleOf(HWND control) const;
    // A message to a control named for screen readers.
    LRESULT namedMessage(HWND control, UINT message, WPARAM wParam, LPARAM lParam);

    Text text(const Text& name) const override;
    void setText(const Text& name, const Text& text) override;
    Text toolTip(const Text& name) const override;
    void setToolTip(const Text& name, const Text& text) override;
    bool isVisible(const Text& name) const override;
    void setVisible(const Text& name, bool visible) override;
    bool isSelected(const Text& name) const override;
    void select(const Text& name) override;
    bool isEnabled(const Text& name) const override;
    void setEnabled(const Text& name, bool enabled) override;
    bool isReadOnly(const Text& name) const override;
    bool isAlert(const Text& name) const override;
    void setAlert(const Text& name, bool alert) override;
    void setReadOnly(const Text& name, bool readOnly) override;
    bool isChecked(const Text& name) const override;
    void setChecked(const Text& name, bool checked) override;
    void setPlot(const Text& name, const Plot& plot) override;
    int spinnerValue(const Text& name) const override;
    void setSpinnerValue(const Text& name, int value) override;
    void listAdd(const Text& name, const Text& entry) override;
    void listAddAll(const Text& name, const std::vector<TextView>& entries) override;
    int listCount(const Text& name) const override;
    Text listEntry(const Text& name, int index) const override;
    int listIndex(const Text& name) const override;
    void setListIndex(const Text& name, int index) override;
    void setFocus(const Text& name) override;
    Text focusName() const override;
    void show() override;
    void hide() override;
    bool isShown() const override;
    double left() const override;
    double top() const override;
    double width() const override;
    double height() const override;
    void setLeft(double twips) override;
    void setTop(double twips) override;
    void setWidth(double twips) override;

    // A click on the spinner's arrows, as the user makes it: -1 the upper.
    void spin(int step);

    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam);

    // What a control is: the layout's kinds, nothing of the shell's own.
    using Kind = layout::Kind;

private:
    struct Place {
        int left = 0, top = 0, width = 0, height = 0;
    };
    struct Named {
        const layout::Control* row = nullptr; // as designed
        const layout::Wire* wire = nullptr;   // what its event runs, if anything
        Text name;
        HWND hwnd = nullptr; // none until it comes into view
        const wchar_t* windowClass = nullptr;
        DWORD style = 0; // without WS_VISIBLE and WS_TABSTOP, which are kept below
        Kind kind = Kind::Frame;
        Place twips;          // its place in the layout, turned into pixels at the DPI
        bool painted = false; // a caption or line the window paints, without a window
        bool big = false;     // in the 12-point font
        bool result = false;  // in the results' narrower font
        bool bold = false;    // in the window's bold font
        bool enabled = true;
        bool readOnly = false;
        bool multiLine = false;             // a field of lines, which takes dropped files
        bool alert = false;                 // in the warning look
        mutable std::vector<INT> tabStops;  // an Output box's, as last set
        mutable std::vector<INT> tabPixels; // the same stops in pixels
        bool tabStop = false;
        Text tooltip;
        // The control's text and check state as last written or changed:
        // each message to a control is a round trip under Wine, and a
        // keystroke asks for some thirty of them.
        Text text;
        bool checked = false;
        bool visible = true;
        bool stopNow = false;       // whether WS_TABSTOP is set now
        std::vector<Text> entries;  // a list's entries
        int index = -1;             // and its chosen one
        Plot plot;                  // a picture's
        WNDPROC original = nullptr; // the system's procedure, where the control is named
    };
    const Named& entry(const Text& name) const; // raises 340 for an unknown name
    const Named* byWindow(HWND w) const;
    Named& entry(const Text& name) { return const_cast<Named&>(std::as_const(*this).entry(name)); }
    void build();
    bool belowMinimum(const WINDOWPOS& pos) const;
    void growToMinimum();
    bool typeAhead(const Named& list, wchar_t c, DWORD time);
    DWORD classAndStyle(Named& n);
    void realize(Named& n);
    RECT pixels(const Named& n) const;
    void invalidate(const Named& n);
    void paint();
    const Named* labelOf(const Named& control) const;
    void setTabStops(const Named& n);
    void showOutputText(const Named& n);                // keeps the place the reader scrolled to
    void followSize(int clientWidth, int clientHeight); // an enlarged window's rows
    DWORD windowStyle() const;
    static constexpr int TabGapTwips = 90; // between a column's widest cell and the next
    int clientRight() const;
    void name(Named& n);
    void nameControls();
    void notePlace();
    void realizeInView();
    bool inView(const Named& n) const;
    void changed(const Named& field);
    int px(double twips) const;
    void applyDpi(int dpi); // places and fonts for a new DPI
    void updateTabStops();
    void command(HWND from, int code);
    // The window procedure's handlers, by message; nothing: the system's answer.
    std::optional<LRESULT> onActivate(WPARAM wParam);
    std::optional<LRESULT> onCommand(WPARAM wParam, LPARAM lParam);
    std::optional<LRESULT> onScroll(WPARAM wParam, LPARAM lParam);
    std::optional<LRESULT> onColour(HDC dc, HWND control);
    std::optional<LRESULT> onDrawItem(const DRAWITEMSTRUCT& item);
    std::optional<LRESULT> onMinMax(MINMAXINFO& info);
    std::optional<LRESULT> onDpiChanged(int dpi, const RECT& suggested);
    std::optional<LRESULT> onWheel(WPARAM wParam, LPARAM lParam);
    std::optional<LRESULT> onNextControl(WPARAM wParam, LPARAM lParam);
    std::optional<LRESULT> onActivateMessage();
    std::optional<LRESULT> onUiState(WPARAM wParam, LPARAM lParam);
    std::optional<LRESULT> onClose();
    void checkOnly(const Named& chosen);
    void registerTip(const Named& n, bool update);
    void makeTips();

    void drawPlot(const DRAWITEMSTRUCT& item, const Plot& plot);

    HINSTANCE m_instance;
    const layout::Window& m_form;
    const layout::Wiring& m_wiring;
    HWND m_hwnd = nullptr;
    HWND m_tips = nullptr;
    win32::GdiObject<HFONT> m_font;
    win32::GdiObject<HFONT> m_bigFont;
    win32::GdiObject<HFONT> m_resultFont;
    win32::GdiObject<HFONT> m_boldFont;
    HWND m_focusKept = nullptr; // the control that had the focus when the window was left
    void makeFonts();
    HFONT fontOf(const Named& n) const;
    int m_wheel = 0; // the wheel's turn over the spinner not yet stepped
    win32::GdiObject<HBRUSH> m_background;
    win32::GdiObject<HBRUSH> m_grey;
    double m_twipsPerPixel = 15;
    // The place and width asked for before the window is first shown: it
    // is placed once, when it is shown.
    bool m_placed = false;
    int m_pendingLeft = 0, m_pendingTop = 0, m_pendingWidth = 0;
    bool m_moveAsked = false, m_widthAsked = false;
    bool m_named = false;     // controls get their names for screen readers once the window is up
    int m_frameWidth = 0;     // the window's width less its client area's, in pixels
    bool m_live = false;      // shown once: controls get their windows as they come into view
    bool m_realizing = false; // a control's window is being made: its notifications are not events
    // The list's type-ahead: what was typed into which list, and when.
    std::wstring m_typed;
    HWND m_typedIn = nullptr;
    DWORD m_typedAt = 0;
    std::vector<Named> m_controls;
    Text m_infoText;
    int m_spinner = 10000;
    const Named* m_writing = nullptr; // the field whose text the program is setting
};
