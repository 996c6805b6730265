/*
 * Tests the pure layout and absence functions, with no database involved. LayOutYear turns a
 * YearCreationInput and a holiday callback into a year's day rows, settlement rows, year row, year
 * record and audit lines. PlanYearRepair compares such a full layout with rows that already exist
 * and keeps only the ones that are missing. The counting helpers read absence shortcuts from day
 * rows, limit the vacation carried into the next year and build the shown vacation figures. Most
 * tests start from InputFor, a fixed employee 12 with a 40.00 period target and 08.00 on Monday to
 * Friday.
 */
#include "accounts/year_layout.h"
#include "core/app_error.h"

#include <gtest/gtest.h>

#include <QMap>
#include <ostream>

// Lets gtest show QString values in failure messages as quoted text instead of raw bytes.
static void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

// Every later check of uid 12, Abrechnungszeit "40.00", UAnspruch "30" and the five audit lines
// depends on these values.
YearCreationInput InputFor(int year)
{
    YearCreationInput input;
    input.logonName = QStringLiteral("mmuster");
    input.employeeId = 12;
    input.year = year;
    input.periodTarget = QStringLiteral("40.00");
    input.holidayListId = 3;
    // Sunday first: no target on the weekend.
    input.weekdayTargets = {QString(), QStringLiteral("08.00"), QStringLiteral("08.00"), QStringLiteral("08.00"),
                            QStringLiteral("08.00"), QStringLiteral("08.00"), QString()};
    input.vacationEntitlement = QStringLiteral("30");
    return input;
}

// The callback answers an empty set for every year, so no day row is marked "F" in layouts built
// through LayoutOf.
HolidayDatesOfYear NoHolidays()
{
    return [](int) { return QSet<QDate>(); };
}

YearLayout LayoutOf(int year)
{
    return LayOutYear(InputFor(year), NoHolidays());
}

// ---------------------------------------------------------------- row counts

struct YearSizeCase {
    // Week count the year is expected to have: 52 or 53.
    int year;
    int weeks;
};

void PrintTo(const YearSizeCase &c, std::ostream *out)
{
    *out << c.year << " has " << c.weeks << " weeks";
}

class YearSizeTest : public ::testing::TestWithParam<YearSizeCase> {};

// Each ISO week gives seven dated rows plus one event row, hence 8 per week. The period rows list
// weeks 1 to n with Monat 0 first, then months 1 to 12 with Woche 0. For example, 2026 has 53
// weeks, so it gets 424 day rows and 65 period rows.
TEST_P(YearSizeTest, HasEightRowsPerIsoWeekAndOneSettlementRowPerWeekAndMonth)
{
    const YearSizeCase c = GetParam();
    const YearLayout layout = LayoutOf(c.year);
    EXPECT_EQ(IsoWeeksInYear(c.year), c.weeks);
    EXPECT_EQ(layout.dayRows.size(), 8 * c.weeks);

    // ASSERT stops the test here, so the index loops below never read past the end.
    ASSERT_EQ(layout.periodRows.size(), c.weeks + 12);
    for (int week = 1; week <= c.weeks; ++week) {
        const SettlementRow &row = layout.periodRows[week - 1];
        EXPECT_EQ(row.Woche, week);
        EXPECT_EQ(row.Monat, 0);
    }
    for (int month = 1; month <= 12; ++month) {
        // Month rows follow the last week row, so month m sits at index weeks + m - 1. In 2025
        // that puts January at index 52.
        const SettlementRow &row = layout.periodRows[c.weeks + month - 1];
        EXPECT_EQ(row.Woche, 0);
        EXPECT_EQ(row.Monat, month);
    }
}

// 2026 and 2015 begin on a Thursday, 2020 is a leap year beginning on a
// Wednesday; 2016 is a leap year beginning on a Friday.
INSTANTIATE_TEST_SUITE_P(Years, YearSizeTest,
                         ::testing::Values(YearSizeCase{2026, 53}, YearSizeCase{2025, 52}, YearSizeCase{2020, 53},
                                           YearSizeCase{2015, 53}, YearSizeCase{2016, 52},
                                           YearSizeCase{2021, 52}));

