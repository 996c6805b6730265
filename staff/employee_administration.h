#pragma once

#include "accounts/year_service.h"
#include "session/permissions.h"

#include <QList>
#include <QString>
#include <optional>

class SqlConnection;
struct LoggedOnUser;
struct Session;

// The employee selection "Mitarbeiterauswahl:": which employees a user may
// choose and the actions on the chosen one.

// The action the opener chose; its caption is the action button's.
enum class SelectionAction {
    Show,       // "&Anzeigen"
    ChangeData, // "&MA ändern"
    Password,   // "&Passwort änd."
    Delete,     // "&Löschen"
    Lock,       // "Sperren"
    Unlock,     // "Entsperren"
    CarryOver,  // "Übertrag &erf."
    PaidOut,    // "Überstd. verw."
    RepairYear, // "Jahresdaten reparieren"
};
QString SelectionActionCaption(SelectionAction action);
// The command of the main window whose right the action needs.
Command SelectionActionCommand(SelectionAction action);

struct EmployeeListRow {
    QString userid;
    QString nachname;
    QString vorname;

    friend bool operator==(const EmployeeListRow &, const EmployeeListRow &) = default;
};

// The employees the user may choose, sorted by surname (a stable sort of the
// rows read in `userid` order): all for an administrator or a user with
// `allgroups`, otherwise those of the groups the user manages
// (`managedGroupIds`, the main window's group choices after "Alle Gruppen").
// "Sperren" lists the unlocked, "Entsperren" the locked employees only.
QList<EmployeeListRow> ListSelectableEmployees(SqlConnection &main, const LoggedOnUser &user,
                                               const QList<int> &managedGroupIds, SelectionAction action);

// The chosen employee, read again by logon name.
struct ChosenEmployee {
    int id = 0;
    QString userid;
    QString nachname;
    QString vorname;
    QString Anrede;
    QString email;

    QString fullName() const { return nachname + QStringLiteral(", ") + vorname; }
};
std::optional<ChosenEmployee> ReadChosenEmployee(SqlConnection &main, const QString &userid);

// "&Anzeigen": another employee's account is about to be shown: an `AutoMail`
// row and the audit entry, together. Nothing for one's own account.
void RecordAccountView(Session &session, const Permissions &permissions, const ChosenEmployee &employee);

// "&Löschen": the refusals before the question (the standard administrator,
// the employee the main window shows), the question, and the deletion.
inline const QString kDeleteQuestionTitle = QStringLiteral("Löschen?");
std::optional<QString> EmployeeDeletionRefusal(const Session &session, const ChosenEmployee &employee);
QString DeleteEmployeeQuestion(const ChosenEmployee &employee);
// Removes the employee's storage (kind 0 the file, kind 3 the tables), the
// row of `Benutzer` and writes the audit entry, all or nothing. The refusal
// to show when the employee's file is in use (nothing is deleted then).
std::optional<QString> DeleteEmployee(Session &session, const Permissions &permissions, const ChosenEmployee &employee);

// "Sperren" and "Entsperren", each with its audit entry.
inline const QString kLockQuestionTitle = QStringLiteral("Sperren?");
QString LockEmployeeQuestion(const ChosenEmployee &employee);
void LockEmployee(Session &session, const Permissions &permissions, const ChosenEmployee &employee);
// Also sets `logoncount` back to 0.
void UnlockEmployee(Session &session, const Permissions &permissions, const ChosenEmployee &employee);

// "Jahresdaten reparieren": `RepairYear` for the chosen employee and year,
// with its audit entry.
YearWriteResult RepairEmployeeYear(Session &session, const Permissions &permissions, const ChosenEmployee &employee,
                                   int year, const YearProgress &progress = {});
