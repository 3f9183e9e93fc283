// The solves, time and angle, the input check and the busy flag, run
// against the window as a table of values.
#include "base/numbers.h"
#include "base/tools.h"
#include "calc/berechnungen.h"
#include "calc/isinteger.h"
#include "fixture.h"
#include "ui/formmain_handlers.h"

namespace {

using berechnungen::Berechne;

// One row of the table: the option and the tag that start a solve, the texts of the four input
// fields, and what the window shows afterwards. The solve, the time and the angle succeed or fail
// on their own, so a row can expect a fresh time beside an angle that kept its starting text.
struct SolveCase {
    const char* name;
    // The n of Option1(n): 0 computes the distance, 1 the height, 2 the speed, 3 the rate.
    int computed;    // the selected option
    // Case matters: Berechne reports the lower-case "entfernung" as an invalid case. A tag that
    // names the computed quantity itself solves nothing.
    const char* tag; // the field that changed
    // The four texts go into entfernung, hoehe, geschwindigkeit and rate in this order. The
    // computed field needs a text too: when its solve fails, time and angle are taken from it. In
    // DistanceRateZeroBeeps the 10 stays and gives 00:05 at speed 120.
    const char* d;
    const char* h;
    const char* v;
    const char* r;
    const char* field; // the field the solve writes
    const char* want;  // its text afterwards; nullptr: unchanged after a beep
    // Hours and minutes, with ties going to the even minute: at speed 120 a distance of 1 is 0.5
    // minutes and shows 00:00, 3 is 1.5 and 5 is 2.5, and both show 00:02.
    const char* time;
    const char* angle;
    // The beeps of solve, time and angle added up. HeightSpeedZeroBeeps expects 3: speed 0 stops
    // the height and the time, and height 1 over distance 10 gives no angle.
    int beeps;
};

// GoogleTest finds this through the argument's namespace and prints the row's name in its messages
// instead of the raw bytes of the struct.
void PrintTo(const SolveCase& c, std::ostream* os) {
    *os << c.name;
}

// ProgramTest already derives from testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would add a second Test base.
class Solve : public ProgramTest, public ::testing::WithParamInterface<SolveCase> {};

// DistanceOneDecimal traced: 3000 at rate 700 takes 4.29 minutes, at speed 120 that is 8.57,
// written as 8,6. The angle is then taken from the written 8,6 and gives 3,29 °; the unrounded
// distance would give 3,3 °.
TEST_P(Solve, WritesTheComputedFieldTimeAndAngle) {
    const SolveCase c = GetParam();
    compute(c.computed);
    fields(c.d, c.h, c.v, c.r);
    // Read before the solve, since rows without a wanted text compare the field with what it held
    // here.
    const Text before = text(c.field);
    Berechne(text::fromLatin1(c.tag));
    EXPECT_EQ(text(c.field), c.want ? T(c.want) : before);
    EXPECT_EQ(text("dauer"), T(c.time));
    EXPECT_EQ(text("rate_grad"), T(c.angle));
    EXPECT_EQ(platform.beeps, c.beeps);
    EXPECT_TRUE(platform.messages.empty());
    // The flag has to be down after a failed solve too, or the next Berechne would return at once
    // as a nested call does.
    EXPECT_FALSE(berechnungen::isCalculating());
}

// Time and angle start from the designer's "00:07" and "3,3 °": a beep leaves them.
INSTANTIATE_TEST_SUITE_P(
    Table, Solve,
    ::testing::Values(SolveCase{"InitialValuesReproduce", 3, "Hoehe", "10", "3500", "90", "1",
                                "rate", "525", "00:07", "3,3 °", 0},
                      SolveCase{"DistanceOneDecimal", 0, "Hoehe", "1", "3000", "120", "700",
                                "entfernung", "8,6", "00:04", "3,29 °", 0},
                      SolveCase{"DistanceWhole", 0, "Hoehe", "1", "3000", "120", "500",
                                "entfernung", "12", "00:06", "2,36 °", 0},
                      SolveCase{"DistanceTieDown", 0, "Rate", "1", "147", "100", "20", "entfernung",
                                "12,2", "00:07", "0,11 °", 0},
                      SolveCase{"DistanceTieUp", 0, "Rate", "1", "153", "100", "20", "entfernung",
                                "12,8", "00:08", "0,11 °", 0},
                      SolveCase{"DistanceRateZeroBeeps", 0, "Rate", "10", "3000", "120", "0",
                                "entfernung", nullptr, "00:05", "2,83 °", 1},
                      // 32767 whole is written; 3276,8 fractional overflows its tenfold value.
                      SolveCase{"DistanceWholeAtLimit", 0, "Rate", "1", "32767", "60", "1",
                                "entfernung", "32767", "546:07", "3,3 °", 1},
                      SolveCase{"DistanceFractionTooLarge", 0, "Rate", "1", "32768", "6", "1",
                                "entfernung", nullptr, "00:10", "79,5 °", 1},
                      SolveCase{"Velocity", 2, "Hoehe", "10", "3500", "1", "525", "geschwindigkeit",
                                "90", "00:07", "3,3 °", 0},
                      SolveCase{"Height", 1, "Rate", "10", "1", "90", "525", "hoehe", "3500",
                                "00:07", "3,3 °", 0},
                      SolveCase{"HeightSpeedZeroBeeps", 1, "Rate", "10", "1", "0", "525", "hoehe",
                                nullptr, "00:07", "3,3 °", 3},
                      SolveCase{"VelocityOverflowBeeps", 2, "Rate", "100", "1", "1", "32767",
                                "geschwindigkeit", nullptr, "100:00", "3,3 °", 2},
                      SolveCase{"EditingTheComputedFieldSolvesNothing", 3, "Rate", "10", "5000",
                                "90", "1", "rate", "1", "00:07", "4,7 °", 0},
                      SolveCase{"TimeHalfMinuteTiesToEven", 3, "Hoehe", "1", "3000", "120", "1",
                                "rate", "6000", "00:00", "26,28 °", 0},
                      SolveCase{"TimeOneAndAHalf", 3, "Hoehe", "3", "3000", "120", "1", "rate",
                                "2000", "00:02", "9,35 °", 0},
                      SolveCase{"TimeTwoAndAHalf", 3, "Hoehe", "5", "3000", "120", "1", "rate",
                                "1200", "00:02", "5,64 °", 0},
                      SolveCase{"TimeHourAndMinutes", 3, "Hoehe", "100", "3000", "90", "1", "rate",
                                "45", "01:07", "0,28 °", 0},
                      SolveCase{"TimeTenHours", 3, "Hoehe", "600", "3000", "60", "1", "rate", "5",
                                "10:00", "0,05 °", 0},
                      SolveCase{"TimeHundredHours", 3, "Hoehe", "6000", "3000", "60", "1", "rate",
                                "0", "100:00", "3,3 °", 1},
                      SolveCase{"AngleTenThousandOverThirty", 3, "Hoehe", "30", "10000", "90", "1",
                                "rate", "500", "00:20", "3,14 °", 0},
                      SolveCase{"AngleFifteenOverTen", 3, "Hoehe", "10", "15", "90", "1", "rate",
                                "2", "00:07", "0,02 °", 0},
                      SolveCase{"AngleFourteenOverTenBeeps", 3, "Hoehe", "10", "14", "90", "1",
                                "rate", "2", "00:07", "3,3 °", 1},
                      SolveCase{"AngleZeroHeightBeeps", 3, "Hoehe", "10", "0", "90", "1", "rate",
                                "0", "00:07", "3,3 °", 1},
                      SolveCase{"DistanceZeroAllBeep", 3, "Hoehe", "0", "3000", "90", "1", "rate",
                                nullptr, "00:00", "3,3 °", 2}),
    [](const auto& info) { return std::string(info.param.name); });

class Check : public ProgramTest {};

TEST_F(Check, EmptyInputBecomesZeroAndRateFollows) {
    compute(3);
    fields("10", "", "90", "525");
    Berechne(u"Hoehe");
    EXPECT_EQ(text("hoehe"), u"0");
    EXPECT_EQ(text("rate"), u"0");
    EXPECT_EQ(text("dauer"), u"00:07");
    EXPECT_EQ(text("rate_grad"), u"3,3 °"); // the angle beeps on height 0
    EXPECT_EQ(platform.beeps, 1);
}

// The distance is the computed field, so the two bad ones are the height and the rate. The window
// is shown first because setting the focus in a hidden one raises an error that ends the check.
TEST_F(Check, EveryBadFieldGetsItsMessageInIndexOrderAndTheLastKeepsTheFocus) {
    window.show();
    compute(0);
    fields("10", "abc", "90", "-5");
    Berechne(u"Hoehe");
    ASSERT_EQ(platform.messages.size(), 2u);
    EXPECT_EQ(platform.messages[0].text, u"Der Wert abc muß ganzzahlig sein !");
    EXPECT_EQ(platform.messages[1].text, u"Der Wert -5 muß positiv sein !");
    EXPECT_EQ(platform.messages[0].title, u"glidwerk");
    EXPECT_EQ(platform.messages[0].icon, MessageIcon::None);
    EXPECT_EQ(platform.beeps, 2);
    // Each bad field takes the focus in its turn, so the rate, checked after the height, ends up
    // with it.
    EXPECT_EQ(window.focusName(), u"rate");
    EXPECT_EQ(text("entfernung"), u"10"); // nothing solved
    EXPECT_EQ(text("dauer"), u"00:07");
}

TEST_F(Check, PassesZeroMinusZeroDecimalsAndALoneMinusIsNoInteger) {
    window.show();
    compute(3);
    fields("3,5", "-0", "0", "1");
    EXPECT_TRUE(berechnungen::Check_Eingaben());
    // The other fields stay as they passed above, so the one message must come from the speed.
    window.put(u"geschwindigkeit", u"-");
    EXPECT_FALSE(berechnungen::Check_Eingaben());
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_EQ(platform.messages[0].text, u"Der Wert - muß ganzzahlig sein !");
    platform.beeps = 0;
}

// The window is never shown here. The distance gets its message, then moving the focus to it
// raises error 5, which is reported under the procedure's name; the equally bad height is not
// reached.
TEST_F(Check, FocusInAHiddenWindowEndsTheCheckWithAReport) {
    compute(3);
    fields("abc", "abc", "90", "525");
    EXPECT_FALSE(berechnungen::Check_Eingaben());
    ASSERT_EQ(platform.messages.size(), 2u); // the first field's message, then the report
    EXPECT_EQ(platform.messages[1].title, u"Check_Eingaben");
    EXPECT_EQ(platform.messages[1].text, tools::errorText(5));
    EXPECT_EQ(platform.beeps, 2);
}

TEST_F(Check, TheComputedFieldIsNotChecked) {
    window.show();
    compute(0);
    fields("abc", "3000", "120", "500");
    Berechne(u"Entfernung");
    EXPECT_TRUE(platform.messages.empty());
    EXPECT_EQ(text("entfernung"), u"abc");
    EXPECT_EQ(platform.beeps, 2); // time and angle cannot read it
}

// The rate stays at 525, although 5000 over 10 at speed 90 would solve to 750; the angle moves to
// 4,7 ° because it is refreshed even when no solve ran.
TEST_F(Check, InvalidTagStillRefreshesTimeAndAngle) {
    compute(3);
    fields("10", "5000", "90", "525");
    Berechne(u"entfernung");
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_EQ(platform.messages[0].text, u"Ungültiger Fall in Berechne: entfernung");
    EXPECT_EQ(platform.beeps, 1);
    EXPECT_EQ(text("rate"), u"525");
    EXPECT_EQ(text("rate_grad"), u"4,7 °");
    EXPECT_FALSE(berechnungen::isCalculating());
}

TEST_F(Check, ANestedCallReturnsAtOnce) {
    compute(3);
    fields("10", "5000", "90", "525");
    // The solve's write of the rate raises rate_Change, whose Berechne returns at once; the
    // spinner follows and writes the same rate back. No other field is written.
    Berechne(u"Hoehe");
    // The exact list shows that the nested call wrote nothing of its own. The value is 5000 * 90 /
    // (10 * 60) = 750.
    EXPECT_EQ(window.writes, (std::vector<Text>{u"rate=750", u"rate=750"}));
    EXPECT_EQ(window.spinnerValue(u"VScrollRate"), 750);
    EXPECT_TRUE(platform.messages.empty());
}

TEST(IsInteger, ConvertsOrNot) {
    // A plain TEST runs without ProgramTest's SetUp, so the decimal comma and the minus sign are
    // set here.
    numbers::setFormat({u",", u"-"});
    EXPECT_TRUE(tools::IsInteger(u"3,5"));
    // The limits are those of a 32-bit integer: the lowest value converts, one above the highest
    // does not.
    EXPECT_TRUE(tools::IsInteger(u"-2147483648"));
    EXPECT_FALSE(tools::IsInteger(u"2147483648"));
    // An empty text does not convert, although Berechne turns an empty field into 0.
    EXPECT_FALSE(tools::IsInteger(Text()));
    EXPECT_FALSE(tools::IsInteger(u"3.5"));
}

class Report : public ProgramTest {};

TEST_F(Report, TextForPositiveAndNegativeNumbers) {
    // A positive number keeps a blank in the place of the sign, hence the two blanks before 13 and
    // the single one before -5.
    EXPECT_EQ(tools::errorText(13), u"Fehlernr.  13\n\nTypen unverträglich");
    EXPECT_EQ(tools::errorText(-5).substr(0, 13), u"Fehlernr. -5\n");
    // The trap stops the raised error and reports it under the name it was given.
    tools::trap(u"rate_Change", [] { err::raise(13); });
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_EQ(platform.messages[0].title, u"rate_Change");
    EXPECT_EQ(platform.messages[0].icon, MessageIcon::Stop);
    EXPECT_EQ(platform.beeps, 1);
    EXPECT_EQ(tools::currentError(), 0); // cleared when the trap returns
}

} // namespace
