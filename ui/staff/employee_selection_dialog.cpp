/*
 * Lets the user pick an employee from a list and then runs one chosen action on them. prepare,
 * called through execFor, sets the action and fills m_rows and the grid, whose rows stay
 * index-aligned so that the search and readChosen can map a grid row straight into m_rows. The
 * search field and the up and down buttons only move the selection. The action button, a
 * double-click or Enter calls performAction, which reads the selected employee again and hands it
 * to run, and the dialog closes only when run returns true.
 */
#include "ui/staff/employee_selection_dialog.h"

#include "core/location_code.h"
#include "core/user_messages.h"
#include "session/session.h"
#include "shell/logon_service.h"
#include "store/tdm.h"
#include "ui/common/app_exception.h"
#include "ui/common/dialog_layout.h"
#include "ui/common/guarded_action.h"
#include "ui/common/list_grid.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// The ids of the groups a user manages: the main window's group choices
// after "Alle Gruppen".
QList<int> ManagedGroupIds(Session &session)
{
    QList<int> ids;
    const QList<GroupChoice> choices = LoadGroupChoices(session.tdm->verwcon(), session.user);
    // Starting at index 1 skips the first choice, so with one choice or none the list comes back
    // empty.
    for (qsizetype i = 1; i < choices.size(); ++i)
        ids << choices[i].id;
    return ids;
}

// True when the text occurs in the user id, surname or first name, ignoring case; for example,
// "mei" matches the surname "Meier".
bool Matches(const EmployeeListRow &row, const QString &text)
{
    for (const QString *column : {&row.userid, &row.nachname, &row.vorname})
        if (column->contains(text, Qt::CaseInsensitive))
            return true;
    return false;
}

} // namespace

EmployeeSelectionDialog::EmployeeSelectionDialog(Session &session, const Permissions &permissions, QWidget *parent)
    : QDialog(parent), m_session(session), m_permissions(permissions), m_grid(new QTableWidget(0, 3)),
      m_search(new QLineEdit), m_down(CommandButton(QStringLiteral("Ab&wärts"))),
      m_up(CommandButton(QStringLiteral("&Aufwärts"))), m_actionButton(new QPushButton),
      m_cancel(new QPushButton(QStringLiteral("A&bbrechen"))), m_year(new QSpinBox)
{
    setObjectName(QStringLiteral("TForm16"));
    setWindowTitle(QStringLiteral("Mitarbeiterauswahl:"));
    setModal(true);
    m_grid->setObjectName(QStringLiteral("AdvStringGrid1"));
    SetUpListGrid(m_grid, {QStringLiteral("BenutzerID"), QStringLiteral("Nachname"), QStringLiteral("Vorname")});
    m_grid->setColumnWidth(0, 110);
    m_grid->setColumnWidth(1, 150);
    m_grid->setFixedSize(430, 300);
    // Both filters send Enter in the grid or the search field to eventFilter, which runs the
    // action.
    m_grid->installEventFilter(this);
    m_search->setObjectName(QStringLiteral("ED_Suche"));
    m_search->installEventFilter(this);
    m_actionButton->setObjectName(QStringLiteral("BTN_Aktion"));
    m_actionButton->setDefault(true);
    m_cancel->setAutoDefault(false);
    // The year box stays hidden unless prepare shows it for RepairYear, and done hides it again on
    // every close.
    m_year->setRange(1990, 2100);
    m_year->setFixedWidth(80);
    m_year->hide();

    auto *search = new QHBoxLayout;
    search->addWidget(new QLabel(QStringLiteral("Suche:")));
    search->addWidget(m_search, 1);
    search->addWidget(m_down);
    search->addWidget(m_up);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(10);
    layout->addWidget(m_grid);
    layout->addLayout(search);
    layout->addLayout(ButtonRow({m_year}, {m_actionButton, m_cancel}));
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(m_actionButton, &QPushButton::clicked, this, &EmployeeSelectionDialog::performAction);
    connect(m_grid, &QTableWidget::cellDoubleClicked, this, &EmployeeSelectionDialog::performAction);
    connect(m_cancel, &QPushButton::clicked, this, [this] { RunGuarded("016002000", [this] { reject(); }); });
    connect(m_down, &QPushButton::clicked, this, &EmployeeSelectionDialog::searchDown);
    connect(m_up, &QPushButton::clicked, this, &EmployeeSelectionDialog::searchUp);
    // Each edit searches again from the top row, so the first matching row is selected as the user
    // types.
    connect(m_search, &QLineEdit::textEdited, this, [this] { searchFrom(0, 1); });
}

void EmployeeSelectionDialog::prepare(SelectionAction action, int displayYear)
{
    SetLocationCode(QStringLiteral("016000000"));
    m_action = action;
    // Clears the previous choice so a new showing never reports an employee chosen before.
    m_chosen.reset();
    m_actionButton->setText(SelectionActionCaption(action));
    m_year->setValue(displayYear);
    m_year->setVisible(action == SelectionAction::RepairYear);
    // fillList selects row 0, and clearing the search afterwards does not move that selection
    // because clear does not emit textEdited.
    fillList();
    m_search->clear();
    m_search->setFocus();
}

int EmployeeSelectionDialog::execFor(SelectionAction action, int displayYear)
{
    return ExecPrepared("016000000", *this, [&] { prepare(action, displayYear); });
}

void EmployeeSelectionDialog::done(int result)
{
    m_year->hide();
    QDialog::done(result);
}

