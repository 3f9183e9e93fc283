// The window as a plain table of named values, for tests of the procedures
// without widgets. Like the real window, a write to a quantity field, the
// spinner or the list's index raises that control's handler at once.
#pragma once

#include "ui/controls.h"

#include <QMap>
#include <QStringList>

class ControlTable : public Controls {
public:
    ControlTable(); // the designer's state

    QString text(const QString& name) const override;
    void setText(const QString& name, const QString& text) override;
    QString toolTip(const QString& name) const override { return entry(name).tooltip; }
    void setToolTip(const QString& name, const QString& text) override {
        entry(name).tooltip = text;
    }
    bool isVisible(const QString& name) const override { return entry(name).visible; }
    void setVisible(const QString& name, bool visible) override { entry(name).visible = visible; }
    bool isSelected(const QString& name) const override;
    void select(const QString& name) override;
    int spinnerValue(const QString&) const override { return m_spinner; }
    void setSpinnerValue(const QString& name, int value) override;
    void listAdd(const QString&, const QString& e) override { m_list.append(e); }
    int listCount(const QString&) const override { return static_cast<int>(m_list.size()); }
    QString listEntry(const QString&, int index) const override { return m_list.value(index); }
    int listIndex(const QString&) const override { return m_listIndex; }
    void setListIndex(const QString& name, int index) override;
    void setFocus(const QString& name) override;
    QString focusName() const override { return m_focus; }
    void show() override { m_shown = true; }
    bool isShown() const override { return m_shown; }
    double left() const override { return m_left; }
    double top() const override { return m_top; }
    double width() const override { return m_width; }
    double height() const override { return 3915; }
    void setLeft(double t) override { m_left = t; }
    void setTop(double t) override { m_top = t; }
    void setWidth(double t) override { m_width = t; }

    // Sets a text without raising anything: for setting up a test.
    void put(const QString& name, const QString& text) { entry(name).text = text; }

    // Every write of a field's text, in order ("hoehe=3500").
    QStringList writes;

private:
    struct Entry {
        QString text;
        QString tooltip;
        bool visible = true;
        bool selected = false;
    };
    Entry& entry(const QString& name);
    const Entry& entry(const QString& name) const;

    QMap<QString, Entry> m_entries;
    QStringList m_list;
    int m_listIndex = -1;
    int m_spinner = 10000;
    QString m_focus;
    bool m_shown = false;
    double m_left = 0, m_top = 0, m_width = 8055;
};
