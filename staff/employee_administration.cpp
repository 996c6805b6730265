/*
 * Backs the employee selection. Each SelectionAction is mapped to its button caption and to the
 * command whose right it needs. The module lists the employees the user may pick, reads the chosen
 * one again by logon name, and carries out the action. Deleting, locking and unlocking first call
 * RequirePermission. They then write the row change and the audit entry inside one
 * TransactionGuard on the main connection and commit at the end. Refusals come back as texts
 * before anything is written.
 */
#include "staff/employee_administration.h"

#include "staff/account_view_notice.h"

#include "accounts/account_row_store.h"
#include "accounts/employee_storage.h"
#include "session/audit_log.h"
#include "session/session.h"
#include "store/record_reader.h"
#include "store/sql_connection.h"
#include "store/tdm.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>

namespace {

// The standard administrator's id: it can never be deleted, and locking it brings a warning
// question.
constexpr int kStandardAdministratorId = 1;
constexpr int kAdministratorRole = 2;

// The audit person is the id with "Nachname, Vorname".
AuditPerson PersonOf(const ChosenEmployee &employee)
{
    return {employee.id, employee.fullName()};
}

} // namespace

QString SelectionActionCaption(SelectionAction action)
{
    switch (action) {
    case SelectionAction::Show: return QStringLiteral("&Anzeigen");
    case SelectionAction::ChangeData: return QStringLiteral("&MA ändern");
    case SelectionAction::Password: return QStringLiteral("&Passwort änd.");
    case SelectionAction::Delete: return QStringLiteral("&Löschen");
    case SelectionAction::Lock: return QStringLiteral("Sperren");
    case SelectionAction::Unlock: return QStringLiteral("Entsperren");
    case SelectionAction::CarryOver: return QStringLiteral("Übertrag &erf.");
    case SelectionAction::PaidOut: return QStringLiteral("Überstd. verw.");
    case SelectionAction::RepairYear: return QStringLiteral("Jahresdaten reparieren");
    }
    // A value outside the listed enumerators gives an empty caption.
    return {};
}

Command SelectionActionCommand(SelectionAction action)
{
    switch (action) {
    case SelectionAction::Show: return Command::ShowEmployee;
    case SelectionAction::ChangeData: return Command::ChangeEmployeeData;
    case SelectionAction::Password: return Command::EmployeePassword;
    case SelectionAction::Delete: return Command::DeleteEmployee;
    case SelectionAction::Lock: return Command::LockEmployee;
    case SelectionAction::Unlock: return Command::UnlockEmployee;
    case SelectionAction::CarryOver: return Command::RecordCarryOver;
    case SelectionAction::PaidOut: return Command::ManagePaidOvertime;
    case SelectionAction::RepairYear: return Command::RepairYearData;
    }
    // A value outside the listed enumerators falls back to the right for showing.
    return Command::ShowEmployee;
}

QList<EmployeeListRow> ListSelectableEmployees(SqlConnection &main, const LoggedOnUser &user,
                                               const QList<int> &managedGroupIds, SelectionAction action)
{
    const bool seesAll = user.Rechte == kAdministratorRole || user.allgroups;
    // Without managed groups a restricted user sees nobody, and no query runs, so no empty "gruppe
    // in ()" is ever built.
    if (!seesAll && managedGroupIds.isEmpty())
        return {};
    QString sql = QStringLiteral("Select userid, nachname, vorname from Benutzer");
    QVariantList values;
    QStringList conditions;
    if (!seesAll) {
        // One placeholder per group, with the values in the same order: ids 4 and 7 give "gruppe
        // in (?,?)" bound to 4 and 7.
        QStringList placeholders;
        for (int id : managedGroupIds) {
            placeholders << QStringLiteral("?");
            values << id;
        }
        conditions << QStringLiteral("gruppe in (") + placeholders.join(QLatin1Char(',')) + QLatin1Char(')');
    }
    // Only locking and unlocking filter on the lock state; every other action lists locked and
    // unlocked employees alike.
    if (action == SelectionAction::Unlock)
        conditions << QStringLiteral("locked is not null");
    else if (action == SelectionAction::Lock)
        conditions << QStringLiteral("locked is null");
    if (!conditions.isEmpty())
        sql += QStringLiteral(" where ") + conditions.join(QStringLiteral(" and "));
    sql += QStringLiteral(" order by userid");
    QSqlQuery query = main.exec(sql, values);
    QList<EmployeeListRow> rows;
    while (query.next())
        rows.append({query.value(0).toString(), query.value(1).toString(), query.value(2).toString()});
    // The sort is stable, so employees whose surnames differ only in case keep their userid order
    // from the query.
    std::stable_sort(rows.begin(), rows.end(), [](const EmployeeListRow &a, const EmployeeListRow &b) {
        return a.nachname.compare(b.nachname, Qt::CaseInsensitive) < 0;
    });
    return rows;
}

std::optional<ChosenEmployee> ReadChosenEmployee(SqlConnection &main, const QString &userid)
{
    // Only the first row returned is used.
    QSqlQuery query = main.exec(QStringLiteral("Select * From Benutzer where userid =?"), {userid});
    if (!query.next())
        return std::nullopt;
    const RecordReader row(query.record());
    ChosenEmployee employee;
    employee.id = row.number(QStringLiteral("id"));
    employee.userid = row.text(QStringLiteral("userid"));
    employee.nachname = row.text(QStringLiteral("nachname"));
    employee.vorname = row.text(QStringLiteral("vorname"));
    employee.Anrede = row.text(QStringLiteral("Anrede"));
    employee.email = row.text(QStringLiteral("email"));
    return employee;
}

