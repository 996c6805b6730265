/*
 * Tests the administration console, first through pure helpers and then through AdminConsole on
 * each test engine. The helpers build a table's query text, caption and connection, the log query
 * for a choice, and the audit lines for an edit. The engine fixture inserts one employee with an
 * empty last name, then adds one day row for that employee and one for the existing user with id
 * 1. This lets tests check that a chosen employee's data shows only that employee's rows. The
 * console is driven in page order: chooseTable, then chooseEmployee where the table needs one,
 * then edits through the table model, which storePendingRow writes back and records in the audit
 * log.
 */
#include "shell/admin_console.h"

#include "core/app_error.h"
#include "session/audit_log.h"
#include "tests/support/engine_session_test.h"

#include <QAbstractItemModel>
#include <QFile>

namespace {

// The id 5 appears in the UID filters and the per-employee table names below, and the display name
// appears in the captions.
const ConsoleEmployee kMueller{5, QStringLiteral("mmueller"), QStringLiteral("Müller, Maria")};

// --- Generated texts --------------------------------------------------------------

struct SourceCase {
    const char *name;
    ConsoleChoice choice;
    DatabaseKind kind;
    QString queryText;
    QString caption;
    ConnectionRole connection;
};

// Prints only the case name, so a failing case can be identified without gtest dumping the QString
// members.
void PrintTo(const SourceCase &c, std::ostream *os)
{
    *os << c.name;
}

class ConsoleTableSourceTest : public ::testing::TestWithParam<SourceCase> {};

TEST_P(ConsoleTableSourceTest, TheEmployeesRowsByTheRuleOfTheDatabaseKind)
{
    const SourceCase &c = GetParam();
    const ConsoleTableSource source = ConsoleTableSourceFor(c.choice, c.kind, kMueller);
    EXPECT_EQ(source.queryText(), c.queryText);
    EXPECT_EQ(source.caption, c.caption);
    EXPECT_EQ(source.connection, c.connection);
}

// Shared tables are filtered by UID. The Access kind reads the employee file with no filter. The
// per-employee SQL Server kind reads tables named from the id with a letter suffix, such as ID5E
// or ID5A, except for breaks, which stay in the shared Pausen table. Every table kept with the
// employee's data uses the EmployeeData connection. The double blank after "from" is part of the
// expected text.
INSTANTIATE_TEST_SUITE_P(
    Cases, ConsoleTableSourceTest,
    ::testing::Values(
        SourceCase{"employees", ConsoleChoice::Employees, DatabaseKind::MySql,
                   QStringLiteral("Select * From Benutzer\nOrder by Nachname, Vorname"), QStringLiteral("Benutzer"),
                   ConnectionRole::Main},
        SourceCase{"day entries in the employee file", ConsoleChoice::DayEntries, DatabaseKind::Access,
                   QStringLiteral("Select * from  Eingabedaten\nOrder by lfdnr"),
                   QStringLiteral("Eingabedaten von Müller, Maria"), ConnectionRole::EmployeeData},
        SourceCase{"day entries of the shared table", ConsoleChoice::DayEntries, DatabaseKind::MySql,
                   QStringLiteral("Select * from  Eingabedaten where UID=5\nOrder by lfdnr"),
                   QStringLiteral("Eingabedaten von Müller, Maria"), ConnectionRole::EmployeeData},
        SourceCase{"day entries of the employee's own table", ConsoleChoice::DayEntries, DatabaseKind::SqlServerPerEmployee,
                   QStringLiteral("Select * from  ID5E\nOrder by lfdnr"),
                   QStringLiteral("ID5E (Eingabedaten von Müller, Maria)"), ConnectionRole::EmployeeData},
        SourceCase{"year data by year", ConsoleChoice::YearData, DatabaseKind::SqlServer,
                   QStringLiteral("Select * from  Daten where UID=5\nOrder by Jahr"),
                   QStringLiteral("Daten von Müller, Maria"), ConnectionRole::Main},
        SourceCase{"settlements of the employee's own table", ConsoleChoice::Settlements,
                   DatabaseKind::SqlServerPerEmployee, QStringLiteral("Select * from  ID5A\nOrder by ID"),
                   QStringLiteral("ID5A (Abrechnung von Müller, Maria)"), ConnectionRole::EmployeeData},
        SourceCase{"breaks stay shared", ConsoleChoice::Breaks, DatabaseKind::SqlServerPerEmployee,
                   QStringLiteral("Select * from Pausen where UID=5\nOrder by ID"),
                   QStringLiteral("Pausen von Müller, Maria"), ConnectionRole::EmployeeData}),
    [](const auto &info) { return std::to_string(info.index); });

// System and settings logs are types 0 and 1 with no employee filter. Employee and time entry logs
// are types 2 and 3, filtered by the chosen id. The console's own log is type 99 with no filter.
TEST(ConsoleLogQueryTest, LogTypesAndTheChosenEmployee)
{
    EXPECT_EQ(ConsoleLogQueryFor(ConsoleChoice::SystemLog, kMueller), (ConsoleLogQuery{0, std::nullopt}));
    EXPECT_EQ(ConsoleLogQueryFor(ConsoleChoice::SettingsLog, kMueller), (ConsoleLogQuery{1, std::nullopt}));
    EXPECT_EQ(ConsoleLogQueryFor(ConsoleChoice::EmployeeLog, kMueller), (ConsoleLogQuery{2, 5}));
    EXPECT_EQ(ConsoleLogQueryFor(ConsoleChoice::TimeEntryLog, kMueller), (ConsoleLogQuery{3, 5}));
    EXPECT_EQ(ConsoleLogQueryFor(ConsoleChoice::ConsoleLog, kMueller), (ConsoleLogQuery{99, std::nullopt}));
}

// Each change holds a column, an old value, a new value and a flag, and flagged values print as
// True or False. An empty old value drops the arrow. An old value equal to the new one gives no
// line, and neither does null against empty text. When only such changes remain, the header lines
// are left out too, so the result is empty.
TEST(ConsoleEditLinesTest, OneLinePerChangedColumnAndNoneWithoutAChange)
{
    const QList<ConsoleColumnChange> changes = {
        {QStringLiteral("nachname"), QString(), QStringLiteral("Müller"), false},
        {QStringLiteral("vorname"), QStringLiteral("Mia"), QStringLiteral("Maria"), false},
        {QStringLiteral("Rechte"), 0, 1, false},
        {QStringLiteral("locked"), QVariant(), 1, true},
        {QStringLiteral("allgroups"), 1, 0, true},
        {QStringLiteral("userid"), QStringLiteral("mm"), QStringLiteral("mm"), false},
        {QStringLiteral("email"), QVariant(), QString(), false},
    };
    EXPECT_EQ(ConsoleEditLines(QStringLiteral("Benutzer"), changes),
              (QStringList{QStringLiteral("Änderung über Administrations Console!"),
                           QStringLiteral("Geänderte Tabelle: Benutzer"), QStringLiteral("nachname: Müller"),
                           QStringLiteral("vorname: Mia -> Maria"), QStringLiteral("Rechte: 0 -> 1"),
                           QStringLiteral("locked: True"), QStringLiteral("allgroups: True -> False")}));
    EXPECT_TRUE(ConsoleEditLines(QStringLiteral("Benutzer"), changes.mid(5)).isEmpty());
}

// --- On the engines ------------------------------------------------------------------

class AdminConsoleTest : public EngineSessionTest
{
protected:
    void SetUp() override
    {
        EngineSessionTest::SetUp();
        // Returns early when the base setup skipped this engine or failed, because the session and
        // main() are not usable then.
        if (IsSkipped() || HasFatalFailure())
            return;
        // The console gets the base fixture's session and permissions, plus the truth columns read
        // from the test configuration folder.
        console = std::make_unique<AdminConsole>(session, permissions, ReadConsoleTruthColumns(TestConfFolder()));
        // The last name is left empty. This gives the display name checked in the day-entry test
        // and lets the edit test set a value where there was none.
        QSqlQuery insert = main().exec(QStringLiteral("Insert into Benutzer (userid, nachname, vorname) values (?,?,?)"),
                                       {QStringLiteral("mmueller"), QString(), QStringLiteral("Maria")});
        employeeId = InsertedId(insert, main(), QStringLiteral("Select max(id) from Benutzer"));
        // On SQLite each employee has a data file of their own, so the template is copied to the
        // new employee's file before a day row can go into it.
        if (GetParam() == TestEngine::Sqlite)
            ASSERT_TRUE(QFile::copy(tdm.templateFile(), tdm.employeeFile(QStringLiteral("mmueller"))));
        // The user with id 1 gets Tag 10 and the new employee gets the id times 10, so the Tag
        // read back shows whose row was loaded.
        for (const auto &[id, userid] : {std::pair{1, QStringLiteral("admin")}, std::pair{employeeId, QStringLiteral("mmueller")}})
            addDayRow(id, userid, id * 10);
    }

