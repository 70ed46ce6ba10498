// The list comparators on the texts and values of two rows, and the one sort of list rows that
// builds on them. The test main pins the Russian locale: "," is the decimal separator and
// dd.MM.yyyy the short date format.

#include "core/KVSortCompare.h"
#include "core/KVTypedValue.h"
#include "tests/core/CoreTestUtils.h"
#include "tests/support/TimeZoneGuard.h"

#include "core/KVCommon.h"
#include "platform/sys/SysUtils.h"

#include <QList>
#include <QStringList>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

namespace {

// A row as a list model might keep it: its texts, an optional row value and its load position.
struct TRow {
    QStringList Texts;
    std::optional<double> Value;
    int LoadPos = 0;
};

TKVSortItem ItemOf(const TRow& ARow) {
    return {std::span<const QString>(ARow.Texts.constData(), size_t(ARow.Texts.size())),
            ARow.Value};
}

struct TCompareCase {
    const char* Name;
    TKVListViewCompare Compare;
    TRow Row1;
    TRow Row2;
    int SortedType;
    int Expected; // the result with SortedType
    bool Equal;   // the two values are equal: the reversed key gives +1, not -Expected
};

const std::vector<TCompareCase>& CompareCases() {
    const auto row = [](QStringList ATexts, std::optional<double> AValue = std::nullopt) {
        return TRow{std::move(ATexts), AValue, 0};
    };
    static const std::vector<TCompareCase> cases = {
        // Text: case is ignored for a to z only.
        {"text latin case", ListViewCompareText, row({"abc"}), row({"ABC"}), 1, -1, true},
        {"text latin case reversed", ListViewCompareText, row({"ABC"}), row({"abc"}), 1, -1, true},
        {"text a before B", ListViewCompareText, row({"a"}), row({"B"}), 1, -1, false},
        {"text _ after a", ListViewCompareText, row({"_"}), row({"a"}), 1, 1, false},
        {"text cyrillic case differs", ListViewCompareText, row({"яб"}), row({"ЯБ"}), 1, 1, false},
        {"text prefix first", ListViewCompareText, row({"ab"}), row({"abc"}), 1, -1, false},
        {"text missing is empty", ListViewCompareText, row({"x"}), row({"x", ""}), 2, -1, true},
        {"text missing before text", ListViewCompareText, row({"x", "a"}), row({"x"}), 2, 1, false},
        {"text sub-item", ListViewCompareText, row({"b", "1"}), row({"a", "2"}), 2, -1, false},
        // Integer
        {"int 12 after 9", ListViewCompareInt, row({"x", "12"}), row({"x", "9"}), 2, 1, false},
        {"int abc equals 0", ListViewCompareInt, row({"x", "abc"}), row({"x", "0"}), 2, -1, true},
        {"int missing is 0", ListViewCompareInt, row({"x", "a"}), row({"x", "a", "-1"}), 3, 1,
         false},
        {"int 1,5 is no integer", ListViewCompareInt, row({"1,5"}), row({"0"}), 1, -1, true},
        // Number with the decimal comma
        {"float 1,5 after 1,25", ListViewCompareFloat, row({"1,5"}), row({"1,25"}), 1, 1, false},
        {"float 10 after 9", ListViewCompareFloat, row({"10"}), row({"9"}), 1, 1, false},
        {"float 1.5 is no number", ListViewCompareFloat, row({"1.5"}), row({"0"}), 1, -1, true},
        {"float group separator", ListViewCompareFloat, row({"1 000"}), row({"5"}), 1, -1, false},
        {"float exponent", ListViewCompareFloat, row({"1,5E20"}), row({"1E19"}), 1, 1, false},
        {"float nan is 0", ListViewCompareFloat, row({"nan"}), row({"-1"}), 1, 1, false},
        {"float missing is 0", ListViewCompareFloat, row({"x"}), row({"x", "-0,5"}), 2, 1, false},
        // Date
        {"date later", ListViewCompareDate, row({"01.02.2015"}), row({"02.01.2014"}), 1, 1, false},
        {"date without zeros", ListViewCompareDate, row({"1.2.2015"}), row({"31.01.2015"}), 1, 1,
         false},
        {"date not a date", ListViewCompareDate, row({"abc"}), row({""}), 1, -1, true},
        {"date missing is 0", ListViewCompareDate, row({"x"}), row({"x", "01.01.1900"}), 2, -1,
         false},
        {"date invalid day", ListViewCompareDate, row({"31.02.2015"}), row({"x"}), 1, -1, true},
        // Date and time to the minute
        {"time later", ListViewCompareDateTime, row({"01.02.2015 10:05"}), row({"01.02.2015 9:59"}),
         1, 1, false},
        {"time day first", ListViewCompareDateTime, row({"02.02.2015 00:00"}),
         row({"01.02.2015 23:59"}), 1, 1, false},
        {"time empty before all", ListViewCompareDateTime, row({""}), row({"01.01.1900 00:00"}), 1,
         -1, false},
        {"time without time", ListViewCompareDateTime, row({"01.02.2015"}), row({"x"}), 1, -1,
         true},
        // Row value
        {"value greater", ListViewCompareDataValue, row({"a"}, 2.0), row({"b"}, 1.5), 1, 1, false},
        {"value none is 0", ListViewCompareDataValue, row({"a"}), row({"b"}, -1.0), 1, 1, false},
        {"value ignores texts", ListViewCompareDataValue, row({"z"}, 1.0), row({"a"}, 1.0), 1, -1,
         true},
        // Leading number
        {"prefix 100 мкФ", ListViewCompareNumberPrefix, row({"100 мкФ"}), row({"99 мкФ"}), 1, 1,
         false},
        {"prefix ab12cd", ListViewCompareNumberPrefix, row({"ab12cd"}), row({"11"}), 1, 1, false},
        {"prefix x is 0", ListViewCompareNumberPrefix, row({"x"}), row({"0"}), 1, -1, true},
        {"prefix 1-2 is 0", ListViewCompareNumberPrefix, row({"1-2"}), row({"-1"}), 1, 1, false},
        {"prefix ~12", ListViewCompareNumberPrefix, row({"~12"}), row({"9"}), 1, 1, false},
        {"prefix decimal", ListViewCompareNumberPrefix, row({"1,5 В"}), row({"1,25 В"}), 1, 1,
         false},
        {"prefix missing is 0", ListViewCompareNumberPrefix, row({"x"}), row({"x", "-1 шт"}), 2, 1,
         false},
    };
    return cases;
}

TEST(KVSortCompareTest, ComparatorsGiveDirectionAndNeverZero) {
    for (const TCompareCase& c : CompareCases()) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(c.Compare(ItemOf(c.Row1), ItemOf(c.Row2), c.SortedType), c.Expected);
        // The reversed key reverses every result but that of equal values, which give +1.
        EXPECT_EQ(c.Compare(ItemOf(c.Row1), ItemOf(c.Row2), -c.SortedType),
                  c.Equal ? 1 : -c.Expected);
        // A sort key of 0 compares nothing.
        EXPECT_EQ(c.Compare(ItemOf(c.Row1), ItemOf(c.Row2), 0), 0);
        EXPECT_EQ(ListViewCompareNone(ItemOf(c.Row1), ItemOf(c.Row2), c.SortedType), 0);
    }
}

