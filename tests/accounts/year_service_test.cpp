/*
 * Runs CreateYear, RepairYear and CountAbsences against real databases through the
 * AccountServiceTest fixture. Most suites repeat for each test engine, and one runs only on
 * SQLite. The tests read rows back with the fixture's helpers to check counts, preset values and
 * the year record. They also check that failures midway leave no rows of the year, and when the
 * audit entry becomes visible relative to the rows. Another test checks that two processes racing
 * to create the same missing year write it once.
 */
#include "accounts/year_service.h"
#include "core/app_error.h"
#include "store/sql_connection.h"
#include "store/tdm.h"
#include "tests/accounts/account_service_fixture.h"
#include "tests/support/child_database.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>
#include <cstdio>

namespace {

using YearServiceTest = AccountServiceTest;

int CountWhere(const QList<SettlementRow> &rows, const std::function<bool(const SettlementRow &)> &match)
{
    return int(std::count_if(rows.begin(), rows.end(), match));
}

// 2026 has 53 ISO weeks, which means 53 × 8 = 424 day rows and 53 + 12 = 65 settlement rows
// appended. Progress is reported once per week, ending at (53, 53).
TEST_P(YearServiceTest, CreatesEveryRowOf2026WithTheIsoWeekOfItsDate)
{
    const AccountEmployee anna = addEmployee(QStringLiteral("anna"));
    QList<std::pair<int, int>> progress;
    const YearWriteResult result = CreateYear(tdm, YearCreationInputOf(anna, 2026),
                                              [&](int done, int total) { progress.append({done, total}); });

    EXPECT_TRUE(result.written);
    EXPECT_EQ(result.dayRowsAppended, 424);
    EXPECT_EQ(result.settlementRowsAppended, 65);
    EXPECT_EQ(progress.size(), 53);
    EXPECT_EQ(progress.last(), std::make_pair(53, 53));
    EXPECT_EQ(result.audit.logType, 0);
    EXPECT_EQ(result.audit.lines, (QStringList{QStringLiteral("Erstelle Jahresübersicht"), QStringLiteral("UserID: anna"),
                                               QStringLiteral("Jahr: 2026"), QStringLiteral("Arbeitszeit: 40.00"),
                                               QStringLiteral("Feiertagsliste(ID): 1")}));

    const QList<DayRow> days = dayRowsOfYear(anna, 2026);
    ASSERT_EQ(days.size(), 424);
    int eventRows = 0;
    for (qsizetype i = 0; i < days.size(); ++i) {
        const DayRow &row = days[i];
        EXPECT_EQ(row.uid, anna.id);
        if (row.isEventRow()) {
            ++eventRows;
            // With 8 rows per week, the event row sits at position 5 of each block, right after
            // Friday.
            EXPECT_EQ(i % 8, 5) << "the event row lies between Friday and Saturday";
            continue;
        }
        // Dated rows are numbered by position, so Tag equals index + 1.
        EXPECT_EQ(row.Tag, i + 1);
        int weekYear = 0;
        const int week = row.date().weekNumber(&weekYear);
        EXPECT_EQ(row.KWoche, week) << row.date().toString(Qt::ISODate).toStdString();
        EXPECT_EQ(row.AJahr, weekYear) << row.date().toString(Qt::ISODate).toStdString();
    }
    EXPECT_EQ(eventRows, 53);
    // Week 1 begins on Monday 29 December 2025; New Year's Day is a holiday
    // of list 1 and gets Thursday's target.
    EXPECT_EQ(days[0].date(), QDate(2025, 12, 29));
    // days[3] is Thursday 1 January 2026. It is a holiday of the fixture's list 1 and gets
    // Thursday's target. days[2], 31 December 2025, is not a holiday.
    EXPECT_EQ(days[3].date(), QDate(2026, 1, 1));
    EXPECT_EQ(days[3].vvon, QStringLiteral("F"));
    EXPECT_EQ(days[3].vges, QStringLiteral("08.00"));
    EXPECT_EQ(days[3].tges, QStringLiteral("08.00"));
    EXPECT_TRUE(days[2].vvon.isEmpty());

    const QList<SettlementRow> settlements = settlementRowsOfYear(anna, 2026);
    EXPECT_EQ(CountWhere(settlements, [](const SettlementRow &r) { return r.Woche > 0 && r.Monat == 0; }), 53);
    EXPECT_EQ(CountWhere(settlements, [](const SettlementRow &r) { return r.Monat > 0 && r.Woche == 0; }), 12);
    EXPECT_EQ(CountWhere(settlements, [](const SettlementRow &r) { return r.isYearRow(); }), 1);
    // The 66th row read back is the year row, which settlementRowsAppended does not count.
    EXPECT_EQ(settlements.size(), 66);
    EXPECT_EQ(CountWhere(settlements, [](const SettlementRow &r) {
                  return !r.isYearRow() && r.Abrechnungszeit == QLatin1String("40.00") && !r.erledigt;
              }),
              65);

    const std::optional<YearRecord> record = yearRecord(anna, 2026);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->UAnspruch, QStringLiteral("30"));
    EXPECT_EQ(record->uid, anna.id);
}

