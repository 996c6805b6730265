/*
 * Recalculates a year's working-time account and closes, reopens or re-plans a shown period under
 * the employee's account lock. ComputeRecalculation reads the year's settlement rows and year
 * record and passes them to RecalculateAccount. WriteRecalculation then stores the changed running
 * balances, the next year's row, three year-record columns and the balance in Benutzer. Period
 * changes go through ChangePeriod: it reads the period's row locked, compares it with the row the
 * caller showed and applies a transition (ClosePeriod or ReopenPeriod). It then recalculates the
 * shown year and runs the audit callback, all before the commit. The public entry points wrap this
 * in RetryWhenBusy.
 */
#include "accounts/closing_service.h"

#include "session/audit_log.h"
#include "session/permissions.h"
#include "session/session.h"
#include "store/sql_connection.h"
#include "store/tdm.h"

#include <algorithm>

namespace {

// How the employee record to update is found: `RecalcAccount` by id, the
// shown account by logon name.
enum class EmployeeKey { Id, LogonName };

AccountRecalculation ComputeRecalculation(TDM &tdm, const EmployeeData &data, const AccountEmployee &employee, int year,
                                          const PhaseThresholds &thresholds)
{
    // Which settlement rows make up the year list depends on the employee's settlement kind,
    // weekly or monthly.
    const QList<SettlementRow> yearList = ReadSettlementRows(ConnectionFor(tdm, data, EmployeeTable::Settlements),
                                                             YearListQuery(data, year, employee.settlementKind));
    // A missing year record counts as empty, so the recalculation then sees no approved
    // carry-over.
    const YearRecord record = ReadYearRecord(tdm, data, year).value_or(YearRecord{});
    return RecalculateAccount(employee.id, year, yearList, thresholds,
                              {employee.maxueber, employee.autoueber, record.GenUeber});
}

// The changed balances, many rows per statement: "KStand=case ID when … then
// … end" over the rows "ID in (…)", so that a year's balances cost a server a
// round trip or two rather than one per row. The statement of a number of rows
// is kept prepared: a year's recalculation writes the same number again.
void WriteRunningBalances(SqlConnection &connection, const EmployeeData &data, const RunningBalance &running)
{
    constexpr qsizetype kRowsPerStatement = 200; // 600 values, within every engine's limit
    const QList<int> &changed = running.changedRows;
    // Chunks of at most 200 rows: 450 changed rows give statements of 200, 200 and 50, and the
    // 50-row statement is prepared once as a text of its own.
    for (qsizetype first = 0; first < changed.size(); first += kRowsPerStatement) {
        const qsizetype last = std::min(changed.size(), first + kRowsPerStatement);
        QString cases;
        QStringList ids;
        QVariantMap values;
        for (qsizetype i = first; i < last; ++i) {
            // changedRows holds indexes into running.rows, not row IDs.
            const SettlementRow &row = running.rows[changed[i]];
            // Placeholder names restart at 0 in every chunk, so two chunks of equal size produce
            // the same SQL text, which is what lets execKept reuse the prepared statement.
            const QString id = QStringLiteral("id%1").arg(i - first);
            const QString balance = QStringLiteral("ks%1").arg(i - first);
            // Two rows give "KStand=case ID when :id0 then :ks0 when :id1 then :ks1 end" with "ID
            // in (:id0, :id1)"; each :idN appears twice but is bound once by name.
            cases += QStringLiteral(" when :") + id + QStringLiteral(" then :") + balance;
            ids << QLatin1Char(':') + id;
            values.insert(id, row.ID);
            values.insert(balance, row.KStand);
        }
        const BoundQuery update = data.update(EmployeeTable::Settlements,
                                              QStringLiteral("KStand=case ID") + cases + QStringLiteral(" end"),
                                              QStringLiteral("ID in (") + ids.join(QStringLiteral(", ")) +
                                                  QLatin1Char(')'),
                                              values);
        connection.execKept(update.sql, update.values);
    }
}

// The key picks the WHERE column: the numeric id for RecalcAccount, the logon name for the shown
// account.
void WriteEmployeeBalance(SqlConnection &verwcon, const AccountEmployee &employee, EmployeeKey key,
                          const AccountRecalculation &recalculation)
{
    // Bound in placeholder order: KStand, Phase, then the key value appended by each branch.
    const QVariantList values{recalculation.running.balance, recalculation.phase};
    if (key == EmployeeKey::Id)
        verwcon.execKept(QStringLiteral("Update Benutzer set KStand=?, Phase=? where id=?"),
                         values + QVariantList{employee.id});
    else
        verwcon.execKept(QStringLiteral("Update Benutzer set KStand=?, Phase=? where userid=?"),
                         values + QVariantList{employee.userid});
}

void WriteRecalculation(TDM &tdm, const EmployeeData &data, const AccountEmployee &employee, EmployeeKey key,
                        const AccountRecalculation &recalculation)
{
    // The settlement writes come first, on the settlement rows' connection, before anything on the
    // main database.
    SqlConnection &settlements = ConnectionFor(tdm, data, EmployeeTable::Settlements);
    WriteRunningBalances(settlements, data, recalculation.running);
    WriteYearRow(settlements, data, recalculation.nextYearRow);

    SqlConnection &verwcon = ConnectionFor(tdm, data, EmployeeTable::YearData);
    const YearRecord &record = recalculation.yearRecord;
    WriteYearRecord(verwcon, data, record.Jahr,
                    YearRecordColumns(record, {QStringLiteral("Gesamt"), QStringLiteral("Phase"),
                                               QStringLiteral("Uebertrag")}));
    // The employee's balance and phase are taken from the same recalculation that was written to
    // the year record.
    WriteEmployeeBalance(verwcon, employee, key, recalculation);
}

// The shown account's recalculation inside the caller's transactions; all
// values are computed before the first write.
ShownAccountRecalculation RecalcShownWithin(TDM &tdm, const EmployeeData &data, const AccountEmployee &employee,
                                            int year, const AccountSettings &settings)
{
    ShownAccountRecalculation result;
    result.account = ComputeRecalculation(tdm, data, employee, year, settings.thresholds);
    // Absence counting also runs before WriteRecalculation, so a failure while counting leaves
    // nothing written.
    result.absences = CountAbsencesOf(tdm, {employee, year, settings.absenceTypes, settings.maximumVacationCarryOver});
    WriteRecalculation(tdm, data, employee, EmployeeKey::LogonName, result.account);
    WriteAbsenceCounts(tdm, employee.id, result.absences.update);
    return result;
}

// Only these five columns are written on closing or reopening; WP, Begruendung and Vermerk of the
// row keep their stored values.
QVariantMap PeriodRowColumns(const SettlementRow &row)
{
    return {{QStringLiteral("Zeit"), TextOrNull(row.Zeit)},
            {QStringLiteral("KStand"), TextOrNull(row.KStand)},
            {QStringLiteral("getArbeitszeit"), TextOrNull(row.getArbeitszeit)},
            {QStringLiteral("Abrechnungszeit"), TextOrNull(row.Abrechnungszeit)},
            {QStringLiteral("erledigt"), row.erledigt}};
}

UserNotice MissingSettlementRow(const Period &period)
{
    // The missing row is returned as a notice rather than thrown; ChangePeriod returns before
    // writing, and its transaction is dropped uncommitted.
    return {QStringLiteral("Fehler:"), QStringLiteral("Für den Zeitraum \"") + period.name() +
                                           QStringLiteral("\" gibt es keine Abrechnungszeile. Bitte die Jahresdaten "
                                                          "reparieren.")};
}

// What a period shows of its settlement row: another program that changed
// one of these since the row was read made the shown values stale.
bool ShowsTheSame(const SettlementRow &stored, const SettlementRow &shown)
{
    // KStand, Begruendung and Vermerk are not compared, so a change limited to them does not count
    // as a conflict.
    return stored.ID == shown.ID && stored.Zeit == shown.Zeit && stored.getArbeitszeit == shown.getArbeitszeit &&
           stored.Abrechnungszeit == shown.Abrechnungszeit && stored.erledigt == shown.erledigt &&
           stored.WP == shown.WP;
}

AppError ChangedMeanwhile(const Period &period)
{
    // Thrown inside the transaction, so both guards roll back and nothing of the action is kept.
    return AppError(AppError::Kind::Conflict,
                    QStringLiteral("Der Zeitraum \"") + period.name() +
                        QStringLiteral("\" wurde inzwischen von einem anderen Benutzer geändert. Ihre Aktion wurde "
                                       "nicht ausgeführt; die Anzeige wird neu geladen. Bitte prüfen Sie die Werte und "
                                       "wiederholen Sie die Aktion."));
}

using ClosingAudit = std::function<void(const AuditLines &)>;

// The period's row is read locked and compared with the row the caller
// showed; the audit entry goes into the main database's transaction, which
// commits after the settlement rows.
template <class Transition>
PeriodClosingResult ChangePeriod(TDM &tdm, const PeriodClosingRequest &request, Transition transition,
                                 const ClosingAudit &audit)
{
    const AccountEmployee &employee = request.employee;
    // The employee's file must be open before AccountTransaction is built.
    tdm.openEmployeeData(employee.userid);
    const EmployeeData data = tdm.employeeData(employee.id);
    SqlConnection &settlements = ConnectionFor(tdm, data, EmployeeTable::Settlements);

    PeriodClosingResult result;
    // The transaction and lock exist before the locked read, so the row stays locked until the
    // commit.
    AccountTransaction transaction(tdm, data);
    const QList<SettlementRow> rows =
        ReadSettlementRows(settlements, LockedPeriodSettlementRowQuery(settlements, data, request.period));
    if (rows.isEmpty()) {
        result.refusal = MissingSettlementRow(request.period);
        return result;
    }
    // Without a shownRow no staleness check is made and the stored row is changed as read.
    if (request.shownRow && !ShowsTheSame(rows.first(), *request.shownRow))
        throw ChangedMeanwhile(request.period);
    // The transition works on the stored, locked row rather than the shown one, so the new values
    // derive from what is in the database.
    const PeriodTransition change = transition(rows.first());
    UpdateSettlementRow(settlements, data, change.row.ID, PeriodRowColumns(change.row));
    // For a year before the entry year no recalculation runs and result.recalculation stays empty.
    if (RecalculatesShownYear(request.period.year, employee.Eintrittsdatum))
        result.recalculation = RecalcShownWithin(tdm, data, employee, request.period.year, request.settings);
    // The callback runs after the recalculation and before the commit, so the entry belongs to the
    // same transactions. The TDM overloads pass no callback, and their caller writes result.audit.
    if (audit)
        audit(change.audit);
    transaction.commit();

    // The result is filled only after the commit; if anything throws, the caller receives no row,
    // audit or notice.
    result.row = change.row;
    result.audit = change.audit;
    result.notice = change.notice;
    return result;
}

template <class Transition>
PeriodClosingResult ChangePeriodRetried(TDM &tdm, const PeriodClosingRequest &request, Transition transition,
                                        const ClosingAudit &audit = {})
{
    // On a busy lock, RetryWhenBusy runs the whole ChangePeriod again, including the locked read
    // and the comparison with the shown row.
    return RetryWhenBusy([&] { return ChangePeriod(tdm, request, transition, audit); });
}

// The session's user changes the period of an account the user may act on;
// the entry names the user acting and the employee affected.
template <class Transition>
PeriodClosingResult ChangePeriodOfSession(Session &session, const PeriodClosingRequest &request, Transition transition)
{
    // The access check runs once, before any retry, and throws when the user may not act on this
    // account.
    RequireAccountAccess(session.user.id, session.user.Rechte, request.employee.id);
    const AuditPerson affected{request.employee.id, request.employee.fullName()};
    // The callback captures session and affected by reference; it is only called synchronously
    // from inside ChangePeriod, while both still exist.
    return ChangePeriodRetried(*session.tdm, request, transition, [&](const AuditLines &lines) {
        // The transition's numeric log type is converted to AuditLogType here; the user acting
        // comes from the session.
        WriteLogEntry(session, AuditLogType(lines.logType), lines.lines, affected);
    });
}

} // namespace

