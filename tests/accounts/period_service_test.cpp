/*
 * Tests the period service. It builds the entry view of a week or month, creates a missing year
 * the first time one of its periods is shown, sums stored day totals, and reads the balance of
 * another year when a period outside the current year is selected. The fixture builds requests as
 * an employee with rights 0 on 6 March 2025 at 10:00. Its setDayTotal writes tges directly into
 * the day table, bypassing the services, so the totals can be checked against known values.
 */
#include "accounts/period_service.h"
#include "accounts/year_service.h"
#include "store/sql_connection.h"
#include "tests/accounts/account_service_fixture.h"

namespace {

class PeriodServiceTest : public AccountServiceTest
{
public:
    // Week 10 of 2025: Monday 3 March to Sunday 9 March.
    const Period week10 = PeriodContaining(QDate(2025, 3, 5), SettlementKind::Weekly);

    EntryViewRequest requestFor(const AccountEmployee &employee, const Period &period)
    {
        EntryViewRequest request;
        request.employee = employee;
        request.period = period;
        request.rights = 0;
        // Rights 0 with a two-week edit window while "now" lies in week 10 is what makes the view
        // editable.
        request.editLimits.weeksForEmployees = 2;
        request.now = QDateTime(QDate(2025, 3, 6), QTime(10, 0));
        return request;
    }