TEST_P(YearServiceTest, ACompleteYearIsNotCreatedTwice)
{
    const AccountEmployee anna = addEmployee(QStringLiteral("anna"));
    // 2025 has 52 weeks: 416 day rows and 52 + 12 + 1 year row = 65 settlement rows. A second call
    // finds the year complete, writes nothing and returns no audit lines.
    ASSERT_TRUE(CreateYear(tdm, YearCreationInputOf(anna, 2025)).written);
    const YearWriteResult again = CreateYear(tdm, YearCreationInputOf(anna, 2025));
    EXPECT_FALSE(again.written);
    EXPECT_TRUE(again.audit.lines.isEmpty());
    EXPECT_EQ(countRows(anna, EmployeeTable::DayEntries), 416);
    EXPECT_EQ(countRows(anna, EmployeeTable::Settlements), 65);
    EXPECT_EQ(countRows(anna, EmployeeTable::YearData), 1);
}

TEST_P(YearServiceTest, KeepsTheCarryOverOfAYearRowWrittenBeforeTheYearExisted)
{
    const AccountEmployee anna = addEmployee(QStringLiteral("anna"));
    // A year row and a year record written before the year is created must survive the creation.
    SettlementRow carried;
    carried.Jahr = 2026;
    carried.Zeit = carried.KStand = QStringLiteral("05.00");
    carried.erledigt = true;
    insertSettlementRow(anna, carried);
    WriteYearRecord(connectionOf(anna, EmployeeTable::YearData), dataOf(anna), 2026,
                    {{QStringLiteral("VUrlaub"), QStringLiteral("3")}, {QStringLiteral("UAnspruch"), QStringLiteral("28")}});

    ASSERT_TRUE(CreateYear(tdm, YearCreationInputOf(anna, 2026)).written);

    const QList<SettlementRow> settlements = settlementRowsOfYear(anna, 2026);
    const auto yearRow = std::find_if(settlements.begin(), settlements.end(), [](auto &r) { return r.isYearRow(); });
    ASSERT_NE(yearRow, settlements.end());
    EXPECT_EQ(yearRow->Zeit, QStringLiteral("05.00"));
    EXPECT_EQ(yearRow->KStand, QStringLiteral("05.00"));
    EXPECT_TRUE(yearRow->erledigt);
    EXPECT_EQ(CountWhere(settlements, [](const SettlementRow &r) { return r.isYearRow(); }), 1);
    const std::optional<YearRecord> record = yearRecord(anna, 2026);
    ASSERT_TRUE(record);
    // The creation sets UAnspruch from its input (30 replaces 28) but keeps the earlier VUrlaub
    // and adds no second record.
    EXPECT_EQ(record->UAnspruch, QStringLiteral("30"));
    EXPECT_EQ(record->VUrlaub, QStringLiteral("3"));
    EXPECT_EQ(countRows(anna, EmployeeTable::YearData), 1);
}

