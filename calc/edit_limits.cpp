/*
 * Decides whether a settlement period may still be edited. It counts the whole weeks or months
 * between the period's first midnight and now, then compares that count with the limit for the
 * user's rights and settlement kind.
 */
#include "calc/edit_limits.h"

#include "calc/time_values.h"

#include <cmath>

namespace {

constexpr qint64 kMillisecondsPerDay = 86'400'000;
constexpr qint64 kMillisecondsPerWeek = 604'800'000;
constexpr qint64 kMillisecondsPerMonth = 2'629'800'000; // 30.4375 days

int EditLimitFor(int rights, SettlementKind kind, const EditLimits &limits)
{
    // Any rights value other than the employee value uses the limits for others.
    const bool employee = rights == kRightsEmployee;
    if (kind == SettlementKind::Weekly)
        return employee ? limits.weeksForEmployees : limits.weeksForOthers;
    return employee ? limits.monthsForEmployees : limits.monthsForOthers;
}

// Distance between two wall-clock moments in milliseconds, as the local
// calendar counts it (a change of daylight saving time does not shift it).
qint64 WallClockDistance(const QDateTime &from, const QDateTime &to)
{
    const double days = DateTimeToDateTimeValue(to) - DateTimeToDateTimeValue(from);
    // Taking the absolute value makes a period that starts after now count by its distance too.
    return std::llround(std::fabs(days) * kMillisecondsPerDay);
}

} // namespace

bool PeriodIsEditable(int rights, SettlementKind kind, const EditLimits &limits, const QDate &periodFirstDay,
                      const QDateTime &now)
{
    if (rights == kRightsAdministrator)
        return true;
    const int limit = EditLimitFor(rights, kind, limits);
    if (limit < 1)
        return true;
    const qint64 distance = WallClockDistance(QDateTime(periodFirstDay, QTime(0, 0)), now);
    const qint64 periodLength = kind == SettlementKind::Weekly ? kMillisecondsPerWeek : kMillisecondsPerMonth;
    // Integer division counts whole periods: with a weekly limit of 2, a distance of 13 days gives
    // 1 and is editable, while 14 days gives 2 and is not.
    return distance / periodLength < limit;
}