void EmployeeSelectionDialog::fillList()
{
    // Administrators and users with all groups pass an empty group list; everyone else passes the
    // ids of the groups they manage.
    const QList<int> groups = m_session.user.Rechte == kRightsAdministrator || m_session.user.allgroups
                                  ? QList<int>{}
                                  : ManagedGroupIds(m_session);
    m_rows = ListSelectableEmployees(m_session.tdm->verwcon(), m_session.user, groups, m_action);
    m_grid->setRowCount(int(m_rows.size()));
    for (int row = 0; row < m_rows.size(); ++row) {
        m_grid->setItem(row, 0, new QTableWidgetItem(m_rows[row].userid));
        m_grid->setItem(row, 1, new QTableWidgetItem(m_rows[row].nachname));
        m_grid->setItem(row, 2, new QTableWidgetItem(m_rows[row].vorname));
    }
    // An empty list leaves no current row, which readChosen then treats as nothing to act on.
    if (!m_rows.isEmpty())
        m_grid->selectRow(0);
}

void EmployeeSelectionDialog::selectUser(const QString &userid)
{
    // The loop does not stop at a match, so with duplicate ids the last one ends up selected, and
    // with no match the selection stays unchanged.
    for (int row = 0; row < m_rows.size(); ++row)
        if (m_rows[row].userid == userid)
            m_grid->selectRow(row);
}

void EmployeeSelectionDialog::searchFrom(int start, int step)
{
    const QString text = m_search->text();
    if (text.isEmpty())
        return;
    // The search does not wrap around. For example, from current row 4 searchDown checks rows 5, 6
    // and so on, while searchUp from row 0 starts at -1 and checks nothing.
    for (int row = start; row >= 0 && row < m_rows.size(); row += step) {
        if (Matches(m_rows[row], text)) {
            m_grid->selectRow(row);
            return;
        }
    }
}

void EmployeeSelectionDialog::searchDown()
{
    // With no current row (-1), the search starts at row 0.
    searchFrom(m_grid->currentRow() + 1, 1);
}

void EmployeeSelectionDialog::searchUp()
{
    searchFrom(m_grid->currentRow() - 1, -1);
}

std::optional<ChosenEmployee> EmployeeSelectionDialog::readChosen()
{
    const int row = m_grid->currentRow();
    if (row < 0 || row >= m_rows.size())
        return std::nullopt;
    // The employee is read again from the store by user id, not taken from the row's cached
    // columns.
    return ReadChosenEmployee(m_session.tdm->verwcon(), m_rows[row].userid);
}

void EmployeeSelectionDialog::performAction()
{
    RunActionShowingEveryFailure("016001000", QStringLiteral("Die Aktion konnte nicht ausgeführt werden:"), [this] {
        // With an empty list (or a row gone meanwhile) there is nobody to act on.
        const std::optional<ChosenEmployee> employee = readChosen();
        if (!employee)
            return;
        // m_chosen is set before the permission check and run, so it keeps the employee even when
        // the action then fails or is refused.
        m_chosen = employee;
        RequirePermission(m_permissions, SelectionActionCommand(m_action));
        if (run(*employee))
            accept();
    });
}

bool EmployeeSelectionDialog::run(const ChosenEmployee &employee)
{
    // Yields false when no opener is set and otherwise whatever the opener returns.
    const auto open = [&](const std::function<bool(const ChosenEmployee &)> &opener) {
        return opener && opener(employee);
    };
    switch (m_action) {
    case SelectionAction::Show:
        RecordAccountView(m_session, m_permissions, employee);
        return true;
    // ChangeData, CarryOver and PaidOut close the dialog whatever their opener returned, while
    // Password closes it only when its opener returns true.
    case SelectionAction::ChangeData:
        open(m_openers.changeData);
        return true;
    case SelectionAction::Password: return open(m_openers.changePassword);
    case SelectionAction::Delete: return deleteEmployee(employee);
    case SelectionAction::Lock:
        // Lock and Unlock keep the dialog open and reload the list, so the changed state shows;
        // Lock acts only after the user agrees.
        if (messages().question(kLockQuestionTitle, LockEmployeeQuestion(employee))) {
            LockEmployee(m_session, m_permissions, employee);
            fillList();
        }
        return false;
    case SelectionAction::Unlock:
        UnlockEmployee(m_session, m_permissions, employee);
        fillList();
        return false;
    case SelectionAction::CarryOver:
        open(m_openers.carryOver);
        return true;
    case SelectionAction::PaidOut:
        open(m_openers.paidOut);
        return true;
    case SelectionAction::RepairYear:
        // The year comes from the spin box, which prepare set to the display year.
        RepairEmployeeYear(m_session, m_permissions, employee, m_year->value());
        return true;
    }
    return false;
}

bool EmployeeSelectionDialog::deleteEmployee(const ChosenEmployee &employee)
{
    // The refusal is checked before the question, so the user is never asked to confirm a deletion
    // that cannot happen; a refusal from DeleteEmployee itself is shown the same way.
    if (const std::optional<QString> refusal = EmployeeDeletionRefusal(m_session, employee)) {
        messages().error(QStringLiteral("Fehler:"), *refusal);
        return false;
    }
    if (!messages().question(kDeleteQuestionTitle, DeleteEmployeeQuestion(employee)))
        return false;
    if (const std::optional<QString> refusal = DeleteEmployee(m_session, m_permissions, employee)) {
        messages().error(QStringLiteral("Fehler:"), *refusal);
        return false;
    }
    return true;
}

bool EmployeeSelectionDialog::eventFilter(QObject *watched, QEvent *event)
{
    // Returning true consumes the key press, so neither the widget nor the dialog handles that
    // Enter a second time.
    if ((watched == m_grid || watched == m_search) && IsEnterPress(event)) {
        performAction();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
