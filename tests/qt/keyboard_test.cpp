// The real window under the keyboard and the mouse: option groups, arrow keys,
// access keys and Tab stops, with real key events sent to the focused widget.
#include "app/globals.h"
#include "app/init.h"
#include "printing.h"
#include "qtprogram.h"
#include "recordingplatform.h"
#include "settings/api.h"
#include "shell/qt/qtext.h"
#include "shell/qt/qtwindow.h"
#include "ui/formmain_handlers.h"
#include "ui/layout.h"

#include <QApplication>
#include <QFile>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class Keyboard : public QtProgram {
protected:
    void SetUp() override {
        start("[COMMON]\r\nLabelDistance=&Entfernung:\r\nLabelHeightDifference=&H\xC3\xB6he:\r\n"
              "LabelVelocityInKts=&Geschwindigkeit:\r\nLabelRateInFtMin=&Rate:\r\n"
              "DefaultItemForCalculation=3\r\nDefaultItemForEditing=1\r\n"
              "DefaultHeight=3500\r\nDefaultVelocity=90\r\nDefaultRate=525\r\n"
              "\r\n[Trainer]\r\nDefaultHeight=2500\r\nDefaultVelocity=90\r\n"
              "DefaultRate=500\r\nDefaultVelocityApproach=65\r\n"
              "DefaultVelocityDeparture=75\r\n",
              true);
    }
    bool checked(const char* name) { return qobject_cast<QRadioButton*>(get(name))->isChecked(); }
    std::string focus() {
        QWidget* f = QApplication::focusWidget();
        return f ? f->objectName().toStdString() : std::string("none");
    }
    void key(int k, Qt::KeyboardModifiers m = Qt::NoModifier) {
        QWidget* target = QApplication::focusWidget();
        QTest::keyClick(target ? target : &window, static_cast<Qt::Key>(k), m);
    }
    // The stops that Tab visits from the focused control, once round.
    std::vector<std::string> tabRound() {
        std::vector<std::string> stops;
        const std::string first = focus();
        for (int i = 0; i < 40; ++i) {
            key(Qt::Key_Tab);
            stops.push_back(focus());
            if (stops.back() == first)
                break;
        }
        return stops;
    }
};

// The field focused at start has its text selected, and a field the program
// writes into while it has the focus has that text selected: the next key
// replaces it, rather than adding to it.
TEST_F(Keyboard, WhatTheProgramWritesWhereTheUserTypesIsReplacedByTheNextKey) {
    ASSERT_EQ(focus(), "hoehe");
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("2"));
    EXPECT_EQ(window.text(u"hoehe"), u"2");

    window.select(u"Option1(0)"); // the rate is an input now
    get("rate")->setFocus(Qt::MouseFocusReason);
    key(Qt::Key_End);
    for (int i = 0; i < 4; ++i)
        key(Qt::Key_Backspace);
    EXPECT_EQ(window.text(u"rate"), u"0"); // the input check's
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("120"));
    EXPECT_EQ(window.text(u"rate"), u"120");
}

// Selecting the selected calculation option again, by mouse or by its access
// key, keeps it selected, and the next edit still computes the rate.
TEST_F(Keyboard, TheSelectedOptionStaysSelectedWhenSelectedAgain) {
    ASSERT_TRUE(checked("Option1(3)"));
    QTest::mouseClick(get("Option1(3)"), Qt::LeftButton);
    EXPECT_TRUE(checked("Option1(3)"));
    key(Qt::Key_3, Qt::AltModifier);
    EXPECT_TRUE(checked("Option1(3)"));
    EXPECT_EQ(focus(), "Option1(3)");
    window.setText(u"hoehe", u"7000");
    EXPECT_EQ(window.text(u"rate"), u"1050");
}

