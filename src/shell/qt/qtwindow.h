// A window of the layout (FormMain, FormProfil) as Qt widgets laid out in twips. It
// implements the named-control interface, converting the core's texts to
// Qt's at that interface only, and wires each signal to its handler.
#pragma once

#include "base/controls.h"
#include "ui/layout.h"

#include <QFont>
#include <QHash>
#include <QList>
#include <QPoint>
#include <QWidget>
#include <optional>
#include <vector>

class QCloseEvent;
class QResizeEvent;
class QFont;
class QLineEdit;
class QPlainTextEdit;
class QScrollBar;
class QComboBox;
class ResultBox;

class QtWindow : public QWidget, public Controls {
public:
    // A window of the layout, in its designer's state: FormMain unless told.
    explicit QtWindow(const layout::Window& form = layout::formMain(),
                      const layout::Wiring& wiring = layout::formMainWiring());

    // The widget named so (objectName), or nullptr.
    QWidget* control(const QString& name) const;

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

    // The window's font size in pixels: the layout's 9.75 points.
    static constexpr int WindowFontPixels = 13;
    // That font, Liberation Sans; the application font while the window is
    // built, so that no other family is looked up for it.
    static QFont windowFont();

    // What a named control is, as its properties are read and written.
    // What a control is: the layout's kinds, nothing of the shell's own.
    using Kind = layout::Kind;

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* need(const Text& name) const; // raises 340 for an unknown name
    QComboBox* list(const Text& name) const;
    QScrollBar* spinner(const Text& name) const;
    void build();
    void shapeWindow();
    QWidget* makeWidget(const layout::Control& c, const QHash<QString, QWidget*>& containers,
                        QStyle* optionStyle);
    void styleWidget(QWidget* w, const layout::Control& c);
    void groupOptions();
    const layout::Window& m_form;
    const layout::Wiring& m_wiring;
    void wire();
    void updateFocusStops();
    QPlainTextEdit* notes() const; // the notes box, made on first use

    // The controls by name, kept by the names' length: a keystroke asks
    // for some thirty controls by name, and comparing the few names of one
    // length costs less than hashing.
    struct Named {
        Text name;
        QWidget* widget; // nullptr: the notes box before it is made
        Kind kind;       // found once, so that a property needs no cast search
    };
    std::vector<std::vector<Named>> m_byName;
    Named* slot(TextView name) const;           // nullptr for an unknown name
    const Named& entry(const Text& name) const; // raises 340 for an unknown name
    void addName(const Text& name, QWidget* widget, Kind kind);
    void nameControlsOf(const Text& label);
    void setTabStops(class QPlainTextEdit* out, const Text& text);
    static constexpr int TabGap = 6; // pixels between a column's widest cell and the next
    QHash<QWidget*, Qt::FocusPolicy>
        m_focusPolicy; // as built, before updateFocusStops applies its rules
    QList<class QButtonGroup*> m_groups;
    Text m_infoText; // as written, CR LF included; the box shows plain line breaks
    // The widths of the result box's cells in its font: the same cells come
    // back on every recomputation, and measuring each is a text layout.
    QHash<QString, int> m_cellWidths;
    QFont m_cellFont;
    mutable QPlainTextEdit* m_notes = nullptr;
    bool m_notesHidden = false;
    const layout::Control* m_notesRow = nullptr; // its row in the layout
    QWidget* m_notesBefore = nullptr;            // its neighbours in the Tab order
    QWidget* m_notesAfter = nullptr;
    std::optional<QPoint> m_reopenAt; // a closed second window's place
};

// The window's icon, drawn in code so the program needs no image file.
class QIcon;
QIcon glidwerkIcon();