// 28 December always lies in the last ISO week of its year, so its week number equals the number
// of weeks.
TEST(IsoWeeksInYear, AgreesWithTheWeekOf28December)
{
    for (int year = 1990; year <= 2100; ++year)
        EXPECT_EQ(IsoWeeksInYear(year), QDate(year, 12, 28).weekNumber()) << year;
}

// --------------------------------------------------------------- day rows

TEST(LayOutYear, EveryDayCarriesItsIsoWeekAndWeekBasedYear)
{
    // Counts how often each date appears across the layouts of 2020 to 2031. Exactly one
    // occurrence per date proves that neighbouring years neither share nor skip a day. 2031 is
    // included because 30 and 31 December 2030 belong to week 1 of 2031.
    QMap<QDate, int> seen;
    for (int year = 2020; year <= 2031; ++year) {
        for (const DayRow &row : LayoutOf(year).dayRows) {
            // Event rows have no date of their own.
            if (row.isEventRow())
                continue;
            const QDate date = row.date();
            ASSERT_TRUE(date.isValid()) << row.Tag << " of " << year;
            int isoYear = 0;
            // weekNumber fills isoYear with the week-based year. AJahr must match it, not the
            // calendar year kept in KJahr.
            EXPECT_EQ(row.KWoche, date.weekNumber(&isoYear)) << date.toString(Qt::ISODate).toStdString();
            EXPECT_EQ(row.AJahr, isoYear) << date.toString(Qt::ISODate).toStdString();
            ++seen[date];
        }
    }
    for (QDate date(2020, 1, 1); date <= QDate(2030, 12, 31); date = date.addDays(1))
        EXPECT_EQ(seen.value(date), 1) << date.toString(Qt::ISODate).toStdString();
}

TEST(LayOutYear, WeekOneOf2025BeginsOn30December2024)
{
    // 1 January 2025 is a Wednesday, so the first two rows are Monday and Tuesday of December
    // 2024. They carry calendar year 2024 but week-based year 2025.
    const QList<DayRow> rows = LayoutOf(2025).dayRows;
    for (int index : {0, 1}) {
        EXPECT_EQ(rows[index].KTag, 30 + index);
        EXPECT_EQ(rows[index].KMonat, 12);
        EXPECT_EQ(rows[index].KJahr, 2024);
        EXPECT_EQ(rows[index].AJahr, 2025);
        EXPECT_EQ(rows[index].KWoche, 1);
    }
    EXPECT_EQ(rows[2].date(), QDate(2025, 1, 1));
}

TEST(LayOutYear, NumbersTheRowsOfAWeekWithTheEventRowBetweenFridayAndSaturday)
{
    const QList<DayRow> rows = LayoutOf(2025).dayRows;
    // Tag numbers rows by their position in the year, counting from 1. The event row is the one
    // exception and carries 500, so Saturday keeps 7 and the next Monday gets 9.
    const QList<int> expectedTags{1, 2, 3, 4, 5, 500, 7, 8, 9};
    const QDate monday(2024, 12, 30);
    // An offset of -1 marks the event row, which is checked for having no day instead of a date.
    const QList<int> expectedDayOffsets{0, 1, 2, 3, 4, -1, 5, 6, 7};
    for (int index = 0; index < expectedTags.size(); ++index) {
        const DayRow &row = rows[index];
        EXPECT_EQ(row.Tag, expectedTags[index]) << index;
        EXPECT_EQ(row.uid, 12);
        if (expectedDayOffsets[index] < 0)
            EXPECT_EQ(row.KTag, std::nullopt);
        else
            EXPECT_EQ(row.date(), monday.addDays(expectedDayOffsets[index])) << index;
    }
    // Index 8 is Monday 6 January 2025, the first row of week 2.
    EXPECT_EQ(rows[8].KWoche, 2);
}

