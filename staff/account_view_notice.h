#pragma once

#include "session/audit_log_text.h"

#include <QDateTime>
#include <QString>

struct LoggedOnUser;
struct Session;
class SqlConnection;

// The values of `Benutzer` that a look at an employee's account needs.
struct ViewedEmployee {
    int id = 0;
    QString userid;
    QString Anrede;
    QString vorname;
    QString nachname;
    QString email;
};

// Reads employee `employeeId`; throws AppError when there is none.
ViewedEmployee ReadViewedEmployee(SqlConnection &main, int employeeId);

// The row of `AutoMail` for a look at another employee's account: the viewer
// and the employee with their user ids, salutations and "Vorname Nachname",
// the time of the look, and the employee's e-mail address unless the viewer
// is an administrator (then it stays empty).
struct AutoMailRow {
    QString TU_ID;
    QString TU_Anrede;
    QString TU_Fullname;
    QString SU_ID;
    QString SU_Anrede;
    QString SU_Fullname;
    QString SU_EMail;
    QDateTime ShowDateTime;

    friend bool operator==(const AutoMailRow &, const AutoMailRow &) = default;
};
AutoMailRow AutoMailRowOf(const LoggedOnUser &viewer, const ViewedEmployee &employee, const QDateTime &now);

// Appends the `AutoMail` row when the logged-on user looks at another
// employee's account (the program only appends; sending is done elsewhere).
// Nothing is written for a look at one's own account. True when written.
bool NoteAccountView(Session &session, const ViewedEmployee &employee);

// A look at another employee's account that is also recorded: the
// `AutoMail` row and the audit entry "Einsichtnahme in Fremdes
// Arbeitszeitkonto", "Arbeitszeitkonto: " + Nachname + ", " + Vorname of
// `logType`, in one transaction. Nothing for a look at one's own account.
void RecordForeignAccountView(Session &session, const ViewedEmployee &employee, AuditLogType logType);
