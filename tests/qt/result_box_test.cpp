// The profile's result box takes each new text as piecewise edits of the
// lines that changed: after any sequence of them it must look, read, select
// and copy exactly as a box that was given the last text whole, and a
// changed number repaints its own row, not the box.
#include "base/numbers.h"
#include "calc/profil.h"
#include "profiles.h"
#include "shell/qt/qtext.h"
#include "shell/qt/qtwindow.h"
#include "ui/layout.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QPaintEvent>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

namespace {

Text joined(const std::vector<Text>& lines) {
    Text out;
    for (size_t i = 0; i < lines.size(); ++i)
        out += (i ? u"\n" : u"") + lines[i];
    return out;
}

// The result texts of a sequence a pilot types through: rates changed,
// "now" added, the direction turned (other lines, other widths), back again.
std::vector<Text> typedThrough() {
    numbers::setFormat({u",", u"-"});
    std::vector<Text> texts;
    flugprofil::Input in = profiles::jetDescent();
    auto add = [&] { texts.push_back(joined(flugprofil::compute(in).lines)); };
    add();
    for (double rate : {1970.0, 1980.0, 2500.0, 980.0}) {
        in.bandVert[1] = rate;
        add();
    }
    in.jetztHoehe = 24000;
    in.jetztEntfernung = 60;
    add();
    in.jetztEntfernung = 60.5;
    add();
    std::swap(in.start, in.ziel);
    add();
    std::swap(in.start, in.ziel);
    in.zielfahrt = 210;
    add();
    texts.push_back(u"kurz");
    texts.push_back(texts[3]);
    return texts;
}

struct Box {
    QtWindow window{layout::formProfil(), layout::formProfilWiring()};
    QPlainTextEdit* out = nullptr;
    Box() {
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        out = qobject_cast<QPlainTextEdit*>(window.control(QStringLiteral("p_ergebnis")));
    }
    QImage picture() {
        QApplication::processEvents();
        return out->grab().toImage();
    }
    // What the screen shows of the box: the window's backing store, where
    // only the repainted rows were drawn anew (grab() paints it all afresh).
    QImage onScreen() {
        QApplication::processEvents();
        const QRect r(out->mapTo(&window, QPoint(0, 0)), out->size());
        return window.screen()
            ->grabWindow(window.winId(), r.x(), r.y(), r.width(), r.height())
            .toImage();
    }
};

class PaintedRegion : public QObject {
public:
    QRegion region;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            region += static_cast<QPaintEvent*>(event)->region();
        return false;
    }
};

TEST(ResultBox, AfterPiecewiseEditsItLooksReadsAndCopiesAsTheWholeText) {
    const std::vector<Text> texts = typedThrough();
    Box edited;
    ASSERT_NE(edited.out, nullptr);
    for (size_t i = 0; i < texts.size(); ++i) {
        edited.window.setText(u"p_ergebnis", texts[i]);
        const QImage got = edited.picture();
        Box whole;
        whole.window.setText(u"p_ergebnis", texts[i]);
        SCOPED_TRACE(i);
        EXPECT_EQ(fromQt(edited.out->toPlainText()), texts[i]);
        EXPECT_TRUE(got == whole.picture()) << "the box looks other than with the whole text";
        const QImage shown = edited.onScreen();
        EXPECT_FALSE(shown.isNull());
        EXPECT_TRUE(shown == whole.onScreen()) << "the screen shows other than the whole text";
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(edited.out);
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(fromQt(a->text(QAccessible::Value)), texts[i]);
    }
    // Select all and copy, as a pilot takes the table elsewhere.
    edited.out->setFocus();
    QTest::keyClick(edited.out, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edited.out, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(fromQt(QApplication::clipboard()->text()), texts.back());
}

TEST(ResultBox, AChangedNumberRepaintsItsRowAlone) {
    const std::vector<Text> texts = typedThrough();
    Box box;
    ASSERT_NE(box.out, nullptr);
    box.window.setText(u"p_ergebnis", texts[1]);
    box.picture();
    PaintedRegion painted;
    box.out->viewport()->installEventFilter(&painted);
    // 1970 → 1980 ft/min in the middle band changes a few lines of 27.
    box.window.setText(u"p_ergebnis", texts[2]);
    QApplication::processEvents();
    const int row = box.out->fontMetrics().height();
    int changed = 0;
    for (size_t a = 0, b = 0, i = 0; i < 27; ++i) {
        const size_t ea = texts[1].find(u'\n', a), eb = texts[2].find(u'\n', b);
        changed += texts[1].substr(a, ea - a) != texts[2].substr(b, eb - b);
        if (ea == Text::npos || eb == Text::npos)
            break;
        a = ea + 1;
        b = eb + 1;
    }
    ASSERT_GT(changed, 0);
    int paintedHeight = 0;
    for (const QRect& r : painted.region)
        paintedHeight += r.height();
    EXPECT_GT(paintedHeight, 0);
    EXPECT_LE(paintedHeight, changed * row + 2) << changed << " lines changed";
    EXPECT_LT(paintedHeight, box.out->viewport()->height() / 2) << "the whole box was repainted";
}

} // namespace
