// FormMain, the program's one window, as Qt widgets laid out in twips. It
// implements the named-control interface and wires each signal to its handler.
#pragma once

#include "ui/controls.h"

#include <QHash>
#include <QList>
#include <QWidget>

class QCloseEvent;
class QLineEdit;
class QPlainTextEdit;
class QScrollBar;
class QComboBox;

class FormMainWindow : public QWidget, public Controls {
public:
    FormMainWindow();

    // The widget named so (objectName), or nullptr.
    QWidget* control(const QString& name) const;

    QString text(const QString& name) const override;
    void setText(const QString& name, const QString& text) override;
    QString toolTip(const QString& name) const override;
    void setToolTip(const QString& name, const QString& text) override;
    bool isVisible(const QString& name) const override;
    void setVisible(const QString& name, bool visible) override;
    bool isSelected(const QString& name) const override;
    void select(const QString& name) override;
    int spinnerValue(const QString& name) const override;
    void setSpinnerValue(const QString& name, int value) override;
    void listAdd(const QString& name, const QString& entry) override;
    int listCount(const QString& name) const override;
    QString listEntry(const QString& name, int index) const override;
    int listIndex(const QString& name) const override;
    void setListIndex(const QString& name, int index) override;
    void setFocus(const QString& name) override;
    QString focusName() const override;
    void show() override;
    bool isShown() const override;
    double left() const override;
    double top() const override;
    double width() const override;
    double height() const override;
    void setLeft(double twips) override;
    void setTop(double twips) override;
    void setWidth(double twips) override;

    // The window's font size in pixels: the layout's 9.75 points.
    static constexpr int WindowFontPixels = 13;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* need(const QString& name) const; // raises 340 for an unknown name
    QComboBox* list(const QString& name) const;
    QScrollBar* spinner(const QString& name) const;
    void build();
    void wire();
    void updateFocusStops();

    QHash<QString, QWidget*> m_controls;
    QHash<QWidget*, Qt::FocusPolicy>
        m_focusPolicy; // as built, before updateFocusStops applies its rules
    QList<class QButtonGroup*> m_groups;
    QString m_infoText; // as written, CR LF included; the box shows plain line breaks
};

// The window's icon, drawn in code so the program needs no image file.
class QIcon;
QIcon glidwerkIcon();
