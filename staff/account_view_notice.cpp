/*
 * Records that the logged-on user looked at another employee's account. The employee is read from
 * Benutzer, and the AutoMail row is built from the viewer and the employee and then inserted.
 * Through RecordForeignAccountView the audit entry is written in the same transaction.
 * NoteAccountView decides whether anything is written, so a look at one's own account touches
 * neither table.
 */
#include "staff/account_view_notice.h"

#include "core/app_error.h"
#include "session/audit_log.h"
#include "session/session.h"
#include "staff/employee_record.h"
#include "store/record_reader.h"
#include "store/sql_connection.h"
#include "store/tdm.h"

namespace {

QString FirstAndLastName(const QString &vorname, const QString &nachname)
{
    // Puts the first name first: "Anna" and "Berg" give "Anna Berg", unlike the "Nachname,
    // Vorname" form of the audit entry.
    return vorname + QLatin1Char(' ') + nachname;
}

} // namespace

ViewedEmployee ReadViewedEmployee(SqlConnection &main, int employeeId)
{
    QSqlQuery query =
        main.exec(QStringLiteral("Select id, userid, Anrede, vorname, nachname, email From Benutzer where ID=?"),
                  {employeeId});
    // An unknown id throws, and the message carries the id.
    if (!query.next())
        throw AppError(AppError::Kind::General,
                       QStringLiteral("Der Mitarbeiter mit der Nummer %1 wurde nicht gefunden.").arg(employeeId));
    const RecordReader row(query.record());
    return {row.number(QStringLiteral("id")), row.text(QStringLiteral("userid")), row.text(QStringLiteral("Anrede")),
            row.text(QStringLiteral("vorname")), row.text(QStringLiteral("nachname")), row.text(QStringLiteral("email"))};
}

AutoMailRow AutoMailRowOf(const LoggedOnUser &viewer, const ViewedEmployee &employee, const QDateTime &now)
{
    AutoMailRow row;
    row.TU_ID = viewer.userid;
    row.TU_Anrede = viewer.Anrede;
    row.TU_Fullname = FirstAndLastName(viewer.vorname, viewer.nachname);
    row.SU_ID = employee.userid;
    row.SU_Anrede = employee.Anrede;
    row.SU_Fullname = FirstAndLastName(employee.vorname, employee.nachname);
    // For an administrator viewer SU_EMail keeps its default empty value.
    if (viewer.Rechte != kAdministratorRole)
        row.SU_EMail = employee.email;
    row.ShowDateTime = now;
    return row;
}

bool NoteAccountView(Session &session, const ViewedEmployee &employee)
{
    // Compares the Benutzer id with the logged-on user's id.
    if (employee.id == session.user.id)
        return false;
    const AutoMailRow row = AutoMailRowOf(session.user, employee, session.now());
    // An empty SU_EMail is written as NULL, not as an empty text.
    session.tdm->verwcon().exec(
        QStringLiteral("Insert into AutoMail (TU_ID, TU_Anrede, TU_Fullname, SU_ID, SU_Anrede, SU_Fullname, SU_EMail, "
                       "ShowDateTime) values (?, ?, ?, ?, ?, ?, ?, ?)"),
        {row.TU_ID, row.TU_Anrede, row.TU_Fullname, row.SU_ID, row.SU_Anrede, row.SU_Fullname,
         row.SU_EMail.isEmpty() ? QVariant() : QVariant(row.SU_EMail), row.ShowDateTime});
    return true;
}

void RecordForeignAccountView(Session &session, const ViewedEmployee &employee, AuditLogType logType)
{
    SqlConnection &main = session.tdm->verwcon();
    TransactionGuard transaction(main);
    // The commit is skipped on one's own account, and no audit entry is written.
    if (!NoteAccountView(session, employee))
        return;
    // The audit name takes the surname first, unlike the AutoMail full names.
    const QString name = AuditPersonName(employee.nachname, employee.vorname);
    WriteLogEntry(session, logType,
                  {QStringLiteral("Einsichtnahme in Fremdes Arbeitszeitkonto"), QStringLiteral("Arbeitszeitkonto: ") + name},
                  {employee.id, name});
    // Committing after both writes keeps the AutoMail row and the audit entry together.
    transaction.commit();
}
