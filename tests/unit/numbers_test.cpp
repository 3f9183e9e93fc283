// The shared number conversions, in a comma and a point locale.
#include "calc/errors.h"
#include "calc/numbers.h"

#include <QLocale>
#include <cmath>
#include <gtest/gtest.h>

using namespace numbers;

namespace {

int errorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const err::Error& e) {
        return e.number;
    }
    return 0;
}

struct LocaleCase {
    const char* locale;
    const char* decimal; // "8,6" or "8.6"
};

class InLocale : public ::testing::TestWithParam<LocaleCase> {
protected:
    void SetUp() override { QLocale::setDefault(QLocale(QString::fromLatin1(GetParam().locale))); }
    void TearDown() override { QLocale::setDefault(QLocale(QStringLiteral("de_DE"))); }
    QString dec(const char* intPart, const char* frac) const {
        return QString::fromLatin1(intPart) + QString::fromLatin1(GetParam().decimal) +
               QString::fromLatin1(frac);
    }
};

TEST_P(InLocale, ReadsTheLocalesDecimalSeparatorOnly) {
    EXPECT_DOUBLE_EQ(toDouble(dec("3", "5")), 3.5);
    EXPECT_DOUBLE_EQ(toDouble(QStringLiteral("-0")), 0.0);
    EXPECT_DOUBLE_EQ(toDouble(QStringLiteral("525")), 525.0);
    const QString other = QString::fromLatin1(GetParam().decimal) == QLatin1String(",")
                              ? QStringLiteral("3.5")
                              : QStringLiteral("3,5");
    for (const QString& bad :
         {QString(), QStringLiteral("-"), QStringLiteral("abc"), other, QStringLiteral("inf"),
          QStringLiteral("nan"), QStringLiteral("1e999")})
        EXPECT_EQ(errorOf([&] { toDouble(bad); }), err::TypeMismatch) << bad.toStdString();
}

TEST_P(InLocale, WritesSinglesWithSevenDigitsAndNoGrouping) {
    EXPECT_EQ(singleText(12.0f), QStringLiteral("12"));
    EXPECT_EQ(singleText(8.6f), dec("8", "6"));
    EXPECT_EQ(singleText(12.2f), dec("12", "2"));
    EXPECT_EQ(singleText(12540.0f), QStringLiteral("12540"));
    EXPECT_EQ(singleText(-150.0f), QStringLiteral("-150"));
    EXPECT_EQ(singleText(1234.567f), dec("1234", "567"));
    EXPECT_EQ(singleText(-0.0f), QStringLiteral("0"));
    EXPECT_EQ(singleText(3.14159265f), dec("3", "141593"));
}

INSTANTIATE_TEST_SUITE_P(Locales, InLocale,
                         ::testing::Values(LocaleCase{"de_DE", ","}, LocaleCase{"en_US", "."}),
                         [](const auto& info) { return std::string(info.param.locale); });

struct RoundCase {
    double in;
    int out16; // 0x7FFFFFFF: overflow
};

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
    EXPECT_EQ(toInt32(-2147483648.5), -2147483647 - 1);
    EXPECT_EQ(errorOf([] { toInt32(2147483647.5); }), err::Overflow);
    EXPECT_EQ(errorOf([] { toSingle(1e39); }), err::Overflow);
    EXPECT_EQ(toSingle(0.1), 0.1f);
    EXPECT_EQ(wholePart(-1.7), -1.0);
    EXPECT_EQ(intText(-32768), QStringLiteral("-32768"));
}

TEST(Numbers, ArithmeticFaultsBecomeErrors) {
    EXPECT_EQ(errorOf([] { divide(1, 0); }), err::DivisionByZero);
    EXPECT_EQ(errorOf([] { divide(0, 0); }), err::Overflow);
    EXPECT_EQ(errorOf([] { squareRoot(-1e-9); }), err::InvalidCall);
    EXPECT_EQ(errorOf([] { checked(1e308 * 10); }), err::Overflow);
    EXPECT_EQ(divide(1, 4), 0.25);
}

} // namespace