TEST(LayOutYear, EventRowCarriesTheMonthAndYearOfItsFriday)
{
    // Week 53 of 2026 runs from 28 December 2026 to 3 January 2027.
    const QList<DayRow> rows = LayoutOf(2026).dayRows;
    // Weeks 1 to 52 fill indexes 0 to 415. Week 53's Monday to Friday follow at 416 to 420, so +5
    // lands on its event row. Its Friday is 1 January 2027, which gives KMonat 1 and KJahr 2027
    // while AJahr stays 2026.
    const DayRow &eventRow = rows[52 * 8 + 5];
    ASSERT_TRUE(eventRow.isEventRow());
    EXPECT_EQ(eventRow.KWoche, 53);
    EXPECT_EQ(eventRow.KMonat, 1);
    EXPECT_EQ(eventRow.KJahr, 2027);
    EXPECT_EQ(eventRow.AJahr, 2026);
    EXPECT_EQ(eventRow.KTag, std::nullopt);
    EXPECT_TRUE(eventRow.vvon.isEmpty());
}

// --------------------------------------------------------------- holidays

DayRow RowOn(const YearLayout &layout, const QDate &date)
{
    // Linear search by date. When nothing matches, ADD_FAILURE records a non-fatal failure and a
    // default row is returned, so the caller's checks still run.
    for (const DayRow &row : layout.dayRows)
        if (row.date() == date)
            return row;
    ADD_FAILURE() << "no row for " << date.toString(Qt::ISODate).toStdString();
    return {};
}

// A holiday gets "F" in vvon and its weekday's target in vges and tges. Wednesday's target is
// 08.00. Sunday's target is empty, so a Sunday holiday gets "F" but no totals. A plain workday
// stays untouched.
TEST(LayOutYear, CreditsHolidaysWithTheTargetOfTheirWeekday)
{
    const QDate wednesday(2025, 10, 1);
    const QDate sunday(2025, 10, 5);
    // Only 2025 is answered, so the checks below depend on this year's dates alone.
    const YearLayout layout = LayOutYear(InputFor(2025), [&](int year) {
        return year == 2025 ? QSet<QDate>{wednesday, sunday} : QSet<QDate>();
    });

    const DayRow holiday = RowOn(layout, wednesday);
    EXPECT_EQ(holiday.vvon, QStringLiteral("F"));
    EXPECT_EQ(holiday.vges, QStringLiteral("08.00"));
    EXPECT_EQ(holiday.tges, QStringLiteral("08.00"));

    const DayRow sundayHoliday = RowOn(layout, sunday);
    EXPECT_EQ(sundayHoliday.vvon, QStringLiteral("F"));
    EXPECT_TRUE(sundayHoliday.vges.isEmpty());
    EXPECT_TRUE(sundayHoliday.tges.isEmpty());

    const DayRow workday = RowOn(layout, QDate(2025, 10, 2));
    EXPECT_TRUE(workday.vvon.isEmpty());
    EXPECT_TRUE(workday.tges.isEmpty());
}

TEST(LayOutYear, TakesHolidaysOfNeighbouringYearsFromThoseYearsOnce)
{
    // 2026 runs from 29 December 2025 to 3 January 2027.
    QList<int> requested;
    // The callback records every year it is asked for. Each year answers 1 January and 31
    // December, six dates in all. 1 January 2025 and 31 December 2027 lie outside the span, so
    // four dates get marked.
    const YearLayout layout = LayOutYear(InputFor(2026), [&](int year) {
        requested.append(year);
        return QSet<QDate>{QDate(year, 1, 1), QDate(year, 12, 31)};
    });

    // Sorted because the test fixes which years are asked for, not the order. Each year must
    // appear once.
    std::sort(requested.begin(), requested.end());
    EXPECT_EQ(requested, (QList<int>{2025, 2026, 2027}));
    // Collected in row order, which follows the dates, so the expected list is ascending.
    QList<QDate> marked;
    for (const DayRow &row : layout.dayRows)
        if (row.vvon == QLatin1String("F"))
            marked.append(row.date());
    EXPECT_EQ(marked, (QList<QDate>{QDate(2025, 12, 31), QDate(2026, 1, 1), QDate(2026, 12, 31),
                                    QDate(2027, 1, 1)}));
}

