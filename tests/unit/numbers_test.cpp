// The shared number conversions, in a comma and a point locale.
#include "calc/errors.h"
#include "calc/numbers.h"

#include <QLocale>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <vector>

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

void PrintTo(const LocaleCase& c, std::ostream* os) {
    *os << c.locale;
}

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
    for (const QString& bad : {QString(), QStringLiteral("-"), QStringLiteral("abc"), other,
                               QStringLiteral("inf"), QStringLiteral("nan")})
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

// Plain digit strings take a shortcut past QLocale; it must give the same
// double, bit for bit, and refuse the same texts as the locale's parser.
class Shortcut : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override { QLocale::setDefault(QLocale(QString::fromLatin1(GetParam()))); }
    void TearDown() override { QLocale::setDefault(QLocale(QStringLiteral("de_DE"))); }
};

TEST_P(Shortcut, AgreesWithTheLocalesParser) {
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator | QLocale::RejectGroupSeparator);
    const QString point = locale.decimalPoint();
    QStringList texts = {
        QStringLiteral("0"),
        QStringLiteral("-0"),
        QStringLiteral("007"),
        QStringLiteral("-00"),
        QStringLiteral("5") + point,
        point + QStringLiteral("5"),
        QStringLiteral("1") + point + point,
        QStringLiteral("--1"),
        QStringLiteral("1-"),
        QStringLiteral(" 42 "),
        QStringLiteral("9007199254740993"),
        QStringLiteral("0") + point + QStringLiteral("1000000000000000055511151231257827"),
        QStringLiteral(
            "17976931348623157081452742373170435679807056752584499659891747680315726078002853876058"
            "95586327668781715404589535143824642343213268894641827684675467035375169860499105765512"
            "82076245490090389328944075868508455133942304583236903222948165808559332123348274797826"
            "204144723168738177180919299881250404026184124858368"),
        QStringLiteral("12") + QChar(0x00A0),
        QStringLiteral("\u0661")};
    // Near the rounding boundaries: a seeded walk over digit strings.
    uint32_t seed = 12345;
    auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
    for (int i = 0; i < 3000; ++i) {
        QString t = (next() & 7) == 0 ? QStringLiteral("-") : QString();
        const int before = 1 + static_cast<int>(next() % 18);
        const int after = static_cast<int>(next() % 20);
        for (int d = 0; d < before; ++d)
            t += QChar(u'0' + static_cast<char16_t>(next() % 10));
        if (after > 0) {
            t += point;
            for (int d = 0; d < after; ++d)
                t += QChar(u'0' + static_cast<char16_t>(next() % 10));
        }
        texts << t;
    }
    for (const QString& t : texts) {
        bool ok = false;
        const double want = locale.toDouble(t.trimmed(), &ok);
        if (!ok || !std::isfinite(want)) {
            EXPECT_EQ(errorOf([&] { toDouble(t); }), err::TypeMismatch) << t.toStdString();
            continue;
        }
        double got = 0;
        EXPECT_EQ(errorOf([&] { got = toDouble(t); }), 0) << t.toStdString();
        EXPECT_EQ(std::memcmp(&got, &want, sizeof got), 0) << t.toStdString();
    }
}

// The same for writing: seven significant digits as the locale writes them.
TEST_P(Shortcut, WritesAsTheLocaleDoes) {
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator | QLocale::RejectGroupSeparator);
    std::vector<float> values = {0.0f,     -0.0f,     1.0f,      -150.0f, 0.0001f,    0.00012345f,
                                 0.00001f, 1234567.f, 9999999.f, 1.0e7f,  12345678.f, 3.14159265f,
                                 2.83f,    -2.83f,    1.0e-30f,  3.0e38f};
    uint32_t seed = 54321;
    auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
    for (int i = 0; i < 3000; ++i) {
        uint32_t bits = next();
        float f = 0;
        std::memcpy(&f, &bits, sizeof f);
        if (std::isfinite(f))
            values.push_back(f);
        values.push_back(static_cast<float>(static_cast<int32_t>(next() % 2000001) - 1000000) /
                         static_cast<float>(1u << (next() % 12)));
        values.push_back(static_cast<float>(next() % 100000) / 100.0f);
    }
    for (float f : values) {
        const double shown = f == 0.0f ? 0.0 : static_cast<double>(f);
        EXPECT_EQ(singleText(f), locale.toString(shown, 'g', 7)) << f;
    }
}

// Swedish writes its minus as U+2212, Egyptian Arabic its own digits.
INSTANTIATE_TEST_SUITE_P(Locales, Shortcut,
                         ::testing::Values("C", "de_DE", "en_US", "sv_SE", "ar_EG"));

INSTANTIATE_TEST_SUITE_P(Locales, InLocale,
                         ::testing::Values(LocaleCase{"de_DE", ","}, LocaleCase{"en_US", "."}),
                         [](const auto& info) { return std::string(info.param.locale); });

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
