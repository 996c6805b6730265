/*
 * Tests the settlement-period helpers. They pick the ISO week or calendar month that holds a date,
 * step between periods, and select the day rows and year-list rows of a period. They also decide
 * whether a period may still be edited, sum day totals, and build the values shown for a period's
 * settlement, its weekly plan and the account summary. Times are HH.MM text throughout, and a
 * negative time carries a leading minus.
 */
#include "accounts/periods.h"
#include "core/app_error.h"

#include <gtest/gtest.h>

#include <ostream>

// Lets gtest print QString values as quoted text in failure messages.
static void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

// ------------------------------------------------------------ period choice

struct PeriodCase {
    const char *name;
    QDate date;
    SettlementKind kind;
    int year;
    int week;
    int month;
    const char *firstDay;
    const char *lastDay;
    const char *periodName;
};

// Prints only the case name, so a failing parameter is named by it.
void PrintTo(const PeriodCase &c, std::ostream *out)
{
    *out << c.name;
}

class PeriodContainingTest : public ::testing::TestWithParam<PeriodCase> {};

TEST_P(PeriodContainingTest, NamesThePeriodAndItsDays)
{
    const PeriodCase &c = GetParam();
    const Period period = PeriodContaining(c.date, c.kind);
    EXPECT_EQ(period.kind, c.kind);
    EXPECT_EQ(period.year, c.year);
    EXPECT_EQ(period.week, c.week);
    EXPECT_EQ(period.month, c.month);
    EXPECT_EQ(PeriodDateText(period.firstDay), QString::fromUtf8(c.firstDay));
    EXPECT_EQ(PeriodDateText(period.lastDay), QString::fromUtf8(c.lastDay));
    EXPECT_EQ(period.name(), QString::fromUtf8(c.periodName));
}

// 30.12.2024 is the Monday of ISO week 1 of 2025, and 2 January 2021 and 1 January 2027 fall in
// week 53 of the year before. For weeks, year is therefore the week-based year, while month stays
// the calendar month of the date. Month cases set week to 0 and keep the calendar year even on
// 30.12.2024.
INSTANTIATE_TEST_SUITE_P(
    Cases, PeriodContainingTest,
    ::testing::Values(
        PeriodCase{"MondayOfWeekOneInDecember", QDate(2024, 12, 30), SettlementKind::Weekly, 2025, 1, 12,
                   "30.12.2024", "05.01.2025", "KW: 1"},
        PeriodCase{"SaturdayOfWeek53InJanuary", QDate(2021, 1, 2), SettlementKind::Weekly, 2020, 53, 1,
                   "28.12.2020", "03.01.2021", "KW: 53"},
        PeriodCase{"FridayOfWeek53InJanuary", QDate(2027, 1, 1), SettlementKind::Weekly, 2026, 53, 1,
                   "28.12.2026", "03.01.2027", "KW: 53"},
        PeriodCase{"SundayOfAnOrdinaryWeek", QDate(2025, 3, 16), SettlementKind::Weekly, 2025, 11, 3,
                   "10.03.2025", "16.03.2025", "KW: 11"},
        PeriodCase{"MidMarch", QDate(2025, 3, 15), SettlementKind::Monthly, 2025, 0, 3, "01.03.2025",
                   "31.03.2025", "Monat: 3"},
        PeriodCase{"LeapFebruary", QDate(2024, 2, 10), SettlementKind::Monthly, 2024, 0, 2, "01.02.2024",
                   "29.02.2024", "Monat: 2"},
        PeriodCase{"MonthIgnoresIsoYear", QDate(2024, 12, 30), SettlementKind::Monthly, 2024, 0, 12,
                   "01.12.2024", "31.12.2024", "Monat: 12"}),
    [](const auto &info) { return std::string(info.param.name); });