    // A day row of the employee, in his file in the embedded kind.
    void addDayRow(int id, const QString &userid, int tag)
    {
        // Opens the employee's data first so connectionFor can reach it on engines that keep a
        // file per employee.
        tdm.openEmployeeData(userid);
        const EmployeeData data = tdm.employeeData(id);
        const BoundQuery insert = data.insert(EmployeeTable::DayEntries, {{QStringLiteral("Tag"), tag}});
        tdm.connectionFor(data.connection(EmployeeTable::DayEntries)).exec(insert.sql, insert.values);
    }

    // Returns -1 when the user is absent, which the callers' ASSERT_GE then catches.
    int indexOfEmployee(const QString &userid)
    {
        for (int i = 0; i < console->employees().size(); ++i)
            if (console->employees()[i].userid == userid)
                return i;
        return -1;
    }

    // Matches the header case-insensitively, so the lookup does not depend on how an engine cases
    // column names. A missing column counts as a test failure and yields a null value.
    QVariant cell(const QAbstractItemModel &model, int row, const QString &column)
    {
        for (int c = 0; c < model.columnCount(); ++c)
            if (model.headerData(c, Qt::Horizontal).toString().compare(column, Qt::CaseInsensitive) == 0)
                return model.index(row, c).data();
        ADD_FAILURE() << "no column " << column.toStdString();
        return {};
    }

