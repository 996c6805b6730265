#include "accounts/closing_service.h"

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
    const QList<SettlementRow> yearList = ReadSettlementRows(ConnectionFor(tdm, data, EmployeeTable::Settlements),
                                                             YearListQuery(data, year, employee.settlementKind));
    const YearRecord record = ReadYearRecord(tdm, data, year).value_or(YearRecord{});
    return RecalculateAccount(employee.id, year, yearList, thresholds,
                              {employee.maxueber, employee.autoueber, record.GenUeber});
}

// The changed balances, many rows per statement: "KStand=case ID when … then
// … end" over the rows "ID in (…)", so that a year's balances cost a server a
// round trip or two rather than one per row.
void WriteRunningBalances(SqlConnection &connection, const EmployeeData &data, const RunningBalance &running)
{
    constexpr qsizetype kRowsPerStatement = 200; // 600 values, within every engine's limit
    const QList<int> &changed = running.changedRows;
    for (qsizetype first = 0; first < changed.size(); first += kRowsPerStatement) {
        const qsizetype last = std::min(changed.size(), first + kRowsPerStatement);
        QString cases;
        QStringList ids;
        QVariantMap values;
        for (qsizetype i = first; i < last; ++i) {
            const SettlementRow &row = running.rows[changed[i]];
            const QString id = QStringLiteral("id%1").arg(i - first);
            const QString balance = QStringLiteral("ks%1").arg(i - first);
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
        connection.exec(update.sql, update.values);
    }
}

void WriteEmployeeBalance(SqlConnection &verwcon, const AccountEmployee &employee, EmployeeKey key,
                          const AccountRecalculation &recalculation)
{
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
    SqlConnection &settlements = ConnectionFor(tdm, data, EmployeeTable::Settlements);
    WriteRunningBalances(settlements, data, recalculation.running);
    WriteYearRow(settlements, data, recalculation.nextYearRow);

    SqlConnection &verwcon = ConnectionFor(tdm, data, EmployeeTable::YearData);
    const YearRecord &record = recalculation.yearRecord;
    WriteYearRecord(verwcon, data, record.Jahr,
                    YearRecordColumns(record, {QStringLiteral("Gesamt"), QStringLiteral("Phase"),
                                               QStringLiteral("Uebertrag")}));
    WriteEmployeeBalance(verwcon, employee, key, recalculation);
}

// The shown account's recalculation inside the caller's transactions; all
// values are computed before the first write.
ShownAccountRecalculation RecalcShownWithin(TDM &tdm, const EmployeeData &data, const AccountEmployee &employee,
                                            int year, const AccountSettings &settings)
{
    ShownAccountRecalculation result;
    result.account = ComputeRecalculation(tdm, data, employee, year, settings.thresholds);
    result.absences = CountAbsencesOf(tdm, {employee, year, settings.absenceTypes, settings.maximumVacationCarryOver});
    WriteRecalculation(tdm, data, employee, EmployeeKey::LogonName, result.account);
    WriteAbsenceCounts(tdm, employee.id, result.absences.update);
    return result;
}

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
    return {QStringLiteral("Fehler:"), QStringLiteral("Für den Zeitraum \"") + period.name() +
                                           QStringLiteral("\" gibt es keine Abrechnungszeile. Bitte die Jahresdaten "
                                                          "reparieren.")};
}

template <class Transition>
PeriodClosingResult ChangePeriod(TDM &tdm, const PeriodClosingRequest &request, Transition transition)
{
    const AccountEmployee &employee = request.employee;
    tdm.openEmployeeData(employee.userid);
    const EmployeeData data = tdm.employeeData(employee.id);
    SqlConnection &settlements = ConnectionFor(tdm, data, EmployeeTable::Settlements);

    PeriodClosingResult result;
    AccountTransaction transaction(tdm, data);
    const QList<SettlementRow> rows = ReadSettlementRows(settlements, PeriodSettlementRowQuery(data, request.period));
    if (rows.isEmpty()) {
        result.refusal = MissingSettlementRow(request.period);
        return result;
    }
    const PeriodTransition change = transition(rows.first());
    UpdateSettlementRow(settlements, data, change.row.ID, PeriodRowColumns(change.row));
    if (RecalculatesShownYear(request.period.year, employee.Eintrittsdatum))
        result.recalculation = RecalcShownWithin(tdm, data, employee, request.period.year, request.settings);
    transaction.commit();

    result.row = change.row;
    result.audit = change.audit;
    result.notice = change.notice;
    return result;
}

} // namespace

AccountTransaction::AccountTransaction(TDM &tdm, const EmployeeData &employee)
    : m_settlements(ConnectionFor(tdm, employee, EmployeeTable::Settlements)),
      m_main(ConnectionFor(tdm, employee, EmployeeTable::YearData))
{
}

void AccountTransaction::commit()
{
    m_settlements.commit();
    m_main.commit();
}

AccountRecalculation RecalcAccountWithin(TDM &tdm, int employeeId, int year, const PhaseThresholds &thresholds)
{
    const AccountEmployee employee = ReadAccountEmployee(tdm, employeeId);
    tdm.openEmployeeData(employee.userid);
    const EmployeeData data = tdm.employeeData(employeeId);
    const AccountRecalculation recalculation = ComputeRecalculation(tdm, data, employee, year, thresholds);
    WriteRecalculation(tdm, data, employee, EmployeeKey::Id, recalculation);
    return recalculation;
}

AccountRecalculation RecalcAccount(TDM &tdm, int employeeId, int year, const PhaseThresholds &thresholds)
{
    const AccountEmployee employee = ReadAccountEmployee(tdm, employeeId);
    tdm.openEmployeeData(employee.userid);
    AccountTransaction transaction(tdm, tdm.employeeData(employeeId));
    const AccountRecalculation recalculation = RecalcAccountWithin(tdm, employeeId, year, thresholds);
    transaction.commit();
    return recalculation;
}

std::optional<ShownAccountRecalculation> RecalcShownAccountWithin(TDM &tdm, const AccountEmployee &employee, int year,
                                                                  const AccountSettings &settings)
{
    if (!RecalculatesShownYear(year, employee.Eintrittsdatum))
        return std::nullopt;
    tdm.openEmployeeData(employee.userid);
    return RecalcShownWithin(tdm, tdm.employeeData(employee.id), employee, year, settings);
}

std::optional<ShownAccountRecalculation> RecalcShownAccount(TDM &tdm, const AccountEmployee &employee, int year,
                                                            const AccountSettings &settings)
{
    if (!RecalculatesShownYear(year, employee.Eintrittsdatum))
        return std::nullopt;
    tdm.openEmployeeData(employee.userid);
    const EmployeeData data = tdm.employeeData(employee.id);
    AccountTransaction transaction(tdm, data);
    ShownAccountRecalculation result = RecalcShownWithin(tdm, data, employee, year, settings);
    transaction.commit();
    return result;
}

PeriodClosingResult CloseShownPeriod(TDM &tdm, const PeriodClosingRequest &request)
{
    return ChangePeriod(tdm, request, [&](const SettlementRow &before) { return ClosePeriod(before, request.shown); });
}

PeriodClosingResult ReopenShownPeriod(TDM &tdm, const PeriodClosingRequest &request)
{
    return ChangePeriod(tdm, request,
                        [&](const SettlementRow &before) { return ReopenPeriod(before, request.shown.periodName); });
}
