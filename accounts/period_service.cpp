/*
 * Reads what the period view of an employee's account shows: the day rows of a period, the
 * period's settlement row, the year's settlement list with its summary, the stored balance and
 * phase of a year, the period totals and the vacation figures. RefreshEntryView ties these
 * together. It reads the day rows, creates a missing year on request and reads them again, then
 * derives editability, the settlement view, the totals, the vacation figures and the current row.
 * Most functions open the employee's data by userid before calling employeeData.
 * ReadPeriodSettlementRow does not open it; within RefreshEntryView it runs after ReadPeriodRows
 * has opened it.
 */
#include "accounts/period_service.h"

#include "store/sql_connection.h"
#include "store/tdm.h"

namespace {

QList<DayRow> ReadPeriodRows(TDM &tdm, const AccountEmployee &employee, const Period &period)
{
    tdm.openEmployeeData(employee.userid);
    const EmployeeData data = tdm.employeeData(employee.id);
    return ReadDayRows(ConnectionFor(tdm, data, EmployeeTable::DayEntries),
                       DayRowsQuery(data, DayRowsOfPeriod(period, employee.eventRowsShown)));
}

int RowOfDate(const QList<DayRow> &rows, const QDate &date)
{
    for (qsizetype i = 0; i < rows.size(); ++i)
        if (rows[i].date() == date)
            return int(i);
    // A date not among the rows, or an empty list, gives 0, the first row.
    return 0;
}

} // namespace

std::optional<SettlementRow> ReadPeriodSettlementRow(TDM &tdm, const AccountEmployee &employee, const Period &period)
{
    const EmployeeData data = tdm.employeeData(employee.id);
    const QList<SettlementRow> rows =
        ReadSettlementRows(ConnectionFor(tdm, data, EmployeeTable::Settlements), PeriodSettlementRowQuery(data, period));
    // A period without a settlement row gives nothing; when there are several, the first in query
    // order is used.
    if (rows.isEmpty())
        return std::nullopt;
    return rows.first();
}

PeriodSelection SelectPeriod(TDM &tdm, const AccountEmployee &employee, const QDate &date, int shownYear)
{
    PeriodSelection selection;
    selection.period = PeriodContaining(date, employee.settlementKind);
    // Within the shown year only the period is set; yearChanged stays false and the balance and
    // phase keep their defaults.
    if (selection.period.year == shownYear)
        return selection;
    selection.yearChanged = true;
    // In another year, the stored balance and phase of that year are loaded.
    const StoredBalance stored = ReadStoredBalance(tdm, employee, selection.period.year);
    selection.balance = stored.balance;
    selection.phase = stored.phase;
    return selection;
}

StoredBalance ReadStoredBalance(TDM &tdm, const AccountEmployee &employee, int year)
{
    tdm.openEmployeeData(employee.userid);
    const std::optional<YearRecord> record = ReadYearRecord(tdm, tdm.employeeData(employee.id), year);
    if (!record)
        return {};
    return {record->Gesamt, record->Phase};
}

YearSettlements LoadYearSettlements(TDM &tdm, const AccountEmployee &employee, int year, const QString &balance)
{
    tdm.openEmployeeData(employee.userid);
    const EmployeeData data = tdm.employeeData(employee.id);
    YearSettlements settlements;
    settlements.rows = ReadSettlementRows(ConnectionFor(tdm, data, EmployeeTable::Settlements),
                                          YearListQuery(data, year, employee.settlementKind));
    // The summary is built from the rows just read, the balance passed in and the employee's
    // maxueber.
    settlements.summary = AccountSummaryOf(settlements.rows, balance, employee.maxueber);
    return settlements;
}

PeriodTotals ComputePeriodTotals(TDM &tdm, const AccountEmployee &employee, const Period &period,
                                 const QString &targetTime, bool roundToQuarterHour, const QString &recordedDeviation)
{
    tdm.openEmployeeData(employee.userid);
    const EmployeeData data = tdm.employeeData(employee.id);
    const QList<DayRow> totals = ReadDayTotals(ConnectionFor(tdm, data, EmployeeTable::DayEntries),
                                               DayTotalsQuery(data, DayRowsOfPeriod(period, employee.eventRowsShown)));
    // The totals read from the database go to the overload of the same name that works on rows
    // only.
    return ComputePeriodTotals(totals, targetTime, roundToQuarterHour, recordedDeviation);
}

EntryView RefreshEntryView(TDM &tdm, const EntryViewRequest &request)
{
    const AccountEmployee &employee = request.employee;
    EntryView view;
    view.period = request.period;
    view.dayRows = ReadPeriodRows(tdm, employee, view.period);
    view.yearMissing = PeriodRowsMissing(employee.settlementKind, int(view.dayRows.size()), employee.eventRowsShown);
    // The year is created only when it is missing and the request asks for it; the rows are then
    // read again. yearMissing keeps the value it had before creation.
    if (view.yearMissing && request.createMissingYear) {
        view.creation =
            CreateYear(tdm, YearCreationInputOf(employee, view.period.year), request.progress, request.creationAudit);
        view.dayRows = ReadPeriodRows(tdm, employee, view.period);
    }
    view.editable =
        PeriodIsEditable(request.rights, employee.settlementKind, request.editLimits, view.period.firstDay, request.now);
    view.yearSettlements = LoadYearSettlements(tdm, employee, view.period.year, request.balance);

    view.settlementRow = ReadPeriodSettlementRow(tdm, employee, view.period);
    // Without a settlement row the view is built from constants and the employee's Arbeitszeit.
    view.settlement = view.settlementRow ? PeriodSettlementViewOf(*view.settlementRow, employee.Arbeitszeit)
                                         : PeriodSettlementView{false, {}, false, employee.Arbeitszeit};
    // The totals reuse the rows already read, together with the target time and recorded deviation
    // of the settlement view.
    view.totals = ComputePeriodTotals(view.dayRows, view.settlement.targetTime, request.roundToQuarterHour,
                                      view.settlement.recordedDeviation);

    const EmployeeData data = tdm.employeeData(employee.id);
    // A year without a record shows the vacation figures of a default YearRecord.
    view.vacation = ShownVacationFigures(ReadYearRecord(tdm, data, view.period.year).value_or(YearRecord{}));
    // The current row is the row whose date is the date of request.now.
    view.currentRow = RowOfDate(view.dayRows, request.now.date());
    return view;
}