    void setDayTotal(const AccountEmployee &employee, const QDate &date, const QString &tges)
    {
        const BoundQuery update = dataOf(employee).update(
            EmployeeTable::DayEntries, QStringLiteral("tges=:tges"),
            QStringLiteral("KJahr=:KJahr and KMonat=:KMonat and KTag=:KTag"),
            {{QStringLiteral("tges"), tges}, {QStringLiteral("KJahr"), date.year()},
             {QStringLiteral("KMonat"), date.month()}, {QStringLiteral("KTag"), date.day()}});
        // Writes through the raw connection, so no recalculation follows; only ComputePeriodTotals
        // reads the value.
        connectionOf(employee, EmployeeTable::DayEntries).exec(update.sql, update.values);
    }
};

TEST_P(PeriodServiceTest, AMissingYearIsCreatedWhenItsPeriodIsFirstShown)
{
    const AccountEmployee anna = addEmployee(QStringLiteral("anna"));
    int progressCalls = 0;
    EntryViewRequest request = requestFor(anna, week10);
    // The progress callback is counted; year creation reports 52 steps, one per week.
    request.progress = [&](int, int) { ++progressCalls; };

    const EntryView first = RefreshEntryView(tdm, request);

    EXPECT_TRUE(first.yearMissing);
    ASSERT_TRUE(first.creation);
    EXPECT_TRUE(first.creation->written);
    EXPECT_EQ(progressCalls, 52);
    // Seven days plus one event row, which sits at index 5 after Friday 7 March.
    ASSERT_EQ(first.dayRows.size(), 8);
    EXPECT_EQ(first.dayRows[0].date(), QDate(2025, 3, 3));
    EXPECT_TRUE(first.dayRows[5].isEventRow());
    EXPECT_EQ(first.currentRow, 3); // Thursday 6 March
    EXPECT_TRUE(first.editable);
    ASSERT_TRUE(first.settlementRow);
    EXPECT_EQ(first.settlementRow->Woche, 10);
    EXPECT_EQ(first.settlement.targetTime, QStringLiteral("40.00"));
    EXPECT_EQ(first.totals.actual, QStringLiteral("00.00"));
    // The difference is actual minus target: 00.00 - 40.00.
    EXPECT_EQ(first.totals.difference, QStringLiteral("-40.00"));
    EXPECT_TRUE(first.totals.differenceNegative);
    EXPECT_EQ(first.vacation.entitlement, QStringLiteral("30"));
    ASSERT_FALSE(first.yearSettlements.rows.isEmpty());
    EXPECT_TRUE(first.yearSettlements.rows.first().isYearRow());
    // The first of the 53 rows is the year row; a year row followed by 52 weeks.
    EXPECT_EQ(first.yearSettlements.rows.size(), 53); // year row and 52 weeks

    const EntryView second = RefreshEntryView(tdm, request);
    EXPECT_FALSE(second.yearMissing);
    // The second refresh finds the year, so nothing is created again.
    EXPECT_FALSE(second.creation);
    // 52 weeks × 8 rows (seven days and one event row) = 416 stored day rows.
    EXPECT_EQ(countRows(anna, EmployeeTable::DayEntries), 416);
}

TEST_P(PeriodServiceTest, HiddenEventRowsAndMonthsSelectTheirRows)
{
    const AccountEmployee hidden = addEmployee(QStringLiteral("ohne"), [](AccountEmployee &e) { e.eventRowsShown = false; });
    const AccountEmployee monthly =
        addEmployee(QStringLiteral("monat"), [](AccountEmployee &e) { e.settlementKind = SettlementKind::Monthly; });
    ASSERT_TRUE(CreateYear(tdm, YearCreationInputOf(hidden, 2025)).written);
    ASSERT_TRUE(CreateYear(tdm, YearCreationInputOf(monthly, 2025)).written);

    EntryViewRequest weekRequest = requestFor(hidden, week10);
    // The year already exists, so turning off creation must not make it look missing.
    weekRequest.createMissingYear = false;
    const EntryView week = RefreshEntryView(tdm, weekRequest);
    EXPECT_FALSE(week.yearMissing);
    // With event rows hidden, only the seven days remain.
    EXPECT_EQ(week.dayRows.size(), 7);

    EntryViewRequest monthRequest = requestFor(monthly, PeriodContaining(QDate(2025, 3, 15), SettlementKind::Monthly));
    monthRequest.createMissingYear = false;
    const EntryView month = RefreshEntryView(tdm, monthRequest);
    EXPECT_FALSE(month.yearMissing);
    // 31 days of March and the event rows of the weeks whose Friday lies in March.
    EXPECT_EQ(month.dayRows.size(), 35);
    EXPECT_EQ(month.settlementRow->Monat, 3);
    // The year row plus twelve months.
    EXPECT_EQ(month.yearSettlements.rows.size(), 13);
}

TEST_P(PeriodServiceTest, AYearWithoutRowsIsReportedMissingWhenNotCreated)
{
    const AccountEmployee anna = addEmployee(QStringLiteral("anna"));
    EntryViewRequest request = requestFor(anna, week10);
    request.createMissingYear = false;
    const EntryView view = RefreshEntryView(tdm, request);
    EXPECT_TRUE(view.yearMissing);
    EXPECT_FALSE(view.creation);
    EXPECT_FALSE(view.settlementRow);
    // Without creation nothing is written to the day table.
    EXPECT_EQ(countRows(anna, EmployeeTable::DayEntries), 0);
}

TEST_P(PeriodServiceTest, TotalsAreComputedOverTheStoredDayTotals)
{
    const AccountEmployee anna = addEmployee(QStringLiteral("anna"));
    ASSERT_TRUE(CreateYear(tdm, YearCreationInputOf(anna, 2025)).written);
    for (int day = 3; day <= 6; ++day)
        setDayTotal(anna, QDate(2025, 3, day), QStringLiteral("08.00"));
    // 4 × 08.00 + 06.30 = 38.30, which against 40.00 gives -01.30, equal to the value passed in.
    setDayTotal(anna, QDate(2025, 3, 7), QStringLiteral("06.30"));

    const PeriodTotals totals = ComputePeriodTotals(tdm, anna, week10, QStringLiteral("40.00"), false, QStringLiteral("-01.30"));
    EXPECT_EQ(totals.actual, QStringLiteral("38.30"));
    EXPECT_EQ(totals.difference, QStringLiteral("-01.30"));
    EXPECT_FALSE(totals.changedAfterClosing);

    setDayTotal(anna, QDate(2025, 3, 8), QStringLiteral("00.38"));
    // The added Saturday brings the raw sum to 39.08, and rounding on makes it 39.15. The new
    // difference of -00.45 differs from the -01.30 passed in, and changedAfterClosing is set.
    const PeriodTotals rounded = ComputePeriodTotals(tdm, anna, week10, QStringLiteral("40.00"), true, QStringLiteral("-01.30"));
    EXPECT_EQ(rounded.actual, QStringLiteral("39.15"));
    EXPECT_EQ(rounded.difference, QStringLiteral("-00.45"));
    EXPECT_TRUE(rounded.changedAfterClosing);
}

TEST_P(PeriodServiceTest, SelectingAPeriodOfAnotherYearReadsThatYearsBalance)
{
    const AccountEmployee anna = addEmployee(QStringLiteral("anna"));
    WriteYearRecord(connectionOf(anna, EmployeeTable::YearData), dataOf(anna), 2025,
                    {{QStringLiteral("Gesamt"), QStringLiteral("12.30")}, {QStringLiteral("Phase"), 2}});

    // 30 December 2024 lies in week 1 of 2025, so the period's year differs from the current 2024.
    // The balance and phase are then read from the 2025 year record.
    const PeriodSelection other = SelectPeriod(tdm, anna, QDate(2024, 12, 30), 2024);
    EXPECT_EQ(other.period.year, 2025);
    EXPECT_EQ(other.period.week, 1);
    EXPECT_TRUE(other.yearChanged);
    EXPECT_EQ(other.balance, QStringLiteral("12.30"));
    EXPECT_EQ(other.phase, 2);

    const PeriodSelection same = SelectPeriod(tdm, anna, QDate(2025, 3, 5), 2025);
    EXPECT_FALSE(same.yearChanged);
    // When the year stays the same, no balance is read and the text stays empty.
    EXPECT_TRUE(same.balance.isEmpty());
}

// Each test runs once for every engine from AllTestEngines.
INSTANTIATE_TEST_SUITE_P(Engines, PeriodServiceTest, ::testing::ValuesIn(AllTestEngines()), TestEngineNamer());

} // namespace