    // Unlike cell, a missing column is not reported here; the false result is left to the caller's
    // ASSERT.
    bool setCell(int row, const QString &column, const QVariant &value)
    {
        QAbstractItemModel &model = *console->tableModel();
        for (int c = 0; c < model.columnCount(); ++c)
            if (model.headerData(c, Qt::Horizontal).toString().compare(column, Qt::CaseInsensitive) == 0)
                return model.setData(model.index(row, c), value);
        return false;
    }

    // Returns -1 when no row has that userid.
    int rowOfUser(const QString &userid)
    {
        for (int row = 0; row < console->tableRowCount(); ++row)
            if (cell(*console->tableModel(), row, QStringLiteral("userid")).toString() == userid)
                return row;
        return -1;
    }

    std::unique_ptr<AdminConsole> console;
    int employeeId = 0;
};

// The first store changes the last name from empty to a value. That writes one AdminConsole entry
// holding the header lines and a single column line, with the lines joined by CRLF. After markLog,
// setting the same value again must still store, but it must add no log row.
TEST_P(AdminConsoleTest, EditedEmployeeRowsAreStoredWithATypeNinetyNineEntryAndUnchangedOnesWithout)
{
    console->chooseTable(ConsoleChoice::Employees);
    EXPECT_EQ(console->queryText(), QStringLiteral("Select * From Benutzer\nOrder by Nachname, Vorname"));
    ASSERT_TRUE(console->tableModel());
    EXPECT_EQ(console->tableRowCount(), 2);
    const int row = rowOfUser(QStringLiteral("mmueller"));
    ASSERT_GE(row, 0);

    ASSERT_TRUE(setCell(row, QStringLiteral("nachname"), QStringLiteral("Müller")));
    ASSERT_TRUE(console->storePendingRow());

    EXPECT_EQ(value(QStringLiteral("Select nachname from Benutzer where id=?"), {employeeId}).toString(),
              QStringLiteral("Müller"));
    EXPECT_EQ(onlyNewEntry(AuditLogType::AdminConsole),
              QStringLiteral("Änderung über Administrations Console!\r\nGeänderte Tabelle: Benutzer\r\nnachname: Müller\r\n"));

    markLog();
    const int again = rowOfUser(QStringLiteral("mmueller"));
    ASSERT_TRUE(setCell(again, QStringLiteral("nachname"), QStringLiteral("Müller")));
    ASSERT_TRUE(console->storePendingRow());
    EXPECT_TRUE(newLogRows().isEmpty());
}

// Day entries need an employee, so the model stays null until chooseEmployee. After that only the
// chosen employee's single row shows (Tag = id × 10), not the row with Tag 10. On SQLite the test
// checks that the employee connection points at that employee's file; elsewhere it checks that the
// query filters by the employee's UID.
TEST_P(AdminConsoleTest, AnEmployeesDayRowsComeFromHisDataAndOnlyHis)
{
    console->chooseTable(ConsoleChoice::DayEntries);
    EXPECT_EQ(console->tableModel(), nullptr);
    const int index = indexOfEmployee(QStringLiteral("mmueller"));
    ASSERT_GE(index, 0);
    EXPECT_EQ(console->employees()[index].name, QStringLiteral(", Maria"));

    console->chooseEmployee(index);

    ASSERT_TRUE(console->tableModel());
    EXPECT_TRUE(console->tableIsEditable());
    ASSERT_EQ(console->tableRowCount(), 1);
    EXPECT_EQ(cell(*console->tableModel(), 0, QStringLiteral("Tag")).toInt(), employeeId * 10);
    if (GetParam() == TestEngine::Sqlite)
        EXPECT_EQ(tdm.con_1().file(), tdm.employeeFile(QStringLiteral("mmueller")));
    else
        EXPECT_EQ(console->queryText(),
                  QStringLiteral("Select * from  Eingabedaten where UID=%1\nOrder by lfdnr").arg(employeeId));
}

// Three entries are written: an employee-log entry for this employee, one of the same type for id
// 1, and one of another type for this employee. Only the first may appear. LogColumnsShown must
// not return -1 for any column.
TEST_P(AdminConsoleTest, TheEmployeeLogShowsTheChosenEmployeesEntriesOfItsType)
{
    WriteLogEntry(session, AuditLogType::Employee, {QStringLiteral("für Maria")}, {employeeId, QStringLiteral(", Maria")});
    WriteLogEntry(session, AuditLogType::Employee, {QStringLiteral("für den Administrator")}, {1, QStringLiteral("A")});
    WriteLogEntry(session, AuditLogType::TimeEntry, {QStringLiteral("Zeit für Maria")}, {employeeId, QStringLiteral(", Maria")});

    console->chooseTable(ConsoleChoice::EmployeeLog);
    EXPECT_TRUE(console->showsLog());
    console->chooseEmployee(indexOfEmployee(QStringLiteral("mmueller")));

    ASSERT_TRUE(console->logModel());
    ASSERT_EQ(console->logModel()->rowCount(), 1);
    EXPECT_EQ(cell(*console->logModel(), 0, QStringLiteral("logchanges")).toString(), QStringLiteral("für Maria\r\n"));
    const QList<int> shown = AdminConsole::LogColumnsShown(*console->logModel());
    EXPECT_FALSE(shown.contains(-1));
}

// Typed text runs as given, and its result is not editable. A text that fails throws AppError, and
// a blank text does nothing; both leave the same model in place. Running the generated query text
// again makes the table editable again.
TEST_P(AdminConsoleTest, TypedTextRunsAsTypedAndARejectedOneKeepsTheGrid)
{
    console->chooseTable(ConsoleChoice::Employees);
    console->refresh(QStringLiteral("Select userid from Benutzer where id=1"));
    ASSERT_EQ(console->tableRowCount(), 1);
    EXPECT_FALSE(console->tableIsEditable());
    EXPECT_EQ(console->tableModel()->index(0, 0).data().toString(), QStringLiteral("admin"));

    const QAbstractItemModel *before = console->tableModel();
    EXPECT_THROW(console->refresh(QStringLiteral("Select * from KeineTabelle")), AppError);
    EXPECT_EQ(console->tableModel(), before);
    console->refresh(QStringLiteral("  \n"));
    EXPECT_EQ(console->tableModel(), before);

    // The generated text opens the table for editing again.
    console->refresh(console->queryText());
    EXPECT_TRUE(console->tableIsEditable());
}

// Breaks start empty for the new employee. The appended row gets its uid and is stored with a log
// entry whose table line carries the caption. deleteRow then removes the row from the grid, and
// the count over the employee's own connection shows it is gone from the database too.
TEST_P(AdminConsoleTest, AnAppendedRowIsStoredWithItsLinesAndADeletedOneIsGone)
{
    console->chooseTable(ConsoleChoice::Breaks);
    console->chooseEmployee(indexOfEmployee(QStringLiteral("mmueller")));
    ASSERT_EQ(console->tableRowCount(), 0);

    const int row = console->appendRow();
    ASSERT_EQ(row, 0);
    ASSERT_TRUE(setCell(row, QStringLiteral("uid"), employeeId));
    ASSERT_TRUE(console->storePendingRow());
    EXPECT_EQ(console->tableRowCount(), 1);
    EXPECT_EQ(onlyNewEntry(AuditLogType::AdminConsole),
              QStringLiteral("Änderung über Administrations Console!\r\nGeänderte Tabelle: Pausen von , Maria\r\nuid: %1\r\n")
                  .arg(employeeId));

    console->deleteRow(0);
    EXPECT_EQ(console->tableRowCount(), 0);
    const EmployeeData data = tdm.employeeData(employeeId);
    tdm.openEmployeeData(QStringLiteral("mmueller"));
    const BoundQuery count = data.selectColumns(EmployeeTable::Breaks, QStringLiteral("count(*)"), {}, {});
    QSqlQuery counted = tdm.connectionFor(data.connection(EmployeeTable::Breaks)).exec(count.sql, count.values);
    EXPECT_EQ(FirstValue(counted).toInt(), 0);
}

// With empty EmployeePermissions, both choosing a table and running text throw. A count still at
// two employees shows the Delete never ran.
TEST_P(AdminConsoleTest, OnlyThoseWhoSeeThePageMayUseIt)
{
    AdminConsole refused(session, EmployeePermissions(), {});
    EXPECT_THROW(refused.chooseTable(ConsoleChoice::Employees), AppError);
    EXPECT_THROW(refused.refresh(QStringLiteral("Delete from Benutzer")), AppError);
    EXPECT_EQ(value(QStringLiteral("Select count(*) from Benutzer")).toInt(), 2);
}

// Runs each engine test once for every engine from AllTestEngines.
INSTANTIATE_TEST_SUITE_P(Engines, AdminConsoleTest, ::testing::ValuesIn(AllTestEngines()), TestEngineNamer());

} // namespace