// ------------------------------------------------- settlement rows, record

TEST(LayOutYear, PresetsEveryPeriodRowWithThePeriodTargetAndWritesTheYearKeys)
{
    // Every week and month row starts open: erledigt is false, Zeit is empty, and Abrechnungszeit
    // is preset to the period target. The year row is checked separately. The audit's five lines
    // come from logonName, year, periodTarget and holidayListId.
    const YearLayout layout = LayoutOf(2025);
    for (const SettlementRow &row : layout.periodRows) {
        EXPECT_EQ(row.uid, 12);
        EXPECT_EQ(row.Jahr, 2025);
        EXPECT_EQ(row.Abrechnungszeit, QStringLiteral("40.00"));
        EXPECT_FALSE(row.erledigt);
        EXPECT_TRUE(row.Zeit.isEmpty());
    }
    EXPECT_TRUE(layout.yearRow.isYearRow());
    EXPECT_EQ(layout.yearRow.Jahr, 2025);
    EXPECT_EQ(layout.yearRow.uid, 12);
    EXPECT_EQ(layout.yearRecord.uid, 12);
    EXPECT_EQ(layout.yearRecord.Jahr, 2025);
    EXPECT_EQ(layout.yearRecord.UAnspruch, QStringLiteral("30"));

    EXPECT_EQ(layout.audit.logType, 0);
    EXPECT_EQ(layout.audit.lines,
              (QStringList{QStringLiteral("Erstelle Jahresübersicht"), QStringLiteral("UserID: mmuster"),
                           QStringLiteral("Jahr: 2025"), QStringLiteral("Arbeitszeit: 40.00"),
                           QStringLiteral("Feiertagsliste(ID): 3")}));
}

// ------------------------------------------------------------------ repair

TEST(PlanYearRepair, AppendsAMissingTuesdayWithItsOwnDate)
{
    const YearLayout full = LayoutOf(2025);
    QList<DayRow> existing = full.dayRows;
    // Weeks 1 to 9 take indexes 0 to 71, so index 73 is Tuesday of week 10, 4 March 2025, whose
    // Tag is 74.
    const int tuesdayOfWeek10 = 9 * 8 + 1;
    const DayRow tuesday = existing.takeAt(tuesdayOfWeek10);
    // After the removal, index 72 must still be that week's Monday, which confirms the right row
    // was taken out.
    ASSERT_EQ(existing[tuesdayOfWeek10 - 1].date().dayOfWeek(), Qt::Monday);

    // Only the missing Tuesday comes back. All period rows exist, so none are planned. The year
    // row, year record and audit are passed through from the full layout unchanged.
    const YearLayout repair = PlanYearRepair(full, existing, full.periodRows);
    ASSERT_EQ(repair.dayRows.size(), 1);
    EXPECT_EQ(repair.dayRows.first(), tuesday);
    EXPECT_EQ(repair.dayRows.first().date(), QDate(2025, 3, 4));
    EXPECT_EQ(repair.dayRows.first().Tag, tuesdayOfWeek10 + 1);
    EXPECT_TRUE(repair.periodRows.isEmpty());
    EXPECT_EQ(repair.yearRow, full.yearRow);
    EXPECT_EQ(repair.yearRecord, full.yearRecord);
    EXPECT_EQ(repair.audit, full.audit);
}

