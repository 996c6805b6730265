#pragma once

#include "calc/time_values.h"

#include <QString>
#include <algorithm>
#include <cmath>

// Whole milliseconds for the arithmetic of the day computation. Every value
// the computation meets is a whole number of seconds, so milliseconds hold
// the date-time arithmetic of the day computation exactly and comparisons at
// the limits (a day of exactly the threshold, a block of exactly the
// maximum) cannot tip over on a rounding error of the double.
namespace day_time {

using Ms = long long;

inline constexpr Ms kMsPerMinute = 60'000;
inline constexpr Ms kMsPerDay = 86'400'000;

inline Ms FromDateTime(double dateTimeValue)
{
    return std::llround(dateTimeValue * double(kMsPerDay));
}

inline double ToDateTime(Ms ms)
{
    return double(ms) / double(kMsPerDay);
}

// A time of day (`TimeTextToDateTime`); throws ConversionError for anything else.
inline Ms TimeOfDay(const QString &text)
{
    return FromDateTime(TimeTextToDateTime(text));
}

// The time of day of a date-time value that may carry a date.
inline Ms TimeOfDayOf(double dateTimeValue)
{
    const Ms ms = FromDateTime(dateTimeValue);
    return ((ms % kMsPerDay) + kMsPerDay) % kMsPerDay;
}

// A duration text (block sum, day total, target): signed whole minutes, so
// that a sum of 24 hours or more (possible once surcharges are added) parses
// too. Throws ConversionError for a text that is no number.
inline Ms Duration(const QString &text)
{
    return Ms(TimeToMinutes(text)) * kMsPerMinute;
}

// `DateTimeToTimeText` of a duration.
inline QString DurationText(Ms ms)
{
    return DateTimeToTimeText(ToDateTime(ms));
}

// `DateTimeToTimeText` of a duration that may not fall below zero.
inline QString NonNegativeDurationText(Ms ms)
{
    return DurationText(std::max<Ms>(ms, 0));
}

} // namespace day_time