// Ways a creation can fail half-way; none may leave a row of the year behind.
struct CreationFailure {
    const char *name;
    // Prepares a failure before the creation starts, for example by dropping a table.
    std::function<void(TDM &)> prepare;    // before the creation
    // Receives the number of finished weeks and may throw to abort the creation midway.
    std::function<void(int week)> onWeek;  // from the progress display
};

using YearCreationFailureTest = AccountServiceTest;

TEST_P(YearCreationFailureTest, LeavesNoRowOfTheYearInEitherDatabase)
{
    // By week 30 the rows of earlier weeks have already been produced, so the check proves they
    // are taken back. Dropping Daten through the admin connection makes writing the year record
    // fail.
    const std::vector<CreationFailure> failures{
        {"ProgressDisplayFailsInWeek30", {},
         [](int week) {
             if (week == 30)
                 throw AppError(AppError::Kind::General, QStringLiteral("Anzeige gestört"));
         }},
        {"YearRecordCannotBeWritten",
         [](TDM &t) { t.verwcon().exec(QStringLiteral("Drop table Daten")); }, {}},
    };
    int n = 0;
    for (const CreationFailure &failure : failures) {
        SCOPED_TRACE(failure.name);
        // Each failure gets its own employee, so rows left by one case cannot hide or cause
        // another's result.
        const AccountEmployee employee = addEmployee(QStringLiteral("mitarbeiter%1").arg(++n));
        if (failure.prepare)
            failure.prepare(tdm);
        const auto onWeek = failure.onWeek;
        EXPECT_THROW(CreateYear(tdm, YearCreationInputOf(employee, 2026),
                                [&](int done, int) {
                                    if (onWeek)
                                        onWeek(done);
                                }),
                     AppError);
        EXPECT_EQ(countRows(employee, EmployeeTable::DayEntries), 0);
        EXPECT_EQ(countRows(employee, EmployeeTable::Settlements), 0);
        // When the Daten table was dropped, the year data cannot be counted, so that check is
        // skipped.
        if (!failure.prepare) {
            EXPECT_EQ(countRows(employee, EmployeeTable::YearData), 0);
        }
    }
}

// In the embedded kind the year record lies in the main file and the day rows
// in the employee's file. The record is committed first: when the employee
// file cannot commit, the record stays without rows, which is harmless, for
// the next creation finds the rows missing and completes the year.
using EmbeddedYearCreationTest = AccountServiceTest;

TEST_P(EmbeddedYearCreationTest, AFailedCommitOfTheEmployeeFileLeavesARecordTheNextCreationCompletes)
{
    const AccountEmployee anna = addEmployee(QStringLiteral("anna"));
    tdm.openEmployeeData(anna.userid);
    // A short busy timeout makes the blocked commit fail after 50 ms instead of waiting long.
    tdm.DataCon().exec(QStringLiteral("PRAGMA busy_timeout = 50"));
    {
        // A reader in another connection keeps the file from committing.
        QSqlDatabase reader = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("reader"));
        reader.setDatabaseName(tdm.employeeFile(anna.userid));
        ASSERT_TRUE(reader.open());
        QSqlQuery read(reader);
        ASSERT_TRUE(read.exec(QStringLiteral("BEGIN")));
        ASSERT_TRUE(read.exec(QStringLiteral("Select count(*) from Eingabedaten")));
        ASSERT_TRUE(read.next());

        // The year record commits first in the main file, then the employee file's commit is
        // refused. So the record stays behind without rows.
        EXPECT_THROW(CreateYear(tdm, YearCreationInputOf(anna, 2026)), AppError);

        // The query and the connection must be released before removeDatabase, because Qt keeps a
        // connection that is still referenced.
        read.finish();
        ASSERT_TRUE(read.exec(QStringLiteral("COMMIT")));
        read = QSqlQuery();
        reader.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("reader"));
    EXPECT_EQ(countRows(anna, EmployeeTable::DayEntries), 0);
    EXPECT_EQ(countRows(anna, EmployeeTable::Settlements), 0);
    ASSERT_EQ(countRows(anna, EmployeeTable::YearData), 1);

    // The second creation finds the rows missing and completes the year around the existing
    // record: 424 day rows, 66 settlement rows and still one record.
    EXPECT_TRUE(CreateYear(tdm, YearCreationInputOf(anna, 2026)).written);
    EXPECT_EQ(countRows(anna, EmployeeTable::DayEntries), 424);
    EXPECT_EQ(countRows(anna, EmployeeTable::Settlements), 66);
    EXPECT_EQ(countRows(anna, EmployeeTable::YearData), 1);
    EXPECT_EQ(yearRecord(anna, 2026)->UAnspruch, QStringLiteral("30"));
}

