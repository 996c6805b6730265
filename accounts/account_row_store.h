#pragma once

#include "accounts/account_rows.h"
#include "accounts/periods.h"
#include "accounts/year_layout.h"
#include "store/employee_data.h"
#include "store/sql_connection.h"

#include <QDate>
#include <QSqlQuery>
#include <array>
#include <optional>

class TDM;

// Reading and writing the rows of the account tables (`Eingabedaten`,
// `Abrechnung`, `Daten` and their per-employee forms) through the
// per-employee rule. Every account service builds its statements here, so
// the mapping between the row values and the columns lives in one place.

// What the account services read of an employee (`Benutzer`, and whether
// the employee's working-time rule shows event rows).
struct AccountEmployee {
    int id = 0;
    QString userid; // logon name; names the employee file in kind 0
    QString nachname;
    QString vorname;
    QString Arbeitszeit; // period target
    SettlementKind settlementKind = SettlementKind::Weekly;
    std::array<QString, 7> weekdayTargets; // Sunday first: So, Mo, Di, Mi, Do, Fr, Sa
    int feiertagl = 0;
    QString Urlaubstage;
    QString maxueber;
    QString autoueber;
    std::optional<QDate> Eintrittsdatum;
    bool eventRowsShown = true; // `Zeitdefinitionen.Veranstaltungszeile`; empty counts as true

    QString fullName() const { return nachname + QStringLiteral(", ") + vorname; }
};

// Reads employee `employeeId` from `Benutzer`. Throws AppError when there is
// no such employee.
AccountEmployee ReadAccountEmployee(TDM &tdm, int employeeId);

// The values year creation and repair work with.
YearCreationInput YearCreationInputOf(const AccountEmployee &employee, int year);

// The connection that holds a logical table of the employee (DataCon for the
// day entries and settlements, verwcon for the year records).
SqlConnection &ConnectionFor(TDM &tdm, const EmployeeData &employee, EmployeeTable table);

// The employee's account lock. Year creation and repair, closing and
// reopening, every recalculation and the absence counts of one employee take
// it, so that two programs never write the same employee's settlement rows
// and year records at once. On the servers it is a named lock of the
// session, taken before the write transaction begins; the embedded kind's
// write transactions lock the employee's file instead.
class AccountLock
{
public:
    AccountLock(TDM &tdm, const EmployeeData &employee);

private:
    NamedLock m_lock;
};

// A time or decimal text as written: an empty text is stored as NULL.
QVariant TextOrNull(const QString &text);

// ---------------------------------------------------------------- day rows

// Column values of a new day row as year creation writes it (empty texts
// become NULL); `Notiz`, `sonntag`, `feiertag` and `PDauer` stay unwritten.
QVariantMap DayRowValues(const DayRow &row);
// The same with only the given text columns: the others stay unwritten, NULL.
QVariantMap DayRowValues(const DayRow &row, const QStringList &textColumns);
// The text columns that hold a text in at least one of the rows.
QStringList FilledDayRowTextColumns(const QList<DayRow> &rows);
// Every column of the day row the query stands on.
DayRow DayRowOf(const QSqlQuery &query);
QList<DayRow> ReadDayRows(SqlConnection &connection, const BoundQuery &query);

// The day rows of a period in `lfdnr` order.
BoundQuery DayRowsQuery(const EmployeeData &employee, const DayRowSelection &selection);
// The same rows with only `lfdnr` and `tges`, all that the period's totals
// need, read by ReadDayTotals into rows that hold just those two.
BoundQuery DayTotalsQuery(const EmployeeData &employee, const DayRowSelection &selection);
QList<DayRow> ReadDayTotals(SqlConnection &connection, const BoundQuery &query);
// Every day row of an account year (`AJahr`).
BoundQuery DayRowsOfAccountYearQuery(const EmployeeData &employee, int year);
// The day rows of a calendar year (`KJahr`) in `lfdnr` order.
BoundQuery DayRowsOfCalendarYearQuery(const EmployeeData &employee, int year, bool eventRowsShown);

// --------------------------------------------------------- settlement rows

// Column values of a settlement row as written, without its key `ID`.
QVariantMap SettlementRowValues(const SettlementRow &row);
SettlementRow SettlementRowOf(const QSqlQuery &query);
QList<SettlementRow> ReadSettlementRows(SqlConnection &connection, const BoundQuery &query);

// Every settlement row of a year.
BoundQuery SettlementRowsOfYearQuery(const EmployeeData &employee, int year);
// The year list: weekly the rows with `Monat` 0 or 60 ordered by `Woche`,
// monthly the rows with `Woche` 0 or 60 ordered by `Monat`.
BoundQuery YearListQuery(const EmployeeData &employee, int year, SettlementKind kind);
// The settlement row of a week (`Monat` 0) or month (`Woche` 0).
BoundQuery PeriodSettlementRowQuery(const EmployeeData &employee, const Period &period);
// The same, locking the row until the transaction on `connection` ends.
BoundQuery LockedPeriodSettlementRowQuery(const SqlConnection &connection, const EmployeeData &employee,
                                          const Period &period);
// The year row (`Woche` 0, `Monat` 0) of a year.
BoundQuery YearRowQuery(const EmployeeData &employee, int year);

// Writes the given columns of the settlement row with key `ID`.
void UpdateSettlementRow(SqlConnection &connection, const EmployeeData &employee, int id, const QVariantMap &columns);

// The first year row of `row.Jahr` gets `row`'s values, or `row` is inserted
// when the year has none.
void WriteYearRow(SqlConnection &connection, const EmployeeData &employee, const SettlementRow &row);

// ------------------------------------------------------------ year records

YearRecord YearRecordOf(const QSqlQuery &query);
std::optional<YearRecord> ReadYearRecord(TDM &tdm, const EmployeeData &employee, int year);

// Columns of a year record by their names, for writing only some of them.
QVariantMap YearRecordColumns(const YearRecord &record, const QStringList &columns);

// Writes the given columns of the year record of `year`: the existing
// record is changed, otherwise one is inserted with `Jahr` and `uid`.
void WriteYearRecord(SqlConnection &verwcon, const EmployeeData &employee, int year, const QVariantMap &columns);