// Members are initialised in declaration order, so the lock is taken before either transaction
// starts. They are destroyed in reverse, so uncommitted guards roll back before the lock is
// released.
AccountTransaction::AccountTransaction(TDM &tdm, const EmployeeData &employee)
    : m_lock(tdm, employee), m_settlements(ConnectionFor(tdm, employee, EmployeeTable::Settlements)),
      m_main(ConnectionFor(tdm, employee, EmployeeTable::YearData))
{
}

void AccountTransaction::commit()
{
    // Settlement rows commit first: if the main commit then fails, only derived values are left
    // out of date, and the next recalculation rewrites them.
    m_settlements.commit();
    m_main.commit();
}

AccountRecalculation RecalcAccountWithin(TDM &tdm, int employeeId, int year, const PhaseThresholds &thresholds)
{
    // The employee is read by id from Benutzer; this variant opens no transaction and relies on
    // the caller's AccountTransaction.
    const AccountEmployee employee = ReadAccountEmployee(tdm, employeeId);
    tdm.openEmployeeData(employee.userid);
    const EmployeeData data = tdm.employeeData(employeeId);
    const AccountRecalculation recalculation = ComputeRecalculation(tdm, data, employee, year, thresholds);
    WriteRecalculation(tdm, data, employee, EmployeeKey::Id, recalculation);
    return recalculation;
}

