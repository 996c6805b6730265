#pragma once

#include "calc/time_values.h"

#include <QString>
#include <algorithm>
#include <cmath>
#include <optional>

// Whole milliseconds for the arithmetic of the day computation. Every value
// the computation meets is a whole number of seconds, so milliseconds hold
// the date-time arithmetic of the day computation exactly and comparisons at
// the limits (a day of exactly the threshold, a block of exactly the
// maximum) cannot tip over on a rounding error of the double.
namespace day_time {

using Ms = long long;

inline constexpr Ms kMsPerMinute = 60'000;
inline constexpr Ms kMsPerDay = 86'400'000;

// Rounded half away from zero, as llround does, without the library call.
inline Ms FromDateTime(double dateTimeValue)
{
    const double ms = dateTimeValue * double(kMsPerDay);
    return Ms(ms >= 0 ? ms + 0.5 : ms - 0.5);
}

inline double ToDateTime(Ms ms)
{
    return double(ms) / double(kMsPerDay);
}

// Seconds as the time readers give them, in milliseconds.
inline std::optional<Ms> SecondsToMs(std::optional<int> seconds)
{
    return seconds ? std::optional<Ms>(Ms(*seconds) * 1000) : std::nullopt;
}

// A rule time read when it was loaded, in milliseconds; nothing when its text gives no time.
template <std::optional<int> (*Read)(QStringView)>
std::optional<Ms> RuleTime(const ParsedText<Read> &rule)
{
    return SecondsToMs(rule.value());
}

// A time of day (`TimeTextToDateTime`); throws ConversionError for anything else.
inline Ms TimeOfDay(const QString &text)
{
    if (const auto ms = SecondsToMs(TimeOfDaySeconds(text)))
        return *ms;
    return FromDateTime(TimeTextToDateTime(text)); // throws the conversion error
}

// The same for a time of day read when it was loaded.
inline Ms TimeOfDay(const TimeOfDayText &text)
{
    if (const auto ms = RuleTime(text))
        return *ms;
    return TimeOfDay(text.text()); // throws the conversion error
}

// The time of day of a date-time value that may carry a date.
inline Ms TimeOfDayOf(double dateTimeValue)
{
    const Ms ms = FromDateTime(dateTimeValue);
    if (ms >= 0 && ms < kMsPerDay)
        return ms;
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
    return DurationMillisecondsToTimeText(ms);
}

// The duration a sum column holds once `DurationText` has written it: the
// seconds are dropped.
inline Ms WholeMinutes(Ms ms)
{
    return ms / kMsPerMinute * kMsPerMinute;
}

// `DateTimeToTimeText` of a duration that may not fall below zero.
inline QString NonNegativeDurationText(Ms ms)
{
    return DurationText(std::max<Ms>(ms, 0));
}

} // namespace day_time

namespace day_time {

// A block sum or day total column while the day computation runs: the text
// as it stands, or a duration a step wrote, formatted once when the row is
// handed back. Reads see what the column would hold once written (seconds
// dropped).
class DurationColumn
{
public:
    explicit DurationColumn(QString &text) : m_text(text) {}

    bool isSet() const { return m_written || !m_text.isEmpty(); }
    void clear()
    {
        m_written = false;
        m_text.clear();
    }
    void setText(const QString &text)
    {
        m_written = false;
        m_text = text;
    }
    void setDuration(Ms ms)
    {
        m_written = true;
        m_duration = WholeMinutes(ms);
    }
    // The value as a duration; throws ConversionError for a text that is no number.
    Ms duration() const { return m_written ? m_duration : Duration(m_text); }
    // Writes a pending duration as time text.
    void format()
    {
        if (m_written)
            m_text = DurationText(m_duration);
        m_written = false;
    }

private:
    QString &m_text;
    bool m_written = false;
    Ms m_duration = 0;
};

} // namespace day_time
