/*
 * Exercises the staff dialogs on a scratch database, built from the shipped schema, for each
 * engine: employee editing, employee selection, the group list and group name dialogs, and the
 * change-date question. SetUp logs on an administrator session, inserts one group and wires the
 * dialogs together. The group list uses the group name dialog, and the employee dialog uses the
 * group list and the weekly plan editor, so they are built in that order. Tests type into fields
 * as a user would. They answer nested modal dialogs through WhenModal handlers registered before
 * the click that opens them. Then they check the Benutzer, Gruppen, Gruppenzuordnung and Log
 * tables with count and value queries.
 */
#include "accounts/account_row_store.h"
#include "session/permissions.h"
#include "session/session.h"
#include "shell/passwords.h"
#include "store/sql_connection.h"
#include "store/tdm.h"
#include "tests/support/dialog_driving.h"
#include "tests/support/recording_messages.h"
#include "tests/support/screenshots.h"
#include "tests/support/test_session.h"
#include "tests/support/test_schema.h"
#include "ui/entries/weekly_plan_dialog.h"
#include "ui/staff/change_date_dialog.h"
#include "ui/staff/employee_dialog.h"
#include "ui/staff/employee_selection_dialog.h"
#include "ui/staff/group_dialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableWidget>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// A fixed logon time gives date fields a known default; the change-date question is expected to
// open on this day.
const QDateTime kToday(QDate(2026, 3, 18), QTime(10, 0));
// Year passed to prepareNew, prepareChange and prepare.
constexpr int kDisplayYear = 2026;

class StaffDialogsTest : public ::testing::TestWithParam<TestEngine>
{
protected:
    void SetUp() override
    {
        scratch = std::make_unique<ScratchDatabase>(GetParam());
        VELKOR_REQUIRE_ENGINE(*scratch);
        OpenWithShippedSchema(*scratch, tdm);
        LogOnTestSession(session, tdm, 1, QStringLiteral("Administrator"), QStringLiteral("Anna"), kToday);
        session.user.userid = QStringLiteral("admin");
        session.user.Rechte = 2;
        // The settings are set by hand instead of loaded, so every engine sees the same values;
        // the thresholds are in minutes, so 20 * 60 = 1200.
        session.settings.standardbl = 1;
        session.settings.showabwesenheiten = true;
        session.settings.yellowFromMinutes = 20 * 60;
        session.settings.redFromMinutes = 40 * 60;
        session.settings.umaxueber = QStringLiteral("-1");
        permissions = Permissions::ForSession({2, false}, std::nullopt, EditLimits{});
        tdm.verwcon().exec(QStringLiteral("Insert into Gruppen (Bezeichnung) values ('Technik')"));
        // count returns the first value of the first row, so here it yields the new group's ID,
        // not a count.
        technik = count(QStringLiteral("Select ID from Gruppen where Bezeichnung='Technik'"));
        // Each later dialog takes a reference to an earlier one, so construction follows this
        // order; members are destroyed in reverse, so employee goes before the dialogs it refers
        // to.
        groupName = std::make_unique<GroupNameDialog>(session, permissions);
        groupList = std::make_unique<GroupListDialog>(session, permissions, *groupName);
        planEditor = std::make_unique<WeeklyPlanDialog>(session);
        employee = std::make_unique<EmployeeDialog>(session, permissions, *groupList, *planEditor);
    }

    // Converts the first column of the first row to int; it serves count(*) queries as well as
    // single IDs and flags.
    int count(const QString &sql, const QVariantList &values = {})
    {
        QSqlQuery query = tdm.verwcon().exec(sql, values);
        return FirstValue(query).toInt();
    }
    // Keeps the raw QVariant so a NULL column, such as locked, can be tested with isNull.
    QVariant value(const QString &sql, const QVariantList &values = {})
    {
        QSqlQuery query = tdm.verwcon().exec(sql, values);
        return FirstValue(query);
    }

    // Fills the new-employee dialog as a person would.
    void typeNewEmployee(const QString &userid)
    {
        // The password and its confirmation match and a group is chosen, so a save with the
        // default role should succeed; callers may overwrite single fields afterwards.
        TypeIntoField(employee->userIdEdit(), userid);
        TypeIntoField(employee->surnameEdit(), QStringLiteral("Müller"));
        TypeIntoField(employee->firstNameEdit(), QStringLiteral("Maria"));
        employee->groupBox()->setCurrentIndex(employee->groupBox()->findText(QStringLiteral("Technik")));
        TypeIntoField(employee->weeklyTimeEdit(), QStringLiteral("40"));
        TypeIntoField(employee->vacationEdit(), QStringLiteral("30"));
        TypeIntoField(employee->passwordEdit(), QStringLiteral("Geheim-1"));
        TypeIntoField(employee->confirmationEdit(), QStringLiteral("Geheim-1"));
    }