// The audit entry follows the rows: on the servers inside their transaction
// (another program sees neither before the commit), in the embedded kind
// after the rows were committed. A failing entry takes the rows back where
// they share the transaction.
TEST_P(YearServiceTest, TheCreationsEntryIsWrittenWithTheRowsOrAfterThem)
{
    const AccountEmployee anna = addEmployee(QStringLiteral("anna"));
    // All kinds except Access write the rows and the audit entry in one transaction.
    const bool oneTransaction = tdm.kind() != DatabaseKind::Access;
    // Day rows of an employee as another program's connection sees them.
    const auto rowsSeenByAnotherProgram = [&](const AccountEmployee &employee) {
        SqlConnection other(QStringLiteral("another_program"));
        // In the Access kind the day rows live in the employee's own file, so the other connection
        // opens that file. Other kinds use the shared database.
        other.open(tdm.settings(), tdm.kind() == DatabaseKind::Access ? tdm.employeeFile(employee.userid) : QString());
        const BoundQuery count =
            dataOf(employee).selectColumns(EmployeeTable::DayEntries, QStringLiteral("count(*)"), {}, {});
        QSqlQuery query = other.exec(count.sql, count.values);
        return FirstValue(query).toInt();
    };

    // The audit writer throws. With one transaction the rows are rolled back, so anna has 0.
    // Otherwise they were committed before the audit, and all 424 stay.
    EXPECT_THROW(CreateYear(tdm, YearCreationInputOf(anna, 2026), {},
                            [](const AuditLines &) {
                                throw AppError(AppError::Kind::Database, QStringLiteral("Log nicht schreibbar"));
                            }),
                 AppError);
    EXPECT_EQ(countRows(anna, EmployeeTable::DayEntries), oneTransaction ? 0 : 424);

    const AccountEmployee ben = addEmployee(QStringLiteral("ben"));
    int seen = -1;
    AuditLines written;
    // Counting from another connection while the audit runs shows 0 when the rows are still
    // uncommitted in the shared transaction, and 424 when they were committed first. After the
    // call returns, all 424 are visible either way.
    ASSERT_TRUE(CreateYear(tdm, YearCreationInputOf(ben, 2026), {}, [&](const AuditLines &audit) {
                    written = audit;
                    seen = rowsSeenByAnotherProgram(ben);
                }).written);
    EXPECT_EQ(seen, oneTransaction ? 0 : 424);
    EXPECT_EQ(written.lines.value(1), QStringLiteral("UserID: ben"));
    EXPECT_EQ(rowsSeenByAnotherProgram(ben), 424);
}

