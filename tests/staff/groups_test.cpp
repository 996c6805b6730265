/*
 * Exercises the group commands (create, rename, delete) on every test engine. It checks the groups
 * that are listed afterwards and the audit text each command writes. It also checks that a refused
 * or failing command changes neither the groups nor the log. Each test starts as the fixture's
 * administrator, and one test switches to role 1 first.
 */
#include "staff/groups.h"

#include "core/app_error.h"
#include "store/sql_connection.h"
#include "tests/staff/staff_service_fixture.h"

namespace {

class GroupsTest : public StaffServiceTest
{
};

TEST_P(GroupsTest, CreatingRenamingAndDeletingWriteTheirAuditEntries)
{
    const int id = CreateGroup(session, permissions, QStringLiteral("Technik"));
    // Group 1 already exists in the shipped schema, so a newly created group gets an id above 1.
    ASSERT_GT(id, 1);
    RenameGroup(session, permissions, {id, QStringLiteral("Technik")}, QStringLiteral("Werkstatt"));
    // The Changeable scope leaves out group 1, while All lists it first; both scopes show the new
    // name after the rename.
    EXPECT_EQ(ListGroups(tdm.verwcon(), GroupScope::Changeable), (QList<GroupRow>{{id, QStringLiteral("Werkstatt")}}));
    EXPECT_EQ(ListGroups(tdm.verwcon(), GroupScope::All),
              (QList<GroupRow>{{1, QStringLiteral("Alle Mitarbeiter")}, {id, QStringLiteral("Werkstatt")}}));
    // On success DeleteGroup gives no refusal, and the group disappears from the changeable list
    // below.
    EXPECT_FALSE(DeleteGroup(session, permissions, {id, QStringLiteral("Werkstatt")}));
    EXPECT_EQ(ListGroups(tdm.verwcon(), GroupScope::Changeable), QList<GroupRow>{});
    // There is one entry per command, in call order; the rename entry names the group by its old
    // name and adds an old -> new line.
    EXPECT_EQ(logChanges(), (QStringList{QStringLiteral("Gruppe \"Technik\" wurde neu erstellt.\r\n"),
                                         QStringLiteral("Gruppe \"Technik\" wurde geändert.\r\n"
                                                        "Bezeichung: Technik -> Werkstatt\r\n"),
                                         QStringLiteral("Gruppe \"Werkstatt\" wurde gelöscht.\r\n")}));
    // All three audit rows must match this LogType and changeduserid filter.
    EXPECT_EQ(count(QStringLiteral("Select count(*) from Log where LogType=1 and changeduserid=0")), 3);
}

TEST_P(GroupsTest, AGroupOfAnEmployeeIsNotDeletedAManagersAssignmentStays)
{
    const int technik = CreateGroup(session, permissions, QStringLiteral("Technik"));
    const int lager = CreateGroup(session, permissions, QStringLiteral("Lager"));
    EmployeeForm form = newEmployeeForm(QStringLiteral("gv"));
    form.record.gruppe = technik;
    form.record.Rechte = 1;
    form.managedGroups = {lager};
    const int manager = createEmployee(form);
    // The entry count after setup is kept so the test can show that the refused delete adds
    // nothing.
    const int entries = logChanges().size();

    EXPECT_EQ(DeleteGroup(session, permissions, {technik, QStringLiteral("Technik")}),
              QStringLiteral("Die Gruppe \"Technik\" kann nicht gelöscht werden, da noch Mitarbeiter dieser Gruppe "
                             "zugeordnet sind."));
    EXPECT_EQ(logChanges().size(), entries);
    // A group that someone only manages, and that has no members, may be deleted.
    EXPECT_FALSE(DeleteGroup(session, permissions, {lager, QStringLiteral("Lager")}));
    EXPECT_EQ(ListGroups(tdm.verwcon(), GroupScope::Changeable), (QList<GroupRow>{{technik, QStringLiteral("Technik")}}));
    // The manager's Gruppenzuordnung row survives the deletion, and ManagedGroupsOf still returns
    // it, with an empty name once the group row is gone.
    EXPECT_EQ(count(QStringLiteral("Select count(*) from Gruppenzuordnung where UserID=? and GRPID=?"), {manager, lager}), 1);
    EXPECT_EQ(ManagedGroupsOf(tdm.verwcon(), manager), (QList<GroupRow>{{lager, QString()}}));
}

TEST_P(GroupsTest, WithoutTheRightNothingChanges)
{
    logOnAs(1, 1); // a group manager has no group commands
    EXPECT_THROW(CreateGroup(session, permissions, QStringLiteral("Technik")), AppError);
    EXPECT_THROW(RenameGroup(session, permissions, {1, QStringLiteral("Alle Mitarbeiter")}, QStringLiteral("x")), AppError);
    EXPECT_THROW(DeleteGroup(session, permissions, {1, QStringLiteral("Alle Mitarbeiter")}), AppError);
    // Only group 1 remains and nothing was logged, so each refusal came before any write.
    EXPECT_EQ(ListGroups(tdm.verwcon(), GroupScope::All), (QList<GroupRow>{{1, QStringLiteral("Alle Mitarbeiter")}}));
    EXPECT_TRUE(logChanges().isEmpty());
}

TEST_P(GroupsTest, ANameThatCannotBeStoredLeavesNoAuditEntry)
{
    const int id = CreateGroup(session, permissions, QStringLiteral("Technik"));
    // The log is emptied first so the isEmpty check below sees only what the failing calls wrote.
    tdm.verwcon().exec(QStringLiteral("Delete from Log"));
    // With Gruppen dropped, both the insert and the rename fail, and each command throws AppError.
    tdm.verwcon().exec(QStringLiteral("Drop table Gruppen"));
    EXPECT_THROW(CreateGroup(session, permissions, QStringLiteral("Lager")), AppError);
    EXPECT_THROW(RenameGroup(session, permissions, {id, QStringLiteral("Technik")}, QStringLiteral("Lager")), AppError);
    EXPECT_TRUE(logChanges().isEmpty());
}

// Runs each test once per engine from AllTestEngines, naming the instances with TestEngineNamer.
INSTANTIATE_TEST_SUITE_P(Engines, GroupsTest, ::testing::ValuesIn(AllTestEngines()), TestEngineNamer());

} // namespace
