/*
 * Wires the main controller's employee and group commands to the staff dialogs. The dialogs are
 * built on the first such command and then kept, and the employee selection gets openers for its
 * change-data, password, carry-over and paid-out actions. Every command runs its dialog through
 * runModal. After a change that can touch the shown employee, refreshShownEmployee reloads that
 * employee and redraws the period view.
 */
#include "app/main_controller.h"
#include "app/staff_dialogs.h"

#include "accounts/account_row_store.h"
#include "shell/logon_service.h"
#include "ui/common/app_exception.h"
#include "ui/main/main_window.h"
#include "ui/main/period_view.h"

int MainController::displayYear() const
{
    // Before anything is shown the period view may be missing or report year 0; either way the
    // result falls back to today's year.
    return m_periodView && m_periodView->shownYear() > 0 ? m_periodView->shownYear() : m_session.today().year();
}

void MainController::refreshShownEmployee()
{
    // With no employee shown there is nothing to reload; otherwise the employee is read again by
    // logon name so that changed data reaches the view.
    if (!m_session.shown.isShown())
        return;
    LoadEmployeeView(m_session, m_session.shown.userid);
    periodView()->showEmployee();
}

void MainController::connectStaffCommands()
{
    const auto dialogs = [this]() -> StaffDialogs & {
        // Built once on first use and kept in m_staff, so the openers below reach the same dialog
        // objects through this.
        if (!m_staff) {
            m_staff = std::make_unique<StaffDialogs>(m_session, m_permissions, &m_window);
            m_staff->selection.setOpeners(
                {[this](const ChosenEmployee &employee) {
                     // A cancelled change returns false and leaves the view as it was; only an
                     // accepted change reloads the shown employee.
                     if (m_staff->employee.execChange(employee.userid, displayYear()) != QDialog::Accepted)
                         return false;
                     refreshShownEmployee();
                     return true;
                 },
                 [this](const ChosenEmployee &employee) {
                     // The title names the target as "<vorname> <nachname> (<userid>)"; a stored
                     // password reloads nothing.
                     m_staff->password.setWindowTitle(QStringLiteral("Passwort ändern von ") + employee.vorname +
                                                      QLatin1Char(' ') + employee.nachname + QStringLiteral(" (") +
                                                      employee.userid + QLatin1Char(')'));
                     return m_staff->password.execFor({employee.id, employee.nachname, employee.vorname}) ==
                            QDialog::Accepted;
                 },
                 [this](const ChosenEmployee &employee) {
                     // The dialog result is not inspected: after every carry-over or paid-out
                     // dialog the shown employee is reloaded and true is returned.
                     m_staff->carryOver.execFor(ReadAccountEmployee(m_tdm, employee.id), displayYear());
                     refreshShownEmployee();
                     return true;
                 },
                 [this](const ChosenEmployee &employee) {
                     m_staff->paidOutList.execFor(ReadAccountEmployee(m_tdm, employee.id), displayYear());
                     refreshShownEmployee();
                     return true;
                 }});
        }
        return *m_staff;
    };
    // The selection with the action; "&Anzeigen" then shows the chosen account.
    const auto select = [this, dialogs](SelectionAction action) {
        // runModal runs the body before it returns, so capturing action and dialogs by reference
        // is enough; afterwards the period page is shown whatever the dialog's result.
        runModal([&] {
            StaffDialogs &staff = dialogs();
            if (staff.selection.execFor(action, displayYear()) != QDialog::Accepted)
                return;
            // Only Show loads the chosen employee into the main window; repair and delete reload
            // the current one, and the other actions do their work through the openers.
            if (action == SelectionAction::Show && staff.selection.chosen()) {
                LoadEmployeeView(m_session, staff.selection.chosen()->userid);
                periodView()->showEmployee();
            } else if (action == SelectionAction::RepairYear || action == SelectionAction::Delete) {
                refreshShownEmployee();
            }
        });
        m_window.showGridPage(MainWindow::PeriodPage);
    };
    const std::pair<Command, SelectionAction> selections[] = {
        {Command::ShowEmployee, SelectionAction::Show},
        {Command::EmployeePassword, SelectionAction::Password},
        {Command::ChangeEmployeeData, SelectionAction::ChangeData},
        {Command::RecordCarryOver, SelectionAction::CarryOver},
        {Command::ManagePaidOvertime, SelectionAction::PaidOut},
        {Command::DeleteEmployee, SelectionAction::Delete},
        {Command::LockEmployee, SelectionAction::Lock},
        {Command::UnlockEmployee, SelectionAction::Unlock},
    };
    for (const auto &[command, action] : selections)
        connectCommand(command, "001000000", [select, action] { select(action); });
    connectCommand(Command::RepairYearData, "001007000", [select] { select(SelectionAction::RepairYear); });

    connectCommand(Command::NewEmployee, "001000000", [this, dialogs] {
        runModal([&] {
            if (dialogs().employee.execNew(displayYear()) == QDialog::Accepted)
                refreshShownEmployee();
        });
    });
    // The group commands change no employee's data, so nothing is reloaded after them.
    connectCommand(Command::CreateGroup, "001000000", [this, dialogs] { runModal([&] { dialogs().groupName.createGroup(); }); });
    connectCommand(Command::EditGroups, "001000000", [this, dialogs] { runModal([&] { dialogs().groupList.execRename(); }); });
    connectCommand(Command::DeleteGroups, "001000000", [this, dialogs] { runModal([&] { dialogs().groupList.execDelete(); }); });
}
