#pragma once

#include "accounts/account_rows.h"
#include "calc/weekly_plans.h"

#include <QDate>
#include <QList>
#include <QString>

// The target times (`Abrechnungszeit`) of an employee's settlement periods
// from a date on: when a new employee enters, and when an employee's weekly
// time changes from a date on.

// Which periods get which target: the date's own period and every later one
// of the employee's settlement kind. The year row and the paid-out row are
// never periods.
struct PeriodTargetChange {
    SettlementKind kind = SettlementKind::Weekly;
    // Weekly: the ISO week-numbering year and week of the date, so that
    // 31 December 2024 (week 1 of 2025) names week 1 of 2025. Monthly: the
    // calendar year and month.
    int year = 0;
    int period = 0;
    QString firstPeriodTarget; // the date's own period
    QString laterTarget;       // every later period: the weekly time

    friend bool operator==(const PeriodTargetChange &, const PeriodTargetChange &) = default;
};

// The rows of `rows` that the change concerns, each with its new
// `Abrechnungszeit`; rows whose target stays as it is are left out.
QList<SettlementRow> PeriodTargetsChanged(const QList<SettlementRow> &rows, const PeriodTargetChange &change);

// Number of checked working days.
int WorkingDayCount(const DayFlags &workingDays);

// Target of the week a new employee enters in: the whole weekly time when the
// entry date is a Monday, otherwise the weekly time per working day (whole
// minutes) times the working days from the entry date to Sunday. No working
// day gives 00.00. Throws ConversionError for a weekly time that is no time.
QString EntryWeekTarget(const QDate &entryDate, const QString &weeklyTime, const DayFlags &workingDays);

// Targets of a new employee's periods from the entry date on.
PeriodTargetChange EntryPeriodTargets(const QDate &entryDate, SettlementKind kind, const QString &weeklyTime,
                                      const DayFlags &workingDays);

// Target of the week in which the weekly time changes: the new weekly time
// when the change takes effect on a Monday; otherwise the old days before
// the change date with the old time per day plus the new days from the
// change date to Sunday with the new time per day (whole minutes each). A
// schedule without working days contributes 00.00.
QString ChangeWeekTarget(const QDate &changeDate, const WeekSchedule &before, const WeekSchedule &after);

// Targets of the periods from the change date on after a change of the
// weekly time.
PeriodTargetChange ChangeDatePeriodTargets(const QDate &changeDate, SettlementKind kind, const WeekSchedule &before,
                                           const WeekSchedule &after);
