// The real window's fonts against its boxes: every caption, the widest
// results and every delivered note fit where the layout puts them, so the
// substitute for the layout's font keeps working when texts or fonts change.
#include "app/globals.h"
#include "app/init.h"
#include "printing.h"
#include "qtprogram.h"
#include "recordingplatform.h"
#include "settings/api.h"
#include "shell/qt/qtext.h"
#include "shell/qt/qtplatform.h"
#include "shell/qt/qtwindow.h"
#include "ui/formmain_handlers.h"
#include "ui/layout.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFontInfo>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTemporaryDir>
#include <QTextDocument>
#include <cmath>
#include <gtest/gtest.h>

namespace {

QString withoutMnemonic(QString text) {
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return text;
}

int textWidth(const QWidget* w, const QString& text) {
    return w->fontMetrics().horizontalAdvance(withoutMnemonic(text));
}

class Fit : public QtProgram {
protected:
    void SetUp() override { start(delivered(), false); }
};

TEST_F(Fit, TheWindowUsesTheSubstituteAtTheLayoutsSizes) {
    const QFontInfo info(window.font());
    EXPECT_EQ(info.family(), QStringLiteral("Liberation Sans"));
    EXPECT_EQ(info.pixelSize(), 13);
    EXPECT_EQ(get<QWidget>("pbIni")->font(), window.font()); // no font of its own
    for (const char* name : {"pbMore", "pbInfo", "pbCopyright", "pbDefault"})
        EXPECT_EQ(QFontInfo(get<QWidget>(name)->font()).pixelSize(), 16) << name;
}

// Each label shows its caption, as delivered and as laid out, in one line
// inside its box; the results take their widest texts.
TEST_F(Fit, EveryCaptionAndResultFitsItsBox) {
    struct Case {
        const char* control;
        QString text;
    };
    std::vector<Case> cases;
    for (const char* label :
         {"LabelDistance", "LabelHeightDifference", "LabelVelocityInKts", "LabelRateInFtMin",
          "LabelAngelInDegrees", "LabelTime", "LabelPlane", "Label1"})
        cases.push_back({label, get<QLabel>(label)->text()});
    // The layout's own captions, which a settings file without texts leaves in place.
    cases.push_back({"LabelDistance", QStringLiteral("&Entfernung in Nm:")});
    cases.push_back({"LabelVelocityInKts", QStringLiteral("&Geschwindigkeit in kts:")});
    cases.push_back({"LabelRateInFtMin", QStringLiteral("Steig-/Sink&rate in ft/min:")});
    // The widest results: an angle of 10 degrees or more, a time of 100 hours.
    for (const char* angle : {"11,17 °", "44,44 °", "88,88 °"})
        cases.push_back({"rate_grad", QString::fromUtf8(angle)});
    cases.push_back({"dauer", QStringLiteral("100:00")});
    for (const Case& c : cases) {
        const QLabel* label = get<QLabel>(c.control);
        EXPECT_LE(textWidth(label, c.text), label->width())
            << c.control << " \"" << c.text.toStdString() << "\"";
        EXPECT_LE(label->fontMetrics().height(), label->height()) << c.control;
    }
}

// An option button's caption and dot both lie inside the button.
TEST_F(Fit, EveryOptionButtonShowsCaptionAndDot) {
    for (const char* name :
         {"Option1(0)", "Option1(1)", "Option1(2)", "Option1(3)", "Option2(0)", "Option2(1)"}) {
        const auto* b = get<QRadioButton>(name);
        QStyleOptionButton option;
        option.initFrom(b);
        option.text = b->text();
        const QRect contents =
            b->style()->subElementRect(QStyle::SE_RadioButtonContents, &option, b);
        const QRect dot = b->style()->subElementRect(QStyle::SE_RadioButtonIndicator, &option, b);
        EXPECT_GE(contents.width(), textWidth(b, b->text())) << name;
        EXPECT_GE(dot.left(), 0) << name;
        EXPECT_LE(dot.right(), b->width() - 1) << name;
    }
}

// The notes of every delivered aircraft, in approach and departure, fit the
// box, which has no scroll bars.
TEST_F(Fit, EveryDeliveredNoteFitsTheNotesBox) {
    init::SetWindowState(api::True);
    window.show();
    QApplication::processEvents();
    auto* list = get<QComboBox>("flugzeug");
    auto* notes = get<QPlainTextEdit>("info");
    ASSERT_GT(list->count(), 1);
    for (int i = 1; i < list->count(); ++i) {
        for (const char* mode : {"Option2(1)", "Option2(0)"}) {
            window.select(text::fromLatin1(mode));
            window.setListIndex(u"flugzeug", i);
            const QString text = notes->toPlainText();
            QTextDocument doc;
            doc.setDefaultFont(notes->font());
            doc.setDocumentMargin(notes->document()->documentMargin());
            doc.setPlainText(text);
            doc.setTextWidth(notes->viewport()->width());
            EXPECT_LE(doc.size().height(), notes->viewport()->height())
                << list->itemText(i).toStdString() << " " << mode;
        }
    }
    EXPECT_TRUE(platform.messages.empty());
}

// A message box is at least as wide as its title, so that the title's
// detail (a procedure's name, the settings file's path) is not cut.
TEST(FitMessage, ABoxIsAsWideAsItsTitle) {
    const Text title = u"Get_Inifile: /home/pilot/Programme/glidwerk-2.0.1-linux/glidwerk.ini";
    auto box =
        makeMessageBox(u"Fehlernr. 53\n\nDatei nicht gefunden", title, MessageIcon::Stop, nullptr);
    box->adjustSize();
    EXPECT_GE(box->width(), box->fontMetrics().horizontalAdvance(toQt(title)) + TitleBarExtra);
}

// The profile window fits a 1366 x 768 screen with its frame, and every
// caption of its labels, options and check boxes fits its box.
TEST(FitProfil, TheWindowAndItsCaptionsFit) {
    QtWindow profil(layout::formProfil(), layout::formProfilWiring());
    EXPECT_LE(profil.width() / TwipsPerPixel, 1366);
    EXPECT_LE(profil.height() / TwipsPerPixel, 768 - 40); // a task bar below it
    for (const layout::Control& c : layout::formProfil()) {
        QWidget* w = profil.control(QString::fromLatin1(c.name));
        ASSERT_NE(w, nullptr) << c.name;
        if (auto* label = qobject_cast<QLabel*>(w)) {
            EXPECT_LE(textWidth(label, label->text()), label->width()) << c.name;
            EXPECT_LE(label->fontMetrics().height(), label->height()) << c.name;
        } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
            QStyleOptionButton option;
            option.initFrom(b);
            option.text = b->text();
            const QRect contents = b->style()->subElementRect(qobject_cast<QRadioButton*>(w)
                                                                  ? QStyle::SE_RadioButtonContents
                                                                  : QStyle::SE_CheckBoxContents,
                                                              &option, b);
            EXPECT_GE(contents.width(), textWidth(b, b->text())) << c.name;
        }
    }
}