TEST(PlanYearRepair, AppendsMissingWeekAndMonthRowsAndEventRows)
{
    const YearLayout full = LayoutOf(2025);
    QList<SettlementRow> settlements = full.periodRows;
    // Removes one week row and one month row. The repair must return them in layout order, weeks
    // before months.
    settlements.removeIf([](const SettlementRow &row) { return row.Woche == 7 || row.Monat == 11; });
    QList<DayRow> days = full.dayRows;
    days.removeIf([](const DayRow &row) { return row.isEventRow() && row.KWoche == 3; });

    const YearLayout repair = PlanYearRepair(full, days, settlements);
    ASSERT_EQ(repair.dayRows.size(), 1);
    EXPECT_TRUE(repair.dayRows.first().isEventRow());
    EXPECT_EQ(repair.dayRows.first().KWoche, 3);
    ASSERT_EQ(repair.periodRows.size(), 2);
    EXPECT_EQ(repair.periodRows[0].Woche, 7);
    EXPECT_EQ(repair.periodRows[1].Monat, 11);
}

TEST(PlanYearRepair, IgnoresRowsOfOtherYears)
{
    const YearLayout full = LayoutOf(2025);
    const YearLayout otherYear = LayoutOf(2024);
    // Rows of 2024 match no 2025 row, so the repair plans the complete 2025 layout.
    const YearLayout repair = PlanYearRepair(full, otherYear.dayRows, otherYear.periodRows);
    EXPECT_EQ(repair.dayRows, full.dayRows);
    EXPECT_EQ(repair.periodRows, full.periodRows);
}

// ---------------------------------------------------------------- absences

AbsenceTypes Shortcuts()
{
    // Counts index from 0 while slots start at 1, so slot 2 ("u") is counted in counts[1] and slot
    // 3 ("K") in counts[2]. Slot 4 has no code and never matches.
    AbsenceTypes types;
    types.slot(1).code = QStringLiteral("A");
    types.slot(2).code = QStringLiteral("u");
    types.slot(3).code = QStringLiteral("K");
    types.slot(5).code = QStringLiteral("S");
    return types;
}

// Builds a row with the three start fields. Tag 1 makes it an ordinary day, and kEventRowTag turns
// it into an event row.
DayRow Day(const char *vvon, const char *nvon = "", const char *avon = "", int tag = 1)
{
    DayRow row;
    row.Tag = tag;
    row.vvon = QString::fromUtf8(vvon);
    row.nvon = QString::fromUtf8(nvon);
    row.avon = QString::fromUtf8(avon);
    return row;
}

struct AbsenceCase {
    const char *name;
    QList<DayRow> rows;
    double vacation; // type 2, shortcut "u"
    double sickness; // type 3, shortcut "K"
};

void PrintTo(const AbsenceCase &c, std::ostream *out)
{
    *out << c.name;
}

class CountAbsencesTest : public ::testing::TestWithParam<AbsenceCase> {};

