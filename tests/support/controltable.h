// A window as a plain table of named values, for tests of the procedures
// without widgets, built from the window's layout and wiring. Like the real
// window, a write to a field, the spinner, the list's index, an option or a
// check box raises that control's handler at once.
#pragma once

#include "base/controls.h"
#include "ui/layout.h"

#include <map>
#include <vector>

class ControlTable : public Controls {
public:
    // The designer's state of that window.
    explicit ControlTable(const layout::Window& window = layout::formMain(),
                          const layout::Wiring& wiring = layout::formMainWiring());

    Text text(const Text& name) const override;
    void setText(const Text& name, const Text& text) override;
    Text toolTip(const Text& name) const override { return entry(name).tooltip; }
    void setToolTip(const Text& name, const Text& text) override { entry(name).tooltip = text; }
    bool isVisible(const Text& name) const override { return entry(name).visible; }
    void setVisible(const Text& name, bool visible) override { entry(name).visible = visible; }
    bool isSelected(const Text& name) const override;
    void select(const Text& name) override;
    bool isEnabled(const Text& name) const override { return entry(name).enabled; }
    void setEnabled(const Text& name, bool enabled) override { entry(name).enabled = enabled; }
    bool isReadOnly(const Text& name) const override { return entry(name).readOnly; }
    void setReadOnly(const Text& name, bool on) override { entry(name).readOnly = on; }
    bool isAlert(const Text& name) const override { return entry(name).alert; }
    void setAlert(const Text& name, bool on) override { entry(name).alert = on; }
    bool isChecked(const Text& name) const override { return entry(name).selected; }
    void setChecked(const Text& name, bool checked) override;
    void setPlot(const Text& name, const Plot& plot) override;
    int spinnerValue(const Text&) const override { return m_spinner; }
    void setSpinnerValue(const Text& name, int value) override;
    void listAdd(const Text&, const Text& e) override { m_list.push_back(e); }
    int listCount(const Text&) const override { return static_cast<int>(m_list.size()); }
    Text listEntry(const Text&, int index) const override;
    int listIndex(const Text&) const override { return m_listIndex; }
    void setListIndex(const Text& name, int index) override;
    void setFocus(const Text& name) override;
    Text focusName() const override { return m_focus; }
    void show() override { m_shown = true; }
    void hide() override { m_shown = false; }
    bool isShown() const override { return m_shown; }
    double left() const override { return m_left; }
    double top() const override { return m_top; }
    double width() const override { return m_width; }
    double height() const override { return m_height; }
    void setLeft(double t) override { m_left = t; }
    void setTop(double t) override { m_top = t; }
    void setWidth(double t) override { m_width = t; }

    // Sets a text without raising anything: for setting up a test.
    void put(const Text& name, const Text& text) { entry(name).text = text; }

    // Every write of a field's text, in order ("hoehe=3500").
    std::vector<Text> writes;
    // The last plot written to each picture box.
    std::map<Text, Plot> plots;

private:
    struct Entry {
        Text text;
        Text tooltip;
        bool visible = true;
        bool enabled = true;
        bool readOnly = false;
        bool alert = false;
        bool selected = false; // an option's or a check box's state
        layout::Kind kind = layout::Kind::Label;
        const layout::Wire* wire = nullptr; // what its change or click runs
    };
    Entry& entry(const Text& name);
    const Entry& entry(const Text& name) const;

    std::map<Text, Entry> m_entries;
    std::vector<Text> m_list;
    int m_listIndex = -1;
    int m_spinner = 10000;
    Text m_focus;
    bool m_shown = false;
    double m_left = 0, m_top = 0;
    double m_width, m_height; // outer, as the main window's frame adds to the client area
};