TEST(KVSortCompareTest, ShownDatesSortInEveryLocale) {
    // What a list shows is what its sort reads, whatever the locale's format.
    const QDateTime early(QDate(2015, 2, 1), QTime(9, 59));
    const QDateTime late(QDate(2015, 10, 15), QTime(10, 5));
    for (const QLocale& locale : {QLocale(QLocale::Russian, QLocale::Russia),
                                  QLocale(QLocale::English, QLocale::UnitedStates),
                                  QLocale(QLocale::German, QLocale::Germany), QLocale::c()}) {
        SCOPED_TRACE(locale.name().toStdString());
        TLocaleGuard guard(locale);
        const TRow dates[] = {{{DateToStrKV(late.date())}, std::nullopt, 0},
                              {{DateToStrKV(early.date())}, std::nullopt, 0}};
        EXPECT_EQ(ListViewCompareDate(ItemOf(dates[0]), ItemOf(dates[1]), 1), 1);
        EXPECT_EQ(ListViewCompareDate(ItemOf(dates[1]), ItemOf(dates[0]), 1), -1);
        const TRow times[] = {{{DateTimeListText(late.date(), late.time())}, std::nullopt, 0},
                              {{DateTimeListText(early.date(), early.time())}, std::nullopt, 0}};
        EXPECT_EQ(ListViewCompareDateTime(ItemOf(times[0]), ItemOf(times[1]), 1), 1);
        EXPECT_EQ(ListViewCompareDateTime(ItemOf(times[1]), ItemOf(times[0]), 1), -1);
    }
    TLocaleGuard guard(QLocale::c());
    EXPECT_EQ(DateTimeListText(QDate(2024, 1, 17), QTime(8, 3)), "17.01.2024 08:03");
    EXPECT_EQ(DateTimeListText(QDate(), QTime()), "");
}

