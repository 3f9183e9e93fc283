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
        m_entries.insert(QString::fromLatin1(n), Entry{});
    m_entries["entfernung"].text = QStringLiteral("10");
    m_entries["hoehe"].text = QStringLiteral("3500");
    m_entries["geschwindigkeit"].text = QStringLiteral("90");
    m_entries["rate"].text = QStringLiteral("525");
    m_entries["rate_grad"].text = QStringLiteral("3,3 °");
    m_entries["dauer"].text = QStringLiteral("00:07");
    m_entries["pbMore"].text = QStringLiteral(">");
    m_entries["Option2(1)"].selected = true;
}

ControlTable::Entry& ControlTable::entry(const QString& name) {
    auto it = m_entries.find(name);
    if (it == m_entries.end())
        err::raise(err::NoSuchControl);
    return *it;
}

const ControlTable::Entry& ControlTable::entry(const QString& name) const {
    auto it = m_entries.find(name);
    if (it == m_entries.end())
        err::raise(err::NoSuchControl);
    return *it;
}

QString ControlTable::text(const QString& name) const {
    if (name == QLatin1String("flugzeug"))
        return m_listIndex < 0 ? QString() : m_list.value(m_listIndex);
    return entry(name).text;
}

void ControlTable::setText(const QString& name, const QString& text) {
    Entry& e = entry(name);
    const bool changed = e.text != text;
    e.text = text;
    static const QStringList fields = {"entfernung", "hoehe", "geschwindigkeit", "rate"};
    if (!fields.contains(name))
        return;
    writes << name + QLatin1Char('=') + text;
    if (!changed)
        return;
    if (name == QLatin1String("entfernung"))
        FormMain::entfernung_Change();
    else if (name == QLatin1String("hoehe"))
        FormMain::hoehe_Change();
    else if (name == QLatin1String("geschwindigkeit"))
        FormMain::geschwindigkeit_Change();
    else
        FormMain::rate_Change();
}

bool ControlTable::isSelected(const QString& name) const {
    return entry(name).selected;
}

void ControlTable::select(const QString& name) {
    Entry& chosen = entry(name);
    const QString group = name.left(name.indexOf(QLatin1Char('(')));
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it)
        if (it.key().startsWith(group + QLatin1Char('(')))
            it->selected = false;
    chosen.selected = true;
}

void ControlTable::setSpinnerValue(const QString&, int value) {
    if (value < -32767 || value > 32767)
        err::raise(err::InvalidPropertyValue);
    if (value == m_spinner)
        return;
    m_spinner = value;
    FormMain::VScrollRate_Change();
}

void ControlTable::setListIndex(const QString&, int index) {
    if (index < -1 || index >= m_list.size())
        err::raise(err::InvalidPropertyValue);
    const bool changed = index != m_listIndex;
    m_listIndex = index;
    if (changed && index >= 0)
        FormMain::flugzeug_Click();
}

void ControlTable::setFocus(const QString& name) {
    entry(name);
    if (!m_shown)
        err::raise(err::InvalidCall);
    m_focus = name;
}