TEST_P(YearServiceTest, RepairAppendsAMissingTuesdayWithItsOwnDate)
{
    const AccountEmployee anna = addEmployee(QStringLiteral("anna"));
    ASSERT_TRUE(CreateYear(tdm, YearCreationInputOf(anna, 2025)).written);
    // Week 10 of 2025 begins on Monday 3 March; its Tuesday has Tag 74.
    const BoundQuery removeTuesday = dataOf(anna).remove(EmployeeTable::DayEntries, QStringLiteral("Tag=:Tag and KWoche=:KWoche"),
                                                         {{QStringLiteral("Tag"), 74}, {QStringLiteral("KWoche"), 10}});
    // Deletes day Tag 74 of week 10 and, below, the settlement row of March, so the repair has one
    // row of each kind to append.
    connectionOf(anna, EmployeeTable::DayEntries).exec(removeTuesday.sql, removeTuesday.values);
    const BoundQuery removeMonth = dataOf(anna).remove(EmployeeTable::Settlements, QStringLiteral("Monat=:Monat and Woche=0"),
                                                       {{QStringLiteral("Monat"), 3}});
    connectionOf(anna, EmployeeTable::Settlements).exec(removeMonth.sql, removeMonth.values);
    ASSERT_EQ(countRows(anna, EmployeeTable::DayEntries), 415);

    // RepairYear appends only the missing rows. The restored Tuesday is read back last, yet it
    // keeps its own Tag, week and date.
    const YearWriteResult repair = RepairYear(tdm, YearCreationInputOf(anna, 2025));

    EXPECT_TRUE(repair.written);
    EXPECT_EQ(repair.dayRowsAppended, 1);
    EXPECT_EQ(repair.settlementRowsAppended, 1);
    EXPECT_EQ(repair.audit.lines.first(), QStringLiteral("Erstelle Jahresübersicht"));
    const QList<DayRow> days = dayRowsOfYear(anna, 2025);
    ASSERT_EQ(days.size(), 416);
    const DayRow &appended = days.last();
    EXPECT_EQ(appended.Tag, 74);
    EXPECT_EQ(appended.KWoche, 10);
    EXPECT_EQ(appended.date(), QDate(2025, 3, 4));
    EXPECT_EQ(countRows(anna, EmployeeTable::Settlements, QStringLiteral("Monat=3 and Woche=0")), 1);
    EXPECT_EQ(countRows(anna, EmployeeTable::Settlements), 65);
}

TEST_P(YearServiceTest, RepairOfACompleteYearAppendsNothing)
{
    const AccountEmployee anna = addEmployee(QStringLiteral("anna"));
    ASSERT_TRUE(CreateYear(tdm, YearCreationInputOf(anna, 2025)).written);
    const YearWriteResult repair = RepairYear(tdm, YearCreationInputOf(anna, 2025));
    // A complete year still reports written, with nothing appended.
    EXPECT_TRUE(repair.written);
    EXPECT_EQ(repair.dayRowsAppended, 0);
    EXPECT_EQ(repair.settlementRowsAppended, 0);
    EXPECT_EQ(countRows(anna, EmployeeTable::DayEntries), 416);
}

// --------------------------------------------------------------- absences

AbsenceTypes ShippedLikeAbsenceTypes()
{
    // The third field is set for every slot. Slot 2's code is lowercase to show that matching
    // ignores case.
    AbsenceTypes types;
    types.slot(1) = {QStringLiteral("Feiertag"), QStringLiteral("F"), true};
    types.slot(2) = {QStringLiteral("Urlaub"), QStringLiteral("u"), true};
    types.slot(3) = {QStringLiteral("Krankheit"), QStringLiteral("K"), true};
    return types;
}

void SetStartFields(AccountServiceTest &test, TDM &tdm, const AccountEmployee &employee, int tag, const QString &vvon,
                    const QString &nvon)
{
    // Tag alone does not identify a row across years, so the update is limited to week-based year
    // 2025.
    const BoundQuery update = tdm.employeeData(employee.id)
                                  .update(EmployeeTable::DayEntries, QStringLiteral("vvon=:vvon, nvon=:nvon"),
                                          QStringLiteral("Tag=:Tag and AJahr=2025"),
                                          {{QStringLiteral("vvon"), vvon}, {QStringLiteral("nvon"), nvon},
                                           {QStringLiteral("Tag"), tag}});
    test.connectionOf(employee, EmployeeTable::DayEntries).exec(update.sql, update.values);
}

using AbsenceCountTest = AccountServiceTest;