TEST(KVSortCompareTest, LeadingNumberTextAndTags) {
    EXPECT_EQ(LeadingNumberText("100 мкФ"), "100");
    EXPECT_EQ(LeadingNumberText("ab12cd"), "12");
    EXPECT_EQ(LeadingNumberText("x"), "x");
    EXPECT_EQ(LeadingNumberText("U=-1,5В"), "-1,5");
    EXPECT_EQ(LeadingNumberText("~1,5E-20 шт"), "1,5E-20");
    EXPECT_EQ(LeadingNumberText("12E шт"), "12");
    EXPECT_EQ(LeadingNumberText(""), "");

    EXPECT_EQ(ListViewCompareByTag(lckInteger), &ListViewCompareInt);
    EXPECT_EQ(ListViewCompareByTag(lckFloat), &ListViewCompareFloat);
    EXPECT_EQ(ListViewCompareByTag(lckDate), &ListViewCompareDate);
    EXPECT_EQ(ListViewCompareByTag(lckDataValue), &ListViewCompareDataValue);
    EXPECT_EQ(ListViewCompareByTag(lckNumberPrefix), &ListViewCompareNumberPrefix);
    EXPECT_EQ(ListViewCompareByTag(0), &ListViewCompareText);
    EXPECT_EQ(ListViewCompareByTag(lckDateTime), &ListViewCompareDateTime);
    EXPECT_EQ(ListViewCompareByTag(7), &ListViewCompareText);
    EXPECT_EQ(ListViewCompareByTag(-1), &ListViewCompareText);
}

// The lists show numbers as FloatToStrKV writes them; under each locale a numeric column reads
// those texts back in the order of the numbers, through the comparators and the sort keys.
TEST(KVSortCompareTest, NumbersTheListsWriteSortInTheirOrderUnderEveryLocale) {
    const double ascending[] = {-1e20, -2.5, 0, 1e-6, 0.001, 1, 2.5, 12.345, 1000, 1234.5, 1.5e20};
    for (const QLocale& locale :
         {QLocale(QLocale::Russian, QLocale::Russia), QLocale(QLocale::German, QLocale::Germany),
          QLocale(QLocale::English, QLocale::UnitedStates), QLocale::c()}) {
        TLocaleGuard guard(locale);
        std::vector<TRow> rows;
        for (const double value : ascending)
            rows.push_back({{FloatToStrKV(value), FloatToStrKV(value) + QStringLiteral(" шт")},
                            std::nullopt, 0});
        for (size_t i = 1; i < rows.size(); ++i) {
            const std::string where =
                rows[i - 1].Texts[0].toStdString() + " < " + rows[i].Texts[0].toStdString() +
                " in " + locale.name().toStdString();
            EXPECT_EQ(ListViewCompareFloat(ItemOf(rows[i - 1]), ItemOf(rows[i]), 1), -1) << where;
            EXPECT_EQ(ListViewCompareFloat(ItemOf(rows[i]), ItemOf(rows[i - 1]), 1), 1) << where;
            EXPECT_EQ(ListViewCompareNumberPrefix(ItemOf(rows[i - 1]), ItemOf(rows[i]), 2), -1)
                << where;
            EXPECT_EQ(ListViewCompareNumberPrefix(ItemOf(rows[i]), ItemOf(rows[i - 1]), 2), 1)
                << where;
        }
        for (const TKVListViewCompare compare : {ListViewCompareFloat, ListViewCompareNumberPrefix}) {
            // Added largest first: the ascending order is the reverse.
            TKVSortKeys keys(compare, compare == ListViewCompareFloat ? 1 : 2, rows.size());
            for (auto it = rows.rbegin(); it != rows.rend(); ++it)
                keys.Add(ItemOf(*it));
            const std::vector<int> order = keys.SortedOrder();
            ASSERT_EQ(order.size(), rows.size());
            for (size_t i = 0; i < order.size(); ++i)
                EXPECT_EQ(static_cast<size_t>(order[i]), rows.size() - 1 - i)
                    << locale.name().toStdString();
        }
    }
}

