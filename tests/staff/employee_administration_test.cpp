/*
 * Tests the employee administration functions against a fixture of four added employees beside the
 * standard admin, for each engine. SetUp creates group Technik, spreads the employees over it and
 * group 1 with surnames out of logon-name order, locks one of them and makes another a manager of
 * Technik. It then empties Log, so logChanges in a test shows only that test's entries. The tests
 * cover listing whom a user may see for an action, recording a view of another account in AutoMail
 * and Log, deleting and the refusals that stop it, locking and unlocking with audit rows, and
 * repairing a year.
 */
#include "staff/employee_administration.h"

#include "core/app_error.h"
#include "store/sql_connection.h"
#include "tests/staff/staff_service_fixture.h"

#include <QFile>
#include <QSqlQuery>

namespace {

class EmployeeAdministrationTest : public StaffServiceTest
{
public:
    void SetUp() override
    {
        StaffServiceTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // count reads the first value as an integer, so it also fetches the new group's ID.
        tdm.verwcon().exec(QStringLiteral("Insert into Gruppen (Bezeichnung) values ('Technik')"));
        technik = count(QStringLiteral("Select ID from Gruppen where Bezeichnung='Technik'"));
        // Surnames out of logon-name order.
        zoe = add(QStringLiteral("a1"), QStringLiteral("Zorn"), technik);
        // Only bert is in group 1 alongside admin; the others are in Technik.
        bert = add(QStringLiteral("b2"), QStringLiteral("Bauer"), 1);
        carl = add(QStringLiteral("c3"), QStringLiteral("Adler"), technik);
        // Bert is locked with today's date and a logon count of 3. This gives the Lock and Unlock
        // lists something to tell apart, and lets the unlock test show both being reset.
        tdm.verwcon().exec(QStringLiteral("Update Benutzer set locked=?, logoncount=3 where id=?"), {kToday, bert});
        // Rights 1 with Technik as the only managed group makes this the group manager of a1 and
        // c3.
        manager = add(QStringLiteral("gv"), QStringLiteral("Mayer"), 1, [&](EmployeeForm &form) {
            form.record.Rechte = 1;
            form.managedGroups = {technik};
        });
        // Log is emptied last, so the creations above never show in logChanges.
        tdm.verwcon().exec(QStringLiteral("Delete from Log"));
    }

    int add(const QString &userid, const QString &surname, int group,
            const std::function<void(EmployeeForm &)> &change = {})
    {
        EmployeeForm form = newEmployeeForm(userid);
        form.record.nachname = surname;
        form.record.gruppe = group;
        form.record.email = userid + QStringLiteral("@firma.de");
        form.record.Anrede = QStringLiteral("Herr");
        if (change)
            change(form);
        return createEmployee(form);
    }

    // Looks the employee up by logon name on the main connection.
    ChosenEmployee chosen(const QString &userid) { return *ReadChosenEmployee(tdm.verwcon(), userid); }

    QStringList logonNames(const QList<EmployeeListRow> &rows)
    {
        QStringList names;
        for (const EmployeeListRow &row : rows)
            names << row.userid;
        return names;
    }