    RecordingMessages recorded;
    // Declared before tdm, so the connection object is destroyed before the scratch database it
    // opened.
    std::unique_ptr<ScratchDatabase> scratch;
    TDM tdm;
    Session session;
    Permissions permissions;
    // ID of the group SetUp inserts; it stays 0 until then.
    int technik = 0;
    std::unique_ptr<GroupNameDialog> groupName;
    std::unique_ptr<GroupListDialog> groupList;
    std::unique_ptr<WeeklyPlanDialog> planEditor;
    std::unique_ptr<EmployeeDialog> employee;
};

TEST_P(StaffDialogsTest, ANewEmployeeTypedIntoTheDialogIsStoredWithItsGroupsAndPassword)
{
    employee->prepareNew(kDisplayYear);
    employee->show();
    EXPECT_EQ(employee->windowTitle(), QStringLiteral("Neuer Mitarbeiter"));
    EXPECT_TRUE(employee->userIdEdit()->isEnabled());
    EXPECT_TRUE(employee->securityPanel()->isVisible());
    EXPECT_EQ(employee->roleBox()->currentText(), QStringLiteral("Mitarbeiter"));
    EXPECT_FALSE(employee->addGroupButton()->isEnabled());
    typeNewEmployee(QStringLiteral("mmueller"));

    // Leaving "Arbeitszeit:" splits it over the working days.
    EXPECT_EQ(employee->weeklyTimeEdit()->text(), QStringLiteral("40.00"));
    for (int day = Qt::Monday; day <= Qt::Sunday; ++day)
        EXPECT_EQ(employee->dayEdit(Qt::DayOfWeek(day))->text(), day <= Qt::Friday ? QStringLiteral("08.00") : QString());
    EXPECT_EQ(employee->vacationThisYearEdit()->text(), QStringLiteral("30"));

    // A group manager needs groups.
    employee->roleBox()->setCurrentIndex(employee->roleBox()->findText(QStringLiteral("Gruppenverwalter")));
    ASSERT_TRUE(employee->addGroupButton()->isEnabled());
    employee->saveButton()->click();
    ASSERT_EQ(recorded.shown.size(), 1);
    EXPECT_EQ(recorded.shown[0].text, QStringLiteral("Es muss mindestens eine Gruppe bei den Rechten zugeordnet sein!"));
    EXPECT_TRUE(employee->isVisible());
    EXPECT_EQ(count(QStringLiteral("Select count(*) from Benutzer")), 1);

    // "+" picks "Technik" from the group list.
    WhenModal([&](QWidget *dialog) {
        ASSERT_EQ(dialog, groupList.get());
        EXPECT_EQ(groupList->actionButton()->text(), QStringLiteral("&Hinzufügen"));
        SaveScreenshot(*groupList, QStringLiteral("group-list-choose"));
        groupList->selectGroup(technik);
        groupList->actionButton()->click();
    });
    employee->addGroupButton()->click();
    ASSERT_EQ(employee->managedGroupList()->count(), 1);
    EXPECT_EQ(employee->managedGroupList()->item(0)->text(), QStringLiteral("Technik"));
    SaveScreenshot(*employee, QStringLiteral("employee-new"));

    employee->saveButton()->click();

    // On failure, the recorded message texts joined with "|" show why the save was refused.
    EXPECT_FALSE(employee->isVisible()) << recorded.texts().join(QLatin1Char('|')).toStdString();
    const int id = employee->savedEmployeeId();
    ASSERT_GT(id, 1);
    EXPECT_EQ(count(QStringLiteral("Select Rechte from Benutzer where id=?"), {id}), 1);
    EXPECT_EQ(count(QStringLiteral("Select gruppe from Benutzer where id=?"), {id}), technik);
    EXPECT_EQ(count(QStringLiteral("Select count(*) from Gruppenzuordnung where UserID=? and GRPID=?"), {id, technik}), 1);
    // The password is stored as a hash in newpass; the test expects the check to be
    // case-sensitive, so "geheim-1" is rejected.
    const QString newpass = value(QStringLiteral("Select newpass from Benutzer where id=?"), {id}).toString();
    EXPECT_TRUE(VerifyPassword(QStringLiteral("Geheim-1"), {newpass, QString()}).accepted);
    EXPECT_FALSE(VerifyPassword(QStringLiteral("geheim-1"), {newpass, QString()}).accepted);
}