TEST(KVSortCompareTest, ColumnClickSetsSortedType) {
    // Column 2 three times, then column 0, then column 0 again.
    int k = 0;
    for (const auto& [column, expected] :
         std::vector<std::pair<int, int>>{{2, 3}, {2, -3}, {2, 3}, {0, 1}, {0, -1}, {3, 4}})
        EXPECT_EQ(k = SortedTypeOnColumnClick(k, column), expected);
    // Another column after a descending sort starts ascending.
    EXPECT_EQ(SortedTypeOnColumnClick(-3, 1), 2);
}

// The names of rows in their order after a sort.
QStringList Names(const std::vector<TRow>& ARows) {
    QStringList names;
    for (const TRow& row : ARows)
        names << row.Texts.value(0) + QString::number(row.LoadPos);
    return names;
}

std::vector<TRow> Rows(const QStringList& ACaptions) {
    std::vector<TRow> rows;
    for (const QString& caption : ACaptions)
        rows.push_back({{caption}, std::nullopt, int(rows.size())});
    return rows;
}

TEST(KVSortCompareTest, SortKeepsLoadOrderOfEqualRowsBothWays) {
    std::vector<TRow> rows = Rows({"b", "A", "a", "c", "B"});
    SortListRows(rows, ListViewCompareText, 1, ItemOf);
    EXPECT_EQ(Names(rows), QStringList({"A1", "a2", "b0", "B4", "c3"}));

    rows = Rows({"b", "A", "a", "c", "B"});
    SortListRows(rows, ListViewCompareText, -1, ItemOf);
    EXPECT_EQ(Names(rows), QStringList({"c3", "b0", "B4", "A1", "a2"}));
}

TEST(KVSortCompareTest, SortKeyZeroAndNoneKeepLoadOrder) {
    const QStringList captions = {"b", "A", "a", "c", "B"};
    std::vector<TRow> rows = Rows(captions);
    SortListRows(rows, ListViewCompareText, 0, ItemOf);
    EXPECT_EQ(Names(rows), QStringList({"b0", "A1", "a2", "c3", "B4"}));
    SortListRows(rows, ListViewCompareNone, 1, ItemOf);
    EXPECT_EQ(Names(rows), QStringList({"b0", "A1", "a2", "c3", "B4"}));
    SortListRows(rows, ListViewCompareNone, -1, ItemOf);
    EXPECT_EQ(Names(rows), QStringList({"b0", "A1", "a2", "c3", "B4"}));
}

