/*
 * Loads, stores and deletes the paid-out overtime entries of table Ausbezahlt on the verwcon
 * connection, and keeps the employee's settlements in step with them. Save and delete first check
 * the permission. ChangeAndRecalculate then opens the employee's data and starts an
 * AccountTransaction. Inside it, the entry is written together with its audit entry, the year's
 * paid-out settlement row is rebuilt from a sum read back from the table, the year's account is
 * recalculated, and the transaction commits. Because the sum is read after the write, the row is
 * built from the table as it stands after the change.
 */
#include "accounts/paid_out_service.h"

#include "accounts/closing_service.h"
#include "core/app_error.h"
#include "session/audit_log.h"
#include "session/permissions.h"
#include "session/session.h"
#include "store/record_reader.h"
#include "store/sql_connection.h"
#include "store/tdm.h"

#include <QSqlRecord>

namespace {

// Each field is read from the column of the same name.
PaidOutEntry EntryOf(const RecordReader &row)
{
    PaidOutEntry entry;
    entry.ID = row.number(QStringLiteral("ID"));
    entry.Datum = row.dateTime(QStringLiteral("Datum"));
    entry.EingetragenVon = row.text(QStringLiteral("EingetragenVon"));
    entry.Ausbezahlt = row.text(QStringLiteral("Ausbezahlt"));
    entry.Jahr = row.number(QStringLiteral("Jahr"));
    entry.Bemerkung = row.text(QStringLiteral("Bemerkung"));
    entry.uid = row.number(QStringLiteral("uid"));
    return entry;
}

QList<PaidOutEntry> ReadEntries(SqlConnection &main, int employeeId, int year)
{
    // The placeholders are bound in order year, then uid. Ordering by ID gives the list order the
    // service returns.
    QSqlQuery query = main.exec(QStringLiteral("Select * From Ausbezahlt where jahr=? and uid=? order by ID"),
                                {year, employeeId});
    QList<PaidOutEntry> entries;
    while (query.next())
        entries.append(EntryOf(RecordReader(query.record())));
    return entries;
}

QVariantList EntryValues(const PaidOutEntry &entry)
{
    // A missing date is bound as a null QVariant of type QDateTime, so the column gets NULL. Empty
    // amount and remark go through TextOrNull. The value order matches the column list of both the
    // insert and the update.
    return {entry.Datum ? QVariant(*entry.Datum) : QVariant(QMetaType::fromType<QDateTime>()), entry.EingetragenVon,
            TextOrNull(entry.Ausbezahlt), entry.Jahr, TextOrNull(entry.Bemerkung), entry.uid};
}

void StoreEntry(SqlConnection &main, const std::optional<PaidOutEntry> &before, const PaidOutEntry &after)
{
    // Without `before` the entry is new and is inserted, so any ID set in `after` is not used.
    if (!before) {
        main.exec(QStringLiteral("Insert into Ausbezahlt (Datum, EingetragenVon, Ausbezahlt, Jahr, Bemerkung, uid) "
                                 "values (?, ?, ?, ?, ?, ?)"),
                  EntryValues(after));
        return;
    }
    QSqlQuery update = main.exec(QStringLiteral("Update Ausbezahlt set Datum=?, EingetragenVon=?, Ausbezahlt=?, Jahr=?, "
                                                "Bemerkung=?, uid=? where ID=?"),
                                 EntryValues(after) + QVariantList{before->ID});
    // No row updated means no entry with that ID exists. The throw happens inside
    // ChangeAndRecalculate before commit, so the audit entry written just before is not kept
    // either.
    if (update.numRowsAffected() < 1)
        throw AppError(AppError::Kind::General,
                       QStringLiteral("Der Eintrag der ausbezahlten Überstunden besteht nicht mehr."));
}

// The year's paid-out row gets the sum of the year's entries; inserted when
// the year has none.
void WritePaidOutRow(TDM &tdm, const EmployeeData &data, int year)
{
    // The sum is read back from Ausbezahlt after the change was written, so it includes the new,
    // changed or deleted entry.
    const SettlementRow row = PaidOutRow(data.employeeId(), year, SumPaidOutOvertime(ReadEntries(tdm.verwcon(), data.employeeId(), year)));
    SqlConnection &settlements = ConnectionFor(tdm, data, EmployeeTable::Settlements);
    // The existing paid-out row is found by week and month 60 and the year. Ordering by ID makes
    // the lowest ID the one updated when there are several.
    const BoundQuery select = data.select(EmployeeTable::Settlements, QStringLiteral("Woche=60 and Monat=60 and Jahr=:Jahr"),
                                          {{QStringLiteral("Jahr"), year}}, QStringLiteral("order by ID"));
    const QList<SettlementRow> existing = ReadSettlementRows(settlements, select);
    QVariantMap columns{{QStringLiteral("Zeit"), row.Zeit},
                        {QStringLiteral("KStand"), row.KStand},
                        {QStringLiteral("erledigt"), row.erledigt},
                        {QStringLiteral("Begruendung"), row.Begruendung}};
    if (!existing.isEmpty()) {
        // Only the sum, KStand, erledigt and the reason are rewritten; the row's other columns
        // stay as stored.
        UpdateSettlementRow(settlements, data, existing.first().ID, columns);
        return;
    }
    QVariantMap values = SettlementRowValues(row);
    values.insert(QStringLiteral("Begruendung"), row.Begruendung);
    const BoundQuery insert = data.insert(EmployeeTable::Settlements, values);
    settlements.exec(insert.sql, insert.values);
}

PhaseThresholds ThresholdsOf(const Session &session)
{
    // The yellow and red phase limits, in minutes, from the session settings, passed on to the
    // recalculation.
    return {session.settings.yellowFromMinutes, session.settings.redFromMinutes};
}

// Runs `change` (entry and audit on verwcon), then the paid-out row and the
// account of the year, in the transactions of the account.
template <class Change>
void ChangeAndRecalculate(Session &session, const AccountEmployee &employee, int year, Change change)
{
    TDM &tdm = *session.tdm;
    // The employee's data is opened before employeeData is asked for it. The transaction starts
    // before `change` runs, so the entry, the audit line, the paid-out row and the recalculation
    // are committed together; a throw from any of them never reaches commit.
    tdm.openEmployeeData(employee.userid);
    const EmployeeData data = tdm.employeeData(employee.id);
    AccountTransaction transaction(tdm, data);
    change();
    WritePaidOutRow(tdm, data, year);
    RecalcAccountWithin(tdm, employee.id, year, ThresholdsOf(session));
    transaction.commit();
}

} // namespace

