/*
 * Works out the target time (`Abrechnungszeit`) of each settlement period from a date on, for a
 * new employee's entry or for a change of weekly time. EntryPeriodTargets and
 * ChangeDatePeriodTargets build a PeriodTargetChange. For weekly settlement its first-period
 * target is a partial-week sum in whole minutes per working day; for monthly settlement the month
 * simply gets the weekly time. PeriodTargetsChanged then applies the change to a year's settlement
 * rows and returns only the rows whose target differs, leaving the writing to the caller.
 */
#include "accounts/period_targets.h"

#include "calc/time_values.h"

namespace {

bool Checked(const DayFlags &days, int index)
{
    // `index` counts from 0 for Monday, and an unset flag counts as not checked.
    return days[std::size_t(index)].value_or(false);
}

// Checked days from `firstDay` to `lastDay` (Qt::DayOfWeek, Monday 1).
int CheckedDaysBetween(const DayFlags &days, int firstDay, int lastDay)
{
    int count = 0;
    for (int day = firstDay; day <= lastDay; ++day)
        count += Checked(days, day - 1) ? 1 : 0;
    return count;
}

// Weekly time per working day in whole minutes; 0 without working days.
int MinutesPerDay(const QString &weeklyTime, const DayFlags &days)
{
    const int count = WorkingDayCount(days);
    // Integer division drops the remainder: 2310 weekly minutes over 5 working days gives 462
    // minutes per day, and over 7 days gives 330.
    return count == 0 ? 0 : TimeToMinutes(weeklyTime) / count;
}

bool IsPeriodRow(const SettlementRow &row, SettlementKind kind)
{
    // Only a week row with `Monat` 0 and a week from 1 to 53, or a month row with `Woche` 0 and a
    // month from 1 to 12, counts; a row of the other settlement kind never matches.
    if (kind == SettlementKind::Weekly)
        return row.Monat == 0 && row.Woche >= 1 && row.Woche <= 53;
    return row.Woche == 0 && row.Monat >= 1 && row.Monat <= 12;
}

PeriodTargetChange ChangeFrom(const QDate &date, SettlementKind kind, const QString &first, const QString &later)
{
    PeriodTargetChange change;
    change.kind = kind;
    if (kind == SettlementKind::Weekly) {
        // weekNumber writes the ISO week-numbering year into `change.year`, so Monday 30 December
        // 2024 gives week 1 of 2025.
        change.period = date.weekNumber(&change.year);
    } else {
        change.year = date.year();
        change.period = date.month();
    }
    // Monthly settlement has no partial first period, so the date's month gets the full weekly
    // time like every later month.
    change.firstPeriodTarget = kind == SettlementKind::Weekly ? first : later;
    change.laterTarget = later;
    return change;
}

} // namespace

QList<SettlementRow> PeriodTargetsChanged(const QList<SettlementRow> &rows, const PeriodTargetChange &change)
{
    QList<SettlementRow> changed;
    for (const SettlementRow &row : rows) {
        // Rows of earlier years are skipped outright, and rows of later years all take
        // `laterTarget` whatever their period number.
        if (!IsPeriodRow(row, change.kind) || row.Jahr < change.year)
            continue;
        const int period = change.kind == SettlementKind::Weekly ? row.Woche : row.Monat;
        if (row.Jahr == change.year && period < change.period)
            continue;
        const QString &target =
            row.Jahr == change.year && period == change.period ? change.firstPeriodTarget : change.laterTarget;
        // Rows whose target would stay the same are left out, so an empty result means there is
        // nothing to write.
        if (row.Abrechnungszeit == target)
            continue;
        SettlementRow updated = row;
        updated.Abrechnungszeit = target;
        changed.append(updated);
    }
    return changed;
}

int WorkingDayCount(const DayFlags &workingDays)
{
    return CheckedDaysBetween(workingDays, Qt::Monday, Qt::Sunday);
}

QString EntryWeekTarget(const QDate &entryDate, const QString &weeklyTime, const DayFlags &workingDays)
{
    const int weekday = entryDate.dayOfWeek();
    // A Monday covers the whole week, so the weekly time is returned as given, without the per-day
    // rounding.
    if (weekday == Qt::Monday)
        return weeklyTime;
    // Entry on a Wednesday with Monday to Friday checked and 2400 weekly minutes: 480 per day
    // times 3 days (Wednesday to Friday) gives 1440 minutes.
    return MinutesToTime(MinutesPerDay(weeklyTime, workingDays) *
                         CheckedDaysBetween(workingDays, weekday, Qt::Sunday));
}

PeriodTargetChange EntryPeriodTargets(const QDate &entryDate, SettlementKind kind, const QString &weeklyTime,
                                      const DayFlags &workingDays)
{
    const QString first =
        kind == SettlementKind::Weekly ? EntryWeekTarget(entryDate, weeklyTime, workingDays) : weeklyTime;
    return ChangeFrom(entryDate, kind, first, weeklyTime);
}

QString ChangeWeekTarget(const QDate &changeDate, const WeekSchedule &before, const WeekSchedule &after)
{
    const QString newWeekly = after.weeklyTime.value_or(QString());
    const int weekday = changeDate.dayOfWeek();
    if (weekday == Qt::Monday)
        return newWeekly;
    // The checked days from Monday to the day before the change use the old time per day. Example:
    // a change on Thursday, Monday to Friday in both schedules, 2400 old and 2000 new weekly
    // minutes: 3 × 480 + 2 × 400 = 2240 minutes.
    const int oldPart = CheckedDaysBetween(before.workingDays, Qt::Monday, weekday - 1) *
                        MinutesPerDay(before.weeklyTime.value_or(QString()), before.workingDays);
    const int newPart = CheckedDaysBetween(after.workingDays, weekday, Qt::Sunday) *
                        MinutesPerDay(newWeekly, after.workingDays);
    return MinutesToTime(oldPart + newPart);
}

PeriodTargetChange ChangeDatePeriodTargets(const QDate &changeDate, SettlementKind kind, const WeekSchedule &before,
                                           const WeekSchedule &after)
{
    const QString newWeekly = after.weeklyTime.value_or(QString());
    const QString first = kind == SettlementKind::Weekly ? ChangeWeekTarget(changeDate, before, after) : newWeekly;
    return ChangeFrom(changeDate, kind, first, newWeekly);
}
