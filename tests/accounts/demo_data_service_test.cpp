/*
 * Checks that FillDemoData fills demo employees, groups, day entries, absences and closed
 * settlement periods for a year, up to a fill date. The fixture's request() sets up four employees
 * in two groups, filled through 31 March 2025. Its helpers read back day rows, settlement rows and
 * year records without their database keys, so that two employees can be compared.
 * typeAndCloseLike replays a demo employee through the regular services: it creates a matching
 * employee, creates the year, writes the same day values, then shows and closes each period in
 * order. The tests cover counts and balances, the phase spread over a full year, equality with the
 * replay, resuming an interrupted batched run, and refusing a taken logon name. Each test runs on
 * every engine in AllTestEngines(), except one that skips all but SQLite.
 */
#include "accounts/demo_data.h"
#include "accounts/period_service.h"
#include "accounts/year_service.h"
#include "calc/time_values.h"
#include "core/app_error.h"
#include "store/sql_connection.h"
#include "tests/accounts/account_service_fixture.h"
#include "tests/support/test_schema.h"

#include <QFile>

// Prints each key=value pair so that a failing EXPECT_EQ on row maps shows the differing column
// instead of raw bytes.
inline void PrintTo(const QVariantMap &values, std::ostream *out)
{
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        *out << it.key().toStdString() << '=' << it.value().toString().toStdString() << ' ';
}

inline void PrintTo(const AuditLines &audit, std::ostream *out)
{
    *out << audit.logType << ": " << audit.lines.join(QStringLiteral(" | ")).toStdString();
}

// Prints every field that the year-record comparison covers, with Abw joined by commas, so a
// mismatch shows which field differs.
inline void PrintTo(const YearRecord &record, std::ostream *out)
{
    *out << record.Jahr << " Gesamt=" << record.Gesamt.toStdString() << " Phase=" << record.Phase
         << " Uebertrag=" << record.Uebertrag.toStdString() << " UAnspruch=" << record.UAnspruch.toStdString()
         << " VUrlaub=" << record.VUrlaub.toStdString() << " Urlaub=" << record.Urlaub.toStdString() << " Abw="
         << QStringList(record.Abw.begin(), record.Abw.end()).join(u',').toStdString();
}

#include <map>

namespace {

constexpr int kYear = 2025;
// Only periods whose last day is on or before this date are closed, both by the demo run and by
// periodsEndingByUntil.
const QDate kUntil(2025, 3, 31);

class DemoDataServiceTest : public AccountServiceTest
{
public:
    // The "U" short code given to the Urlaub slot is what the first test counts as a vacation day
    // in vvon. The two thresholds are passed as minutes, converted by TimeToMinutes.
    DemoDataRequest request()
    {
        DemoDataRequest r;
        r.employees = 4;
        r.groups = 2;
        r.year = kYear;
        r.filledUntil = kUntil;
        r.settings.thresholds = {TimeToMinutes(QStringLiteral("20.00")), TimeToMinutes(QStringLiteral("40.00"))};
        r.settings.absenceTypes.slot(2) = {QStringLiteral("Urlaub"), QStringLiteral("U"), true};
        r.settings.absenceTypes.slot(3) = {QStringLiteral("Krankheit"), QStringLiteral("K"), true};
        r.settings.maximumVacationCarryOver = QStringLiteral("-1");
        return r;
    }

    // Looks up the id by userid in Benutzer, then reads the full employee through
    // ReadAccountEmployee.
    AccountEmployee employeeNamed(const QString &userid)
    {
        QSqlQuery id = tdm.verwcon().exec(QStringLiteral("Select id from Benutzer where userid=?"), {userid});
        return ReadAccountEmployee(tdm, FirstValue(id).toInt());
    }

    // Counts Benutzer rows whose userid starts with "demo". After an interrupted run, this shows
    // how many demo employees were committed.
    int demoEmployees()
    {
        QSqlQuery count = tdm.verwcon().exec(QStringLiteral("Select count(*) from Benutzer where userid like 'demo%'"));
        return FirstValue(count).toInt();
    }

