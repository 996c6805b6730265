#include "accounts/year_service.h"

#include "accounts/holiday_store.h"
#include "core/app_error.h"
#include "store/sql_connection.h"
#include "store/tdm.h"

#include <algorithm>

namespace {

enum class YearWriteMode { Create, Repair };

constexpr int kLockWaitSeconds = 30;

// Name of the database-wide lock on one employee's year. MariaDB lock names
// are server-wide and at most 64 characters long, so the schema is part of it.
QString YearLockName(const ConnectionSettings &settings, const YearCreationInput &input)
{
    return QStringLiteral("velkor:%1:%2:%3")
        .arg(settings.databaseName.left(32))
        .arg(input.employeeId)
        .arg(input.year);
}

// Serialises the writers of one employee's year and holds the transaction on
// the connection of the day rows: the embedded engine takes its write lock
// at once, the servers take a named lock first and then open the
// transaction. Rolls back and unlocks when left without commit.
class YearWriteSerialisation
{
public:
    YearWriteSerialisation(SqlConnection &connection, const QString &lockName)
        : m_connection(connection), m_lockName(lockName)
    {
        const QString exclusive = connection.engine().beginExclusiveStatement();
        if (!exclusive.isEmpty()) {
            connection.exec(exclusive);
            return;
        }
        acquire(connection.engine().acquireNamedLockStatement(kLockWaitSeconds));
        try {
            connection.transaction();
        } catch (...) {
            release();
            throw;
        }
    }

    ~YearWriteSerialisation()
    {
        if (!m_committed)
            m_connection.rollback();
        release();
    }

    YearWriteSerialisation(const YearWriteSerialisation &) = delete;
    YearWriteSerialisation &operator=(const YearWriteSerialisation &) = delete;

    void commit()
    {
        m_connection.commit();
        m_committed = true;
    }

private:
    void acquire(const QString &statement)
    {
        QSqlQuery query = m_connection.exec(statement, QVariantList{m_lockName});
        if (FirstValue(query).toInt() != 1)
            throw AppError(AppError::Kind::Database,
                           QStringLiteral("Die Jahresdaten werden gerade von einem anderen Programm angelegt. "
                                          "Bitte versuchen Sie es erneut."),
                           statement);
        m_locked = true;
    }

    void release() noexcept
    {
        if (!m_locked)
            return;
        m_locked = false;
        try {
            m_connection.exec(m_connection.engine().releaseNamedLockStatement(), QVariantList{m_lockName});
        } catch (const std::exception &) {
            // The server drops a session's locks with the session.
        }
    }

    SqlConnection &m_connection;
    QString m_lockName;
    bool m_locked = false;
    bool m_committed = false;
};

// Appends the day rows by whole weeks, as many weeks per statement as fit
// (many rows per statement spare a server most of its round trips), and
// reports each week of the year once its rows are written.
void AppendDayRows(SqlConnection &connection, const EmployeeData &employee, const QList<DayRow> &rows, int weeks,
                   const YearProgress &progress)
{
    constexpr int kWeeksPerStatement = 7; // 56 rows of 17 values
    qsizetype next = 0;
    for (int first = 1; first <= weeks; first += kWeeksPerStatement) {
        const int last = std::min(weeks, first + kWeeksPerStatement - 1);
        QList<QVariantMap> values;
        for (; next < rows.size() && rows[next].KWoche <= last; ++next)
            values.append(DayRowValues(rows[next]));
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

// Puts the year record's entitlement back as it was before a creation whose
// day rows could not be committed: the record goes when it was new.
void RestoreYearRecord(TDM &tdm, const EmployeeData &employee, int year, const std::optional<YearRecord> &before)
{
    SqlConnection &verwcon = ConnectionFor(tdm, employee, EmployeeTable::YearData);
    if (before) {
        WriteYearRecord(verwcon, employee, year, YearRecordColumns(*before, {QStringLiteral("UAnspruch")}));
        return;
    }
    const BoundQuery remove =
        employee.remove(EmployeeTable::YearData, QStringLiteral("Jahr=:Jahr"), {{QStringLiteral("Jahr"), year}});
    verwcon.exec(remove.sql, remove.values);
}

// The year record's entitlement is written on verwcon and committed first,
// while the day rows' transaction still holds the year's lock; when that
// transaction then fails to commit, the record is put back.
void WriteEntitlementThenCommit(TDM &tdm, const EmployeeData &employee, const YearLayout &layout,
                                YearWriteSerialisation &dayRows)
{
    SqlConnection &verwcon = ConnectionFor(tdm, employee, EmployeeTable::YearData);
    const int year = layout.yearRecord.Jahr;
    const std::optional<YearRecord> before = ReadYearRecord(tdm, employee, year);
    {
        TransactionGuard main(verwcon);
        WriteYearRecord(verwcon, employee, year, YearRecordColumns(layout.yearRecord, {QStringLiteral("UAnspruch")}));
        main.commit();
    }
    try {
        dayRows.commit();
    } catch (...) {
        RestoreYearRecord(tdm, employee, year, before);
        throw;
    }
}

YearWriteResult WriteYear(TDM &tdm, const YearCreationInput &input, YearWriteMode mode, const YearProgress &progress)
{
    // Everything that can be computed is computed before the first write.
    const YearLayout full = LayOutYear(input, HolidayDatesOfList(LoadHolidayCatalogue(tdm.verwcon()), input.holidayListId));

    tdm.openEmployeeData(input.logonName);
    const EmployeeData employee = tdm.employeeData(input.employeeId);
    SqlConnection &dataCon = ConnectionFor(tdm, employee, EmployeeTable::DayEntries);

    YearWriteSerialisation serialised(dataCon, YearLockName(tdm.settings(), input));
    const YearLayout missing =
        PlanYearRepair(full, ReadDayRows(dataCon, DayRowsOfAccountYearQuery(employee, input.year)),
                       ReadSettlementRows(dataCon, SettlementRowsOfYearQuery(employee, input.year)));
    if (mode == YearWriteMode::Create && missing.dayRows.isEmpty() && missing.periodRows.isEmpty())
        return {};

    AppendYearRows(dataCon, employee, missing, input.year, progress);
    WriteEntitlementThenCommit(tdm, employee, missing, serialised);
    return WrittenYear(full, missing);
}

} // namespace

YearWriteResult CreateYear(TDM &tdm, const YearCreationInput &input, const YearProgress &progress)
{
    return WriteYear(tdm, input, YearWriteMode::Create, progress);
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

YearWriteResult RepairYear(TDM &tdm, const YearCreationInput &input, const YearProgress &progress)
{
    return WriteYear(tdm, input, YearWriteMode::Repair, progress);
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
    const AbsenceCountResult result = CountAbsencesOf(tdm, request);
    const EmployeeData data = tdm.employeeData(request.employee.id);
    TransactionGuard main(ConnectionFor(tdm, data, EmployeeTable::YearData));
    WriteAbsenceCounts(tdm, request.employee.id, result.update);
    main.commit();
    return result;
}
