#include "accounts/demo_data.h"
#include "calc/time_values.h"
#include "core/app_error.h"
#include "store/sql_connection.h"
#include "tests/accounts/account_service_fixture.h"

#include <map>

namespace {

class DemoDataServiceTest : public AccountServiceTest
{
public:
    DemoDataRequest request()
    {
        DemoDataRequest r;
        r.employees = 4;
        r.groups = 2;
        r.year = 2025;
        r.filledUntil = QDate(2025, 3, 31);
        r.settings.thresholds = {TimeToMinutes(QStringLiteral("20.00")), TimeToMinutes(QStringLiteral("40.00"))};
        r.settings.absenceTypes.slot(2) = {QStringLiteral("Urlaub"), QStringLiteral("U"), true};
        r.settings.absenceTypes.slot(3) = {QStringLiteral("Krankheit"), QStringLiteral("K"), true};
        r.settings.maximumVacationCarryOver = QStringLiteral("-1");
        return r;
    }
};

TEST_P(DemoDataServiceTest, FillsEmployeesWithEntriesAbsencesAndClosedPeriods)
{
    QList<AuditLines> audits;
    DemoDataRequest r = request();
    r.audit = [&](int, const AuditLines &lines) { audits.append(lines); };

    const DemoDataSummary summary = FillDemoData(tdm, r);

    ASSERT_EQ(summary.employeeIds.size(), 4);
    EXPECT_EQ(summary.groupIds.size(), 2);
    // Weeks 1 … 13 end by 30 March for the three weekly employees, January to
    // March for the monthly one.
    EXPECT_EQ(summary.periodsClosed, 3 * 13 + 3);
    EXPECT_EQ(audits.size(), 4 + summary.periodsClosed);

    int vacationDays = 0;
    for (int id : summary.employeeIds) {
        const AccountEmployee employee = ReadAccountEmployee(tdm, id);
        SCOPED_TRACE(employee.userid.toStdString());
        EXPECT_TRUE(employee.userid.startsWith(QLatin1String("demo")));
        const QList<DayRow> days = dayRowsOfYear(employee, 2025);
        ASSERT_EQ(days.size(), 416);
        for (const DayRow &day : days) {
            if (day.isEventRow() || day.date() > QDate(2025, 3, 31))
                continue;
            if (day.vvon == QLatin1String("U"))
                ++vacationDays;
            if (day.vvon.contains(u'.')) {
                EXPECT_GE(TimeToMinutes(day.tges), 4 * 60) << day.date().toString(Qt::ISODate).toStdString();
                EXPECT_LE(TimeToMinutes(day.tges), 10 * 60);
                EXPECT_EQ(TimeToMinutes(day.tges), TimeToMinutes(day.vges) + TimeToMinutes(day.nges));
            }
        }
        // The stored balance is the sum of the recorded deviations.
        int sum = 0;
        for (const SettlementRow &row : settlementRowsOfYear(employee, 2025)) {
            const bool own = employee.settlementKind == SettlementKind::Weekly ? row.Monat == 0 : row.Woche == 0;
            if (own && !row.Zeit.isEmpty()) {
                sum += TimeToMinutes(row.Zeit);
                EXPECT_TRUE(row.erledigt);
            }
        }
        EXPECT_EQ(employeeBalance(employee).first, MinutesToTime(sum));
        EXPECT_EQ(yearRecord(employee, 2025)->Gesamt, MinutesToTime(sum));
    }
    EXPECT_GT(vacationDays, 0);
}

// A whole year of an office of ten: seven end it green, two yellow, one red;
// monthly employees have a monthly target that fits their 40 hours a week.
// The values do not depend on the engine (the writing is tested on both
// above), and a year of ten takes long on a server: the embedded kind only.
TEST_P(DemoDataServiceTest, AYearOfAnOfficeEndsMostlyGreen)
{
    if (GetParam() != TestEngine::Sqlite)
        GTEST_SKIP() << "the generated values are the same on every engine";
    DemoDataRequest r = request();
    r.employees = 10;
    r.year = 2026;
    r.filledUntil = QDate();

    const DemoDataSummary summary = FillDemoData(tdm, r);

    std::map<int, int> employeesByPhase;
    for (int id : summary.employeeIds) {
        const AccountEmployee employee = ReadAccountEmployee(tdm, id);
        ++employeesByPhase[employeeBalance(employee).second];
        if (employee.settlementKind == SettlementKind::Monthly)
            EXPECT_EQ(employee.Arbeitszeit, QStringLiteral("173.56"));
        else
            EXPECT_EQ(employee.Arbeitszeit, employee.weekdayTargets[1] == QLatin1String("06.00")
                                                ? QStringLiteral("30.00") : QStringLiteral("40.00"));
    }
    EXPECT_EQ(employeesByPhase, (std::map<int, int>{{1, 7}, {2, 2}, {3, 1}}));
}

TEST_P(DemoDataServiceTest, RefusesTakenLogonNamesWithoutWriting)
{
    addEmployee(QStringLiteral("demo002"));
    QSqlQuery before = tdm.verwcon().exec(QStringLiteral("Select count(*) from Benutzer"));
    const int employees = FirstValue(before).toInt();
    EXPECT_THROW(FillDemoData(tdm, request()), AppError);
    QSqlQuery after = tdm.verwcon().exec(QStringLiteral("Select count(*) from Benutzer"));
    EXPECT_EQ(FirstValue(after).toInt(), employees);
}

INSTANTIATE_TEST_SUITE_P(Engines, DemoDataServiceTest, ::testing::ValuesIn(AllTestEngines()), TestEngineNamer());

} // namespace
