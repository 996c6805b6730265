#pragma once

#include "accounts/account_rows.h"

#include <QDate>
#include <QList>
#include <QString>

// The day rows and sums of a freely chosen date range (the variable period
// overview and its target–actual comparison).

// The rows of `rows` that lie between `from` and `to` (both included), by
// date: a day row by its calendar date, the week's event row by the Friday
// of its week. The result is in date order; rows of the same date keep their
// `lfdnr` order, so the event row follows the Friday. Rows are selected by
// date, not by the order in which they were created: a range whose first or
// last day has no row still covers the days between.
QList<DayRow> DayRowsInDateRange(const QList<DayRow> &rows, const QDate &from, const QDate &to);

// What one row adds to the sums: its day total (`tges`) and its target
// (the calculated `Soll`).
struct RangeDayTotals {
    int lfdnr = 0;
    QString actual;
    QString target;
};

// "SummeIst", "SummeSoll" and "Abweichung".
struct RangeSums {
    QString actual;
    QString target;
    QString deviation;

    friend bool operator==(const RangeSums &, const RangeSums &) = default;
};

// Sums the non-empty day totals and, separately, the non-empty targets as
// times of day, each row once (a row whose `lfdnr` equals the last one counted
// for that sum is passed over). Each sum is written as the period totals write
// theirs; only the actual sum is rounded to the quarter hour when asked. The
// deviation is the absolute difference of the unrounded sums, written the
// same way, prefixed with "-" unless the actual sum is the larger (equal sums
// give "-00.00"). Each text keeps at most 8 characters before that prefix.
// Throws ConversionError for a total or target that is no time of day.
RangeSums CompareRangeSums(const QList<RangeDayTotals> &rows, bool roundActualToQuarterHour);