TEST_P(CountAbsencesTest, CountsShortcutsInTheStartFields)
{
    // Taken together, the cases below fix these rules: a shortcut counts 1, a shortcut followed by
    // "½" counts 0.5, and case does not matter. vvon, nvon and avon are all read. Times, unknown
    // codes and event rows add nothing.
    const AbsenceCounts counts = CountAbsences(GetParam().rows, Shortcuts());
    EXPECT_DOUBLE_EQ(counts[1], GetParam().vacation);
    EXPECT_DOUBLE_EQ(counts[2], GetParam().sickness);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CountAbsencesTest,
    ::testing::Values(AbsenceCase{"WholeAndHalfDayOnOneDay", {Day("U", "U½")}, 1.5, 0},
                      AbsenceCase{"CaseIsIgnored", {Day("u"), Day("k½")}, 1, 0.5},
                      AbsenceCase{"TimesAndEmptyFieldsDoNotCount", {Day("08.00", "", "13.00")}, 0, 0},
                      AbsenceCase{"EveningBlockCounts", {Day("08.00", "", "K½")}, 0, 0.5},
                      AbsenceCase{"EventRowsAreSkipped", {Day("U", "", "", kEventRowTag)}, 0, 0},
                      AbsenceCase{"UnknownShortcutCountsNowhere", {Day("X")}, 0, 0},
                      AbsenceCase{"SeveralDays", {Day("U"), Day("U"), Day("K"), Day("U½", "K½")}, 2.5, 1.5}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(CountAbsences, EmptyShortcutsNeverMatch)
{
    // With no code defined, neither "U" nor a bare "½" counts for any slot.
    const AbsenceCounts counts = CountAbsences({Day("U"), Day("½")}, AbsenceTypes{});
    for (double count : counts)
        EXPECT_EQ(count, 0);
}

struct CarryCase {
    double remaining;
    const char *maximum;
    double carried;
};

void PrintTo(const CarryCase &c, std::ostream *out)
{
    *out << "remaining " << c.remaining << ", maximum " << c.maximum << " carries " << c.carried;
}

class CarriedVacationTest : public ::testing::TestWithParam<CarryCase> {};

TEST_P(CarriedVacationTest, LimitsTheCarriedVacation)
{
    EXPECT_DOUBLE_EQ(CarriedVacation(GetParam().remaining, QString::fromUtf8(GetParam().maximum)),
                     GetParam().carried);
}

// The carry is the remaining vacation capped at the maximum: 7.5 against "5" carries 5. A maximum
// of "-1" removes the cap, so 7.5 carries 7.5. Remaining vacation below zero carries 0.
INSTANTIATE_TEST_SUITE_P(Cases, CarriedVacationTest,
                         ::testing::Values(CarryCase{7.5, "5", 5}, CarryCase{7.5, "-1", 7.5},
                                           CarryCase{-2, "5", 0}, CarryCase{0, "5", 0}, CarryCase{3, "5", 3},
                                           CarryCase{7.5, "2.5", 2.5}));

TEST(CarriedVacation, AMaximumThatIsNoNumberRaisesTheConversionError)
{
    // The maximum must parse as a finite decimal. Empty text, a word and "inf" all raise
    // ConversionError.
    EXPECT_THROW(CarriedVacation(7.5, QString()), ConversionError);
    EXPECT_THROW(CarriedVacation(7.5, QStringLiteral("fünf")), ConversionError);
    EXPECT_THROW(CarriedVacation(7.5, QStringLiteral("inf")), ConversionError);
    // An entitlement "inf" never becomes next year's carried vacation.
    EXPECT_THROW(AbsenceYearValues(AbsenceCounts{}, 12, 2025, QStringLiteral("inf"), QStringLiteral("-1"),
                                   QStringLiteral("28")),
                 ConversionError);
}

TEST(AbsenceYearValues, WritesTheCountsAndTheNextYearsVacation)
{
    // counts[1] is vacation and becomes Urlaub. counts[2] and onward land in Abw shifted by two,
    // so counts[13] ends up in Abw[11].
    AbsenceCounts counts{};
    counts[1] = 22.5;
    counts[2] = 3;
    counts[13] = 0.5;
    const AbsenceYearUpdate update = AbsenceYearValues(counts, 12, 2025, QStringLiteral("30"), QStringLiteral("5"),
                                                       QStringLiteral("28"));

    EXPECT_EQ(update.countedYear.uid, 12);
    EXPECT_EQ(update.countedYear.Jahr, 2025);
    EXPECT_EQ(update.countedYear.Urlaub, QStringLiteral("22.5"));
    EXPECT_EQ(update.countedYear.Abw[0], QStringLiteral("3"));
    EXPECT_EQ(update.countedYear.Abw[1], QStringLiteral("0"));
    EXPECT_EQ(update.countedYear.Abw[11], QStringLiteral("0.5"));
    EXPECT_EQ(AbsenceColumnName(14), QStringLiteral("Abw14"));
    // Remaining is entitlement minus taken: 30 − 22.5 = 7.5. The cap "5" leaves VUrlaub 5 for
    // 2026, and the last argument, "28", becomes 2026's UAnspruch.
    EXPECT_EQ(update.remainingVacation, QStringLiteral("7.5"));

    EXPECT_EQ(update.nextYear.uid, 12);
    EXPECT_EQ(update.nextYear.Jahr, 2026);
    EXPECT_EQ(update.nextYear.VUrlaub, QStringLiteral("5"));
    EXPECT_EQ(update.nextYear.UAnspruch, QStringLiteral("28"));
}

TEST(ShownVacationFigures, AddsCarriedVacationToTheEntitlement)
{
    YearRecord record;
    record.UAnspruch = QStringLiteral("28");
    record.VUrlaub = QStringLiteral("2.5");
    // The shown entitlement is UAnspruch plus VUrlaub: 28 + 2.5 = 30.5. An empty Urlaub counts as
    // 0 taken.
    const VacationFigures untouched = ShownVacationFigures(record);
    EXPECT_EQ(untouched.entitlement, QStringLiteral("30.5"));
    EXPECT_EQ(untouched.taken, QStringLiteral("0"));
    EXPECT_EQ(untouched.remaining, QStringLiteral("30.5"));

    record.Urlaub = QStringLiteral("12");
    // 30.5 − 12 = 18.5. An empty record shows "0" rather than failing.
    EXPECT_EQ(ShownVacationFigures(record).remaining, QStringLiteral("18.5"));
    EXPECT_EQ(ShownVacationFigures(YearRecord{}).entitlement, QStringLiteral("0"));

    record.VUrlaub = QStringLiteral("zwei");
    EXPECT_THROW(ShownVacationFigures(record), ConversionError);
}

TEST(DecimalText, WritesThePointAndNoTrailingZeros)
{
    EXPECT_EQ(DecimalText(12.5), QStringLiteral("12.5"));
    EXPECT_EQ(DecimalText(30), QStringLiteral("30"));
    // The shortest decimal form is written, so the binary rounding error of 0.1 + 0.2 does not
    // show.
    EXPECT_EQ(DecimalText(0.1 + 0.2), QStringLiteral("0.3"));
    EXPECT_EQ(DecimalText(-2), QStringLiteral("-2"));
    EXPECT_DOUBLE_EQ(DecimalFromText(QStringLiteral("12.5")), 12.5);
    // Only a point is accepted as the decimal separator, and non-finite values are refused.
    for (const char *noNumber : {"12,5", "1,000", "inf", "-inf", "nan", "Infinity"})
        EXPECT_THROW(DecimalFromText(QString::fromUtf8(noNumber)), ConversionError) << noNumber;
}

TEST(AbsenceList, ListsVacationThenTheDisplayedAbsenceTypes)
{
    AbsenceCounts counts{};
    counts[1] = 10;
    counts[2] = 4;
    counts[4] = 1.5;
    AbsenceTypes types;
    types.slot(3).name = QStringLiteral("Krank");
    types.slot(4).name = QStringLiteral("Schule");
    types.slot(5).name = QStringLiteral("Sonderurlaub");
    // A nonzero position shows the type. Its index matches both the counts index and slot − 1, so
    // positions[2] selects slot 3 "Krank" with counts[2] = 4, and positions[4] selects
    // "Sonderurlaub" with 1.5. Slot 4 "Schule" stays hidden because positions[3] is 0.
    std::array<int, 14> positions{};
    positions[2] = 1;
    positions[4] = 1;

    const QList<AbsenceListEntry> list =
        AbsenceList(QStringLiteral("30"), QStringLiteral("20"), counts, types, positions);
    // Vacation lines come first: entitlement, then taken from counts[1], then remaining, which is
    // the only entry flagged true. The shown types follow in slot order.
    const QList<AbsenceListEntry> expected{{QStringLiteral("Urlaubsanspruch:"), QStringLiteral("30"), false},
                                           {QStringLiteral("gen. Urlaub:"), QStringLiteral("10"), false},
                                           {QStringLiteral("Resturlaub"), QStringLiteral("20"), true},
                                           {QStringLiteral("Krank"), QStringLiteral("4"), false},
                                           {QStringLiteral("Sonderurlaub"), QStringLiteral("1.5"), false}};
    EXPECT_EQ(list, expected);
}

} // namespace