// Compares against QDate::weekNumber for every day from 2020 to 2030. ASSERT stops at the first
// failing day rather than reporting thousands.
TEST(PeriodContaining, WeekYearIsTheIsoWeekBasedYearOnEveryDay)
{
    for (QDate date(2020, 1, 1); date <= QDate(2030, 12, 31); date = date.addDays(1)) {
        int isoYear = 0;
        const int isoWeek = date.weekNumber(&isoYear);
        const Period period = PeriodContaining(date, SettlementKind::Weekly);
        ASSERT_EQ(period.year, isoYear) << date.toString(Qt::ISODate).toStdString();
        ASSERT_EQ(period.week, isoWeek) << date.toString(Qt::ISODate).toStdString();
        ASSERT_EQ(period.firstDay.dayOfWeek(), Qt::Monday);
        ASSERT_TRUE(period.firstDay <= date && date <= period.lastDay);
    }
}

TEST(PeriodContaining, CaptionsTheSettlementKind)
{
    EXPECT_EQ(PeriodContaining(QDate(2025, 1, 1), SettlementKind::Weekly).kindCaption(),
              QStringLiteral("wöchentlich"));
    EXPECT_EQ(PeriodContaining(QDate(2025, 1, 1), SettlementKind::Monthly).kindCaption(),
              QStringLiteral("monatlich"));
}

// A week step moves seven days. A month step from the first of a month lands on the first of the
// neighbouring month, across the year boundary too.
TEST(Navigation, StepsByAWeekOrAMonth)
{
    const QDate monday(2024, 12, 30);
    EXPECT_EQ(NeighbourPeriodDate(monday, SettlementKind::Weekly, -1), QDate(2024, 12, 23));
    EXPECT_EQ(NeighbourPeriodDate(monday, SettlementKind::Weekly, +1), QDate(2025, 1, 6));
    EXPECT_EQ(NeighbourPeriodDate(QDate(2025, 1, 1), SettlementKind::Monthly, -1), QDate(2024, 12, 1));
    EXPECT_EQ(NeighbourPeriodDate(QDate(2025, 1, 1), SettlementKind::Monthly, +1), QDate(2025, 2, 1));
}

SettlementRow Row(int woche, int monat, int jahr = 2025)
{
    SettlementRow row;
    row.Woche = woche;
    row.Monat = monat;
    row.Jahr = jahr;
    return row;
}

// Week 1 of 2025 starts on Monday 30 December 2024, so its Tuesday is the 31st; week 53 of 2020
// starts on the 28th. The 0/0 carry-over row and the 60/60 payout row have no period and give
// nullopt.
TEST(Navigation, YearListRowLeadsToTuesdayOfItsWeekOrFirstOfItsMonth)
{
    EXPECT_EQ(YearListRowDate(Row(1, 0), SettlementKind::Weekly), QDate(2024, 12, 31));
    EXPECT_EQ(YearListRowDate(Row(53, 0, 2020), SettlementKind::Weekly), QDate(2020, 12, 29));
    EXPECT_EQ(YearListRowDate(Row(0, 3), SettlementKind::Monthly), QDate(2025, 3, 1));
    EXPECT_EQ(YearListRowDate(Row(0, 0), SettlementKind::Weekly), std::nullopt);
    EXPECT_EQ(YearListRowDate(Row(60, 60), SettlementKind::Monthly), std::nullopt);
}

// ------------------------------------------------------------- row choice

DayRow DayIn(int aJahr, int kWoche, int kJahr, int kMonat, int tag = 1)
{
    // Sets both the account year and week and the calendar year and month, so one row can be tried
    // against week and month selections.
    DayRow row;
    row.AJahr = aJahr;
    row.KWoche = kWoche;
    row.KJahr = kJahr;
    row.KMonat = kMonat;
    row.Tag = tag;
    return row;
}