// Many rows with few distinct values: the result must be ordered by value, and rows of one
// value must stay in load order, in both directions. A comparator used as a bare "less" would
// break both.
TEST(KVSortCompareTest, SortIsStableOrderOnManyDuplicates) {
    std::mt19937 random(7);
    std::uniform_int_distribution<int> value(-20, 20);
    std::vector<TRow> loaded;
    for (int i = 0; i < 3000; ++i) {
        TRow row{{QStringLiteral("r"), QString::number(value(random))}, std::nullopt, i};
        if (i % 97 == 0)
            row.Texts.removeLast(); // a missing sub-item reads as 0
        loaded.push_back(row);
    }
    const auto number = [](const TRow& ARow) { return ARow.Texts.value(1, "0").toInt(); };
    for (const int k : {2, -2}) {
        SCOPED_TRACE(k);
        std::vector<TRow> rows = loaded;
        SortListRows(rows, ListViewCompareInt, k, ItemOf);
        for (size_t i = 1; i < rows.size(); ++i) {
            const int previous = number(rows[i - 1]);
            const int current = number(rows[i]);
            ASSERT_TRUE(k > 0 ? previous <= current : previous >= current) << i;
            if (previous == current) {
                ASSERT_LT(rows[i - 1].LoadPos, rows[i].LoadPos) << i;
            }
        }
    }
}

TEST(KVSortCompareTest, SortTakesAnyRowContainer) {
    // Move-only rows behind pointers, sorted by the row value.
    std::vector<std::unique_ptr<TRow>> owned;
    for (const auto& [name, value] : std::vector<std::pair<QString, std::optional<double>>>{
             {"x", 3.5}, {"y", std::nullopt}, {"z", -1.0}, {"w", 3.5}})
        owned.push_back(std::make_unique<TRow>(TRow{{name}, value, int(owned.size())}));
    SortListRows(owned, ListViewCompareDataValue, 1,
                 [](const std::unique_ptr<TRow>& ARow) { return ItemOf(*ARow); });
    QStringList names;
    for (const auto& row : owned)
        names << row->Texts.first();
    EXPECT_EQ(names, QStringList({"z", "y", "x", "w"}));

    // A QList of rows, by a date column.
    QList<TRow> dated = {{{"a", "02.01.2014"}, std::nullopt, 0},
                         {{"b", "01.02.2015"}, std::nullopt, 1},
                         {{"c", ""}, std::nullopt, 2}};
    SortListRows(dated, ListViewCompareDate, -2, ItemOf);
    EXPECT_EQ(dated[0].Texts[0] + dated[1].Texts[0] + dated[2].Texts[0], "bac");
}

// Sorting reads each row's value once (TKVSortKeys); the order must be the one the comparator
// itself gives as a stable sort, for every comparator, both directions, missing texts and texts
// that only the general date parsers read.
TEST(KVSortCompareTest, SortByValuesReadOnceOrdersAsTheComparator) {
    const QStringList pool = {"",       "a",          "A",        "ab",         "aB",      "b",
                              "_",      "я",          "Я",        "яб",         "12",      "9",
                              "-3",     "1,5",        "1,25",     "1 000",      "nan",     "abc",
                              "1,5E20", "01.02.2015", "1.2.2015", "31.02.2015", "100 мкФ", "~12",
                              "1-2",    "ab12cd",     "0",        "-0,5",
                              // Dates with times: as the lists write them and otherwise.
                              "01.02.2015 10:05", "01.02.2015 9:59", "02.02.2015 00:00",
                              "31.12.2014 23:59", " 01.02.2015 10:05", "01.02.2015 24:00",
                              "01.02.2015 10:05:00", "1.2.2015 10:05"};
    std::mt19937 random(11);
    std::uniform_int_distribution<int> pick(0, int(pool.size()) - 1);
    std::uniform_int_distribution<int> valuePick(-3, 3);
    std::vector<TRow> loaded;
    for (int i = 0; i < 400; ++i) {
        TRow row{{pool[pick(random)], pool[pick(random)]}, std::nullopt, i};
        if (i % 13 == 0)
            row.Texts.removeLast();
        if (i % 3 != 0)
            row.Value = i % 29 == 0 ? std::nan("") : valuePick(random) / 2.0;
        loaded.push_back(row);
    }
    for (const int tag :
         {lckText, lckInteger, lckFloat, lckDate, lckDataValue, lckNumberPrefix, lckDateTime}) {
        const TKVListViewCompare compare = ListViewCompareByTag(tag);
        for (const int key : {1, -1, 2, -2}) {
            std::vector<TRow> expected = loaded;
            std::stable_sort(
                expected.begin(), expected.end(), [&](const TRow& ARow1, const TRow& ARow2) {
                    return ListViewCompareLess(compare, ItemOf(ARow1), ItemOf(ARow2), key);
                });
            std::vector<TRow> rows = loaded;
            SortListRows(rows, compare, key, ItemOf);
            ASSERT_EQ(rows.size(), expected.size());
            for (size_t i = 0; i < rows.size(); ++i)
                ASSERT_EQ(rows[i].LoadPos, expected[i].LoadPos)
                    << "tag " << tag << ", key " << key << ", position " << i;
        }
    }
}