void RecordAccountView(Session &session, const Permissions &permissions, const ChosenEmployee &employee)
{
    RequirePermission(permissions, Command::ShowEmployee);
    // Copies the fields in ViewedEmployee's member order (id, userid, Anrede, vorname, nachname,
    // email), which differs from ChosenEmployee's order.
    RecordForeignAccountView(session,
                             {employee.id, employee.userid, employee.Anrede, employee.vorname, employee.nachname,
                              employee.email},
                             AuditLogType::Employee);
}

std::optional<QString> EmployeeDeletionRefusal(const Session &session, const ChosenEmployee &employee)
{
    // The standard administrator is refused first, then the employee the session currently shows.
    if (employee.id == kStandardAdministratorId)
        return QStringLiteral("Der Standard-Admin kann nicht gelöscht werden. Sie können lediglich dass Kennwort bzw. "
                              "die ID des ADMIN ändern.");
    if (employee.id == session.shown.id)
        return QStringLiteral("Der ausgewählte Mitarbeiter kann nicht gelöscht werden,da die Datenbank momentan von "
                              "diesem Client im Lesezugriff ist!");
    return std::nullopt;
}

QString DeleteEmployeeQuestion(const ChosenEmployee &employee)
{
    // "\r\n" puts the warning on a second line of the question.
    return QStringLiteral("Soll der User \"") + employee.fullName() + QStringLiteral("\"wirklich gelöscht werden?") +
           QStringLiteral("\r\n") + QStringLiteral("Die Daten können nicht wiederhergestellt werden!");
}

std::optional<QString> DeleteEmployee(Session &session, const Permissions &permissions, const ChosenEmployee &employee)
{
    RequirePermission(permissions, Command::DeleteEmployee);
    // Refusals come before the transaction, so nothing has been written when they return.
    if (auto refusal = EmployeeDeletionRefusal(session, employee))
        return refusal;
    TDM &tdm = *session.tdm;
    SqlConnection &main = tdm.verwcon();
    TransactionGuard transaction(main);
    EmployeeStorageRemoval storage(tdm, main, employee.id, employee.userid);
    // A refusal from the storage returns before the audit entry and the deletion, and the
    // transaction is not committed.
    if (auto refusal = storage.prepare())
        return refusal;
    // The audit entry is written before the row is deleted, inside the same transaction.
    WriteLogEntry(session, AuditLogType::Employee,
                  {QStringLiteral("Benutzerkonto wurde gelöscht."), QStringLiteral("UserID:     ") + employee.userid,
                   QStringLiteral("Name:       ") + employee.fullName(),
                   QStringLiteral("interne ID: ") + QString::number(employee.id)},
                  PersonOf(employee));
    main.exec(QStringLiteral("Delete from Benutzer where id=?"), {employee.id});
    // The database commit comes first. If it throws, storage.commit is never reached.
    transaction.commit();
    storage.commit();
    return std::nullopt;
}

QString LockEmployeeQuestion(const ChosenEmployee &employee)
{
    // The standard administrator gets a warning question in place of the usual one.
    if (employee.id == kStandardAdministratorId)
        return QStringLiteral("ACHTUNG! Sie sind gerade im Begriff den Standard-Admin zu sperren, wollen Sie diesen "
                              "wirklich sperren?");
    return QStringLiteral("Soll der User \"") + employee.fullName() + QStringLiteral("\"wirklich gesperrt werden?");
}

void LockEmployee(Session &session, const Permissions &permissions, const ChosenEmployee &employee)
{
    RequirePermission(permissions, Command::LockEmployee);
    SqlConnection &main = session.tdm->verwcon();
    TransactionGuard transaction(main);
    // locked holds the time of locking; ListSelectableEmployees tells locked from unlocked by NULL
    // or not NULL.
    main.exec(QStringLiteral("Update Benutzer set locked=? where id=?"), {session.now(), employee.id});
    WriteLogEntry(session, AuditLogType::System,
                  {QStringLiteral("Benutzer \"") + employee.userid + QStringLiteral("\" wurde gesperrt!")},
                  PersonOf(employee));
    transaction.commit();
}

void UnlockEmployee(Session &session, const Permissions &permissions, const ChosenEmployee &employee)
{
    RequirePermission(permissions, Command::UnlockEmployee);
    SqlConnection &main = session.tdm->verwcon();
    TransactionGuard transaction(main);
    // A typed null QDateTime clears locked, and the logon counter starts again at 0.
    main.exec(QStringLiteral("Update Benutzer set locked=?, logoncount=? where id=?"),
              {QVariant(QMetaType::fromType<QDateTime>()), 0, employee.id});
    WriteLogEntry(session, AuditLogType::System,
                  {QStringLiteral("Benutzer \"") + employee.userid + QStringLiteral("\" wurde entsperrt!")},
                  PersonOf(employee));
    transaction.commit();
}

YearWriteResult RepairEmployeeYear(Session &session, const Permissions &permissions, const ChosenEmployee &employee,
                                   int year, const YearProgress &progress)
{
    RequirePermission(permissions, Command::RepairYearData);
    // Reads the account data for the employee id and builds the repair input for the year from it.
    const AccountEmployee account = ReadAccountEmployee(*session.tdm, employee.id);
    const YearWriteResult result = RepairYear(*session.tdm, YearCreationInputOf(account, year), progress);
    // The audit entry is written after the repair, with the log type and lines the repair returns.
    // No TransactionGuard wraps these steps.
    WriteLogEntry(session, AuditLogType(result.audit.logType), result.audit.lines);
    return result;
}