// The live link's status keeps to the two lines of its box, however long
// the address: broken inside it where it must be, cut in the middle where
// even that takes three, never at the address's end; the window reports
// the whole text.
TEST(FitProfil, TheLinksStatusStaysInItsTwoLines) {
    QtWindow profil(layout::formProfil(), layout::formProfilWiring());
    auto* label = qobject_cast<QLabel*>(profil.control(QStringLiteral("p_simstatus")));
    ASSERT_NE(label, nullptr);
    const int room = label->contentsRect().height() / label->fontMetrics().lineSpacing();
    ASSERT_EQ(room, 2);
    const char* statuses[] = {
        "FlightGear: unverständliche Antwort von 127.0.0.1:5500",
        "FlightGear: unverständliche Antwort von [2001:db8:85a3:8d3:1319:8a2e:370:7348]:5500",
        "FlightGear: keine Verbindung zu flugsimulator-im-arbeitszimmer.heimnetz.example.org:5500",
        "X-Plane: 35000 ft, GS 453 kt, -2500 ft/min; Restentfernung gekoppelt; angehalten am TOD",
        "FlightGear: verbinde mit "
        "ein-sehr-langer-rechnername-ohne-jede-luecke-der-in-keine-zwei-zeilen-passt-und-noch-"
        "weiter-geht.example.org:5500 …",
    };
    for (const char* status : statuses) {
        SCOPED_TRACE(status);
        const Text whole = text::fromUtf8(status);
        profil.setText(u"p_simstatus", whole);
        EXPECT_EQ(profil.text(u"p_simstatus"), whole);
        const QStringList lines = label->text().split(QLatin1Char('\n'));
        EXPECT_LE(lines.size(), room);
        for (const QString& line : lines)
            EXPECT_LE(label->fontMetrics().horizontalAdvance(line), label->contentsRect().width())
                << line.toStdString();
        const QString joined = lines.join(QString());
        EXPECT_TRUE(joined.startsWith(QString::fromUtf8(status).section(QLatin1Char(' '), 0, 0)));
        const QString end = QString::fromUtf8(status).right(6);
        EXPECT_TRUE(joined.endsWith(end)) << joined.toStdString();
    }
}

