#include "accounts/range_totals.h"

#include "core/app_error.h"

#include <gtest/gtest.h>

namespace {

struct SumCase {
    const char *name;
    QList<RangeDayTotals> rows;
    bool round;
    RangeSums expected;
};

class RangeSumsTest : public ::testing::TestWithParam<SumCase> {};

TEST_P(RangeSumsTest, ActualTargetAndDeviation)
{
    EXPECT_EQ(CompareRangeSums(GetParam().rows, GetParam().round), GetParam().expected);
}

// One week of five days: 37 h 5 min worked against 40 h.
const QList<RangeDayTotals> kShortWeek{{1, "07.30", "08.00"}, {2, "07.30", "08.00"}, {3, "07.15", "08.00"},
                                       {4, "07.20", "08.00"}, {5, "07.30", "08.00"}, {6, "", ""},
                                       {7, "", ""}};

INSTANTIATE_TEST_SUITE_P(
    Weeks, RangeSumsTest,
    ::testing::Values(
        SumCase{"ShortWeek", kShortWeek, false, {"37.05", "40.00", "-02.55"}},
        // Rounding applies to the actual sum only; the deviation stays unrounded.
        SumCase{"ShortWeekRounded", kShortWeek, true, {"37.00", "40.00", "-02.55"}},
        SumCase{"EqualSums", {{1, "08.00", "08.00"}, {2, "08.00", "08.00"}}, false, {"16.00", "16.00", "-00.00"}},
        SumCase{"Overtime", {{1, "10.15", "08.00"}, {2, "09.00", "08.00"}}, false, {"19.15", "16.00", "03.15"}},
        // Above 24 hours whole days count 24 hours each.
        SumCase{"ManyDays", {{1, "23.00", ""}, {2, "23.00", ""}, {3, "23.00", ""}}, false, {"69.00", "00.00", "69.00"}},
        // The same row twice in a row counts once for each sum.
        SumCase{"RowRepeated", {{1, "04.00", "08.00"}, {1, "04.00", "08.00"}, {2, "04.00", ""}}, false,
                {"08.00", "08.00", "-00.00"}},
        SumCase{"Empty", {}, false, {"00.00", "00.00", "-00.00"}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(RangeSums, ATotalThatIsNoTimeIsAConversionError)
{
    EXPECT_THROW(CompareRangeSums({{1, "12.60", "08.00"}}, false), ConversionError);
}

DayRow Day(int lfdnr, const QDate &date)
{
    DayRow row;
    row.lfdnr = lfdnr;
    row.KTag = date.day();
    row.KMonat = date.month();
    row.KJahr = date.year();
    row.AJahr = date.year();
    row.KWoche = date.weekNumber();
    row.Tag = lfdnr;
    return row;
}

DayRow EventRowOfWeek(int lfdnr, int year, int week)
{
    DayRow row;
    row.lfdnr = lfdnr;
    row.Tag = kEventRowTag;
    row.AJahr = year;
    row.KWoche = week;
    return row;
}

QList<int> Numbers(const QList<DayRow> &rows)
{
    QList<int> numbers;
    for (const DayRow &row : rows)
        numbers << row.lfdnr;
    return numbers;
}

TEST(DayRowsInDateRange, SelectsByDateWhateverTheOrderOfCreation)
{
    // The year 2027 was created before 2026: its rows have the lower numbers.
    const QList<DayRow> rows{Day(1, QDate(2027, 1, 4)), Day(2, QDate(2027, 1, 5)), Day(100, QDate(2026, 12, 30)),
                             Day(101, QDate(2026, 12, 31))};
    EXPECT_EQ(Numbers(DayRowsInDateRange(rows, QDate(2026, 12, 31), QDate(2027, 1, 4))), (QList<int>{101, 1}));
    // A first and a last day without any row still give the days between.
    EXPECT_EQ(Numbers(DayRowsInDateRange(rows, QDate(2026, 12, 1), QDate(2027, 1, 31))), (QList<int>{100, 101, 1, 2}));
    EXPECT_TRUE(DayRowsInDateRange(rows, QDate(2027, 2, 1), QDate(2027, 2, 28)).isEmpty());
}

TEST(DayRowsInDateRange, TheEventRowFollowsTheFridayOfItsWeek)
{
    // Week 12 of 2026: Friday 20 March.
    const QList<DayRow> rows{Day(1, QDate(2026, 3, 19)), Day(2, QDate(2026, 3, 20)), EventRowOfWeek(3, 2026, 12),
                             Day(4, QDate(2026, 3, 21))};
    EXPECT_EQ(Numbers(DayRowsInDateRange(rows, QDate(2026, 3, 16), QDate(2026, 3, 22))), (QList<int>{1, 2, 3, 4}));
    EXPECT_EQ(Numbers(DayRowsInDateRange(rows, QDate(2026, 3, 21), QDate(2026, 3, 22))), (QList<int>{4}));
}

} // namespace
