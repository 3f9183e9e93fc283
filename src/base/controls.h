// The window as the procedures see it: controls reached by name, one property
// at a time. Each shell's window implements it; tests use a plain
// table of named values. Writes raise the control's change event before they
// return, exactly as a user's edit would.
#pragma once

#include <vector>

#include "base/plot.h"
#include "base/text.h"

// Window geometry is in twips; 15 twips make one device-independent pixel.
constexpr double TwipsPerPixel = 15.0;

class Controls {
public:
    virtual ~Controls() = default;

    // Text of a field, caption of a label or button, current text of the list.
    virtual Text text(const Text& name) const = 0;
    virtual void setText(const Text& name, const Text& text) = 0;

    virtual Text toolTip(const Text& name) const = 0;
    virtual void setToolTip(const Text& name, const Text& text) = 0;

    virtual bool isVisible(const Text& name) const = 0;
    virtual void setVisible(const Text& name, bool visible) = 0;

    // A disabled control takes no input from the user; the program may still write it.
    virtual bool isEnabled(const Text& name) const = 0;
    virtual void setEnabled(const Text& name, bool enabled) = 0;

    // A read-only field shows its text and lets it be selected and copied,
    // but takes no typing; the program may still write it.
    virtual bool isReadOnly(const Text& name) const = 0;
    virtual void setReadOnly(const Text& name, bool readOnly) = 0;

    // Option buttons, named with their index: "Option1(2)". An unknown name raises 340.
    virtual bool isSelected(const Text& name) const = 0;
    virtual void select(const Text& name) = 0;

    // A label in the window's warning look (the TOD close ahead), or back in its own.
    virtual bool isAlert(const Text& name) const = 0;
    virtual void setAlert(const Text& name, bool alert) = 0;

    // Check boxes.
    virtual bool isChecked(const Text& name) const = 0;
    virtual void setChecked(const Text& name, bool checked) = 0;

    // A picture box: the plot it draws.
    virtual void setPlot(const Text& name, const Plot& plot) = 0;

    // The rate spinner. A value outside -32767..32767 raises 380 and changes nothing.
    virtual int spinnerValue(const Text& name) const = 0;
    virtual void setSpinnerValue(const Text& name, int value) = 0;

    // The aircraft list. Setting an index of 0 or more raises its click event when it changes.
    virtual void listAdd(const Text& name, const Text& entry) = 0;
    // Many entries at once, as the list's own bulk insert takes them.
    virtual void listAddAll(const Text& name, const std::vector<TextView>& entries) {
        for (TextView e : entries)
            listAdd(name, Text(e));
    }
    virtual int listCount(const Text& name) const = 0;
    virtual Text listEntry(const Text& name, int index) const = 0;
    virtual int listIndex(const Text& name) const = 0;
    virtual void setListIndex(const Text& name, int index) = 0;

    // Moving the focus raises 5 while the window is not shown.
    virtual void setFocus(const Text& name) = 0;
    virtual Text focusName() const = 0; // empty when nothing has the focus

    // Shows the window (and brings it to the front); hide() for a window
    // that closes by hiding.
    virtual void show() = 0;
    virtual void hide() = 0;
    virtual bool isShown() const = 0;

    // Outer edges and size in twips.
    virtual double left() const = 0;
    virtual double top() const = 0;
    virtual double width() const = 0;
    virtual double height() const = 0;
    virtual void setLeft(double twips) = 0;
    virtual void setTop(double twips) = 0;
    virtual void setWidth(double twips) = 0;
};