// A day dated December 2024 belongs to week 1 of account year 2025, because weeks match on AJahr
// and KWoche. Months match on KJahr and KMonat. Passing false drops rows whose Tag is
// kEventRowTag.
TEST(DayRowsOfPeriod, SelectsAWeekByAccountYearAndAMonthByCalendarYear)
{
    const DayRowSelection week = DayRowsOfPeriod(PeriodContaining(QDate(2024, 12, 30), SettlementKind::Weekly), true);
    EXPECT_EQ(week.yearColumn, QStringLiteral("AJahr"));
    EXPECT_EQ(week.periodColumn, QStringLiteral("KWoche"));
    EXPECT_TRUE(week.matches(DayIn(2025, 1, 2024, 12)));
    EXPECT_TRUE(week.matches(DayIn(2025, 1, 2025, 1, kEventRowTag)));
    EXPECT_FALSE(week.matches(DayIn(2024, 1, 2024, 1)));

    const DayRowSelection weekWithoutEvents =
        DayRowsOfPeriod(PeriodContaining(QDate(2024, 12, 30), SettlementKind::Weekly), false);
    EXPECT_FALSE(weekWithoutEvents.matches(DayIn(2025, 1, 2025, 1, kEventRowTag)));

    const DayRowSelection month =
        DayRowsOfPeriod(PeriodContaining(QDate(2024, 12, 30), SettlementKind::Monthly), true);
    EXPECT_EQ(month.yearColumn, QStringLiteral("KJahr"));
    EXPECT_EQ(month.periodColumn, QStringLiteral("KMonat"));
    EXPECT_EQ(month.year, 2024);
    EXPECT_EQ(month.period, 12);
    EXPECT_TRUE(month.matches(DayIn(2025, 1, 2024, 12)));
    EXPECT_FALSE(month.matches(DayIn(2025, 1, 2025, 1)));
}