TEST_P(AbsenceCountTest, CountsHalfDaysAndCarriesTheRemainingVacationIntoTheNextYear)
{
    const AccountEmployee anna = addEmployee(QStringLiteral("anna"));
    ASSERT_TRUE(CreateYear(tdm, YearCreationInputOf(anna, 2025)).written);
    WriteYearRecord(connectionOf(anna, EmployeeTable::YearData), dataOf(anna), 2025,
                    {{QStringLiteral("VUrlaub"), QStringLiteral("2")}});
    // Tuesday counts 1 + 0.5 vacation, and Wednesday's "k" counts 1 sickness despite the
    // lowercase. Thursday holds only times and counts nothing.
    SetStartFields(*this, tdm, anna, 10, QStringLiteral("U"), QStringLiteral("U½")); // Tuesday of week 2
    SetStartFields(*this, tdm, anna, 11, QStringLiteral("k"), QStringLiteral("08.00"));
    SetStartFields(*this, tdm, anna, 12, QStringLiteral("07.30"), QStringLiteral("13.00"));

    const AbsenceCountResult counted =
        CountAbsences(tdm, {anna, 2025, ShippedLikeAbsenceTypes(), QStringLiteral("5")});

    EXPECT_DOUBLE_EQ(counted.counts[1], 1.5);
    EXPECT_DOUBLE_EQ(counted.counts[2], 1.0);
    // Entitlement is UAnspruch 30 plus VUrlaub 2 = 32. Remaining is 32 − 1.5 = 30.5.
    EXPECT_EQ(counted.vacation.entitlement, QStringLiteral("32"));
    EXPECT_EQ(counted.vacation.taken, QStringLiteral("1.5"));
    EXPECT_EQ(counted.vacation.remaining, QStringLiteral("30.5"));
    const std::optional<YearRecord> year = yearRecord(anna, 2025);
    ASSERT_TRUE(year);
    EXPECT_EQ(year->Urlaub, QStringLiteral("1.5"));
    // Abw[0] receives counts[2], the sickness count.
    EXPECT_EQ(year->Abw[0], QStringLiteral("1"));
    EXPECT_EQ(year->Abw[11], QStringLiteral("0"));
    EXPECT_EQ(year->UAnspruch, QStringLiteral("30"));
    const std::optional<YearRecord> next = yearRecord(anna, 2026);
    ASSERT_TRUE(next);
    // The carry is capped by the maximum "5" passed in the input.
    EXPECT_EQ(next->VUrlaub, QStringLiteral("5"));
    EXPECT_EQ(next->UAnspruch, QStringLiteral("30"));
}

TEST_P(AbsenceCountTest, AnEmptyMaximumCarryOverFailsWithoutWriting)
{
    const AccountEmployee anna = addEmployee(QStringLiteral("anna"));
    ASSERT_TRUE(CreateYear(tdm, YearCreationInputOf(anna, 2025)).written);
    SetStartFields(*this, tdm, anna, 10, QStringLiteral("U"), QString());
    // The empty maximum fails conversion before anything is written. Urlaub stays empty and no
    // 2026 record appears.
    EXPECT_THROW(CountAbsences(tdm, {anna, 2025, ShippedLikeAbsenceTypes(), QString()}), ConversionError);
    EXPECT_TRUE(yearRecord(anna, 2025)->Urlaub.isEmpty());
    EXPECT_FALSE(yearRecord(anna, 2026));
}

// ------------------------------------------------- two programs at once

void WaitForFile(const QString &path)
{
    // Polls every millisecond with no time limit. A child that never writes its file would block
    // the caller.
    while (!QFile::exists(path))
        QThread::msleep(1);
}