PaidOutYear LoadPaidOutYear(Session &session, int employeeId, int year)
{
    PaidOutYear result;
    result.entries = ReadEntries(session.tdm->verwcon(), employeeId, year);
    result.total = SumPaidOutOvertime(result.entries);
    return result;
}

std::optional<QString> SavePaidOutEntry(Session &session, const Permissions &permissions,
                                        const AccountEmployee &employee, const std::optional<PaidOutEntry> &before,
                                        const PaidOutEntry &after)
{
    RequirePermission(permissions, Command::ManagePaidOvertime);
    // The amount is checked before any transaction opens, so a refused amount returns its message
    // with nothing written.
    if (auto problem = PaidOutAmountProblem(after.Ausbezahlt))
        return problem;
    // The audit lines are built from the values as passed in, before the store writes anything.
    const QStringList lines = before ? PaidOutChangedLines(*before, after) : PaidOutAddedLines(after);
    ChangeAndRecalculate(session, employee, after.Jahr, [&] {
        // The audit entry is written before the entry itself, inside the same transaction.
        WriteLogEntry(session, AuditLogType::TimeEntry, lines, {employee.id, employee.fullName()});
        StoreEntry(session.tdm->verwcon(), before, after);
    });
    return std::nullopt;
}

void DeletePaidOutEntry(Session &session, const Permissions &permissions, const AccountEmployee &employee,
                        const PaidOutEntry &entry)
{
    RequirePermission(permissions, Command::ManagePaidOvertime);
    // The year of the deleted entry decides which paid-out row and account are rebuilt.
    ChangeAndRecalculate(session, employee, entry.Jahr, [&] {
        WriteLogEntry(session, AuditLogType::TimeEntry, PaidOutDeletedLines(entry), {employee.id, employee.fullName()});
        session.tdm->verwcon().exec(QStringLiteral("Delete from Ausbezahlt where ID=?"), {entry.ID});
    });
}
