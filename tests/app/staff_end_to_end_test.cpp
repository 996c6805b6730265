/*
 * Drives one employee's life through the real dialogs, on every engine. ModalScript is armed with
 * ordered steps before an action is triggered. Its 10 ms timer polls the active modal widget and,
 * when the widget's object name matches the next step, schedules that step's action on the next
 * event-loop turn. StaffEndToEndTest adds helpers that read one database value or one week's
 * settlement row, and a step that picks an employee in the selection dialog. Each stage is checked
 * through the database, the window's panels and the fixture's recorded messages.
 */
#include "tests/app/main_controller_fixture.h"

#include "ui/accounts/paid_out_dialogs.h"
#include "ui/staff/change_date_dialog.h"
#include "ui/staff/employee_dialog.h"
#include "ui/staff/employee_selection_dialog.h"
#include "ui/staff/group_dialogs.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QPointer>
#include <QTableWidget>

#include <deque>

namespace {

// Plays the person in front of the modal dialogs: each step waits until the
// dialog with its form name is the active modal window and then acts on it.
// A step that never comes closes every modal window after a bound, so that a
// fault fails the test instead of hanging it.
class ModalScript : public QObject
{
public:
    using Act = std::function<void(QWidget *)>;

    ModalScript()
    {
        // The timer can only fire while an event loop runs; during trigger() that loop is the
        // modal dialog's own.
        m_timer.setInterval(10);
        connect(&m_timer, &QTimer::timeout, this, &ModalScript::tick);
    }

    ModalScript &then(const char *formName, Act act)
    {
        // Steps match strictly in the order they were added; returning *this lets calls chain.
        m_steps.push_back({QString::fromLatin1(formName), std::move(act)});
        return *this;
    }

    // Runs `trigger` (which opens the first dialog) with the steps armed.
    void run(const std::function<void()> &trigger)
    {
        // One deadline covers all steps of this run together.
        m_deadline = QDeadlineTimer(std::chrono::seconds(20));
        m_timer.start();
        // This call blocks while the modal dialogs run, and the ticks happen inside their loops.
        trigger();
        m_timer.stop();
        // gtest builds the message only when the expectation fails, so front() is read only while
        // a step remains.
        EXPECT_TRUE(m_steps.empty()) << "steps not reached, next: " << m_steps.front().formName.toStdString();
        m_steps.clear();
    }

private:
    struct Step {
        QString formName;
        Act act;
    };

    void tick()
    {
        // After the deadline, each tick closes whatever modal is active, so nested dialogs close
        // one by one until trigger() returns.
        QWidget *modal = QApplication::activeModalWidget();
        if (m_deadline.hasExpired()) {
            if (modal)
                modal->close();
            return;
        }
        // A modal with another name is left to later ticks; if it never gives way, the deadline
        // closes it.
        if (m_steps.empty() || !modal || modal->objectName() != m_steps.front().formName)
            return;
        // The step is copied before it is popped, because the queued call still needs it. Popping
        // first lets a dialog reopened under the same name, such as the second TForm16, match the
        // following step.
        const Step step = m_steps.front();
        m_steps.pop_front();
        // Acting may open a nested modal loop; the tick returns first, since a
        // timer does not fire again while its own handler runs.
        QPointer<QWidget> target(modal);
        QTimer::singleShot(0, this, [step, target] {
            if (target)
                step.act(target);
        });
    }

    std::deque<Step> m_steps;
    QTimer m_timer;
    QDeadlineTimer m_deadline;
};

template <class Dialog>
Dialog &As(QWidget *widget)
{
    // A dialog of the wrong class is reported as a failed expectation.
    auto *dialog = qobject_cast<Dialog *>(widget);
    EXPECT_NE(dialog, nullptr);
    return *dialog;
}

class StaffEndToEndTest : public MainControllerTest
{
protected:
    QVariant value(const QString &sql, const QVariantList &values = {})
    {
        // The value is read through the fixture's main connection: first column of the first row.
        QSqlQuery query = main().exec(sql, values);
        return FirstValue(query);
    }

    SettlementRow weekRow(int id, int week)
    {
        // The employee data opened is always mmueller's, whatever id is passed.
        controller->tdm().openEmployeeData(QStringLiteral("mmueller"));
        const EmployeeData data = controller->tdm().employeeData(id);
        // Reads the 2026 rows of the given week that have Monat 0. value(0) gives a default row
        // when none matches, so the field checks fail instead of crashing.
        return ReadSettlementRows(controller->tdm().connectionFor(data.connection(EmployeeTable::Settlements)),
                                  data.select(EmployeeTable::Settlements, QStringLiteral("Jahr=2026 and Woche=:w and Monat=0"),
                                              {{QStringLiteral("w"), week}}))
            .value(0);
    }