// Run by the test below in two child processes: waits at the barrier, then
// opens the shared missing year and prints whether it wrote it.
TEST(YearCreationChild, DISABLED_CreatesTheYearWhenToldTo)
{
    // Meant to run only as a child of the race test. The environment names the barrier file, the
    // employee and this child's index.
    const QString barrier = qEnvironmentVariable("VELKOR_RACE_BARRIER");
    ASSERT_FALSE(barrier.isEmpty());
    TDM tdm;
    tdm.open(DatabaseOfParent());
    const AccountEmployee employee = ReadAccountEmployee(tdm, qEnvironmentVariableIntValue("VELKOR_RACE_EMPLOYEE"));
    tdm.openEmployeeData(employee.userid);
    // Writing ".ready<index>" tells the parent that this child has opened the databases and is
    // waiting.
    QFile ready(barrier + QStringLiteral(".ready") + qEnvironmentVariable("VELKOR_RACE_CHILD"));
    ASSERT_TRUE(ready.open(QIODevice::WriteOnly));
    ready.close();
    WaitForFile(barrier);
    const YearWriteResult result = CreateYear(tdm, YearCreationInputOf(employee, 2026));
    // Printed and flushed so the parent can read the result from the captured stdout.
    std::printf("year-written=%d\n", result.written ? 1 : 0);
    std::fflush(stdout);
}

TEST_P(YearServiceTest, TwoProgramsOpeningTheSameMissingYearCreateItOnce)
{
    const AccountEmployee anna = addEmployee(QStringLiteral("anna"));
    // The parent creates the barrier file "go" only after both ready files exist, so both children
    // call CreateYear at nearly the same moment.
    QTemporaryDir barrierFolder;
    const QString barrier = barrierFolder.filePath(QStringLiteral("go"));

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    PassDatabaseToChildren(environment, tdm);
    environment.insert(QStringLiteral("VELKOR_RACE_EMPLOYEE"), QString::number(anna.id));
    environment.insert(QStringLiteral("VELKOR_RACE_BARRIER"), barrier);
    std::array<QProcess, 2> children;
    for (std::size_t i = 0; i < children.size(); ++i) {
        QProcessEnvironment own = environment;
        own.insert(QStringLiteral("VELKOR_RACE_CHILD"), QString::number(i));
        children[i].setProcessEnvironment(own);
        // Each child's stderr goes straight to the parent's, while stdout is captured for the
        // result line.
        children[i].setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // Runs this same test binary, filtered to the disabled child test, which only runs with
        // --gtest_also_run_disabled_tests.
        children[i].start(QCoreApplication::applicationFilePath(),
                          {QStringLiteral("--gtest_also_run_disabled_tests"),
                           QStringLiteral("--gtest_filter=YearCreationChild.DISABLED_CreatesTheYearWhenToldTo")});
        ASSERT_TRUE(children[i].waitForStarted());
    }
    WaitForFile(barrier + QStringLiteral(".ready0"));
    WaitForFile(barrier + QStringLiteral(".ready1"));
    QFile go(barrier);
    ASSERT_TRUE(go.open(QIODevice::WriteOnly));
    go.close();

    int written = 0;
    for (QProcess &child : children) {
        ASSERT_TRUE(child.waitForFinished(120000));
        const QString output = QString::fromUtf8(child.readAllStandardOutput());
        EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
        ASSERT_TRUE(output.contains(QLatin1String("year-written="))) << output.toStdString();
        written += output.contains(QLatin1String("year-written=1")) ? 1 : 0;
    }
    // Exactly one child may report a write. The counts prove the other child added no rows.
    EXPECT_EQ(written, 1);
    EXPECT_EQ(countRows(anna, EmployeeTable::DayEntries), 424);
    EXPECT_EQ(countRows(anna, EmployeeTable::Settlements), 66);
    EXPECT_EQ(countRows(anna, EmployeeTable::YearData), 1);
}

// Runs the suite once per test engine, named by TestEngineNamer.
INSTANTIATE_TEST_SUITE_P(Engines, YearServiceTest, ::testing::ValuesIn(AllTestEngines()), TestEngineNamer());
INSTANTIATE_TEST_SUITE_P(Engines, YearCreationFailureTest, ::testing::ValuesIn(AllTestEngines()), TestEngineNamer());
// Only the embedded kind keeps the day rows in another database than the year record.
INSTANTIATE_TEST_SUITE_P(Engines, EmbeddedYearCreationTest, ::testing::Values(TestEngine::Sqlite), TestEngineNamer());
INSTANTIATE_TEST_SUITE_P(Engines, AbsenceCountTest, ::testing::ValuesIn(AllTestEngines()), TestEngineNamer());

} // namespace
