#include "accounts/year_service.h"

#include "accounts/holiday_store.h"
#include "core/app_error.h"
#include "store/sql_connection.h"
#include "store/tdm.h"

#include <algorithm>

namespace {

enum class YearWriteMode { Create, Repair };

// Appends the day rows by whole weeks, as many weeks per statement as fit
// (many rows per statement spare a server most of its round trips), and
// reports each week of the year once its rows are written. Text columns that
// no row of the year fills are left unwritten (NULL) rather than bound empty.
void AppendDayRows(SqlConnection &connection, const EmployeeData &employee, const QList<DayRow> &rows, int weeks,
                   const YearProgress &progress)
{
    constexpr int kWeeksPerStatement = 7; // 56 rows of at most 17 values
    const QStringList textColumns = FilledDayRowTextColumns(rows);
    qsizetype next = 0;
    for (int first = 1; first <= weeks; first += kWeeksPerStatement) {
        const int last = std::min(weeks, first + kWeeksPerStatement - 1);
        QList<QVariantMap> values;
        for (; next < rows.size() && rows[next].KWoche <= last; ++next)
            values.append(DayRowValues(rows[next], textColumns));
        connection.execBatch(employee.insertMany(EmployeeTable::DayEntries, values));
        if (progress)
            for (int week = first; week <= last; ++week)
                progress(week, weeks);
    }
}

void AppendSettlementRows(SqlConnection &connection, const EmployeeData &employee, const QList<SettlementRow> &rows)
{
    QList<QVariantMap> values;
    for (const SettlementRow &row : rows)
        values.append(SettlementRowValues(row));
    connection.execBatch(employee.insertMany(EmployeeTable::Settlements, values));
}

// The day, event, year and period rows of a layout, appended on one connection.
void AppendYearRows(SqlConnection &connection, const EmployeeData &employee, const YearLayout &rows, int year,
                    const YearProgress &progress);

YearWriteResult WrittenYear(const YearLayout &full, const YearLayout &written)
{
    YearWriteResult result;
    result.written = true;
    result.audit = full.audit;
    result.dayRowsAppended = int(written.dayRows.size());
    result.settlementRowsAppended = int(written.periodRows.size());
    return result;
}

// A year row written before the year existed holds the carry-over; it is kept.
void InsertYearRowWhenMissing(SqlConnection &connection, const EmployeeData &employee, const SettlementRow &yearRow)
{
    if (!ReadSettlementRows(connection, YearRowQuery(employee, yearRow.Jahr)).isEmpty())
        return;
    const BoundQuery insert = employee.insert(EmployeeTable::Settlements, SettlementRowValues(yearRow));
    connection.exec(insert.sql, insert.values);
}

void AppendYearRows(SqlConnection &connection, const EmployeeData &employee, const YearLayout &rows, int year,
                    const YearProgress &progress)
{
    AppendDayRows(connection, employee, rows.dayRows, IsoWeeksInYear(year), progress);
    InsertYearRowWhenMissing(connection, employee, rows.yearRow);
    AppendSettlementRows(connection, employee, rows.periodRows);
}

// The rows and the year record are written under the employee's account
// lock, in one transaction on the servers. In the embedded kind the record
// (in the main file) is committed before the rows (in the employee's file):
// a record without rows is harmless, since the next display finds the rows
// missing and creates them. The audit entry follows the rows: inside the
// transaction where it shares the connection, after both commits otherwise.
YearWriteResult WriteYear(TDM &tdm, const YearCreationInput &input, YearWriteMode mode, const YearProgress &progress,
                          const YearAudit &audit)
{
    // Everything that can be computed is computed before the first write.
    const YearLayout full = LayOutYear(input, HolidayDatesOfList(LoadHolidayCatalogue(tdm.verwcon()), input.holidayListId));

    tdm.openEmployeeData(input.logonName);
    const EmployeeData employee = tdm.employeeData(input.employeeId);
    SqlConnection &rows = ConnectionFor(tdm, employee, EmployeeTable::DayEntries);
    SqlConnection &main = ConnectionFor(tdm, employee, EmployeeTable::YearData);

    const AccountLock lock(tdm, employee);
    TransactionGuard rowsTransaction(rows);
    const YearLayout missing =
        PlanYearRepair(full, ReadDayRows(rows, DayRowsOfAccountYearQuery(employee, input.year)),
                       ReadSettlementRows(rows, SettlementRowsOfYearQuery(employee, input.year)));
    if (mode == YearWriteMode::Create && missing.dayRows.isEmpty() && missing.periodRows.isEmpty())
        return {};

    AppendYearRows(rows, employee, missing, input.year, progress);

    const bool oneTransaction = &rows == &main;
    TransactionGuard recordTransaction(main);
    WriteYearRecord(main, employee, input.year, YearRecordColumns(missing.yearRecord, {QStringLiteral("UAnspruch")}));
    if (audit && oneTransaction)
        audit(full.audit);
    recordTransaction.commit();
    rowsTransaction.commit();
    if (audit && !oneTransaction)
        audit(full.audit);
    return WrittenYear(full, missing);
}

} // namespace

