// The shared number conversions, in the number formats of several users,
// and the numbers the settings file is written with.
#include "base/errors.h"
#include "base/numbers.h"
#include "base/text.h"
#include "settings/inifile.h"

#include <functional>

#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <vector>

using namespace numbers;

namespace {

// Runs f and gives the number of the err::Error it throws, or 0 when it returns normally, so
// comparing with 0 asserts that nothing was thrown. An exception of another type is not caught
// here and fails the test.
int errorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const err::Error& e) {
        return e.number;
    }
    return 0;
}

// A user's number format: decimal separator and minus sign.
struct FormatCase {
    // Becomes the suffix of the test's name, so it holds just letters, digits and underscores and
    // must be unique in the table.
    const char* name;
    const char16_t* decimal;
    const char16_t* minus;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// FormatCase; without it a failure prints the struct's raw bytes.
void PrintTo(const FormatCase& c, std::ostream* os) {
    *os << c.name;
}

// The separators and minus signs of these users' locales: U+2212, marks
// before the hyphen, the Arabic decimal separator.
const FormatCase Locales[] = {
    {"de_DE", u",", u"-"},
    {"en_US", u".", u"-"},
    {"sv_SE", u",", u"\u2212"},
    {"fi_FI", u",", u"\u2212"},
    {"nb_NO", u",", u"\u2212"},
    {"he_IL", u".", u"\u200E-"},
    {"ar_EG", u"\u066B", u"\u061C-"},
    {"fa_IR", u"\u066B", u"\u200E\u2212"},
};

// The number format is shared state that outlives a test: SetUp installs the user's, and TearDown
// puts back comma and hyphen so that later tests don't inherit, say, the Arabic separator.
class InFormat : public ::testing::TestWithParam<FormatCase> {
protected:
    void SetUp() override { setFormat({GetParam().decimal, GetParam().minus}); }
    void TearDown() override { setFormat({u",", u"-"}); }
    // Builds the text as this user types it: dec("3", "5") is "3,5" for de_DE and "3.5" for en_US.
    // Either part may be empty, which gives "5," or ",5".
    Text dec(const char* intPart, const char* frac) const {
        return text::fromLatin1(intPart) + GetParam().decimal + text::fromLatin1(frac);
    }
    Text minus() const { return GetParam().minus; }
};

TEST_P(InFormat, ReadsTheUsersSeparatorAndSignsOnly) {
    struct Case {
        Text in;
        double want;
    };
    // The ASCII hyphen must be read in every format, beside the user's own minus, which may be two
    // characters long. 9007199254740993 is 2^53 + 1, halfway between two doubles, and goes to the
    // even one, ...992. 1e-400 is too small for a double and reads as zero without an error.
    for (const Case& c :
         {Case{dec("3", "5"), 3.5}, Case{u"-0", 0.0}, Case{u"525", 525.0}, Case{u"007", 7.0},
          Case{u" 42 ", 42.0}, Case{u"12\u00A0", 12.0}, Case{dec("5", ""), 5.0},
          Case{dec("", "5"), 0.5}, Case{u"+4", 4.0}, Case{u"-12", -12.0},
          Case{minus() + u"12", -12.0}, Case{u"1e3", 1000.0}, Case{dec("2", "5") + u"E-1", 0.25},
          Case{u"9007199254740993", 9007199254740992.0},
          Case{dec("0", "1000000000000000055511151231257827"), 0.1}, Case{u"1e-400", 0.0}}) {
        // No case expects -1, so a conversion that throws fails the value check as well.
        double got = -1;
        EXPECT_EQ(errorOf([&] { got = toDouble(c.in); }), 0) << text::toUtf8(c.in);
        EXPECT_EQ(got, c.want) << text::toUtf8(c.in);
    }
    // Compared as Text, since comparing the char16_t pointers would not compare their characters.
    // The formats with the Arabic separator get "3,5", which is foreign to them too.
    const Text other = Text(GetParam().decimal) == u"," ? u"3.5" : u"3,5";
    // Among these are a doubled separator, a separator alone, a grouping space and the Arabic
    // digit one, which is refused even in the Arabic format.
    for (const Text& bad : {Text(), Text(u"-"), Text(u"abc"), other, Text(u"inf"), Text(u"nan"),
                            dec("1", "") + GetParam().decimal, Text(u"--1"), Text(u"1-"),
                            Text(u"1e"), Text(u"1 000"), Text(u"\u0661"), dec("", "")})
        EXPECT_EQ(errorOf([&] { toDouble(bad); }), err::TypeMismatch) << text::toUtf8(bad);
    // Well-formed but too large is a different error from malformed: the largest double is about
    // 1.8e308.
    EXPECT_EQ(errorOf([&] { toDouble(u"1e400"); }), err::Overflow);
    EXPECT_EQ(errorOf([&] { toDouble(Text(400, u'9')); }), err::Overflow);
}

TEST_P(InFormat, WritesSevenDigitsWithTheSeparatorAsciiDigitsAndMinus) {
    EXPECT_EQ(singleText(12.0f), u"12");
    EXPECT_EQ(singleText(8.6f), dec("8", "6"));
    EXPECT_EQ(singleText(12.2f), dec("12", "2"));
    EXPECT_EQ(singleText(12540.0f), u"12540");
    EXPECT_EQ(singleText(-150.0f), u"-150");
    EXPECT_EQ(singleText(1234.567f), dec("1234", "567"));
    EXPECT_EQ(singleText(-0.0f), u"0");
    EXPECT_EQ(singleText(3.14159265f), dec("3", "141593"));
    // Eight digits are one too many: 12345678 is rounded to 1.234568 and gets an exponent. The
    // file's form writes even 1e10 without one.
    EXPECT_EQ(singleText(12345678.f), dec("1", "234568") + u"e+07");
    EXPECT_EQ(singleText(0.00001f), u"1e-05");
    EXPECT_EQ(fileText(-150.0f), u"-150");
    EXPECT_EQ(fileText(1e10f), u"10000000000");
    EXPECT_EQ(fileText(12.5f), dec("12", "5"));
}

// Whatever is written reads back as the same number: whole numbers and the
// one-decimal distances of the solves, a seeded walk over both.
TEST_P(InFormat, WrittenNumbersReadBack) {
    // A fixed seed makes a failing case come back on each run; the unsigned product wraps modulo
    // 2^32, which is well defined.
    uint32_t seed = 12345;
    auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
    for (int i = 0; i < 3000; ++i) {
        // The remainder is 0 to 4000000, so whole runs from -2000000 to 2000000. The cast comes
        // before the subtraction, which would otherwise wrap in unsigned arithmetic.
        const auto whole = static_cast<int32_t>(next() % 4000001) - 2000000;
        EXPECT_EQ(toDouble(intText(whole)), whole);
        // At most 32766.9, six significant digits, so seven written digits are enough to get the
        // same float back.
        const float tenth = static_cast<float>(static_cast<int>(next() % 327670)) / 10.0f;
        EXPECT_EQ(toSingle(toDouble(singleText(tenth))), tenth) << tenth;
        EXPECT_EQ(toSingle(toDouble(fileText(-tenth))), -tenth) << tenth;
    }
}

// A German and an English user, a Swedish one (minus U+2212) and one whose
// separator is the Arabic decimal separator U+066B.
INSTANTIATE_TEST_SUITE_P(Locales, InFormat, ::testing::ValuesIn(Locales),
                         [](const auto& info) { return std::string(info.param.name); });

struct RoundCase {
    double in;
    int out16; // 0x7FFFFFFF: overflow
};

void PrintTo(const RoundCase& c, std::ostream* os) {
    *os << c.in << " -> " << c.out16;
}

class Round16 : public ::testing::TestWithParam<RoundCase> {};

TEST_P(Round16, TiesToEvenAndRangeEdges) {
    const RoundCase c = GetParam();
    if (c.out16 == 0x7FFFFFFF)
        EXPECT_EQ(errorOf([&] { toInt16(c.in); }), err::Overflow);
    else
        EXPECT_EQ(toInt16(c.in), c.out16);
}

INSTANTIATE_TEST_SUITE_P(
    Table, Round16,
    ::testing::Values(RoundCase{0.5, 0}, RoundCase{1.5, 2}, RoundCase{2.5, 2}, RoundCase{-0.5, 0},
                      RoundCase{-1.5, -2}, RoundCase{32767.4, 32767},
                      RoundCase{32767.5, 0x7FFFFFFF}, RoundCase{-32768.5, -32768},
                      RoundCase{-32768.6, 0x7FFFFFFF}, RoundCase{NAN, 0x7FFFFFFF}));

TEST(Numbers, ThirtyTwoBitRangeAndSingleOverflow) {
    EXPECT_EQ(toInt32(2147483647.4), 2147483647);
    // Written as a difference because 2147483648 does not fit an int, so negating that literal
    // would not give an int.
    EXPECT_EQ(toInt32(-2147483648.5), -2147483647 - 1);
    EXPECT_EQ(errorOf([] { toInt32(2147483647.5); }), err::Overflow);
    EXPECT_EQ(errorOf([] { toSingle(1e39); }), err::Overflow);
    EXPECT_EQ(toSingle(0.1), 0.1f);
    // Cuts toward zero; rounding down would give -2.
    EXPECT_EQ(wholePart(-1.7), -1.0);
    EXPECT_EQ(intText(-32768), u"-32768");
}

TEST(Numbers, ArithmeticFaultsBecomeErrors) {
    EXPECT_EQ(errorOf([] { divide(1, 0); }), err::DivisionByZero);
    // Zero by zero is reported as an overflow, unlike any other number tried here over zero.
    EXPECT_EQ(errorOf([] { divide(0, 0); }), err::Overflow);
    EXPECT_EQ(errorOf([] { squareRoot(-1e-9); }), err::InvalidCall);
    EXPECT_EQ(errorOf([] { checked(1e308 * 10); }), err::Overflow);
    EXPECT_EQ(divide(1, 4), 0.25);
}

// Every locale writes a position the integer read gives back: ASCII digits
// and minus sign, U+2212, marks and native digits notwithstanding.
class FileNumbers : public ::testing::TestWithParam<FormatCase> {
protected:
    void SetUp() override { numbers::setFormat({GetParam().decimal, GetParam().minus}); }
    void TearDown() override { numbers::setFormat({u",", u"-"}); }
};

TEST_P(FileNumbers, ArePlainDigitsWithAnAsciiMinus) {
    EXPECT_EQ(numbers::fileText(-1500.0f), u"-1500");
    EXPECT_EQ(numbers::fileText(32760.0f), u"32760");
    EXPECT_EQ(numbers::fileText(-0.0f), u"0");
    // The separator between -12 and 5 is left open here; the integer read must stop at it and give
    // -12, not a rounded value.
    const Text half = numbers::fileText(-12.5f);
    EXPECT_TRUE(text::startsWith(half, u"-12")) << text::toUtf8(half);
    EXPECT_TRUE(text::endsWith(half, u"5")) << text::toUtf8(half);
    EXPECT_EQ(ini::leadingInteger(text::toUtf8(half)), -12);
}

INSTANTIATE_TEST_SUITE_P(Locales, FileNumbers, ::testing::ValuesIn(Locales),
                         [](const auto& info) { return std::string(info.param.name); });

// 1e310 written out, beyond the double without any exponent. RangeCase keeps just the pointer from
// c_str(), so the string has to live as long as the tests.
const std::string ManyDigits = "1" + std::string(310, '0');

struct RangeCase {
    const char* name;
    const char* text;
    int error; // 0: reads as `value`
    double value;
};

void PrintTo(const RangeCase& c, std::ostream* os) {
    *os << c.name;
}

class NumberRange : public ::testing::TestWithParam<RangeCase> {
protected:
    void SetUp() override { numbers::setFormat({u",", u"-"}); }
};

TEST_P(NumberRange, BeyondTheDoubleIsAnOverflowBelowItZero) {
    const RangeCase c = GetParam();
    int got = 0;
    // Stays -1 if the read throws, so a zero from underflow can't be confused with no result.
    double value = -1;
    try {
        value = numbers::toDouble(text::fromLatin1(c.text));
    } catch (const err::Error& e) {
        got = e.number;
    }
    EXPECT_EQ(got, c.error);
    if (c.error == 0) {
        EXPECT_EQ(value, c.value);
    }
}

// "0,000000001e-399" is 1e-408 and reads as zero. "1e400x" must be a type mismatch although its
// number part overflows: the text has to be a number as a whole before its size counts.
INSTANTIATE_TEST_SUITE_P(Table, NumberRange,
                         ::testing::Values(RangeCase{"HugeExponent", "1e400", err::Overflow, 0},
                                           RangeCase{"NegativeHuge", "-1,5e400", err::Overflow, 0},
                                           RangeCase{"ManyDigits", ManyDigits.c_str(),
                                                     err::Overflow, 0},
                                           RangeCase{"TinyExponent", "1e-400", 0, 0.0},
                                           RangeCase{"TinyFraction", "0,000000001e-399", 0, 0.0},
                                           RangeCase{"StillText", "1e400x", err::TypeMismatch, 0},
                                           RangeCase{"Normal", "1,5e3", 0, 1500.0}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