    // These ids are filled in by SetUp and stay 0 until it runs.
    int technik = 0, zoe = 0, bert = 0, carl = 0, manager = 0;
};

TEST_P(EmployeeAdministrationTest, TheListShowsWhomTheUserMaySeeSortedBySurname)
{
    // Expected names follow surname order: Adler (c3), Administrator (admin), Bauer (b2), Mayer
    // (gv), Zorn (a1). Lock leaves out the already locked b2, and Unlock lists only b2. A Technik
    // manager sees only c3 and a1, and none of them is locked. A manager with all groups is listed
    // like an administrator, and a manager without groups sees nobody.
    const struct {
        const char *name;
        int rechte;
        bool allgroups;
        QList<int> groups;
        SelectionAction action;
        QStringList expected;
    } cases[] = {
        {"administrator", 2, false, {}, SelectionAction::Show,
         {QStringLiteral("c3"), QStringLiteral("admin"), QStringLiteral("b2"), QStringLiteral("gv"), QStringLiteral("a1")}},
        {"administrator locks", 2, false, {}, SelectionAction::Lock,
         {QStringLiteral("c3"), QStringLiteral("admin"), QStringLiteral("gv"), QStringLiteral("a1")}},
        {"administrator unlocks", 2, false, {}, SelectionAction::Unlock, {QStringLiteral("b2")}},
        {"manager of Technik", 1, false, {technik}, SelectionAction::Show, {QStringLiteral("c3"), QStringLiteral("a1")}},
        {"manager unlocks", 1, false, {technik}, SelectionAction::Unlock, {}},
        {"manager with all groups", 1, true, {}, SelectionAction::Lock,
         {QStringLiteral("c3"), QStringLiteral("admin"), QStringLiteral("gv"), QStringLiteral("a1")}},
        {"manager without groups", 1, false, {}, SelectionAction::Show, {}},
    };
    for (const auto &c : cases) {
        // Only the rights and the all-groups flag are set on the user; the managed groups go in as
        // a separate argument.
        LoggedOnUser user;
        user.Rechte = c.rechte;
        user.allgroups = c.allgroups;
        // The case name is streamed so a failing row can be told apart.
        EXPECT_EQ(logonNames(ListSelectableEmployees(tdm.verwcon(), user, c.groups, c.action)), c.expected) << c.name;
    }
}

TEST_P(EmployeeAdministrationTest, ShowingAnotherAccountIsRecordedOneselfIsNot)
{
    // Viewing one's own account (id 1) must write neither an AutoMail row nor a log entry.
    ChosenEmployee self{1, QStringLiteral("admin")};
    RecordAccountView(session, permissions, self);
    EXPECT_EQ(count(QStringLiteral("Select count(*) from AutoMail")), 0);
    EXPECT_TRUE(logChanges().isEmpty());

    RecordAccountView(session, permissions, chosen(QStringLiteral("a1")));
    // The TU_ columns hold the viewer and the SU_ columns hold the account that was shown.
    QSqlQuery mail = tdm.verwcon().exec(QStringLiteral("Select TU_ID, TU_Fullname, SU_ID, SU_Anrede, SU_Fullname, "
                                                       "SU_EMail, ShowDateTime from AutoMail"));
    ASSERT_TRUE(mail.next());
    EXPECT_EQ(mail.value(0).toString(), QStringLiteral("admin"));
    EXPECT_EQ(mail.value(1).toString(), QStringLiteral("Anna Administrator"));
    EXPECT_EQ(mail.value(2).toString(), QStringLiteral("a1"));
    EXPECT_EQ(mail.value(3).toString(), QStringLiteral("Herr"));
    EXPECT_EQ(mail.value(4).toString(), QStringLiteral("a1 Zorn"));
    EXPECT_TRUE(mail.value(5).isNull()); // an administrator's view sends no mail address
    EXPECT_EQ(logChanges(), QStringList{QStringLiteral("Einsichtnahme in Fremdes Arbeitszeitkonto\r\n"
                                                       "Arbeitszeitkonto: Zorn, a1\r\n")});

    // Seen from the Technik manager, the AutoMail row for c3 carries c3's mail address.
    logOnAs(manager, 1);
    RecordAccountView(session, permissions, chosen(QStringLiteral("c3")));
    EXPECT_EQ(value(QStringLiteral("Select SU_EMail from AutoMail where SU_ID='c3'")).toString(), QStringLiteral("c3@firma.de"));
}

TEST_P(EmployeeAdministrationTest, DeletingRefusesTheStandardAdministratorAndTheShownEmployee)
{
    // Marking a1 as the shown employee is what makes the second deletion below refused.
    session.shown.id = zoe;
    EXPECT_EQ(DeleteEmployee(session, permissions, chosen(QStringLiteral("admin"))),
              QStringLiteral("Der Standard-Admin kann nicht gelöscht werden. Sie können lediglich dass Kennwort bzw. die "
                             "ID des ADMIN ändern."));
    EXPECT_EQ(DeleteEmployee(session, permissions, chosen(QStringLiteral("a1"))),
              QStringLiteral("Der ausgewählte Mitarbeiter kann nicht gelöscht werden,da die Datenbank momentan von "
                             "diesem Client im Lesezugriff ist!"));
    // After both refusals all five users remain (admin plus the four added) and nothing is logged.
    EXPECT_EQ(count(QStringLiteral("Select count(*) from Benutzer")), 5);
    EXPECT_TRUE(logChanges().isEmpty());
    // The question names the employee as "surname, first name", here "Zorn, a1".
    EXPECT_EQ(DeleteEmployeeQuestion(chosen(QStringLiteral("a1"))),
              QStringLiteral("Soll der User \"Zorn, a1\"wirklich gelöscht werden?\r\nDie Daten können nicht "
                             "wiederhergestellt werden!"));
}

TEST_P(EmployeeAdministrationTest, DeletingRemovesTheRowAndTheEmployeesFile)
{
    // A falsy result means no refusal text came back, so the deletion went ahead.
    ASSERT_FALSE(DeleteEmployee(session, permissions, chosen(QStringLiteral("c3"))));

    EXPECT_EQ(count(QStringLiteral("Select count(*) from Benutzer where userid='c3'")), 0);
    // Only the embedded engine keeps a file per employee, which must be gone.
    if (GetParam() == TestEngine::Sqlite)
        EXPECT_FALSE(QFile::exists(tdm.employeeFile(QStringLiteral("c3"))));
    else // the shared tables keep the rows
        EXPECT_GT(count(QStringLiteral("Select count(*) from Abrechnung where uid=?"), {carl}), 0);
    // The audit entry lists logon name, "surname, first name" and the internal id.
    EXPECT_EQ(logChanges(), QStringList{QStringLiteral("Benutzerkonto wurde gelöscht.\r\nUserID:     c3\r\n"
                                                       "Name:       Adler, c3\r\ninterne ID: %1\r\n")
                                            .arg(carl)});
}

// Only the embedded kind keeps employee files.
class EmbeddedEmployeeAdministrationTest : public EmployeeAdministrationTest
{
};

TEST_P(EmbeddedEmployeeAdministrationTest, AFileInUseByAnotherProgramIsNotDeleted)
{
    // A second connection that holds BEGIN IMMEDIATE on c3's file keeps it in use while
    // DeleteEmployee runs.
    SqlConnection other(QStringLiteral("other_program"));
    other.open(tdm.settings(), tdm.employeeFile(QStringLiteral("c3")));
    other.exec(QStringLiteral("BEGIN IMMEDIATE"));

    EXPECT_EQ(DeleteEmployee(session, permissions, chosen(QStringLiteral("c3"))),
              QStringLiteral("Der ausgewählte Mitarbeiter kann nicht gelöscht werden,da die Datenbank momentan noch "
                             "geöffnet ist!"));

    // The rollback frees the file before the checks, which show that neither file, row nor log was
    // touched.
    other.exec(QStringLiteral("ROLLBACK"));
    EXPECT_TRUE(QFile::exists(tdm.employeeFile(QStringLiteral("c3"))));
    EXPECT_EQ(count(QStringLiteral("Select count(*) from Benutzer where userid='c3'")), 1);
    EXPECT_TRUE(logChanges().isEmpty());
}

TEST_P(EmployeeAdministrationTest, LockingAndUnlockingWithTheirAuditEntries)
{
    // The standard admin gets its own warning text instead of the usual question.
    EXPECT_EQ(LockEmployeeQuestion(chosen(QStringLiteral("admin"))),
              QStringLiteral("ACHTUNG! Sie sind gerade im Begriff den Standard-Admin zu sperren, wollen Sie diesen "
                             "wirklich sperren?"));
    EXPECT_EQ(LockEmployeeQuestion(chosen(QStringLiteral("a1"))), QStringLiteral("Soll der User \"Zorn, a1\"wirklich gesperrt werden?"));

    LockEmployee(session, permissions, chosen(QStringLiteral("a1")));
    // Locking sets the locked column to a non-null value.
    EXPECT_FALSE(value(QStringLiteral("Select locked from Benutzer where id=?"), {zoe}).isNull());
    // Unlocking b2 clears locked and resets logoncount from 3 to 0.
    UnlockEmployee(session, permissions, chosen(QStringLiteral("b2")));
    EXPECT_TRUE(value(QStringLiteral("Select locked from Benutzer where id=?"), {bert}).isNull());
    EXPECT_EQ(count(QStringLiteral("Select logoncount from Benutzer where id=?"), {bert}), 0);
    EXPECT_EQ(logChanges(), (QStringList{QStringLiteral("Benutzer \"a1\" wurde gesperrt!\r\n"),
                                         QStringLiteral("Benutzer \"b2\" wurde entsperrt!\r\n")}));
    // The first Log row has LogType 0 and names a1's internal id as the changed user.
    QSqlQuery types = tdm.verwcon().exec(QStringLiteral("Select LogType, changeduserid from Log order by id"));
    ASSERT_TRUE(types.next());
    EXPECT_EQ(types.value(0).toInt(), 0);
    EXPECT_EQ(types.value(1).toInt(), zoe);

    // A group manager has no right to lock.
    logOnAs(manager, 1);
    // These permissions are built for rights 0 without all groups, and locking with them must
    // throw AppError.
    const Permissions employee = Permissions::ForSession({0, false}, std::nullopt, EditLimits{});
    EXPECT_THROW(LockEmployee(session, employee, chosen(QStringLiteral("c3"))), AppError);
}

TEST_P(EmployeeAdministrationTest, RepairingAYearAddsWhatIsMissing)
{
    // Repairing 2027 for b2 must append 416 day rows and 64 settlement rows, as the expected
    // values spell out, and log one entry for the year.
    const YearWriteResult repaired = RepairEmployeeYear(session, permissions, chosen(QStringLiteral("b2")), 2027);
    EXPECT_TRUE(repaired.written);
    EXPECT_EQ(repaired.dayRowsAppended, 52 * 8);
    EXPECT_EQ(repaired.settlementRowsAppended, 52 + 12);
    ASSERT_EQ(logChanges().size(), 1);
    EXPECT_TRUE(logChanges().first().startsWith(QStringLiteral("Erstelle Jahresübersicht\r\nUserID: b2\r\nJahr: 2027")));
}

INSTANTIATE_TEST_SUITE_P(Engines, EmployeeAdministrationTest, ::testing::ValuesIn(AllTestEngines()), TestEngineNamer());
// The embedded suite runs only on Sqlite, because its test needs the employee's own file.
INSTANTIATE_TEST_SUITE_P(Engines, EmbeddedEmployeeAdministrationTest, ::testing::Values(TestEngine::Sqlite), TestEngineNamer());

} // namespace