    // The selection for an action: picks the employee and presses the action button.
    static ModalScript::Act choose(const char *userid)
    {
        // The userid pointer is kept as given; the string literals passed here live for the whole
        // program.
        return [userid](QWidget *dialog) {
            auto &selection = As<EmployeeSelectionDialog>(dialog);
            selection.selectUser(QString::fromLatin1(userid));
            selection.actionButton()->click();
        };
    }
};

// The administrator creates a group and an employee in it with a password;
// the employee logs on, types a week and closes it; the administrator changes
// the weekly time from the Wednesday of that week, books paid-out overtime,
// locks, unlocks and deletes the employee.
TEST_P(StaffEndToEndTest, AnEmployeesLifeFromCreationToDeletion)
{
    setConfig(QStringLiteral("umaxueber"), QStringLiteral("-1"));
    start();
    logOnAs(QStringLiteral("admin"), kAdminPassword);
    ASSERT_TRUE(window->isWorkAreaShown()) << messagesSeen().toStdString();

    ModalScript()
        .then("TForm13",
              [](QWidget *dialog) {
                  auto &name = As<GroupNameDialog>(dialog);
                  name.nameEdit()->setText(QStringLiteral("Technik"));
                  name.saveButton()->click();
              })
        .run([&] { action("actionCreateGroup").trigger(); });
    ASSERT_EQ(value(QStringLiteral("Select count(*) from Gruppen where Bezeichnung='Technik'")).toInt(), 1);

    ModalScript()
        .then("TForm18",
              [](QWidget *dialog) {
                  auto &employee = As<EmployeeDialog>(dialog);
                  employee.userIdEdit()->setText(QStringLiteral("mmueller"));
                  employee.surnameEdit()->setText(QStringLiteral("Müller"));
                  employee.firstNameEdit()->setText(QStringLiteral("Maria"));
                  // The group is chosen by its text, so its position in the box does not matter.
                  employee.groupBox()->setCurrentIndex(employee.groupBox()->findText(QStringLiteral("Technik")));
                  employee.entryDateEdit()->setDate(QDate(2026, 3, 2));
                  employee.weeklyTimeEdit()->setText(QStringLiteral("40"));
                  // setText does not emit editingFinished, so the signal is sent by hand for
                  // whatever the dialog does on it.
                  emit employee.weeklyTimeEdit()->editingFinished();
                  employee.vacationEdit()->setText(QStringLiteral("30"));
                  emit employee.vacationEdit()->editingFinished();
                  employee.passwordEdit()->setText(kPassword);
                  employee.confirmationEdit()->setText(kPassword);
                  employee.saveButton()->click();
              })
        .run([&] { action("actionNewEmployee").trigger(); });
    const int id = value(QStringLiteral("Select id from Benutzer where userid='mmueller'")).toInt();
    // A missing row reads as 0, which fails this check.
    ASSERT_GT(id, 1) << messagesSeen().toStdString();
    // 40 hours spread over five days gives 08.00 on Monday.
    EXPECT_EQ(value(QStringLiteral("Select Mo from Benutzer where id=?"), {id}).toString(), QStringLiteral("08.00"));

    // The employee logs on with the password and types week 12.
    action("actionLogoff").trigger();
    logOnAs(QStringLiteral("mmueller"), kPassword);
    ASSERT_TRUE(window->isWorkAreaShown()) << messagesSeen().toStdString();
    EXPECT_EQ(controller->session().user.id, id);
    EXPECT_EQ(window->periodBar()->periodName(), QStringLiteral("KW: 12"));
    // Monday to Thursday get 8–12 and 12,3–16,3, four hours each; Friday gets only 8–12. That is 4
    // × 8 + 4 = 36.00 against 40.00, so closing the week leaves -04.00.
    for (int row = 0; row < 5; ++row) {
        typeIntoCell(row, kVvon, QStringLiteral("8"));
        typeIntoCell(row, kVbis, QStringLiteral("12"));
        if (row == 4)
            break;
        typeIntoCell(row, kNvon, QStringLiteral("12,3"));
        typeIntoCell(row, kNbis, QStringLiteral("16,3"));
    }
    EXPECT_EQ(window->periodTotals()->actualTime(), QStringLiteral("36.00"));
    EXPECT_EQ(window->periodTotals()->targetTime(), QStringLiteral("40.00"));
    window->periodBar()->closePeriodButton()->click();
    EXPECT_EQ(window->generalPanel()->balance(), QStringLiteral("-04.00"));

    // The administrator halves the weekly time from Wednesday of week 12.
    action("actionLogoff").trigger();
    logOnAs(QStringLiteral("admin"), kAdminPassword);
    ASSERT_TRUE(window->isWorkAreaShown()) << messagesSeen().toStdString();
    // The recorded messages are cleared so that the check after the change sees only its own.
    recorded.shown.clear();
    // The change runs through three dialogs in turn: the selection, the employee dialog in change
    // mode and the date from which the change applies.
    ModalScript()
        .then("TForm16", choose("mmueller"))
        .then("TForm18",
              [](QWidget *dialog) {
                  auto &employee = As<EmployeeDialog>(dialog);
                  EXPECT_EQ(employee.windowTitle(), QStringLiteral("Mitarbeiter ändern"));
                  employee.weeklyTimeEdit()->setText(QStringLiteral("20"));
                  emit employee.weeklyTimeEdit()->editingFinished();
                  employee.saveButton()->click();
              })
        .then("TForm19",
              [](QWidget *dialog) {
                  auto &date = As<ChangeDateDialog>(dialog);
                  date.dateEdit()->setDate(QDate(2026, 3, 18));
                  date.okButton()->click();
              })
        .run([&] { action("actionChangeEmployeeData").trigger(); });
    EXPECT_EQ(recorded.texts(), QStringList{QStringLiteral("Die Änderungen werden erst bei der nächsten Anmeldung des Users wirksam!")});
    EXPECT_EQ(weekRow(id, 11).Abrechnungszeit, QStringLiteral("40.00"));
    EXPECT_EQ(weekRow(id, 12).Abrechnungszeit, QStringLiteral("28.00")); // two days of 08.00, three of 04.00
    EXPECT_EQ(weekRow(id, 13).Abrechnungszeit, QStringLiteral("20.00"));
    EXPECT_EQ(weekRow(id, 12).Zeit, QStringLiteral("08.00")); // 36.00 against 28.00
    // With the new target, 36.00 against 28.00 turns the earlier -04.00 into a balance of 08.00.
    EXPECT_EQ(value(QStringLiteral("Select KStand from Benutzer where id=?"), {id}).toString(), QStringLiteral("08.00"));

    // Paid-out overtime of 05.30.
    ModalScript()
        .then("TForm16", choose("mmueller"))
        .then("TForm21", [](QWidget *dialog) { As<PaidOutListDialog>(dialog).addButton()->click(); })
        .then("TForm22",
              [](QWidget *dialog) {
                  auto &entry = As<PaidOutEntryDialog>(dialog);
                  entry.amountEdit()->setText(QStringLiteral("5,3"));
                  emit entry.amountEdit()->editingFinished();
                  entry.saveButton()->click();
              })
        .then("TForm21",
              [](QWidget *dialog) {
                  auto &list = As<PaidOutListDialog>(dialog);
                  EXPECT_EQ(list.totalLabel()->text(), QStringLiteral("05.30"));
                  list.closeButton()->click();
              })
        .run([&] { action("actionManagePaidOvertime").trigger(); });
    // 08.00 minus the paid-out 05.30 leaves 02.30.
    EXPECT_EQ(value(QStringLiteral("Select KStand from Benutzer where id=?"), {id}).toString(), QStringLiteral("02.30"));

    // Lock, unlock, delete.
    recorded.answers = {true};
    // After the lock the selection dialog comes back, and the second step cancels it.
    ModalScript()
        .then("TForm16", choose("mmueller"))
        .then("TForm16", [](QWidget *dialog) { As<EmployeeSelectionDialog>(dialog).cancelButton()->click(); })
        .run([&] { action("actionLockEmployee").trigger(); });
    EXPECT_FALSE(value(QStringLiteral("Select locked from Benutzer where id=?"), {id}).isNull());
    // A nonzero count makes the unlock's reset to 0 visible.
    main().exec(QStringLiteral("Update Benutzer set logoncount=2 where id=?"), {id});
    ModalScript()
        .then("TForm16", choose("mmueller"))
        .then("TForm16", [](QWidget *dialog) { As<EmployeeSelectionDialog>(dialog).cancelButton()->click(); })
        .run([&] { action("actionUnlockEmployee").trigger(); });
    EXPECT_TRUE(value(QStringLiteral("Select locked from Benutzer where id=?"), {id}).isNull());
    EXPECT_EQ(value(QStringLiteral("Select logoncount from Benutzer where id=?"), {id}).toInt(), 0);

    // Only SQLite keeps a file per employee; an empty path skips the file checks on other engines.
    const QString file = GetParam() == TestEngine::Sqlite ? controller->tdm().employeeFile(QStringLiteral("mmueller")) : QString();
    if (!file.isEmpty())
        ASSERT_TRUE(QFile::exists(file));
    recorded.answers = {true};
    ModalScript().then("TForm16", choose("mmueller")).run([&] { action("actionDeleteEmployee").trigger(); });
    EXPECT_EQ(value(QStringLiteral("Select count(*) from Benutzer where userid='mmueller'")).toInt(), 0);
    if (!file.isEmpty())
        EXPECT_FALSE(QFile::exists(file));
    EXPECT_TRUE(window->isWorkAreaShown());
    // After the deletion, the administrator is back on the period page.
    EXPECT_EQ(window->currentGridPage(), MainWindow::PeriodPage);
}

INSTANTIATE_TEST_SUITE_P(Engines, StaffEndToEndTest, ::testing::ValuesIn(AllTestEngines()), TestEngineNamer());

} // namespace
