/*
 * Checks the locale-aware conversions of typed values. StrToFloatKV gets one table of texts and
 * must accept or refuse each of them in the same way under four locales. StrToDateKV reads
 * day.month.year dates and places two-digit years by the current year. DateToStrKV writes dates
 * that StrToDateKV reads back. ProgramLocale and CurrencySymbolKV supply defaults when the system
 * locale names no region. Every refusal is also checked for a Russian error text that quotes the
 * refused input.
 */
#include "core/KVTypedValue.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

namespace {

// The four locales the program meets most: decimal comma with a blank or a point grouping
// thousands, decimal point with a comma grouping them, and no regional choice at all.
const QLocale kRu(QLocale::Russian, QLocale::Russia);
const QLocale kDe(QLocale::German, QLocale::Germany);
const QLocale kUs(QLocale::English, QLocale::UnitedStates);
const QLocale kC = QLocale::c();

// One input text and the value expected under each locale, in the order Ru, De, Us, C; an empty
// optional means that locale must refuse the text.
struct TNumberCase {
    const char* Text;
    std::optional<double> Ru, De, Us, C; // nothing: refused
};

// Short name so the rows of the case table stay aligned.
constexpr std::nullopt_t no = std::nullopt;

} // namespace

TEST(KVTypedValue, NumbersReadAlikeOverLocales) {
    const TNumberCase cases[] = {
        {"12", 12, 12, 12, 12},
        {" -7 ", -7, -7, -7, -7},
        {"+3", 3, 3, 3, 3},
        {"2,5", 2.5, 2.5, no, no},
        {"2.5", 2.5, 2.5, 2.5, 2.5},
        // A point followed by three digits groups thousands in German: refused there only.
        {"1.000", 1, no, 1, 1},
        {"12.345", 12.345, no, 12.345, 12.345},
        {"0.001", 0.001, 0.001, 0.001, 0.001},
        {"1,000", 1, 1, no, no},
        {"1.000,5", no, no, no, no},
        {"1,000.5", no, no, no, no},
        {"1 000", no, no, no, no},
        {"1\u00A0000", no, no, no, no},
        {"1.2.3", no, no, no, no},
        {"1E-6", 1e-6, 1e-6, 1e-6, 1e-6},
        {"1,5E20", 1.5e20, 1.5e20, no, no},
        {"4.7e3", 4700, 4700, 4700, 4700},
        {",5", 0.5, 0.5, no, no},
        {"5.", 5, 5, 5, 5},
        {"", no, no, no, no},
        {"-", no, no, no, no},
        {"abc", no, no, no, no},
        {"1e", no, no, no, no},
        {"1e400", no, no, no, no},
        {"12кОм", no, no, no, no},
    };
    for (const TNumberCase& c : cases) {
        const QString text = QString::fromUtf8(c.Text);
        // Pairs each locale with its column of the case, so one loop checks all four; the pointers
        // refer to the namespace-level locales, which outlive the loop.
        const std::pair<const QLocale*, std::optional<double>> perLocale[] = {
            {&kRu, c.Ru}, {&kDe, c.De}, {&kUs, c.Us}, {&kC, c.C}};
        for (const auto& [locale, expected] : perLocale) {
            QString error;
            const std::optional<double> value = StrToFloatKV(text, &error, *locale);
            const std::string where = "«" + text.toStdString() + "» in " +
                                      locale->name().toStdString();
            // A fatal assertion ends the test at the first accept/refuse mismatch, so the
            // dereference of expected below only runs when both optionals hold a value.
            ASSERT_EQ(value.has_value(), expected.has_value()) << where;
            if (value)
                EXPECT_DOUBLE_EQ(*value, *expected) << where;
            else
                EXPECT_TRUE(error.contains(text.trimmed())) << where << ": " << error.toStdString();
        }
    }
}

// The German refusal of "1.000" is explained as ambiguous and points to the comma as the decimal
// sign; any other non-number gets the short message, compared in full.
TEST(KVTypedValue, GroupedNumbersAreExplainedAsAmbiguous) {
    QString error;
    EXPECT_FALSE(StrToFloatKV(QStringLiteral("1.000"), &error, kDe));
    EXPECT_TRUE(error.contains(QStringLiteral("однозначно"))) << error.toStdString();
    EXPECT_TRUE(error.contains(QStringLiteral("«,»"))) << error.toStdString();
    EXPECT_FALSE(StrToFloatKV(QStringLiteral("abc"), &error, kDe));
    EXPECT_EQ(error, QStringLiteral("«abc» не является числом"));
}