// Texts that agree on long beginnings, differ only in the case of a Latin letter far in, or
// only by trailing zero characters sort as the comparator orders them, stable both ways.
TEST(KVSortCompareTest, LongTextsWithSharedBeginningsOrderAsTheComparator) {
    const QString zero(QChar(u'\0'));
    const QStringList stems = {"Единица измерения №", "Единица измерения №1", "abcdefgh",
                               "ABCDEFGH",            "abcdefghi",            "abcdefgh" + zero,
                               "abcdefgh" + zero + zero, "",                  "abcdefgH12345678"};
    std::mt19937 random(5);
    std::uniform_int_distribution<int> stemPick(0, int(stems.size()) - 1);
    std::uniform_int_distribution<int> tailPick(0, 40);
    std::vector<TRow> loaded;
    for (int i = 0; i < 600; ++i) {
        QString text = stems[stemPick(random)];
        if (i % 4 != 0)
            text += QString::number(tailPick(random));
        if (i % 7 == 0)
            text += QStringLiteral("xY") + zero;
        loaded.push_back(TRow{{text}, std::nullopt, i});
    }
    for (const int key : {1, -1}) {
        std::vector<TRow> expected = loaded;
        std::stable_sort(expected.begin(), expected.end(), [&](const TRow& ARow1, const TRow& ARow2) {
            return ListViewCompareLess(ListViewCompareText, ItemOf(ARow1), ItemOf(ARow2), key);
        });
        std::vector<TRow> rows = loaded;
        SortListRows(rows, ListViewCompareText, key, ItemOf);
        for (size_t i = 0; i < rows.size(); ++i)
            ASSERT_EQ(rows[i].LoadPos, expected[i].LoadPos) << "key " << key << ", position " << i;
    }
}

// A time of day counts as the list shows it, also on a day the clocks went forward: in a time
// zone with summer time, 02:30 of that day lies between 01:59 and 03:15, and a time within
// the day never outweighs the day.
TEST(KVSortCompareTest, TimesOrderAsTheyReadWhateverTheClocksDid) {
    // Central European time with summer time from the last Sunday of March, 02:00, to the last
    // Sunday of October, 03:00: 26 March 2023 has no 02:30.
    TTimeZoneGuard zone("CET-1CEST,M3.5.0/2,M10.5.0/3");
    TLocaleGuard guard(QLocale(QLocale::Russian, QLocale::Russia));
    const QStringList ascending = {"",
                                   "26.03.2023 01:59",
                                   "26.03.2023 02:00",
                                   "26.03.2023 02:30",
                                   "26.03.2023 03:15",
                                   "29.10.2023 02:30",
                                   "29.10.2023 02:45",
                                   "29.10.2023 03:00",
                                   "28.10.2024 00:00"};
    std::vector<TRow> rows;
    for (auto text = ascending.crbegin(); text != ascending.crend(); ++text)
        rows.push_back({{*text}, std::nullopt, int(rows.size())});
    SortListRows(rows, ListViewCompareDateTime, 1, ItemOf);
    QStringList sorted;
    for (const TRow& row : rows)
        sorted << row.Texts[0];
    EXPECT_EQ(sorted, ascending);
    // A stored time of that hour is shown as it was stored.
    const TDateTime stored = QDate(1899, 12, 30).daysTo(QDate(2023, 3, 26)) + 150.0 / (24 * 60);
    const TDateAndTime decoded = DecodeDateAndTime(stored);
    EXPECT_EQ(DateTimeListText(decoded.Date, decoded.Time), QStringLiteral("26.03.2023 02:30"));
}