// The widest cells of the result stay inside their columns: the TAB stops
// keep the table lined up.
TEST(FitProfil, TheResultsColumnsHoldTheirWidestCells) {
    QtWindow profil(layout::formProfil(), layout::formProfilWiring());
    const QFontMetrics metrics(profil.control(QStringLiteral("p_ergebnis"))->font());
    // Band, altitudes, speed, TAS, GS, rate, angle, NM (the time is last).
    const QString widest[] = {QStringLiteral("Beschleunigen"), QStringLiteral("35800–31830"),
                              QStringLiteral("280→250 kt"),    QStringLiteral("452–455"),
                              QStringLiteral("452–455"),       QStringLiteral("1450–1970"),
                              QStringLiteral("15,00"),         QStringLiteral("1250,0")};
    int left = 0;
    for (size_t i = 0; i < std::size(layout::OutputTabs); ++i) {
        const int next = static_cast<int>(std::lround(layout::OutputTabs[i] / TwipsPerPixel));
        EXPECT_LT(metrics.horizontalAdvance(widest[i]), next - left) << widest[i].toStdString();
        left = next;
    }
}

} // namespace

namespace {

// A cell wider than its designed column ("18600–18930" in the rate column)
// moves the stops after it, so the row stays in line with the header.
TEST(FitProfil, AWideCellMovesTheColumnsAfterIt) {
    QtWindow profil(layout::formProfil(), layout::formProfilWiring());
    auto* out = qobject_cast<QPlainTextEdit*>(profil.control(QStringLiteral("p_ergebnis")));
    ASSERT_NE(out, nullptr);
    profil.setText(u"p_ergebnis",
                   u"Band\tHöhe ft\tFahrt\tTAS kt\tGS kt\tft/min\tWinkel °\tNM\tmin\n"
                   u"oben\t35800–31830\tM0,77\t442–450\t442–450\t18600–18930\t2,98\t12,6\t1:41");
    const QList<QTextOption::Tab> tabs = out->document()->defaultTextOption().tabs();
    ASSERT_EQ(tabs.size(), static_cast<int>(std::size(layout::OutputTabs)));
    const QFontMetrics metrics(out->font());
    EXPECT_GT(tabs[5].position - tabs[4].position,
              metrics.horizontalAdvance(QStringLiteral("18600–18930")));
    EXPECT_GT(tabs[6].position - tabs[5].position,
              metrics.horizontalAdvance(QStringLiteral("2,98")));
}

} // namespace