TEST_P(StaffDialogsTest, ChangingTheWeeklyTimeAsksFromWhenAndCancellingKeepsTheEdits)
{
    employee->prepareNew(kDisplayYear);
    typeNewEmployee(QStringLiteral("mmueller"));
    employee->saveButton()->click();
    ASSERT_GT(employee->savedEmployeeId(), 1) << recorded.texts().join(QLatin1Char('|')).toStdString();
    // Clears the first save's messages, so index 0 below belongs to the change.
    recorded.shown.clear();

    ASSERT_TRUE(employee->prepareChange(QStringLiteral("mmueller"), kDisplayYear));
    employee->show();
    EXPECT_EQ(employee->windowTitle(), QStringLiteral("Mitarbeiter ändern"));
    EXPECT_FALSE(employee->userIdEdit()->isEnabled());
    EXPECT_FALSE(employee->securityPanel()->isVisible());
    EXPECT_EQ(employee->surnameEdit()->text(), QStringLiteral("Müller"));
    EXPECT_EQ(employee->groupBox()->currentText(), QStringLiteral("Technik"));
    EXPECT_EQ(employee->vacationThisYearEdit()->text(), QStringLiteral("30"));
    SaveScreenshot(*employee, QStringLiteral("employee-change"));

    TypeIntoField(employee->weeklyTimeEdit(), QStringLiteral("20"));
    // Forty hours becomes twenty, so each working day drops to 20 / 5 = 4, shown as "04.00".
    EXPECT_EQ(employee->dayEdit(Qt::Monday)->text(), QStringLiteral("04.00"));

    // Cancel in the date question: nothing stored, the dialog stays with the edits.
    QString questionTitle;
    // Cancelling the date question must store nothing and keep the dialog with its edits, yet the
    // information message is still expected.
    WhenModal([&](QWidget *dialog) {
        ASSERT_EQ(dialog, employee->changeDateDialog());
        questionTitle = dialog->windowTitle();
        EXPECT_EQ(employee->changeDateDialog()->dateEdit()->date(), kToday.date());
        employee->changeDateDialog()->cancelButton()->click();
    });
    employee->saveButton()->click();
    EXPECT_EQ(questionTitle, QStringLiteral("Spezifizierung des Änderungsdatums:"));
    EXPECT_TRUE(employee->isVisible());
    EXPECT_EQ(employee->weeklyTimeEdit()->text(), QStringLiteral("20.00"));
    EXPECT_EQ(value(QStringLiteral("Select Arbeitszeit from Benutzer where userid='mmueller'")).toString(),
              QStringLiteral("40.00"));
    ASSERT_FALSE(recorded.shown.isEmpty());
    EXPECT_EQ(recorded.shown[0].title, QStringLiteral("Informatiom:"));
    EXPECT_EQ(recorded.shown[0].text, QStringLiteral("Die Änderungen werden erst bei der nächsten Anmeldung des Users wirksam!"));

    WhenModal([&](QWidget *) {
        // Second attempt: the question is confirmed on the logon day, and only then does the new
        // weekly time reach the database.
        employee->changeDateDialog()->dateEdit()->setDate(QDate(2026, 3, 18));
        SaveScreenshot(*employee->changeDateDialog(), QStringLiteral("change-date"));
        employee->changeDateDialog()->okButton()->click();
    });
    employee->saveButton()->click();
    EXPECT_FALSE(employee->isVisible()) << recorded.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(value(QStringLiteral("Select Arbeitszeit from Benutzer where userid='mmueller'")).toString(),
              QStringLiteral("20.00"));
}