// The arrow keys walk the buttons of their own group, selecting what they
// reach, and never step into the other group.
TEST_F(Keyboard, ArrowKeysStayInTheirGroup) {
    init::SetWindowState(api::True);
    window.setListIndex(u"flugzeug", 1);
    ASSERT_TRUE(checked("Option2(1)"));
    const Text speed = window.text(u"geschwindigkeit");

    struct Step {
        int key;
        const char* lands;
    };
    get("Option1(3)")->setFocus(Qt::MouseFocusReason);
    for (const Step& s : {Step{Qt::Key_Right, "Option1(0)"}, Step{Qt::Key_Left, "Option1(3)"},
                          Step{Qt::Key_Up, "Option1(2)"}, Step{Qt::Key_Down, "Option1(3)"}}) {
        key(s.key);
        EXPECT_EQ(focus(), s.lands);
        EXPECT_TRUE(checked(s.lands)) << s.lands;
    }
    EXPECT_TRUE(checked("Option2(1)"));
    EXPECT_EQ(window.text(u"geschwindigkeit"), speed);

    get("Option2(1)")->setFocus(Qt::MouseFocusReason);
    key(Qt::Key_Right);
    EXPECT_EQ(focus(), "Option2(0)");
    EXPECT_TRUE(checked("Option2(0)"));
    key(Qt::Key_Right);
    EXPECT_EQ(focus(), "Option2(1)");
    EXPECT_TRUE(checked("Option1(3)"));
}

// Tab visits the selected button of each group and only what the user can
// see, in the layout's order, the same in every round; from the notes it goes
// on from their place.
TEST_F(Keyboard, TabVisitsTheSelectedOptionsAndVisibleControls) {
    using Stops = std::vector<std::string>;
    ASSERT_EQ(focus(), "hoehe");
    const Stops collapsed{"geschwindigkeit", "rate",     "pbMore", "Option1(3)",
                          "entfernung",      "pbProfil", "hoehe"};
    EXPECT_EQ(tabRound(), collapsed);

    init::SetWindowState(api::True);
    const Stops expanded{"geschwindigkeit", "rate",     "pbMore",     "flugzeug",   "pbIni",
                         "pbCopyright",     "pbInfo",   "Option2(1)", "Option1(3)", "entfernung",
                         "pbDefault",       "pbProfil", "hoehe"};
    EXPECT_EQ(tabRound(), expanded);
    EXPECT_EQ(tabRound(), expanded);

    QTest::mouseClick(get("Option1(0)"), Qt::LeftButton);
    QTest::mouseClick(get("Option2(0)"), Qt::LeftButton);
    get("hoehe")->setFocus(Qt::MouseFocusReason);
    Stops after = expanded;
    after[7] = "Option2(0)";
    after[8] = "Option1(0)";
    EXPECT_EQ(tabRound(), after);

    QTest::mouseClick(get("info"), Qt::LeftButton);
    key(Qt::Key_Tab);
    EXPECT_EQ(focus(), "Option1(0)");

    init::SetWindowState(api::False);
    get("hoehe")->setFocus(Qt::MouseFocusReason);
    const Stops collapsedAgain{"geschwindigkeit", "rate",     "pbMore", "Option1(0)",
                               "entfernung",      "pbProfil", "hoehe"};
    EXPECT_EQ(tabRound(), collapsedAgain);
}

// A label's access key leads to the field in its own row; the angle's and
// the time's rows hold none, so theirs lead nowhere.
TEST_F(Keyboard, LabelAccessKeysLeadIntoTheirRow) {
    window.setText(u"LabelAngelInDegrees", u"&Winkel:");
    window.setText(u"LabelTime", u"&Zeit:");
    struct Case {
        int key;
        const char* focus;
    };
    for (const Case& c : {Case{Qt::Key_E, "entfernung"}, Case{Qt::Key_W, "entfernung"},
                          Case{Qt::Key_G, "geschwindigkeit"}, Case{Qt::Key_Z, "geschwindigkeit"},
                          Case{Qt::Key_R, "rate"}, Case{Qt::Key_H, "hoehe"}}) {
        key(c.key, Qt::AltModifier);
        EXPECT_EQ(focus(), c.focus) << "Alt+" << char(c.key);
    }
}

} // namespace

namespace {

// Esc closes the profile window as its close button does; it reopens where
// it was.
TEST(ProfileWindowKeys, EscClosesAndTheWindowReopensWhereItWas) {
    QtWindow profil(layout::formProfil(), layout::formProfilWiring());
    profil.show();
    QApplication::setActiveWindow(&profil);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&profil));
    profil.move(240, 130);
    const QPoint at = profil.frameGeometry().topLeft();
    profil.control(QStringLiteral("p_start"))->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_TRUE(profil.isHidden());
    profil.show();
    EXPECT_FALSE(profil.isHidden());
    EXPECT_EQ(profil.frameGeometry().topLeft(), at);
}

} // namespace