// The dates the windows show are written and read without the locale's general routines where
// its format allows: for every locale the text is the locale's own, and a text written that way
// reads back as the date.
TEST(KVSortCompareTest, ShownDatesAreTheLocalesOwnAndReadBack) {
    const QDate dates[] = {QDate(1000, 1, 1),   QDate(1899, 12, 30), QDate(1999, 9, 9),
                           QDate(2015, 2, 1),   QDate(2024, 2, 29),  QDate(2026, 12, 31),
                           QDate(9999, 12, 31), QDate(999, 5, 6),    QDate(12, 1, 1)};
    int direct = 0;
    for (const QLocale& locale : QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript,
                                                          QLocale::AnyTerritory)) {
        const QString format = DateFormatKV(locale);
        const TKVShownDateFormat shown(locale);
        for (const QDate& date : dates) {
            const std::string where = locale.name().toStdString() + " " + format.toStdString() +
                                      " " + date.toString(Qt::ISODate).toStdString();
            const QString text = DateToStrKV(date, locale);
            ASSERT_EQ(text, locale.toString(date, format)) << where;
            if (const std::optional<QString> written = shown.Write(date)) {
                ++direct;
                ASSERT_EQ(*written, text) << where;
                ASSERT_EQ(shown.Read(text), date) << where;
                ASSERT_EQ(StrToDateKV(text, nullptr, locale), date) << where;
            }
        }
    }
    // Most locales write and read their dates directly.
    EXPECT_GT(direct, 1000);
    // Only the form written is read directly; other texts are left to the locale's routines.
    const TKVShownDateFormat russian(QLocale(QLocale::Russian, QLocale::Russia));
    EXPECT_EQ(russian.Read(u"01.02.2015"), QDate(2015, 2, 1));
    for (const QStringView text : {u"1.2.2015", u"01.02.15", u" 01.02.2015", u"01.02.2015 ",
                                   u"31.02.2015", u"01.02.20155", u"01.02.0999", u"01-02-2015"})
        EXPECT_EQ(russian.Read(text), std::nullopt) << text.toString().toStdString();
    const TKVShownDateFormat american(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(american.Read(u"2/1/2015"), QDate(2015, 2, 1));
    EXPECT_EQ(american.Read(u"12/31/2015"), QDate(2015, 12, 31));
    EXPECT_EQ(american.Read(u"02/01/2015"), std::nullopt);
}

// The sort of many rows calls its step as it goes, and a stop thrown there ends it.
TEST(KVSortCompareTest, ASortCallsItsStepAsItGoesAndAStopThereEndsIt) {
    constexpr int kRows = 100000;
    std::vector<TRow> rows;
    rows.reserve(kRows);
    for (int i = 0; i < kRows; ++i)
        rows.push_back({{QStringLiteral("Строка с общим началом %1").arg((i * 7919) % kRows),
                         QString::number((i * 7919) % kRows)},
                        std::nullopt,
                        i});
    struct TStopped {};
    for (const int key : {1, -1, 2, -2}) {
        const TKVListViewCompare compare =
            std::abs(key) == 1 ? ListViewCompareText : ListViewCompareInt;
        const auto filled = [&] {
            auto keys = std::make_unique<TKVSortKeys>(compare, key, rows.size());
            for (const TRow& row : rows)
                keys->Add(ItemOf(row));
            return keys;
        };
        int steps = 0;
        const std::vector<int> order = filled()->SortedOrder([&] { ++steps; });
        ASSERT_EQ(order.size(), rows.size());
        EXPECT_GE(steps, 5) << key;
        int stepsToStop = 0;
        EXPECT_THROW(filled()->SortedOrder([&] {
            if (++stepsToStop == 2)
                throw TStopped();
        }),
                     TStopped)
            << key;
        EXPECT_EQ(stepsToStop, 2);
    }
}

} // namespace