TEST_P(StaffDialogsTest, TheSelectionSearchesLocksAndRefusesToDeleteTheStandardAdministrator)
{
    for (const char *userid : {"zorn", "adler"}) {
        employee->prepareNew(kDisplayYear);
        typeNewEmployee(QString::fromLatin1(userid));
        // The surname is upper-cased so the grid's rows can be told apart from the administrator's
        // row.
        TypeIntoField(employee->surnameEdit(), QString::fromLatin1(userid).toUpper());
        employee->saveButton()->click();
        ASSERT_GT(employee->savedEmployeeId(), 1) << recorded.texts().join(QLatin1Char('|')).toStdString();
    }
    EmployeeSelectionDialog selection(session, permissions);
    selection.prepare(SelectionAction::Lock, kDisplayYear);
    selection.show();
    EXPECT_EQ(selection.actionButton()->text(), QStringLiteral("Sperren"));
    // Three rows: the two new users and the administrator, sorted by surname, with the
    // administrator between them.
    ASSERT_EQ(selection.grid()->rowCount(), 3);
    EXPECT_EQ(selection.grid()->item(0, 1)->text(), QStringLiteral("ADLER"));
    EXPECT_EQ(selection.grid()->item(1, 1)->text(), QStringLiteral("Administrator"));
    EXPECT_EQ(selection.grid()->item(2, 1)->text(), QStringLiteral("ZORN"));
    SaveScreenshot(selection, QStringLiteral("employee-selection"));

    // Typing into the search moves the current row to the first match, here row 2.
    TypeIntoField(selection.searchEdit(), QStringLiteral("zo"));
    EXPECT_EQ(selection.grid()->currentRow(), 2);
    // Queues a yes for the confirmation question that Return raises.
    recorded.answers = {true};
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(selection.searchEdit(), &enter);

    ASSERT_EQ(recorded.shown.size(), 1);
    EXPECT_EQ(recorded.shown[0].title, QStringLiteral("Sperren?"));
    EXPECT_EQ(recorded.shown[0].text, QStringLiteral("Soll der User \"ZORN, Maria\"wirklich gesperrt werden?"));
    EXPECT_TRUE(selection.isVisible()); // locking keeps the dialog open
    // The locked user drops out of the grid, 3 rows to 2, while the dialog stays open and its
    // locked column is set.
    EXPECT_EQ(selection.grid()->rowCount(), 2);
    EXPECT_FALSE(value(QStringLiteral("Select locked from Benutzer where userid='zorn'")).isNull());

    selection.prepare(SelectionAction::Delete, kDisplayYear);
    // Deleting the standard administrator is refused with a message, and no row is removed.
    selection.selectUser(QStringLiteral("admin"));
    selection.actionButton()->click();
    EXPECT_EQ(recorded.shown.last().text,
              QStringLiteral("Der Standard-Admin kann nicht gelöscht werden. Sie können lediglich dass Kennwort bzw. die "
                             "ID des ADMIN ändern."));
    EXPECT_EQ(count(QStringLiteral("Select count(*) from Benutzer")), 3);
}

TEST_P(StaffDialogsTest, TheGroupListRenamesAndDeletesTheStandardGroupIsNotListed)
{
    WhenModal([&](QWidget *dialog) {
        ASSERT_EQ(dialog, groupList.get());
        EXPECT_EQ(groupList->windowTitle(), QStringLiteral("Gruppen bearbeiten:"));
        // Only the inserted group is listed; the standard group in Gruppen is left out.
        EXPECT_EQ(groupList->groups(), (QList<GroupRow>{{technik, QStringLiteral("Technik")}}));
        SaveScreenshot(*groupList, QStringLiteral("group-list"));
        // The name dialog's handler is registered inside the list's handler, before Return in the
        // grid opens it.
        WhenModal([&](QWidget *name) {
            ASSERT_EQ(name, groupName.get());
            EXPECT_EQ(groupName->nameEdit()->text(), QStringLiteral("Technik"));
            TypeIntoField(groupName->nameEdit(), QStringLiteral("Werkstatt"));
            SaveScreenshot(*groupName, QStringLiteral("group-name"));
            groupName->saveButton()->click();
        });
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(groupList->grid(), &enter);
        EXPECT_TRUE(groupList->isVisible()); // the list stays open for further changes
        EXPECT_EQ(groupList->grid()->item(0, 0)->text(), QStringLiteral("Werkstatt"));
        groupList->closeButton()->click();
    });
    groupList->execRename();

    recorded.answers = {true};
    WhenModal([&](QWidget *) {
        EXPECT_EQ(groupList->windowTitle(), QStringLiteral("Gruppen löschen:"));
        groupList->actionButton()->click();
        EXPECT_TRUE(groupList->groups().isEmpty());
        groupList->closeButton()->click();
    });
    groupList->execDelete();
    ASSERT_FALSE(recorded.shown.isEmpty());
    EXPECT_EQ(recorded.shown.last().text, QStringLiteral("Soll die Gruppe \"Werkstatt\" wirklich gelöscht werden?"));
    // One row remains: the standard group that groups() never listed.
    EXPECT_EQ(count(QStringLiteral("Select count(*) from Gruppen")), 1);

    // A new group cancelled in the name dialog leaves neither row nor entry.
    const int entries = count(QStringLiteral("Select count(*) from Log"));
    WhenModal([&](QWidget *) {
        TypeIntoField(groupName->nameEdit(), QStringLiteral("Lager"));
        groupName->cancelButton()->click();
    });
    // createGroup returns false when the name dialog is cancelled, even though a name was typed.
    EXPECT_FALSE(groupName->createGroup());
    EXPECT_EQ(count(QStringLiteral("Select count(*) from Gruppen")), 1);
    EXPECT_EQ(count(QStringLiteral("Select count(*) from Log")), entries);
}

// Runs every test once per engine from AllTestEngines, with test names made by TestEngineNamer.
INSTANTIATE_TEST_SUITE_P(Engines, StaffDialogsTest, ::testing::ValuesIn(AllTestEngines()), TestEngineNamer());

} // namespace