AccountRecalculation RecalcAccount(TDM &tdm, int employeeId, int year, const PhaseThresholds &thresholds)
{
    return RetryWhenBusy([&] {
        // The employee is read here as well, because the file must be open on the logon name
        // before the transaction exists; RecalcAccountWithin reads it again inside.
        const AccountEmployee employee = ReadAccountEmployee(tdm, employeeId);
        tdm.openEmployeeData(employee.userid);
        AccountTransaction transaction(tdm, tdm.employeeData(employeeId));
        const AccountRecalculation recalculation = RecalcAccountWithin(tdm, employeeId, year, thresholds);
        transaction.commit();
        return recalculation;
    });
}

std::optional<ShownAccountRecalculation> RecalcShownAccountWithin(TDM &tdm, const AccountEmployee &employee, int year,
                                                                  const AccountSettings &settings)
{
    // Same entry-year check as RecalcShownAccount, before the file is opened.
    if (!RecalculatesShownYear(year, employee.Eintrittsdatum))
        return std::nullopt;
    tdm.openEmployeeData(employee.userid);
    return RecalcShownWithin(tdm, tdm.employeeData(employee.id), employee, year, settings);
}

std::optional<ShownAccountRecalculation> RecalcShownAccount(TDM &tdm, const AccountEmployee &employee, int year,
                                                            const AccountSettings &settings)
{
    // The entry-year check comes before RetryWhenBusy, so years before entry never take the lock.
    if (!RecalculatesShownYear(year, employee.Eintrittsdatum))
        return std::nullopt;
    return RetryWhenBusy([&] {
        tdm.openEmployeeData(employee.userid);
        const EmployeeData data = tdm.employeeData(employee.id);
        AccountTransaction transaction(tdm, data);
        ShownAccountRecalculation result = RecalcShownWithin(tdm, data, employee, year, settings);
        transaction.commit();
        return result;
    });
}

