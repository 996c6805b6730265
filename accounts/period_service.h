#pragma once

#include "accounts/account_row_store.h"
#include "accounts/periods.h"
#include "accounts/year_service.h"

#include <QDateTime>
#include <optional>

class TDM;

// The read side of the account: the shown period, its day rows and totals,
// and the year's settlement list with the account summary. Plain values in,
// plain values out; the main window shows them.

// The balance and phase stored in the employee's year record (`Gesamt`,
// `Phase`); an empty balance and phase 0 when the year has no record.
struct StoredBalance {
    QString balance;
    int phase = 0;
};
StoredBalance ReadStoredBalance(TDM &tdm, const AccountEmployee &employee, int year);

// The period that contains a date, and when that period lies in another
// account year than the one shown so far, the balance and phase of the new
// year's record.
struct PeriodSelection {
    Period period;
    bool yearChanged = false;
    QString balance; // `Daten.Gesamt`; empty when the year has no record
    int phase = 0;   // `Daten.Phase`
};
PeriodSelection SelectPeriod(TDM &tdm, const AccountEmployee &employee, const QDate &date, int shownYear);

// The settlement row of a period as stored now; none in a damaged year. In
// kind 0 the data connection must be open on the employee's file.
std::optional<SettlementRow> ReadPeriodSettlementRow(TDM &tdm, const AccountEmployee &employee, const Period &period);

// The year's settlement list (year row first, paid-out row last) and the
// account summary for the shown balance.
struct YearSettlements {
    QList<SettlementRow> rows;
    AccountSummary summary;
};
YearSettlements LoadYearSettlements(TDM &tdm, const AccountEmployee &employee, int year, const QString &balance);

// Actual time, difference and changed-after-closing marker over the stored
// day rows of the period. Writes nothing.
PeriodTotals ComputePeriodTotals(TDM &tdm, const AccountEmployee &employee, const Period &period,
                                 const QString &targetTime, bool roundToQuarterHour, const QString &recordedDeviation);

// What reloading the entry view needs.
struct EntryViewRequest {
    AccountEmployee employee;
    Period period;
    QString balance;          // the shown balance (for the account summary)
    int rights = 0;           // `Benutzer.Rechte` of the logged-in user
    EditLimits editLimits;
    QDateTime now;            // the clock
    bool roundToQuarterHour = false; // config.rundungen
    bool createMissingYear = true;
    YearProgress progress;    // shown while a missing year is created
    YearAudit creationAudit;  // writes the audit entry of a year created on the way
};

struct EntryView {
    Period period;
    QList<DayRow> dayRows; // in `lfdnr` order
    // The period had too few rows for a created year when first read.
    bool yearMissing = false;
    // Set when the missing year was created on the way; its audit entry was
    // written by the request's `creationAudit`.
    std::optional<YearWriteResult> creation;
    bool editable = false;
    YearSettlements yearSettlements;
    // The period's settlement row; none in a damaged year.
    std::optional<SettlementRow> settlementRow;
    PeriodSettlementView settlement;
    PeriodTotals totals;
    VacationFigures vacation;
    int currentRow = 0; // the row of today's date, else the first
};

// Reloads the period: its day rows (creating a missing year first when
// asked), whether the grid may be edited, the year list, the period's
// settlement row, the totals and the vacation figures of the year.
EntryView RefreshEntryView(TDM &tdm, const EntryViewRequest &request);