    // The rows as written, without the keys the database assigns.
    QList<QVariantMap> dayRowValues(const AccountEmployee &employee)
    {
        QList<QVariantMap> rows;
        for (const DayRow &row : dayRowsOfYear(employee, kYear))
            rows.append(DayRowValues(row));
        return rows;
    }
    // Covers kYear and kYear + 1, so settlement rows in the following year are compared as well.
    QList<QVariantMap> settlementValues(const AccountEmployee &employee)
    {
        QList<QVariantMap> rows;
        for (int year : {kYear, kYear + 1})
            for (const SettlementRow &row : settlementRowsOfYear(employee, year))
                rows.append(SettlementRowValues(row));
        return rows;
    }
    // A missing year becomes a default YearRecord, so two employees that both lack it compare
    // equal. uid is cleared because it differs between two employees.
    QList<YearRecord> yearRecords(const AccountEmployee &employee)
    {
        QList<YearRecord> records;
        for (int year : {kYear, kYear + 1}) {
            YearRecord record = yearRecord(employee, year).value_or(YearRecord{});
            record.uid = 0;
            records.append(record);
        }
        return records;
    }

    // What a person gets for the same employee through the services: the
    // year created, the demo employee's day rows typed in, then each period
    // shown and closed in turn. Returns the audit entries.
    QList<AuditLines> typeAndCloseLike(const AccountEmployee &demo, const QString &userid)
    {
        // Copies only the settings that shape the generated rows: working time, settlement kind,
        // weekday targets, feiertagl, Urlaubstage and Eintrittsdatum.
        const AccountEmployee created = addEmployee(userid, [&](AccountEmployee &e) {
            e.Arbeitszeit = demo.Arbeitszeit;
            e.settlementKind = demo.settlementKind;
            e.weekdayTargets = demo.weekdayTargets;
            e.feiertagl = demo.feiertagl;
            e.Urlaubstage = demo.Urlaubstage;
            e.Eintrittsdatum = demo.Eintrittsdatum;
        });
        // Rereads the employee from the database, so the later steps use what was stored rather
        // than the builder's copy.
        const AccountEmployee employee = ReadAccountEmployee(tdm, created.id);
        // The year creation's audit comes first in the list, ahead of one entry per closed period.
        QList<AuditLines> audits{CreateYear(tdm, YearCreationInputOf(employee, kYear)).audit};

        const QList<DayRow> typed = dayRowsOfYear(demo, kYear);
        const QList<DayRow> rows = dayRowsOfYear(employee, kYear);
        // Rows are paired by index. The loop stops at the shorter list, so a size mismatch is
        // reported without indexing past the end.
        EXPECT_EQ(rows.size(), typed.size());
        for (qsizetype i = 0; i < std::min(rows.size(), typed.size()); ++i) {
            // Takes the demo row's values but the reference row's own lfdnr, so the UPDATE's WHERE
            // clause hits the reference employee's matching row.
            QVariantMap values = DayRowValues(typed[i]);
            values.insert(QStringLiteral("lfdnr"), rows[i].lfdnr);
            const BoundQuery update = dataOf(employee).update(
                EmployeeTable::DayEntries,
                QStringLiteral("vvon=:vvon, vbis=:vbis, vges=:vges, nvon=:nvon, nbis=:nbis, nges=:nges, tges=:tges"),
                QStringLiteral("lfdnr=:lfdnr"), {});
            // Starts from the values the built query already carries, then binds the seven time
            // columns and lfdnr taken from the demo row.
            QVariantMap bound = update.values;
            for (const char *column : {"vvon", "vbis", "vges", "nvon", "nbis", "nges", "tges", "lfdnr"})
                bound.insert(QString::fromLatin1(column), values.value(QString::fromLatin1(column)));
            connectionOf(employee, EmployeeTable::DayEntries).exec(update.sql, bound);
        }

        // The same settings the demo run used are passed to each closing.
        const DemoDataRequest r = request();
        // Periods are shown and closed from the first of the year onwards, one after another.
        for (const Period &period : periodsEndingByUntil(employee)) {
            EntryViewRequest view;
            view.employee = employee;
            view.period = period;
            view.rights = 2;
            view.now = QDateTime(kUntil, QTime(12, 0));
            view.createMissingYear = false;
            const EntryView shown = RefreshEntryView(tdm, view);
            // Closing receives what the view displayed: the period name, the actual total, the
            // target time and the difference.
            const PeriodClosingResult result = CloseShownPeriod(
                tdm, {employee, period,
                      {period.name(), shown.totals.actual, shown.settlement.targetTime, shown.totals.difference},
                      r.settings});
            // Every period up to kUntil must close; the period name identifies any refused one.
            EXPECT_FALSE(result.refusal.has_value()) << period.name().toStdString();
            audits.append(result.audit);
        }
        // The year creation names the employee: the demo employee's name stands in.
        for (AuditLines &audit : audits)
            audit.lines.replaceInStrings(userid, demo.userid);
        return audits;
    }