// The weekly cases put the threshold at seven rows when event rows are shown and six when they are
// not. For months, only 27 shown rows being too few and 28 without events being enough are fixed.
// An empty year is missing rows.
TEST(PeriodRowsMissing, CountsTheRowsAYearMustHave)
{
    struct Case {
        SettlementKind kind;
        int rows;
        bool eventRowsShown;
        bool missing;
    };
    const Case cases[] = {
        {SettlementKind::Weekly, 6, true, true},     {SettlementKind::Weekly, 7, true, false},
        {SettlementKind::Weekly, 6, false, false},   {SettlementKind::Weekly, 5, false, true},
        {SettlementKind::Monthly, 27, true, true},   {SettlementKind::Monthly, 28, false, false},
        {SettlementKind::Weekly, 0, true, true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(PeriodRowsMissing(c.kind, c.rows, c.eventRowsShown), c.missing)
            << int(c.kind) << " " << c.rows << " " << c.eventRowsShown;
}

// Each list keeps the 0/0 and 60/60 rows beside the rows of its own kind, sorted ascending, and
// drops rows of the other kind.
TEST(YearList, KeepsTheRowsOfTheSettlementKindInOrder)
{
    const QList<SettlementRow> rowsOfYear{Row(60, 60), Row(2, 0), Row(0, 2), Row(0, 0), Row(1, 0), Row(0, 1)};
    QList<int> weeks;
    for (const SettlementRow &row : YearListRows(rowsOfYear, SettlementKind::Weekly))
        weeks << row.Woche;
    EXPECT_EQ(weeks, (QList<int>{0, 1, 2, 60}));
    QList<int> months;
    for (const SettlementRow &row : YearListRows(rowsOfYear, SettlementKind::Monthly))
        months << row.Monat;
    EXPECT_EQ(months, (QList<int>{0, 1, 2, 60}));

    // 8 January 2025 is in week 2 of 2025; a row matches only with the same kind, number and year.
    const Period week2 = PeriodContaining(QDate(2025, 1, 8), SettlementKind::Weekly);
    EXPECT_TRUE(IsSettlementRowOf(Row(2, 0), week2));
    EXPECT_FALSE(IsSettlementRowOf(Row(0, 2), week2));
    EXPECT_FALSE(IsSettlementRowOf(Row(2, 0, 2024), week2));
    const Period february = PeriodContaining(QDate(2025, 2, 8), SettlementKind::Monthly);
    EXPECT_TRUE(IsSettlementRowOf(Row(0, 2), february));
    EXPECT_FALSE(IsSettlementRowOf(Row(2, 0), february));
}

// The 0/0 and 60/60 rows get fixed captions and the others their number. The agreed time shows
// only once the row is erledigt.
TEST(YearList, CalculatedFieldsLabelThePeriodAndShowClosedTargets)
{
    EXPECT_EQ(PeriodLabel(Row(0, 0), SettlementKind::Weekly), QStringLiteral("Übertrag"));
    EXPECT_EQ(PeriodLabel(Row(60, 60), SettlementKind::Monthly), QStringLiteral("./. Ausb."));
    EXPECT_EQ(PeriodLabel(Row(17, 0), SettlementKind::Weekly), QStringLiteral("17"));
    EXPECT_EQ(PeriodLabel(Row(0, 11), SettlementKind::Monthly), QStringLiteral("11"));

    SettlementRow row = Row(3, 0);
    row.Abrechnungszeit = QStringLiteral("40.00");
    EXPECT_EQ(AgreedTimeShown(row), QString());
    row.erledigt = true;
    EXPECT_EQ(AgreedTimeShown(row), QStringLiteral("40.00"));
}

// ------------------------------------------------------------- edit window

struct EditCase {
    const char *name;
    int rights;
    SettlementKind kind;
    EditLimits limits;
    qint64 minutesFromPeriodStart; // now = first day 00:00 + this
    bool editable;
};

void PrintTo(const EditCase &c, std::ostream *out)
{
    *out << c.name;
}

class EditWindowTest : public ::testing::TestWithParam<EditCase> {};

TEST_P(EditWindowTest, AllowsEditingWithinTheLimit)
{
    const EditCase &c = GetParam();
    const QDate monday(2025, 3, 10);
    // Built in UTC so that no change of daylight saving time moves the wall
    // clock the rule reads.
    const QDateTime now = QDateTime(monday, QTime(0, 0), Qt::UTC).addSecs(c.minutesFromPeriodStart * 60);
    EXPECT_EQ(PeriodIsEditable(c.rights, c.kind, c.limits, monday, now), c.editable);
}

constexpr qint64 kDay = 24 * 60;
// The same limit in all four slots, so the choice of slot cannot change these results.
constexpr EditLimits kLimitTwo{2, 2, 2, 2};

// With limit 2, a week stays editable until one minute before 14 days after its first day, and
// equally far before it; limit 1 allows 7 days. 0 means no limit, and rights 2 ignores the limit.
// Here rights 0 uses the first slot, rights 1 and 7 the second, and a month with rights 0 the
// third. A month's limit of 2 ends between minute 87659 and minute 87660.
INSTANTIATE_TEST_SUITE_P(
    Cases, EditWindowTest,
    ::testing::Values(
        EditCase{"LimitTwoLastMinuteOfDay13", 0, SettlementKind::Weekly, kLimitTwo, 14 * kDay - 1, true},
        EditCase{"LimitTwoFourteenDaysLater", 0, SettlementKind::Weekly, kLimitTwo, 14 * kDay, false},
        EditCase{"LimitTwoFutureWithin", 0, SettlementKind::Weekly, kLimitTwo, -(14 * kDay - 1), true},
        EditCase{"LimitTwoFutureBeyond", 0, SettlementKind::Weekly, kLimitTwo, -14 * kDay, false},
        EditCase{"LimitOneSixDaysLater", 0, SettlementKind::Weekly, {1, 1, 1, 1}, 6 * kDay, true},
        EditCase{"LimitOneSevenDaysLater", 0, SettlementKind::Weekly, {1, 1, 1, 1}, 7 * kDay, false},
        EditCase{"LimitZeroMeansNoLimit", 0, SettlementKind::Weekly, {0, 1, 1, 1}, 3000 * kDay, true},
        EditCase{"AdministratorAlways", 2, SettlementKind::Weekly, {1, 1, 1, 1}, 3000 * kDay, true},
        EditCase{"ManagerUsesTheOtherLimit", 1, SettlementKind::Weekly, {5, 1, 5, 5}, 7 * kDay, false},
        EditCase{"ProfileUsesTheOtherLimit", 7, SettlementKind::Weekly, {1, 5, 1, 1}, 7 * kDay, true},
        EditCase{"MonthJustWithinTwo", 0, SettlementKind::Monthly, {9, 9, 2, 9}, 87659, true},
        EditCase{"MonthReachesTwo", 0, SettlementKind::Monthly, {9, 9, 2, 9}, 87660, false}),
    [](const auto &info) { return std::string(info.param.name); });

// ------------------------------------------------------------------- totals

TEST(RoundToQuarterHour, RoundsToTheNearestQuarter)
{
    // Minutes 0–7 go to :00, 8–22 to :15, 23–37 to :30 and 38–52 to :45, while 53–59 move to the
    // next full hour; so 37.53 becomes 38.00.
    const std::pair<int, HoursMinutes> cases[] = {{0, {37, 0}},  {7, {37, 0}},  {8, {37, 15}}, {22, {37, 15}},
                                                  {23, {37, 30}}, {37, {37, 30}}, {38, {37, 45}}, {52, {37, 45}},
                                                  {53, {38, 0}},  {59, {38, 0}}};
    for (const auto &[minutes, expected] : cases) {
        const HoursMinutes rounded = RoundToQuarterHour({37, minutes});
        EXPECT_EQ(rounded.hours, expected.hours) << minutes;
        EXPECT_EQ(rounded.minutes, expected.minutes) << minutes;
    }
}

DayRow Booked(int lfdnr, const char *tges)
{
    DayRow row;
    row.lfdnr = lfdnr;
    row.tges = QString::fromUtf8(tges);
    return row;
}

// Four days of eight hours and one of `lastDay`.
QList<DayRow> WeekEndingWith(const char *lastDay)
{
    // The last two days have an empty total, which adds nothing; four booked days alone give
    // 32.00.
    return {Booked(1, "08.00"), Booked(2, "08.00"), Booked(3, "08.00"), Booked(4, "08.00"), Booked(5, lastDay),
            Booked(6, ""),      Booked(7, "")};
}

struct TotalsCase {
    const char *lastDay;
    bool rounding;
    const char *actual;
    const char *difference;
};

void PrintTo(const TotalsCase &c, std::ostream *out)
{
    *out << c.lastDay << (c.rounding ? " rounded" : " exact");
}

class PeriodTotalsTest : public ::testing::TestWithParam<TotalsCase> {};

TEST_P(PeriodTotalsTest, SumsTheDayTotals)
{
    const TotalsCase &c = GetParam();
    // No stored difference is passed, so changedAfterClosing has nothing to compare against.
    const PeriodTotals totals = ComputePeriodTotals(WeekEndingWith(c.lastDay), QStringLiteral("40.00"), c.rounding, {});
    EXPECT_EQ(totals.actual, QString::fromUtf8(c.actual));
    EXPECT_EQ(totals.difference, QString::fromUtf8(c.difference));
    EXPECT_EQ(totals.differenceNegative, totals.difference.startsWith(QLatin1Char('-')));
    EXPECT_FALSE(totals.changedAfterClosing);
}

// The actual time is 32.00 plus the last day. 37.07 rounds to 37.00, leaving a difference of
// -03.00 against 40.00, so the difference comes from the rounded actual; unrounded it is -02.53.
// Totals over 24 hours such as 55.59 are kept, and a positive difference has no sign.
INSTANTIATE_TEST_SUITE_P(Cases, PeriodTotalsTest,
                         ::testing::Values(TotalsCase{"05.07", true, "37.00", "-03.00"},
                                           TotalsCase{"05.08", true, "37.15", "-02.45"},
                                           TotalsCase{"05.53", true, "38.00", "-02.00"},
                                           TotalsCase{"05.07", false, "37.07", "-02.53"},
                                           TotalsCase{"05.08", false, "37.08", "-02.52"},
                                           TotalsCase{"05.53", false, "37.53", "-02.07"},
                                           TotalsCase{"23.59", false, "55.59", "15.59"}));

TEST(ComputePeriodTotals, AnEmptyWeekShowsTheNegativeTarget)
{
    const PeriodTotals totals = ComputePeriodTotals(WeekEndingWith(""), QStringLiteral("40.00"), true, {});
    EXPECT_EQ(totals.actual, QStringLiteral("32.00"));

    const PeriodTotals empty = ComputePeriodTotals({Booked(1, ""), Booked(2, "")}, QStringLiteral("40.00"), false, {});
    EXPECT_EQ(empty.actual, QStringLiteral("00.00"));
    EXPECT_EQ(empty.difference, QStringLiteral("-40.00"));
    EXPECT_TRUE(empty.differenceNegative);
}

TEST(ComputePeriodTotals, CountsARowNumberOnlyOnceInARow)
{
    // The repeated row 1 right after the first is skipped, but row 1 after row 2 counts again:
    // 08.00 + 01.30 + 02.00 = 11.30.
    const QList<DayRow> rows{Booked(1, "08.00"), Booked(1, "08.00"), Booked(2, "01.30"), Booked(1, "02.00")};
    EXPECT_EQ(ComputePeriodTotals(rows, {}, false, {}).actual, QStringLiteral("11.30"));
}

TEST(ComputePeriodTotals, MarksAClosedPeriodWhoseDifferenceChanged)
{
    const QList<DayRow> rows = WeekEndingWith("06.30"); // 38.30 against 40.00
    // The difference is -01.30: a stored -01.30 matches, a stored -02.00 marks a change, and no
    // stored difference marks nothing.
    EXPECT_FALSE(ComputePeriodTotals(rows, QStringLiteral("40.00"), false, QStringLiteral("-01.30")).changedAfterClosing);
    EXPECT_TRUE(ComputePeriodTotals(rows, QStringLiteral("40.00"), false, QStringLiteral("-02.00")).changedAfterClosing);
    EXPECT_FALSE(ComputePeriodTotals(rows, QStringLiteral("40.00"), false, QString()).changedAfterClosing);
}

TEST(ComputePeriodTotals, ADayTotalThatIsNoTimeOfDayRaisesTheConversionError)
{
    // Each day total must be a valid time of day; both 24.00 and U are rejected.
    EXPECT_THROW(ComputePeriodTotals({Booked(1, "24.00")}, {}, false, {}), ConversionError);
    EXPECT_THROW(ComputePeriodTotals({Booked(1, "U")}, {}, false, {}), ConversionError);
}

// ----------------------------------------------------- settlement of period

TEST(PeriodSettlementView, ShowsTheRecordedDeviationOfAClosedRow)
{
    SettlementRow row = Row(12, 0);
    row.Zeit = QStringLiteral("-01.30");
    row.Abrechnungszeit = QStringLiteral("38.00");
    row.erledigt = true;
    // A closed row shows its own Zeit as the deviation and its own Abrechnungszeit as the target.
    const PeriodSettlementView closed = PeriodSettlementViewOf(row, QStringLiteral("40.00"));
    EXPECT_TRUE(closed.closed);
    EXPECT_EQ(closed.recordedDeviation, QStringLiteral("-01.30"));
    EXPECT_TRUE(closed.recordedDeviationNegative);
    EXPECT_EQ(closed.targetTime, QStringLiteral("38.00"));

    row.erledigt = false;
    row.Abrechnungszeit.clear();
    // An open row shows no deviation although Zeit still holds -01.30. With its target cleared, it
    // shows the default passed in.
    const PeriodSettlementView open = PeriodSettlementViewOf(row, QStringLiteral("40.00"));
    EXPECT_FALSE(open.closed);
    EXPECT_TRUE(open.recordedDeviation.isEmpty());
    EXPECT_FALSE(open.recordedDeviationNegative);
    EXPECT_EQ(open.targetTime, QStringLiteral("40.00"));
}

TEST(WeeklyPlanChoice, OffersStandardAndTheEmployeesPlans)
{
    const QList<PlanName> plans{{7, QStringLiteral("Früh")}, {9, QStringLiteral("Spät")}};
    SettlementRow week = Row(4, 0);
    // Standard comes first under id 0, then the plans in their given order with their ids as text.
    // The row's WP is not yet set, and Standard is selected.
    const WeeklyPlanChoice standard = WeeklyPlanChoiceFor(week, plans);
    EXPECT_TRUE(standard.visible);
    EXPECT_EQ(standard.names, (QStringList{QStringLiteral("Standard"), QStringLiteral("Früh"), QStringLiteral("Spät")}));
    EXPECT_EQ(standard.ids, (QStringList{QStringLiteral("0"), QStringLiteral("7"), QStringLiteral("9")}));
    EXPECT_EQ(standard.selectedIndex, 0);

    // WP is looked up among the ids; 9 is the third entry, index 2, and an id with no plan selects
    // nothing.
    const std::pair<const char *, std::optional<int>> selections[] = {{"0", 0}, {"9", 2}, {"7", 1}, {"42", std::nullopt}};
    for (const auto &[wp, index] : selections) {
        week.WP = QString::fromUtf8(wp);
        EXPECT_EQ(WeeklyPlanChoiceFor(week, plans).selectedIndex, index) << wp;
    }

    const WeeklyPlanChoice none = WeeklyPlanChoiceFor(week, {});
    EXPECT_FALSE(none.visible);
    EXPECT_TRUE(none.names.isEmpty());
    EXPECT_TRUE(none.ids.isEmpty());
}

// --------------------------------------------------------- account summary

QList<SettlementRow> YearListWith(const char *carryOver, const char *paidOut)
{
    // The 0/0 row carries the carry-over in Zeit, and a 60/60 row with the payout is added only
    // when paidOut is not null.
    QList<SettlementRow> list;
    SettlementRow yearRow = Row(0, 0);
    yearRow.Zeit = QString::fromUtf8(carryOver);
    list << yearRow << Row(1, 0) << Row(2, 0);
    if (paidOut) {
        SettlementRow paid = Row(60, 60);
        paid.Zeit = QString::fromUtf8(paidOut);
        list << paid;
    }
    return list;
}

TEST(AccountSummary, ReconcilesCarryOverYearResultPayoutAndBalance)
{
    // The year result is the balance 02.30 plus the payout 03.00 minus the carry-over 05.00, which
    // is 00.30. The subtotal is the carry-over plus the year result, 05.30, and the balance is the
    // subtotal less the payout.
    const AccountSummary summary =
        AccountSummaryOf(YearListWith("05.00", "03.00"), QStringLiteral("02.30"), QStringLiteral("20.00"));
    EXPECT_EQ(summary.carryOverCaption, QStringLiteral("Übertrag:"));
    EXPECT_EQ(summary.carryOver, QStringLiteral("05.00"));
    EXPECT_EQ(summary.paidOut, QStringLiteral("03.00"));
    EXPECT_TRUE(summary.paidOutHighlighted);
    EXPECT_EQ(summary.yearResult, QStringLiteral("00.30"));
    EXPECT_EQ(summary.subtotal, QStringLiteral("05.30"));
    EXPECT_EQ(summary.balance, QStringLiteral("02.30"));
    EXPECT_FALSE(summary.yearResultNegative || summary.subtotalNegative || summary.balanceNegative);
}

TEST(AccountSummary, WithoutPayoutTheSubtotalStaysZeroAndNegativesAreMarked)
{
    // Without a payout, the year result is -04.00 - 10.00 = -14.00 and the subtotal shows 00.00.
    const AccountSummary summary =
        AccountSummaryOf(YearListWith("10.00", nullptr), QStringLiteral("-04.00"), QStringLiteral("20.00"));
    EXPECT_EQ(summary.paidOut, QStringLiteral("00.00"));
    EXPECT_FALSE(summary.paidOutHighlighted);
    EXPECT_EQ(summary.subtotal, QStringLiteral("00.00"));
    EXPECT_EQ(summary.yearResult, QStringLiteral("-14.00"));
    EXPECT_TRUE(summary.yearResultNegative);
    EXPECT_TRUE(summary.balanceNegative);
    EXPECT_FALSE(summary.subtotalNegative);
}

TEST(AccountSummary, WithoutBalanceShowsZeros)
{
    // An empty balance zeroes the derived values but keeps the carry-over. Without a 0/0 row, the
    // carry-over is 00.00, so the year result equals the balance.
    const AccountSummary summary = AccountSummaryOf(YearListWith("05.00", "03.00"), QString(), QString());
    EXPECT_EQ(summary.yearResult, QStringLiteral("00.00"));
    EXPECT_EQ(summary.subtotal, QStringLiteral("00.00"));
    EXPECT_EQ(summary.balance, QStringLiteral("00.00"));
    EXPECT_EQ(summary.carryOver, QStringLiteral("05.00"));

    const AccountSummary noYearRow = AccountSummaryOf({Row(1, 0)}, QStringLiteral("01.00"), QString());
    EXPECT_EQ(noYearRow.carryOver, QStringLiteral("00.00"));
    EXPECT_EQ(noYearRow.yearResult, QStringLiteral("01.00"));
}

TEST(AccountSummary, CaptionsACarryOverAboveTheMaximumAsApproved)
{
    // A positive carry-over above the maximum gets the Gen. caption, and with no maximum any
    // carry-over above zero does. Zero, a value equal to the maximum and a negative value keep the
    // plain caption.
    const struct {
        const char *carryOver;
        const char *maximum;
        const char *caption;
    } cases[] = {{"05.00", "", "Gen. Übertrag:"}, {"00.00", "", "Übertrag:"},   {"25.00", "20.00", "Gen. Übertrag:"},
                 {"20.00", "20.00", "Übertrag:"}, {"-03.00", "", "Übertrag:"}};
    for (const auto &c : cases) {
        const AccountSummary summary = AccountSummaryOf(YearListWith(c.carryOver, nullptr), QStringLiteral("01.00"),
                                                        QString::fromUtf8(c.maximum));
        EXPECT_EQ(summary.carryOverCaption, QString::fromUtf8(c.caption)) << c.carryOver << " / " << c.maximum;
        EXPECT_EQ(summary.carryOverNegative, c.carryOver[0] == '-') << c.carryOver;
    }
}

TEST(PhaseColouring, ColoursTheBalanceButtonByPhase)
{
    using C = BalanceColour;
    // Phases 1, 2 and 3 give lime, yellow and red as the first colour, with black second, and
    // other phases fall back to lime. When the balance is not shown, the colours are black and
    // white whatever the phase.
    const std::tuple<int, bool, BalanceButtonColours> cases[] = {
        {1, true, {C::Lime, C::Black}},  {2, true, {C::Yellow, C::Black}}, {3, true, {C::Red, C::Black}},
        {0, true, {C::Lime, C::Black}},  {7, true, {C::Lime, C::Black}},   {3, false, {C::Black, C::White}},
        {1, false, {C::Black, C::White}}};
    for (const auto &[phase, shown, colours] : cases)
        EXPECT_EQ(PhaseColouring(phase, shown), colours) << phase << " " << shown;
}

} // namespace