YearWriteResult CreateYear(TDM &tdm, const YearCreationInput &input, const YearProgress &progress,
                           const YearAudit &audit)
{
    return RetryWhenBusy([&] { return WriteYear(tdm, input, YearWriteMode::Create, progress, audit); });
}

YearWriteResult CreateYearOfNewEmployee(TDM &tdm, SqlConnection &rows, const YearCreationInput &input,
                                        const YearProgress &progress)
{
    const YearLayout full = LayOutYear(input, HolidayDatesOfList(LoadHolidayCatalogue(tdm.verwcon()), input.holidayListId));
    const EmployeeData employee = tdm.employeeData(input.employeeId);
    AppendYearRows(rows, employee, full, input.year, progress);
    WriteYearRecord(tdm.verwcon(), employee, input.year, YearRecordColumns(full.yearRecord, {QStringLiteral("UAnspruch")}));
    return WrittenYear(full, full);
}

YearWriteResult RepairYear(TDM &tdm, const YearCreationInput &input, const YearProgress &progress,
                           const YearAudit &audit)
{
    return RetryWhenBusy([&] { return WriteYear(tdm, input, YearWriteMode::Repair, progress, audit); });
}

AbsenceCountResult CountAbsencesOf(TDM &tdm, const AbsenceCountRequest &request)
{
    const AccountEmployee &employee = request.employee;
    tdm.openEmployeeData(employee.userid);
    const EmployeeData data = tdm.employeeData(employee.id);
    const QList<DayRow> rows = ReadDayRows(ConnectionFor(tdm, data, EmployeeTable::DayEntries),
                                           DayRowsOfCalendarYearQuery(data, request.year, employee.eventRowsShown));
    AbsenceCountResult result;
    result.counts = CountAbsences(rows, request.absenceTypes);
    const YearRecord record = ReadYearRecord(tdm, data, request.year).value_or(YearRecord{});
    const QString entitlement = ShownVacationFigures(record).entitlement;
    result.update = AbsenceYearValues(result.counts, employee.id, request.year, entitlement,
                                      request.maximumVacationCarryOver, employee.Urlaubstage);
    result.vacation = {entitlement, DecimalText(result.counts[1]), result.update.remainingVacation};
    return result;
}

void WriteAbsenceCounts(TDM &tdm, int employeeId, const AbsenceYearUpdate &update)
{
    const EmployeeData data = tdm.employeeData(employeeId);
    SqlConnection &verwcon = ConnectionFor(tdm, data, EmployeeTable::YearData);
    QStringList counted{QStringLiteral("Urlaub")};
    for (int type = 3; type <= 14; ++type)
        counted << AbsenceColumnName(type);
    WriteYearRecord(verwcon, data, update.countedYear.Jahr, YearRecordColumns(update.countedYear, counted));
    WriteYearRecord(verwcon, data, update.nextYear.Jahr,
                    YearRecordColumns(update.nextYear, {QStringLiteral("VUrlaub"), QStringLiteral("UAnspruch")}));
}

AbsenceCountResult CountAbsences(TDM &tdm, const AbsenceCountRequest &request)
{
    return RetryWhenBusy([&] {
        const AbsenceCountResult result = CountAbsencesOf(tdm, request);
        const EmployeeData data = tdm.employeeData(request.employee.id);
        const AccountLock lock(tdm, data);
        TransactionGuard main(ConnectionFor(tdm, data, EmployeeTable::YearData));
        WriteAbsenceCounts(tdm, request.employee.id, result.update);
        main.commit();
        return result;
    });
}
