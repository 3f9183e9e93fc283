#include "controltable.h"

#include "calc/errors.h"
#include "ui/formmain_handlers.h"

ControlTable::ControlTable() {
    const char* names[] = {"entfernung",
                           "hoehe",
                           "geschwindigkeit",
                           "rate",
                           "rate_grad",
                           "dauer",
                           "LabelDistance",
                           "LabelHeightDifference",
                           "LabelVelocityInKts",
                           "LabelRateInFtMin",
                           "LabelAngelInDegrees",
                           "LabelTime",
                           "LabelPlane",
                           "Option1(0)",
                           "Option1(1)",
                           "Option1(2)",
                           "Option1(3)",
                           "Option2(0)",
                           "Option2(1)",
                           "pbMore",
                           "pbDefault",
                           "pbIni",
                           "pbCopyright",
                           "pbInfo",
                           "info",
                           "flugzeug",
                           "VScrollRate"};
    for (const char* n : names)
        m_entries.emplace(text::fromLatin1(n), Entry{});
    m_entries[u"entfernung"].text = u"10";
    m_entries[u"hoehe"].text = u"3500";
    m_entries[u"geschwindigkeit"].text = u"90";
    m_entries[u"rate"].text = u"525";
    m_entries[u"rate_grad"].text = u"3,3 °";
    m_entries[u"dauer"].text = u"00:07";
    m_entries[u"pbMore"].text.assign(1, u'>'); // a literal here trips a false -Wrestrict in GCC 12
    m_entries[u"Option2(1)"].selected = true;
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
    if (name != u"entfernung" && name != u"hoehe" && name != u"geschwindigkeit" && name != u"rate")
        return;
    writes.push_back(name + u'=' + text);
    if (!changed)
        return;
    if (name == u"entfernung")
        FormMain::entfernung_Change();
    else if (name == u"hoehe")
        FormMain::hoehe_Change();
    else if (name == u"geschwindigkeit")
        FormMain::geschwindigkeit_Change();
    else
        FormMain::rate_Change();
}

bool ControlTable::isSelected(const Text& name) const {
    return entry(name).selected;
}

void ControlTable::select(const Text& name) {
    Entry& chosen = entry(name);
    const Text group = name.substr(0, name.find(u'(')) + u'(';
    for (auto& [key, e] : m_entries)
        if (text::startsWith(key, group))
            e.selected = false;
    chosen.selected = true;
}

void ControlTable::setSpinnerValue(const Text&, int value) {
    if (value < -32767 || value > 32767)
        err::raise(err::InvalidPropertyValue);
    if (value == m_spinner)
        return;
    m_spinner = value;
    FormMain::VScrollRate_Change();
}

void ControlTable::setListIndex(const Text&, int index) {
    if (index < -1 || index >= static_cast<int>(m_list.size()))
        err::raise(err::InvalidPropertyValue);
    const bool changed = index != m_listIndex;
    m_listIndex = index;
    if (changed && index >= 0)
        FormMain::flugzeug_Click();
}

void ControlTable::setFocus(const Text& name) {
    entry(name);
    if (!m_shown)
        err::raise(err::InvalidCall);
    m_focus = name;
}
