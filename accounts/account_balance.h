#pragma once

#include "accounts/account_rows.h"

#include <QDate>
#include <QList>
#include <optional>

// Closing and reopening a period, and the recalculation of the working-time
// account from the year's settlement rows. All arithmetic is in signed whole
// minutes; empty time texts count as 0.

// What the period panel shows at the moment of the click.
struct ShownPeriodValues {
    QString periodName; // GB_Zeitraum, e.g. "KW: 12"
    QString actual;     // LBLIstZeit
    QString target;     // LBLSollZeit
    QString difference; // LBLDifferenz
};

// The settlement row to post, its audit entry (log type 3, written before
// the row is posted) and the confirmation to show afterwards.
struct PeriodTransition {
    SettlementRow row;
    AuditLines audit;
    UserNotice notice;
};

// "&Abschließen": records deviation, actual and (when the row has none yet)
// target time and marks the row closed.
PeriodTransition ClosePeriod(const SettlementRow &before, const ShownPeriodValues &shown);

// "&Zurückziehen": empties deviation, balance and actual time and marks the
// row open; the target time stays.
PeriodTransition ReopenPeriod(const SettlementRow &before, const QString &periodName);

// Phase thresholds in minutes (config.gelb, config.rot).
struct PhaseThresholds {
    int yellow = 0;
    int red = 0;
};

constexpr int kPhaseGreen = 1;
constexpr int kPhaseYellow = 2;
constexpr int kPhaseRed = 3;

// Traffic-light phase of a balance: a negative balance weighs threefold;
// red from the red threshold, yellow from the yellow one, else green.
int PhaseOfBalance(int balanceMinutes, const PhaseThresholds &thresholds);

// What limits and adds to the balance carried into the next year.
struct CarryOverRule {
    QString maximumCarryOver;   // Benutzer.maxueber
    QString automaticCarryOver; // Benutzer.autoueber
    QString approvedCarryOver;  // Daten.GenUeber of the year
};

// Carried balance in minutes: capped at the larger of maximum and approved
// carry-over when the maximum is above 0 (a negative balance is never capped;
// without a maximum nothing is capped and the approval changes nothing), then
// the automatic carry-over added.
int CarryOverMinutes(int balanceMinutes, const CarryOverRule &rule);

// Running balance over the year list (year row first, paid-out row last):
// every row with a `Zeit` adds it, the paid-out row subtracts it; rows with
// an empty `Zeit` (open periods) are passed over.
struct RunningBalance {
    QList<SettlementRow> rows;   // the year list with the new `KStand` values
    QList<int> changedRows;      // indices whose `KStand` must be written
    int balanceMinutes = 0;
    QString balance;
};
RunningBalance RunningBalanceOf(const QList<SettlementRow> &yearList);

// Everything a recalculation of employee `employeeId` and year `year`
// writes besides the running balances.
struct AccountRecalculation {
    RunningBalance running;
    int phase = kPhaseGreen;
    QString carryOver;
    // The next year's year row (`Woche` 0, `Monat` 0, `Jahr` year + 1) with
    // the carry-over in `Zeit` and `KStand`, closed; inserted when missing.
    SettlementRow nextYearRow;
    // `uid`, `Jahr`, `Gesamt`, `Phase` and `Uebertrag` of the year record.
    YearRecord yearRecord;
};
AccountRecalculation RecalculateAccount(int employeeId, int year, const QList<SettlementRow> &yearList,
                                        const PhaseThresholds &thresholds, const CarryOverRule &rule);

// The shown account is recalculated only from the employee's entry year on;
// an employee without entry date has no year before it.
bool RecalculatesShownYear(int shownYear, const std::optional<QDate> &entryDate);
