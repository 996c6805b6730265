/*
 * Loads, formats and saves the approved carry-over of one employee's year. SaveApprovedCarryOver
 * checks the permission and the time text first. Only then does it open the employee's data and
 * take an AccountTransaction. Inside that transaction it writes the audit entry and the two
 * year-record columns, then recalculates the year with RecalcAccountWithin, so entry, record and
 * balances commit together or not at all.
 */
#include "accounts/carry_over_service.h"

#include "accounts/closing_service.h"
#include "calc/time_values.h"
#include "session/audit_log.h"
#include "session/permissions.h"
#include "session/session.h"
#include "store/tdm.h"

namespace {

// An empty carry-over is logged as "00.00", so neither side of the change line is blank; clearing
// "25.00" logs "25.00" -> "00.00".
QString ZeroWhenEmpty(const QString &time)
{
    return time.isEmpty() ? QStringLiteral("00.00") : time;
}

} // namespace

ApprovedCarryOver LoadApprovedCarryOver(Session &session, int employeeId, int year)
{
    // A year without a record gives the default ApprovedCarryOver, with both texts empty.
    const std::optional<YearRecord> record = ReadYearRecord(*session.tdm, session.tdm->employeeData(employeeId), year);
    return record ? ApprovedCarryOver{record->GenUeber, record->Bemerkung} : ApprovedCarryOver{};
}

QStringList ApprovedCarryOverLines(int year, const ApprovedCarryOver &before, const ApprovedCarryOver &after)
{
    return {QStringLiteral("Übertrag für ") + QString::number(year) + QStringLiteral(" geändert."),
            AuditChangeLine(QStringLiteral("Übertrag"), ZeroWhenEmpty(before.GenUeber), ZeroWhenEmpty(after.GenUeber)),
            QStringLiteral(" "),
            QStringLiteral("Bemerkung alt:"),
            before.Bemerkung,
            QStringLiteral(" "),
            QStringLiteral("Bemerkung neu:"),
            after.Bemerkung};
}

std::optional<QString> SaveApprovedCarryOver(Session &session, const Permissions &permissions,
                                             const AccountEmployee &employee, int year,
                                             const ApprovedCarryOver &before, const ApprovedCarryOver &after)
{
    RequirePermission(permissions, Command::RecordCarryOver);
    // An empty value is accepted and means no carry-over; only non-empty text is checked. The
    // refusal returns before the file is opened or the lock taken.
    if (!after.GenUeber.isEmpty() && !IsDurationText(after.GenUeber))
        return QStringLiteral("Der genehmigte Übertrag \"") + after.GenUeber +
               QStringLiteral("\" ist keine gültige Zeitangabe. Bitte geben Sie ihn als HH.MM ein, zum Beispiel "
                              "25.00.");
    TDM &tdm = *session.tdm;
    // The employee's file is opened before the transaction is built, because AccountTransaction
    // needs the data connection open on it.
    tdm.openEmployeeData(employee.userid);
    const EmployeeData data = tdm.employeeData(employee.id);
    AccountTransaction transaction(tdm, data);
    WriteLogEntry(session, AuditLogType::Employee, ApprovedCarryOverLines(year, before, after),
                  {employee.id, employee.fullName()});
    WriteYearRecord(ConnectionFor(tdm, data, EmployeeTable::YearData), data, year,
                    {{QStringLiteral("GenUeber"), TextOrNull(after.GenUeber)},
                     {QStringLiteral("Bemerkung"), TextOrNull(after.Bemerkung)}});
    // The recalculation reads the year record again inside the same transaction, so it must follow
    // the write to see the new GenUeber.
    RecalcAccountWithin(tdm, employee.id, year, {session.settings.yellowFromMinutes, session.settings.redFromMinutes});
    // Any throw before this line leaves both guards uncommitted, and they roll back the log entry,
    // the record and the balances.
    transaction.commit();
    return std::nullopt;
}
