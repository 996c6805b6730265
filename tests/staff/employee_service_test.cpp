/*
 * Tests SaveEmployee and the fixture's createEmployee on every engine, reading results through the
 * employee data connection each engine uses. Creating an employee must write the hashed password,
 * the year values, the carry-over year row and the audit entries. On the embedded engine it also
 * creates the employee's file and week targets that start at the entry day. A duplicate logon name
 * is refused without writing anything, and a failure after the employee row is written must undo
 * all of it. Further tests cover managed groups that follow the role, granting roles only as an
 * administrator, and recomputing period targets only for a dated change of working time.
 */
#include "staff/employee_service.h"

#include "accounts/account_row_store.h"
#include "core/app_error.h"
#include "store/sql_connection.h"
#include "tests/staff/staff_service_fixture.h"

#include <QFile>
#include <QSqlQuery>

namespace {

class EmployeeServiceTest : public StaffServiceTest
{
public:
    // Reads the weekly settlement row (Monat=0) for the given year and week and returns its
    // Abrechnungszeit. If no row matches, QList::value(0) gives a default row, so the result is an
    // empty string.
    QString target(int employeeId, const QString &userid, int year, int week)
    {
        tdm.openEmployeeData(userid);
        const EmployeeData data = tdm.employeeData(employeeId);
        return ReadSettlementRows(tdm.connectionFor(data.connection(EmployeeTable::Settlements)),
                                  data.select(EmployeeTable::Settlements, QStringLiteral("Jahr=:j and Woche=:w and Monat=0"),
                                              {{QStringLiteral("j"), year}, {QStringLiteral("w"), week}}))
            .value(0)
            .Abrechnungszeit;
    }

    // Counts every row the employee has in the given table, on whatever connection that table
    // lives.
    int rowsOf(int employeeId, const QString &userid, EmployeeTable table)
    {
        tdm.openEmployeeData(userid);
        const EmployeeData data = tdm.employeeData(employeeId);
        const BoundQuery count = data.selectColumns(table, QStringLiteral("count(*)"), {}, {});
        QSqlQuery query = tdm.connectionFor(data.connection(table)).exec(count.sql, count.values);
        return FirstValue(query).toInt();
    }