namespace {

auto Closing(const PeriodClosingRequest &request)
{
    // The lambda holds request by reference; that is sound only because ChangePeriodRetried calls
    // it before returning.
    return [&request](const SettlementRow &before) { return ClosePeriod(before, request.shown); };
}

auto Reopening(const PeriodClosingRequest &request)
{
    // Reopening reads only the period name from the shown values.
    return [&request](const SettlementRow &before) { return ReopenPeriod(before, request.shown.periodName); };
}

} // namespace

PeriodClosingResult CloseShownPeriod(TDM &tdm, const PeriodClosingRequest &request)
{
    return ChangePeriodRetried(tdm, request, Closing(request));
}

PeriodClosingResult ReopenShownPeriod(TDM &tdm, const PeriodClosingRequest &request)
{
    return ChangePeriodRetried(tdm, request, Reopening(request));
}

PeriodClosingResult CloseShownPeriod(Session &session, const PeriodClosingRequest &request)
{
    return ChangePeriodOfSession(session, request, Closing(request));
}

PeriodClosingResult ReopenShownPeriod(Session &session, const PeriodClosingRequest &request)
{
    return ChangePeriodOfSession(session, request, Reopening(request));
}

void StorePeriodWeeklyPlan(Session &session, const AccountEmployee &employee, const Period &period,
                           const SettlementRow &shownRow, const PeriodPlanSwitch &change)
{
    RequireAccountAccess(session.user.id, session.user.Rechte, employee.id);
    // Unlike ChangePeriod, this path has no refusal and no recalculation; only WP and
    // Abrechnungszeit are written.
    RetryWhenBusy([&] {
        TDM &tdm = *session.tdm;
        tdm.openEmployeeData(employee.userid);
        const EmployeeData data = tdm.employeeData(employee.id);
        SqlConnection &settlements = ConnectionFor(tdm, data, EmployeeTable::Settlements);
        AccountTransaction transaction(tdm, data);
        const QList<SettlementRow> rows =
            ReadSettlementRows(settlements, LockedPeriodSettlementRowQuery(settlements, data, period));
        // A missing row is treated like a changed one and thrown as a conflict, not returned as a
        // notice.
        if (rows.isEmpty() || !ShowsTheSame(rows.first(), shownRow))
            throw ChangedMeanwhile(period);
        // shownRow.ID equals the stored row's ID here, because ShowsTheSame has just compared
        // them.
        UpdateSettlementRow(settlements, data, shownRow.ID,
                            {{QStringLiteral("WP"), change.wp},
                             {QStringLiteral("Abrechnungszeit"), TextOrNull(change.abrechnungszeit)}});
        WriteLogEntry(session, AuditLogType::Employee, change.auditLines, {employee.id, employee.fullName()});
        transaction.commit();
        // The lambda returns a value like the other RetryWhenBusy callers; this function discards
        // it.
        return true;
    });
}