TEST(KVTypedValue, DatesTypedInTheUsersFormat) {
    const int thisYear = QDate::currentDate().year();
    // The century of the current year, e.g. 2025 gives 2000. A two-digit year is expected in this
    // century unless that lands more than 50 years ahead, in which case the previous one is
    // expected: in 2025, "99" would be 2099 > 2075, so 31.12.1999 is expected.
    const int century = thisYear / 100 * 100;
    struct TCase {
        const char* Text;
        QDate Expected; // invalid: refused
    } cases[] = {
        {"17.01.2024", QDate(2024, 1, 17)},
        {"7.1.2024", QDate(2024, 1, 7)},
        {" 29.02.2024 ", QDate(2024, 2, 29)},
        {"17.01.24", QDate(century + 24, 1, 17)},
        {"31.12.99", QDate(century + 99 > thisYear + 50 ? century - 1 : century + 99, 12, 31)},
        {"30.02.2024", QDate()},
        {"17/01/2024x", QDate()},
        {"", QDate()},
        {"завтра", QDate()},
    };
    // The Russian and the C locale must read the same texts alike; each refused text must carry
    // the date error wording.
    for (const QLocale& locale : {kRu, kC}) {
        for (const TCase& c : cases) {
            QString error;
            const std::optional<QDate> date = StrToDateKV(QString::fromUtf8(c.Text), &error, locale);
            EXPECT_EQ(date.value_or(QDate()), c.Expected)
                << c.Text << " in " << locale.name().toStdString();
            if (!date) {
                EXPECT_TRUE(error.contains(QStringLiteral("не является датой")));
            }
        }
    }
}

TEST(KVTypedValue, DatesShownWithDigitsAndFourDigitYears) {
    const QDate date(2023, 10, 15);
    EXPECT_EQ(DateToStrKV(date, kRu), QStringLiteral("15.10.2023"));
    EXPECT_EQ(DateToStrKV(date, kC), QStringLiteral("15.10.2023"));
    EXPECT_EQ(DateToStrKV(date, kDe), QStringLiteral("15.10.2023"));
    EXPECT_EQ(DateToStrKV(date, kUs), QStringLiteral("10/15/2023"));
    EXPECT_EQ(DateToStrKV(QDate()), QString());
    // Each locale's written date must read back to the same day through that locale, including the
    // US month-first form.
    for (const QLocale& locale : {kRu, kC, kDe, kUs})
        EXPECT_EQ(StrToDateKV(DateToStrKV(date, locale), nullptr, locale), date)
            << locale.name().toStdString();
}

// System locales that name no region (C, C.UTF-8, POSIX) become Russian; a regional locale is kept
// as it is.
TEST(KVTypedValue, ProgramLocaleIsRussianWhereTheSystemNamesNoRegion) {
    const struct {
        QLocale System;
        QString Expected;
    } cases[] = {{kC, QStringLiteral("ru_RU")},
                 {QLocale(QStringLiteral("C.UTF-8")), QStringLiteral("ru_RU")},
                 {QLocale(QStringLiteral("POSIX")), QStringLiteral("ru_RU")},
                 {kRu, QStringLiteral("ru_RU")},
                 {kDe, QStringLiteral("de_DE")},
                 {kUs, QStringLiteral("en_US")}};
    for (const auto& c : cases)
        EXPECT_EQ(ProgramLocale(c.System).name(), c.Expected) << c.System.name().toStdString();
}

TEST(KVTypedValue, CurrencyIsNeverEmpty) {
    // The C locale must still yield a symbol: the rouble sign, the same as the Russian locale.
    EXPECT_EQ(CurrencySymbolKV(kC), QStringLiteral("₽"));
    EXPECT_EQ(CurrencySymbolKV(kRu), QStringLiteral("₽"));
    EXPECT_EQ(CurrencySymbolKV(kDe), QStringLiteral("€"));
    EXPECT_EQ(CurrencySymbolKV(kUs), QStringLiteral("$"));
}
