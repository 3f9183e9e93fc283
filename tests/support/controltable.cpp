/*
 * Builds one entry per control from a window's layout and answers reads and writes from those
 * entries, with no widgets behind them. Named lookups go through entry(), which raises
 * NoSuchControl for an unknown name. The writes that raise a handler store the new state first,
 * since the handler runs inside the call and may read the table back.
 */
#include "controltable.h"

#include "base/errors.h"
#include "ui/layout.h"

ControlTable::ControlTable(const layout::Window& window, const layout::Wiring& wiring)
    : m_width(window.clientWidth + layout::FrameWidth),
      m_height(window.clientHeight + layout::FrameHeight) {
    for (const layout::Control& c : window) {
        Entry e;
        e.kind = c.kind;
        e.text = text::fromUtf8(c.caption);
        if (c.tooltip)
            e.tooltip = text::fromUtf8(c.tooltip);
        e.selected = (c.flags & layout::Checked) != 0;
        e.wire = layout::wireOf(wiring, text::fromLatin1(c.name));
        // emplace keeps the first entry if a name occurs twice in the layout.
        m_entries.emplace(text::fromLatin1(c.name), e);
    }
}

ControlTable::Entry& ControlTable::entry(const Text& name) {
    auto it = m_entries.find(name);
    if (it == m_entries.end())
        err::raise(err::NoSuchControl);
    return it->second;
}

const ControlTable::Entry& ControlTable::entry(const Text& name) const {
    auto it = m_entries.find(name);
    if (it == m_entries.end())
        err::raise(err::NoSuchControl);
    return it->second;
}

// The list's text follows its index, not its entry: index -1 gives an empty text.
Text ControlTable::text(const Text& name) const {
    if (name == u"flugzeug")
        return m_listIndex < 0 ? Text() : listEntry(name, m_listIndex);
    return entry(name).text;
}

Text ControlTable::listEntry(const Text&, int index) const {
    return index >= 0 && static_cast<size_t>(index) < m_list.size() ? m_list[index] : Text();
}

void ControlTable::setText(const Text& name, const Text& text) {
    Entry& e = entry(name);
    const bool changed = e.text != text;
    e.text = text;
    if (e.kind != layout::Kind::Field)
        return;
    // Logged even when the text is unchanged, whereas the handler below runs only on a change.
    if (!text::startsWith(name, u"p_")) // the main window's quantity fields
        writes.push_back(name + u'=' + text);
    if (changed && e.wire)
        layout::raise(*e.wire);
}

bool ControlTable::isSelected(const Text& name) const {
    return entry(name).selected;
}

void ControlTable::select(const Text& name) {
    Entry& chosen = entry(name);
    const TextView group = layout::optionGroup(name);
    if (chosen.selected)
        return;
    // Clears the rest of the group before the handler runs, so it finds one option selected. Names
    // without a parenthesis are passed over.
    for (auto& [key, e] : m_entries)
        if (key.find(u'(') != Text::npos && layout::optionGroup(key) == group)
            e.selected = false;
    chosen.selected = true;
    if (chosen.wire)
        layout::raise(*chosen.wire);
}

void ControlTable::setChecked(const Text& name, bool checked) {
    Entry& e = entry(name);
    if (e.kind != layout::Kind::Check)
        err::raise(err::NoSuchControl);
    if (e.selected == checked)
        return;
    e.selected = checked;
    if (e.wire)
        layout::raise(*e.wire);
}

void ControlTable::setPlot(const Text& name, const Plot& plot) {
    // Called only for its check: plots[name] would otherwise accept an unknown name.
    entry(name);
    plots[name] = plot;
}

void ControlTable::setSpinnerValue(const Text&, int value) {
    if (value < layout::SpinnerMin || value > layout::SpinnerMax)
        err::raise(err::InvalidPropertyValue);
    if (value == m_spinner)
        return;
    m_spinner = value;
    layout::raise(*entry(u"VScrollRate").wire);
}

// With three entries, -1 to 2 are accepted. Going to -1 clears the choice without running the
// handler.
void ControlTable::setListIndex(const Text& name, int index) {
    if (index < -1 || index >= static_cast<int>(m_list.size()))
        err::raise(err::InvalidPropertyValue);
    const bool changed = index != m_listIndex;
    m_listIndex = index;
    if (changed && index >= 0 && entry(name).wire)
        layout::raise(*entry(name).wire);
}

// An unknown name is reported before a hidden window is.
void ControlTable::setFocus(const Text& name) {
    entry(name);
    if (!m_shown)
        err::raise(err::InvalidCall);
    m_focus = name;
}