    bool embedded() const { return GetParam() == TestEngine::Sqlite; }
};

// Kind 0 creates the employee's file and the display year at once; kind 2
// creates the year when the employee is first shown.
TEST_P(EmployeeServiceTest, ANewEmployeeEnteringOnAWednesdayGets24HoursInTheEntryWeek)
{
    // 2026-03-18 is a Wednesday. The week 12 target of 24.00 is three of five 08.00 days,
    // Wednesday to Friday, while the full weeks 11 and 13 keep 40.00.
    EmployeeForm form = newEmployeeForm(QStringLiteral("mmueller"), QDate(2026, 3, 18));
    form.carryOverPreviousYear = QStringLiteral("05.00");
    form.vacationPreviousYear = QStringLiteral("2.5");
    const int id = createEmployee(form);
    ASSERT_GT(id, 1);

    // Only newpass holds the hash. The old password column stays empty and PWDate stays null.
    EXPECT_EQ(value(QStringLiteral("Select newpass from Benutzer where id=?"), {id}).toString(), QStringLiteral("hash:geheim"));
    EXPECT_EQ(value(QStringLiteral("Select password from Benutzer where id=?"), {id}).toString(), QString());
    EXPECT_TRUE(value(QStringLiteral("Select PWDate from Benutzer where id=?"), {id}).isNull());
    // The current year gets 30 days. vacationPreviousYear goes into the 2025 row as "2.5".
    EXPECT_EQ(value(QStringLiteral("Select UAnspruch from Daten where uid=? and Jahr=2026"), {id}).toString(), QStringLiteral("30"));
    EXPECT_EQ(value(QStringLiteral("Select UAnspruch from Daten where uid=? and Jahr=2025"), {id}).toString(), QStringLiteral("2.5"));
    tdm.openEmployeeData(QStringLiteral("mmueller"));
    const EmployeeData data = tdm.employeeData(id);
    const SettlementRow yearRow =
        ReadSettlementRows(tdm.connectionFor(data.connection(EmployeeTable::Settlements)), YearRowQuery(data, 2026)).value(0);
    // The carry-over 05.00 lands in both Zeit and KStand of the year row, which is marked
    // erledigt.
    EXPECT_EQ(yearRow.Zeit, QStringLiteral("05.00"));
    EXPECT_EQ(yearRow.KStand, QStringLiteral("05.00"));
    EXPECT_TRUE(yearRow.erledigt);

    const QStringList log = logChanges();
    ASSERT_FALSE(log.isEmpty());
    EXPECT_EQ(log.first(), QStringLiteral("Neuer Mitarbeiter wurde angelegt.\r\n"));
    if (embedded()) {
        EXPECT_TRUE(QFile::exists(tdm.employeeFile(QStringLiteral("mmueller"))));
        // 53 × 8 = 424 day rows are expected for 2026.
        EXPECT_EQ(rowsOf(id, QStringLiteral("mmueller"), EmployeeTable::DayEntries), 53 * 8);
        EXPECT_EQ(target(id, QStringLiteral("mmueller"), 2026, 11), QStringLiteral("40.00"));
        EXPECT_EQ(target(id, QStringLiteral("mmueller"), 2026, 12), QStringLiteral("24.00"));
        EXPECT_EQ(target(id, QStringLiteral("mmueller"), 2026, 13), QStringLiteral("40.00"));
        ASSERT_EQ(log.size(), 2);
        EXPECT_TRUE(log[1].startsWith(QStringLiteral("Erstelle Jahresübersicht\r\nUserID: mmueller\r\nJahr: 2026")));
    } else {
        EXPECT_EQ(rowsOf(id, QStringLiteral("mmueller"), EmployeeTable::DayEntries), 0);
        EXPECT_EQ(log.size(), 1);
    }
}

TEST_P(EmployeeServiceTest, ADuplicateLogonNameIsReportedAndNothingIsWritten)
{
    // The log size is taken first, so the check at the end shows the refusal added nothing.
    const int logBefore = logChanges().size();
    const EmployeeSaveResult result =
        SaveEmployee(session, permissions, newEmployeeRequest(newEmployeeForm(QStringLiteral("admin"))));
    ASSERT_TRUE(result.refusal);
    EXPECT_EQ(result.refusal->text, QStringLiteral("Ein Datensatz mit dieser Anmelde-ID besteht bereits!"));
    EXPECT_EQ(result.refusal->focus, EmployeeField::UserId);
    // Only the standard admin's row remains.
    EXPECT_EQ(count(QStringLiteral("Select count(*) from Benutzer")), 1);
    EXPECT_EQ(logChanges().size(), logBefore);
}

// A failure after the employee's row was written leaves nothing behind: no
// row, no audit entry, no groups, no file, no year.
struct FailureCase {
    const char *name;
    bool embeddedOnly;
    std::function<void(EmployeeServiceTest &)> inject;
};

TEST_P(EmployeeServiceTest, AFailureAfterTheEmployeeRowLeavesNothingBehind)
{
    // The last two injections damage the template file, which only the embedded engine uses.
    const std::vector<FailureCase> cases{
        {"year values cannot be written", false,
         [](EmployeeServiceTest &t) { t.tdm.verwcon().exec(QStringLiteral("Drop table Daten")); }},
        {"the year's settlement rows cannot be written", true,
         [](EmployeeServiceTest &t) {
             SqlConnection templateFile(QStringLiteral("template"));
             templateFile.open(t.tdm.settings(), t.tdm.templateFile());
             templateFile.exec(QStringLiteral("Drop table Abrechnung"));
         }},
        {"template file missing", true, [](EmployeeServiceTest &t) { QFile::remove(t.tdm.templateFile()); }},
    };
    for (const FailureCase &c : cases) {
        if (c.embeddedOnly && !embedded())
            continue;
        SCOPED_TRACE(c.name);
        // Each injection runs on the same fixture, before creating a manager.
        c.inject(*this);
        EmployeeForm form = newEmployeeForm(QStringLiteral("neu"));
        // A manager with group 1 makes the save write a Gruppenzuordnung row, which the rollback
        // must also remove.
        form.record.Rechte = 1;
        form.managedGroups = {1};
        try {
            SaveEmployee(session, permissions, newEmployeeRequest(form));
            ADD_FAILURE() << "saved";
        } catch (const AppError &error) {
            // Only the opening sentence of the message is fixed, so just its start is compared.
            EXPECT_TRUE(error.message().startsWith(
                QStringLiteral("Der Mitarbeiter \"neu\" konnte nicht angelegt werden; es wurde nichts gespeichert.")))
                << error.message().toStdString();
        }
        EXPECT_EQ(count(QStringLiteral("Select count(*) from Benutzer")), 1);
        EXPECT_EQ(count(QStringLiteral("Select count(*) from Log")), 0);
        EXPECT_EQ(count(QStringLiteral("Select count(*) from Gruppenzuordnung")), 0);
        if (embedded()) {
            EXPECT_FALSE(QFile::exists(tdm.employeeFile(QStringLiteral("neu"))));
        } else {
            EXPECT_EQ(count(QStringLiteral("Select count(*) from Eingabedaten")), 0);
            EXPECT_EQ(count(QStringLiteral("Select count(*) from Abrechnung")), 0);
        }
    }
}

TEST_P(EmployeeServiceTest, ManagedGroupsFollowTheRole)
{
    tdm.verwcon().exec(QStringLiteral("Insert into Gruppen (Bezeichnung) values ('Technik')"));
    const int technik = count(QStringLiteral("Select ID from Gruppen where Bezeichnung='Technik'"));
    EmployeeForm form = newEmployeeForm(QStringLiteral("leiter"));
    form.record.Rechte = 1;
    // The same group given twice is stored twice and loaded back twice, since duplicates are not
    // removed.
    form.managedGroups = {technik, technik};
    const int id = createEmployee(form);
    EXPECT_EQ(count(QStringLiteral("Select count(*) from Gruppenzuordnung where UserID=? and GRPID=?"), {id, technik}), 2);

    // Choosing "Admin" removes the managed groups.
    const std::optional<StoredEmployee> stored = LoadStoredEmployee(tdm, QStringLiteral("leiter"), kDisplayYear);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->managedGroups, (QList<GroupRow>{{technik, QStringLiteral("Technik")}, {technik, QStringLiteral("Technik")}}));
    EmployeeSaveRequest change;
    change.form.record = stored->record;
    change.form.record.Rechte = 2;
    // Even though the form still lists Technik, rights 2 removes every managed-group row of the
    // employee.
    change.form.managedGroups = {technik};
    change.form.carryOverPreviousYear = stored->carryOverPreviousYear;
    change.before = stored->record;
    change.displayYear = kDisplayYear;
    const EmployeeSaveResult result = SaveEmployee(session, permissions, change);
    ASSERT_FALSE(result.refusal);
    EXPECT_EQ(count(QStringLiteral("Select count(*) from Gruppenzuordnung where UserID=?"), {id}), 0);
    EXPECT_EQ(count(QStringLiteral("Select Rechte from Benutzer where id=?"), {id}), 2);
    // Only the rights line appears, because the rest of the record is the stored one.
    EXPECT_EQ(logChanges().last(), QStringLiteral("Miterbeiterdaten wurden geändert.\r\nRechte: 1 -> 2\r\n"));
}

