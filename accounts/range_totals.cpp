#include "accounts/range_totals.h"

#include "accounts/periods.h"
#include "accounts/year_layout.h"
#include "calc/time_values.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

constexpr int kMaximumSumLength = 8;
constexpr int kFridayOffset = 4;

// The date a row is placed by: its own, or the Friday of the event row's week.
QDate PlacingDate(const DayRow &row)
{
    if (row.isEventRow())
        return MondayOfIsoWeek(row.AJahr, row.KWoche).addDays(kFridayOffset);
    return row.date();
}

// Sum of the non-empty texts as times of day, each `lfdnr` once in a row.
double SumOfTimes(const QList<RangeDayTotals> &rows, QString RangeDayTotals::*text)
{
    double sum = 0;
    std::optional<int> lastCounted;
    for (const RangeDayTotals &row : rows) {
        const QString &value = row.*text;
        if (value.isEmpty() || row.lfdnr == lastCounted)
            continue;
        sum += TimeTextToDateTime(value);
        lastCounted = row.lfdnr;
    }
    return sum;
}

} // namespace

QList<DayRow> DayRowsInDateRange(const QList<DayRow> &rows, const QDate &from, const QDate &to)
{
    QList<DayRow> inRange;
    for (const DayRow &row : rows) {
        const QDate date = PlacingDate(row);
        if (date.isValid() && date >= from && date <= to)
            inRange.append(row);
    }
    std::stable_sort(inRange.begin(), inRange.end(), [](const DayRow &a, const DayRow &b) {
        const QDate first = PlacingDate(a);
        const QDate second = PlacingDate(b);
        return first != second ? first < second : a.lfdnr < b.lfdnr;
    });
    return inRange;
}

RangeSums CompareRangeSums(const QList<RangeDayTotals> &rows, bool roundActualToQuarterHour)
{
    const double actual = SumOfTimes(rows, &RangeDayTotals::actual);
    const double target = SumOfTimes(rows, &RangeDayTotals::target);
    RangeSums sums;
    sums.actual = DaySumText(actual, roundActualToQuarterHour).left(kMaximumSumLength);
    sums.target = DaySumText(target, false).left(kMaximumSumLength);
    sums.deviation = DaySumText(std::fabs(actual - target), false).left(kMaximumSumLength);
    // Compared to the millisecond, as the texts are taken: sums added in
    // another order may differ in the last bits.
    constexpr double kMillisecondsPerDay = 86400000.0;
    if (std::llround(actual * kMillisecondsPerDay) <= std::llround(target * kMillisecondsPerDay))
        sums.deviation.prepend(QLatin1Char('-'));
    return sums;
}
