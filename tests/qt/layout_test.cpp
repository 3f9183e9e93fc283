// Each Qt window against its designed layout, row by row: every control is
// there with its kind, place, caption and tooltip, stands in its frame, and
// its toolkit event reaches exactly the wire the table gives it.
#include "layoutforms.h"
#include "printing.h"
#include "shell/qt/plotview.h"
#include "shell/qt/qtext.h"
#include "shell/qt/qtwindow.h"
#include "ui/layout.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <cmath>
#include <gtest/gtest.h>
#include <vector>

namespace {

// Window tables are in twips and Qt measures in whole pixels, so each expected value goes through
// this one rounding, halves away from zero. The growth test converts back with 15 twips to a
// pixel: 3480 twips are 232 px.
int px(int twips) {
    return static_cast<int>(std::lround(twips / TwipsPerPixel));
}

// Each cast gives null for a wrong class, which converts to false; a null widget fails in the same
// way. The casts also accept derived classes, so a window may use its own subclass of the Qt
// control.
bool isKind(QWidget* w, const layout::Control& c) {
    switch (c.kind) {
    case layout::Kind::Field:
        // A multi-line field must be a text box the user can type in. The cases for Notes and
        // Output accept the same class without asking whether it is read-only.
        if (c.flags & layout::MultiLine)
            return qobject_cast<QPlainTextEdit*>(w) &&
                   !qobject_cast<QPlainTextEdit*>(w)->isReadOnly();
        return qobject_cast<QLineEdit*>(w);
    case layout::Kind::Label:
        return qobject_cast<QLabel*>(w);
    case layout::Kind::Button:
        return qobject_cast<QPushButton*>(w);
    case layout::Kind::Option:
        return qobject_cast<QRadioButton*>(w);
    case layout::Kind::List:
        return qobject_cast<QComboBox*>(w);
    case layout::Kind::Spinner:
        return qobject_cast<QScrollBar*>(w);
    case layout::Kind::Notes:
        return qobject_cast<QPlainTextEdit*>(w);
    case layout::Kind::Frame:
    case layout::Kind::Line:
        // QLabel derives from QFrame, so without the second condition a label standing in a
        // frame's row would pass as that frame.
        return qobject_cast<QFrame*>(w) && !qobject_cast<QLabel*>(w);
    case layout::Kind::Check:
        return qobject_cast<QCheckBox*>(w);
    case layout::Kind::Output:
        return qobject_cast<QPlainTextEdit*>(w);
    case layout::Kind::Picture:
        // dynamic_cast works from the C++ type alone, while qobject_cast would need the Q_OBJECT
        // macro in PlotView.
        return dynamic_cast<PlotView*>(w);
    }
    return false;
}

// QAbstractButton covers push buttons, radio buttons and check boxes in one cast. Any other kind
// gives an empty string, so the caption test expects an empty caption in the table for lists,
// frames and text boxes.
QString captionOf(QWidget* w) {
    if (auto* l = qobject_cast<QLabel*>(w))
        return l->text();
    if (auto* e = qobject_cast<QLineEdit*>(w))
        return e->text();
    if (auto* b = qobject_cast<QAbstractButton*>(w))
        return b->text();
    return QString();
}

using layoutforms::Form;
using layoutforms::raised;

// gtest sets the parameter before it constructs the fixture, so the window member can already be
// built from GetParam(). SetUp runs after that and clears whatever was recorded during the
// building. TearDown removes the event sink while the window still exists, so neither its
// destruction nor the next test's window reports to the recorder.
class QtLayout : public ::testing::TestWithParam<Form> {
protected:
    void SetUp() override { raised.clear(); }
    void TearDown() override { layout::setEventSink(nullptr); }
    const layout::Window& form() const { return GetParam().window(); }
    const layout::Wiring& wiring() const { return GetParam().wiring(); }
    QtWindow window{GetParam().window(), GetParam().wiring()};
};

TEST_P(QtLayout, EveryRowIsItsControlInItsPlace) {
    // The local variable hides the method of the same name, hence the explicit this.
    const layout::Window& form = this->form();
    EXPECT_EQ(window.objectName(), QString::fromUtf8(form.name));
    EXPECT_EQ(window.windowTitle(), QString::fromUtf8(form.title));
    EXPECT_EQ(window.QWidget::width(), px(form.clientWidth));
    EXPECT_EQ(window.QWidget::height(), px(form.clientHeight));
    for (const layout::Control& c : form) {
        SCOPED_TRACE(c.name);
        QWidget* w = window.control(QString::fromLatin1(c.name));
        // A missing control ends the test for this window, because the checks below dereference
        // the pointer.
        ASSERT_NE(w, nullptr);
        EXPECT_TRUE(isKind(w, c));
        // The table gives places relative to the window even for a control inside a frame, whereas
        // pos() would be relative to the frame.
        const QPoint at = w->mapTo(&window, QPoint(0, 0));
        EXPECT_EQ(at.x(), px(c.place.left));
        EXPECT_EQ(at.y(), px(c.place.top));
        EXPECT_EQ(w->width(), px(c.place.width));
        EXPECT_EQ(w->height(), px(c.place.height));
        EXPECT_EQ(captionOf(w), QString::fromUtf8(c.caption));
        EXPECT_EQ(w->toolTip(), c.tooltip ? QString::fromUtf8(c.tooltip) : QString());
        // This is the direct parent, so no helper widget may stand between a control and its
        // frame. A row without a container belongs to the window itself, whose object name was
        // checked above.
        const QString parent = w->parentWidget()->objectName();
        EXPECT_EQ(parent, QString::fromLatin1(c.container ? c.container : form.name));
        if (c.buddy) {
            auto* label = qobject_cast<QLabel*>(w);
            ASSERT_NE(label, nullptr);
            EXPECT_EQ(label->buddy(), window.control(QString::fromLatin1(c.buddy)));
        }
    }
}

// A window the user may enlarge: its rows follow the growth as the table
// says, every other row stays, and it never becomes smaller than designed.
TEST_P(QtLayout, AnEnlargedWindowsRowsFollowItsGrowth) {
    const layout::Window& form = this->form();
    // A window of fixed size has equal minimum and maximum sizes; the rest of the test does not
    // apply to it.
    if (!form.resizable()) {
        EXPECT_EQ(window.minimumSize(), window.maximumSize());
        return;
    }
    EXPECT_EQ(window.minimumSize(), QSize(px(form.clientWidth), px(form.clientHeight)));
    // Qt holds back the resize event of a hidden widget until it is shown, so the window must be
    // visible before its rows can follow.
    window.show();
    const int dw = 300, dh = 240; // pixels
    window.resize(px(form.clientWidth) + dw, px(form.clientHeight) + dh);
    QCoreApplication::processEvents();
    for (const layout::Control& c : form) {
        SCOPED_TRACE(c.name);
        // placeIn takes the growth in twips: 300 by 240 px are 4500 by 3600. The two differ, so
        // that an exchange of width and height would show.
        const layout::Place at = layout::placeIn(form, c, dw * 15, dh * 15);
        QWidget* w = window.control(QString::fromLatin1(c.name));
        const QPoint corner = w->mapTo(&window, QPoint(0, 0));
        EXPECT_EQ(QRect(corner, w->size()),
                  QRect(px(at.left), px(at.top), px(at.width), px(at.height)));
    }
    // The loop compares the window with placeIn, so an error in placeIn itself would go unnoticed
    // there. This pins one figure independently: the box takes two thirds of the added height,
    // 2400 of 3600 twips, or 160 px.
    const layout::Control& box = *layout::find(form, u"p_ergebnis");
    EXPECT_EQ(layout::placeIn(form, box, dw * 15, dh * 15).height,
              box.place.height + dh * 15 * 2 / 3);
    // Qt raises a requested size to the minimum, so the window must return to its designed size.
    window.resize(10, 10);
    QCoreApplication::processEvents();
    EXPECT_EQ(window.size(), QSize(px(form.clientWidth), px(form.clientHeight)));

    // A recomputation keeps the place the reader scrolled to.
    auto* out = qobject_cast<QPlainTextEdit*>(window.control(QStringLiteral("p_ergebnis")));
    ASSERT_NE(out, nullptr);
    Text many;
    for (int i = 0; i < 60; ++i)
        many += u"Zeile " + text::fromLatin1(std::to_string(i).c_str()) + u"\n";
    window.setText(u"p_ergebnis", many);
    // The bar of a QPlainTextEdit counts lines, not pixels, and setValue clamps to its range. The
    // text needs enough lines beyond the visible ones for 20 to be reachable.
    out->verticalScrollBar()->setValue(20);
    window.setText(u"p_ergebnis", many + u"Jetzt");
    EXPECT_EQ(out->verticalScrollBar()->value(), 20);
}

// A screen reader names each control its row's label names: "Entfernung in
// Nm:", and a band field with its column, "Band-Wind kt: Mitte". The names
// follow a caption the settings file gives.
TEST_P(QtLayout, EachControlIsNamedByItsLabel) {
    int named = 0;
    for (const layout::Control& c : form()) {
        if (!c.namedBy.label)
            continue;
        SCOPED_TRACE(c.name);
        QString want =
            QString::fromUtf8(layout::find(form(), text::fromLatin1(c.namedBy.label))->caption);
        if (c.namedBy.column)
            want += " " + QString::fromUtf8(
                              layout::find(form(), text::fromLatin1(c.namedBy.column))->caption);
        // The ampersand only marks the shortcut key in a caption and must not be read aloud.
        want.remove('&');
        EXPECT_EQ(window.control(QString::fromLatin1(c.name))->accessibleName(), want);
        ++named;
    }
    // Without a lower bound the test would pass on a table in which no row names a label.
    EXPECT_GE(named, 5);
    // The number of rows tells which form is being tested, as each has its own label and field to
    // try.
    const char* label = form().count > 40 ? "LabelProfileBandWind" : "LabelDistance";
    const char* field = form().count > 40 ? "p_wind_oben" : "entfernung";
    window.setText(text::fromLatin1(label), u"&Neu:");
    // Only the beginning is compared, since a band field's name goes on with its column's caption.
    EXPECT_TRUE(window.control(QString::fromLatin1(field))->accessibleName().startsWith("Neu:"));
}

// The Tab stops come in the table's order.
TEST_P(QtLayout, TheFocusChainFollowsTheTable) {
    std::vector<QWidget*> stops;
    for (const layout::Control& c : form())
        if (layout::isTabStop(c.kind) || c.kind == layout::Kind::Notes)
            stops.push_back(window.control(QString::fromLatin1(c.name)));
    QWidget* w = stops.front();
    for (size_t i = 1; i < stops.size(); ++i) {
        // Qt's focus chain links the window's other widgets too, so the walk steps over them to
        // the next stop. It continues from the previous stop, and the bound ends it if the wanted
        // one is not met.
        for (int guard = 0; w != stops[i] && guard < 100; ++guard)
            w = w->nextInFocusChain();
        EXPECT_EQ(w, stops[i]) << "stop " << i
                               << " out of order: " << stops[i]->objectName().toStdString();
    }
}

// A user's action on each control raises its own wire and nothing else;
// controls without a wire raise none.
TEST_P(QtLayout, EachControlsEventReachesItsWire) {
    layout::setEventSink(layoutforms::record);
    layoutforms::addAircraft(window, form());
    for (const layout::Control& c : form()) {
        SCOPED_TRACE(c.name);
        QWidget* w = window.control(QString::fromLatin1(c.name));
        // Drops the events of the previous row and, for the first row, anything recorded while the
        // aircraft were added.
        raised.clear();
        switch (c.kind) {
        case layout::Kind::Field:
            if (auto* lines = qobject_cast<QPlainTextEdit*>(w))
                lines->insertPlainText(QStringLiteral("1"));
            else
                static_cast<QLineEdit*>(w)->insert(QStringLiteral("1"));
            break;
        case layout::Kind::Spinner:
            static_cast<QScrollBar*>(w)->triggerAction(QAbstractSlider::SliderSingleStepAdd);
            break;
        case layout::Kind::List: {
            auto* list = static_cast<QComboBox*>(w);
            while (list->count() < 2) // the program fills the lists at start
                list->addItem(QStringLiteral("x"));
            // Choosing the index that is already current signals no change. Going to 0 first and
            // discarding what that raised makes the step to 1 a real change.
            list->setCurrentIndex(0);
            raised.clear();
            list->setCurrentIndex(1);
            break;
        }
        case layout::Kind::Option: {
            auto* b = static_cast<QRadioButton*>(w);
            if (b->isChecked()) {
                // Another of its array first, so that this click switches it on.
                const QString name = QString::fromLatin1(c.name);
                // Keeps the name up to the bracket and adds another index: "x(2)" gives "x(0)",
                // and "x(0)" gives "x(1)". A click on a radio button that is already on would
                // switch nothing.
                const QString other = name.left(name.indexOf(QLatin1Char('(')) + 1) +
                                      (name.contains(QLatin1String("(0)")) ? QStringLiteral("1)")
                                                                           : QStringLiteral("0)"));
                static_cast<QRadioButton*>(window.control(other))->click();
                raised.clear();
            }
            b->click();
            break;
        }
        case layout::Kind::Button:
            static_cast<QPushButton*>(w)->click();
            break;
        case layout::Kind::Check:
            static_cast<QCheckBox*>(w)->click();
            break;
        // The continue goes on to the next row and so skips the wire check below, which the breaks
        // of the other cases lead to.
        default:
            continue; // nothing the user does to it raises an event
        }
        EXPECT_EQ(layoutforms::wrongWires(wiring(), c), "");
    }
}

INSTANTIATE_TEST_SUITE_P(Windows, QtLayout, ::testing::ValuesIn(layoutforms::All),
                         [](const auto& info) { return layoutforms::nameOf(info.param); });

} // namespace