TEST_P(EmployeeServiceTest, OnlyAnAdministratorGrantsRoles)
{
    createEmployee(newEmployeeForm(QStringLiteral("leiter")));
    // With rights 1, the requested rights 2 and all groups are dropped, and the new employee is
    // stored with rights 0 and without all groups.
    logOnAs(count(QStringLiteral("Select id from Benutzer where userid='leiter'")), 1);
    EmployeeForm form = newEmployeeForm(QStringLiteral("neu"));
    form.record.Rechte = 2;
    form.record.allgroups = true;
    const int id = createEmployee(form);
    EXPECT_EQ(count(QStringLiteral("Select Rechte from Benutzer where id=?"), {id}), 0);
    EXPECT_EQ(count(QStringLiteral("Select count(*) from Benutzer where id=? and allgroups=?"), {id, true}), 0);

    // Without the right nothing is created.
    logOnAs(id, 0);
    // With rights 0, creating must throw, and no row for "noch" may exist.
    EXPECT_THROW(SaveEmployee(session, permissions, newEmployeeRequest(newEmployeeForm(QStringLiteral("noch")))), AppError);
    EXPECT_EQ(count(QStringLiteral("Select count(*) from Benutzer where userid='noch'")), 0);
}

TEST_P(EmployeeServiceTest, AChangeWithoutNewWorkingTimeKeepsThePeriodTargets)
{
    const int id = createEmployee(newEmployeeForm(QStringLiteral("mmueller"), QDate(2026, 1, 5)));
    const std::optional<StoredEmployee> stored = LoadStoredEmployee(tdm, QStringLiteral("mmueller"), kDisplayYear);
    ASSERT_TRUE(stored);
    if (embedded()) {
        // A week switched to a plan keeps its own target.
        tdm.openEmployeeData(QStringLiteral("mmueller"));
        // Setting week 20 to 30.00 directly stands for a week with its own target that an
        // unrelated change must keep.
        tdm.DataCon().exec(QStringLiteral("Update Abrechnung set Abrechnungszeit='30.00' where Woche=20 and Monat=0"));
    }
    EmployeeSaveRequest change;
    change.form.record = stored->record;
    change.form.record.telefon = QStringLiteral("0711");
    change.form.carryOverPreviousYear = stored->carryOverPreviousYear;
    change.form.vacationThisYear = stored->vacationThisYear;
    change.before = stored->record;
    change.displayYear = kDisplayYear;

    const EmployeeSaveResult result = SaveEmployee(session, permissions, change);

    ASSERT_FALSE(result.refusal);
    // A telefon-only change asks for no recalculation and leaves week 20 at 30.00.
    EXPECT_FALSE(result.recalculation);
    EXPECT_EQ(value(QStringLiteral("Select telefon from Benutzer where id=?"), {id}).toString(), QStringLiteral("0711"));
    EXPECT_EQ(logChanges().last(), QStringLiteral("Miterbeiterdaten wurden geändert.\r\ntelefon:   -> 0711\r\n"));
    if (embedded())
        EXPECT_EQ(target(id, QStringLiteral("mmueller"), 2026, 20), QStringLiteral("30.00"));

    // A new weekly time needs the change date; with it the periods follow.
    change.before = LoadStoredEmployee(tdm, QStringLiteral("mmueller"), kDisplayYear)->record;
    change.form.record = *change.before;
    change.form.record.standard.weeklyTime = QStringLiteral("20.00");
    for (int day = 0; day < 5; ++day)
        change.form.record.standard.dayTargets[std::size_t(day)] = QStringLiteral("04.00");
    // Without a change date the save throws, and the stored weekly time stays 40.00.
    EXPECT_THROW(SaveEmployee(session, permissions, change), AppError);
    EXPECT_EQ(value(QStringLiteral("Select Arbeitszeit from Benutzer where id=?"), {id}).toString(), QStringLiteral("40.00"));
    change.changeDate = QDate(2026, 3, 18);
    const EmployeeSaveResult changed = SaveEmployee(session, permissions, change);
    ASSERT_TRUE(changed.recalculation);
    EXPECT_EQ(value(QStringLiteral("Select Arbeitszeit from Benutzer where id=?"), {id}).toString(), QStringLiteral("20.00"));
    if (embedded()) {
        // Changing to 04.00 a day from Wednesday 2026-03-18 gives week 12 two days at 08.00 plus
        // three at 04.00, 16 + 12 = 28.00. Week 20's own 30.00 is overwritten by the new 20.00.
        EXPECT_EQ(target(id, QStringLiteral("mmueller"), 2026, 12), QStringLiteral("28.00"));
        EXPECT_EQ(target(id, QStringLiteral("mmueller"), 2026, 20), QStringLiteral("20.00"));
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, EmployeeServiceTest, ::testing::ValuesIn(AllTestEngines()), TestEngineNamer());

} // namespace