    // Weekly periods start on the Monday of ISO week 1, which can lie in the previous year. For
    // 2025 that Monday is 30 December 2024, so week 13 ends on Sunday 30 March, and week 14 ends
    // on 6 April, after kUntil, which stops the loop. That gives 13 weekly periods. Monthly
    // periods run from January to March, and March ends exactly on kUntil, so it is included.
    static QList<Period> periodsEndingByUntil(const AccountEmployee &employee)
    {
        QList<Period> periods;
        QDate day = employee.settlementKind == SettlementKind::Weekly ? MondayOfIsoWeek(kYear, 1) : QDate(kYear, 1, 1);
        while (true) {
            const Period period = PeriodContaining(day, employee.settlementKind);
            if (period.lastDay > kUntil)
                break;
            periods.append(period);
            day = period.lastDay.addDays(1);
        }
        return periods;
    }
};

TEST_P(DemoDataServiceTest, FillsEmployeesWithEntriesAbsencesAndClosedPeriods)
{
    QList<DemoAudit> audits;
    DemoDataRequest r = request();
    // Collects every batch the run reports, to count audit entries.
    r.audit = [&](const QList<DemoAudit> &batch) { audits += batch; };

    const DemoDataSummary summary = FillDemoData(tdm, r);

    ASSERT_EQ(summary.employeeIds.size(), 4);
    EXPECT_EQ(summary.groupIds.size(), 2);
    // Weeks 1 … 13 end by 30 March for the three weekly employees, January to
    // March for the monthly one.
    EXPECT_EQ(summary.periodsClosed, 3 * 13 + 3);
    // One entry per employee plus one per closed period.
    EXPECT_EQ(audits.size(), 4 + summary.periodsClosed);

    int vacationDays = 0;
    for (int id : summary.employeeIds) {
        const AccountEmployee employee = ReadAccountEmployee(tdm, id);
        SCOPED_TRACE(employee.userid.toStdString());
        EXPECT_TRUE(employee.userid.startsWith(QLatin1String("demo")));
        const QList<DayRow> days = dayRowsOfYear(employee, kYear);
        // Each employee's year holds 416 rows, event rows included.
        ASSERT_EQ(days.size(), 416);
        for (const DayRow &day : days) {
            // Event rows carry no day values, and days after kUntil are left unfilled, so both are
            // skipped.
            if (day.isEventRow() || day.date() > kUntil)
                continue;
            if (day.vvon == QLatin1String("U"))
                ++vacationDays;
            // A vvon containing a dot is a time, not an absence code such as "U". Such worked days
            // must total between 4 and 10 hours, and tges must equal vges plus nges in minutes.
            if (day.vvon.contains(u'.')) {
                EXPECT_GE(TimeToMinutes(day.tges), 4 * 60) << day.date().toString(Qt::ISODate).toStdString();
                EXPECT_LE(TimeToMinutes(day.tges), 10 * 60);
                EXPECT_EQ(TimeToMinutes(day.tges), TimeToMinutes(day.vges) + TimeToMinutes(day.nges));
            }
        }
        // The stored balance is the sum of the recorded deviations.
        int sum = 0;
        for (const SettlementRow &row : settlementRowsOfYear(employee, kYear)) {
            // A weekly employee's own rows have Monat 0, a monthly employee's have Woche 0. Only
            // own rows with a time count, and each must be marked erledigt.
            const bool own = employee.settlementKind == SettlementKind::Weekly ? row.Monat == 0 : row.Woche == 0;
            if (own && !row.Zeit.isEmpty()) {
                sum += TimeToMinutes(row.Zeit);
                EXPECT_TRUE(row.erledigt);
            }
        }
        // The stored balance and the year's Gesamt must both equal the summed deviations,
        // converted back with MinutesToTime.
        EXPECT_EQ(employeeBalance(employee).first, MinutesToTime(sum));
        EXPECT_EQ(yearRecord(employee, kYear)->Gesamt, MinutesToTime(sum));
    }
    EXPECT_GT(vacationDays, 0);
}

// A whole year of an office of ten: seven end it green, two yellow, one red;
// monthly employees have a monthly target that fits their 40 hours a week.
// The values do not depend on the engine (the writing is tested on both
// above), and a year of ten takes long on a server: the embedded kind only.
TEST_P(DemoDataServiceTest, AYearOfAnOfficeEndsMostlyGreen)
{
    // The counts checked here are engine-independent, so every engine except SQLite is skipped.
    if (GetParam() != TestEngine::Sqlite)
        GTEST_SKIP() << "the generated values are the same on every engine";
    DemoDataRequest r = request();
    r.employees = 10;
    r.year = 2026;
    // An empty QDate is passed as the fill date for the whole-year run.
    r.filledUntil = QDate();

    const DemoDataSummary summary = FillDemoData(tdm, r);

    std::map<int, int> employeesByPhase;
    for (int id : summary.employeeIds) {
        const AccountEmployee employee = ReadAccountEmployee(tdm, id);
        // employeeBalance().second is tallied per employee; the map must come out as seven in
        // phase 1, two in phase 2 and one in phase 3.
        ++employeesByPhase[employeeBalance(employee).second];
        if (employee.settlementKind == SettlementKind::Monthly)
            EXPECT_EQ(employee.Arbeitszeit, QStringLiteral("173.56"));
        else
            EXPECT_EQ(employee.Arbeitszeit, employee.weekdayTargets[1] == QLatin1String("06.00")
                                                ? QStringLiteral("30.00") : QStringLiteral("40.00"));
    }
    EXPECT_EQ(employeesByPhase, (std::map<int, int>{{1, 7}, {2, 2}, {3, 1}}));
}

// The rows are computed in memory and written once; they must be exactly
// those the services leave after the same typing and closing.
TEST_P(DemoDataServiceTest, WritesWhatTheServicesWouldAfterTypingAndClosing)
{
    // Groups the audit entries by employee, so each list can be compared with that employee's
    // replay.
    QMap<int, QList<AuditLines>> audits;
    DemoDataRequest r = request();
    r.audit = [&](const QList<DemoAudit> &batch) {
        for (const DemoAudit &audit : batch)
            audits[audit.employeeId].append(audit.lines);
    };
    const DemoDataSummary summary = FillDemoData(tdm, r);
    ASSERT_EQ(summary.employeeIds.size(), 4);

    for (int id : summary.employeeIds) {
        const AccountEmployee demo = ReadAccountEmployee(tdm, id);
        SCOPED_TRACE(demo.userid.toStdString());
        // The reference employee is named "ref" plus the demo userid; typeAndCloseLike writes the
        // demo name back into its audit lines.
        const QList<AuditLines> expectedAudits = typeAndCloseLike(demo, QStringLiteral("ref") + demo.userid);
        const AccountEmployee reference = employeeNamed(QStringLiteral("ref") + demo.userid);
        EXPECT_EQ(dayRowValues(demo), dayRowValues(reference));
        EXPECT_EQ(settlementValues(demo), settlementValues(reference));
        EXPECT_EQ(yearRecords(demo), yearRecords(reference));
        EXPECT_EQ(employeeBalance(demo), employeeBalance(reference));
        EXPECT_EQ(audits.value(id), expectedAudits);
    }
}

// Six employees in batches of two. The callback throws on the second batch, so the first batch
// must be committed whole and the second not at all.
TEST_P(DemoDataServiceTest, AnInterruptedRunIsCompletedByRunningItAgain)
{
    DemoDataRequest r = request();
    r.employees = 6;
    r.batchSize = 2;
    int batches = 0;
    r.audit = [&](const QList<DemoAudit> &) {
        if (++batches == 2)
            throw AppError(AppError::Kind::General, QStringLiteral("unterbrochen"));
    };
    EXPECT_THROW(FillDemoData(tdm, r), AppError);
    // The first batch is there whole, the second not at all.
    EXPECT_EQ(demoEmployees(), 2);

    // Without a callback, the rerun goes through. It must report 2 resumed employees, create the
    // remaining 4 and not add the two groups again.
    r.audit = {};
    const DemoDataSummary resumed = FillDemoData(tdm, r);
    EXPECT_EQ(resumed.resumed, 2);
    EXPECT_EQ(resumed.employeeIds.size(), 4);
    EXPECT_EQ(demoEmployees(), 6);
    QSqlQuery groups = tdm.verwcon().exec(QStringLiteral("Select count(*) from Gruppen where Bezeichnung like 'Demo-Gruppe%'"));
    EXPECT_EQ(FirstValue(groups).toInt(), 2);

    // The same data as an uninterrupted run.
    ScratchDatabase otherScratch(GetParam());
    TDM other;
    OpenWithShippedSchema(otherScratch, other);
    DemoDataRequest whole = request();
    whole.employees = 6;
    FillDemoData(other, whole);
    for (int number = 1; number <= 6; ++number) {
        // DemoLogonName yields the same name for a number in both runs, which pairs the employees.
        const QString name = DemoLogonName(r, number);
        SCOPED_TRACE(name.toStdString());
        const AccountEmployee here = employeeNamed(name);
        EXPECT_EQ(dayRowsOfYear(here, kYear).size(), 416);
        QSqlQuery there = other.verwcon().exec(QStringLiteral("Select id from Benutzer where userid=?"), {name});
        const AccountEmployee uninterrupted = ReadAccountEmployee(other, FirstValue(there).toInt());
        other.openEmployeeData(name);
        const EmployeeData data = other.employeeData(uninterrupted.id);
        QList<QVariantMap> expected;
        for (const DayRow &row : ReadDayRows(ConnectionFor(other, data, EmployeeTable::DayEntries),
                                             DayRowsOfAccountYearQuery(data, kYear)))
            expected.append(DayRowValues(row));
        EXPECT_EQ(dayRowValues(here), expected);
    }
}

// A taken demo002 must make the run throw before anything is written: the Benutzer count stays the
// same and no Demo-Gruppe group exists.
TEST_P(DemoDataServiceTest, RefusesTakenLogonNamesWithoutWriting)
{
    addEmployee(QStringLiteral("demo002"));
    QSqlQuery before = tdm.verwcon().exec(QStringLiteral("Select count(*) from Benutzer"));
    const int employees = FirstValue(before).toInt();
    EXPECT_THROW(FillDemoData(tdm, request()), AppError);
    QSqlQuery after = tdm.verwcon().exec(QStringLiteral("Select count(*) from Benutzer"));
    EXPECT_EQ(FirstValue(after).toInt(), employees);
    QSqlQuery groups = tdm.verwcon().exec(QStringLiteral("Select count(*) from Gruppen where Bezeichnung like 'Demo-Gruppe%'"));
    EXPECT_EQ(FirstValue(groups).toInt(), 0);
}

// Runs every test once per engine in AllTestEngines(), named by TestEngineNamer.
INSTANTIATE_TEST_SUITE_P(Engines, DemoDataServiceTest, ::testing::ValuesIn(AllTestEngines()), TestEngineNamer());

} // namespace
