/*
 * Turns a day's surcharge items into four percentage credits: one for each of the morning,
 * afternoon and evening blocks and one for the breaks. ComputeSurchargeExtras parses the block
 * texts into millisecond times and passes them to SurchargeExtrasOf. SurchargeExtrasOf adds every
 * item that applies into one SurchargeExtras, so the credits of several items sum. An item credits
 * either whole block sums and break lengths, or only the time inside its window; blockTimeInWindow
 * and breakTimeInWindow measure that time, and the public date-time versions use them too.
 */
#include "calc/surcharges.h"

#include "calc/day_row.h"
#include "calc/day_time_arithmetic.h"
#include "calc/time_values.h"
#include "core/app_error.h"

#include <algorithm>

using namespace day_time;

namespace {

// Duration d credited at pct percent.
double credit(int pct, Ms d)
{
    // 2 hours at 25 percent credit a quarter of the date-time value of 2 hours.
    return pct * ToDateTime(d) / 100.0;
}

// Adds the credit of d to an extra. Nothing to add for no time: a zero credit
// would leave the extra as it is, so the divisions are spared.
void addCredit(double &extra, int pct, Ms d)
{
    if (d != 0)
        extra += credit(pct, d);
}

Ms overlap(Ms start, Ms end, Ms windowStart, Ms windowEnd)
{
    return std::max<Ms>(0, std::min(end, windowEnd) - std::max(start, windowStart));
}

Ms blockTimeInWindow(Ms start, Ms end, Ms windowStart, Ms windowEnd)
{
    // Past-midnight ranges are unrolled, and the window is tried a day back, as is and a day
    // forward, to catch overlaps across midnight. Block 22.00–02.00 becomes 22.00–26.00 and meets
    // window 00.00–06.00 only when the window is shifted forward, at 24.00–26.00, which gives 2
    // hours.
    if (end < start)
        end += kMsPerDay;
    if (windowEnd < windowStart)
        windowEnd += kMsPerDay;
    // The window of the day before, of this day and of the day after.
    Ms total = 0;
    for (Ms shift : {-kMsPerDay, Ms(0), kMsPerDay})
        total += overlap(start, end, windowStart + shift, windowEnd + shift);
    return total;
}

Ms breakTimeInWindow(Ms breakStart, Ms breakEnd, Ms windowStart, Ms windowEnd)
{
    // A start or end of 00.00 is not set; a break never runs past midnight.
    if (breakStart == 0 || breakEnd == 0 || breakEnd < breakStart)
        return 0;
    // Within one day, a break counts only if it starts inside the window, and only up to the
    // window end. For window 12.00–13.00, break 12.30–13.30 earns 30 minutes and break 11.30–12.30
    // earns nothing.
    if (windowEnd >= windowStart) {
        if (breakStart < windowStart || breakStart > windowEnd)
            return 0;
        return std::max<Ms>(0, std::min(breakEnd, windowEnd) - breakStart);
    }
    // A window past midnight: from its start to the end of the day, then on to its end.
    if (breakStart >= windowStart)
        return std::max<Ms>(0, std::min(breakEnd, windowEnd + kMsPerDay) - breakStart);
    // In the evening part above, a break that ends before midnight never reaches windowEnd plus a
    // day, so window 22.00–06.00 credits break 23.00–23.30 in full. Here, break 05.30–06.30 earns
    // 30 minutes.
    if (breakStart <= windowEnd)
        return std::max<Ms>(0, std::min(breakEnd, windowEnd) - breakStart);
    return 0;
}

// Whether the days text names the weekday key ("Mo" in "\"Mo\"\"Di\"").
bool namesDay(const WeekdaysText &days, QStringView key)
{
    // A two-character key from kWeekdayKeys is answered from the parsed bit mask; any other
    // non-empty key is searched for in the text itself.
    if (key.size() == 2)
        for (std::size_t bit = 0; bit < kWeekdayKeys.size(); ++bit)
            if (key[0] == kWeekdayKeys[bit][0] && key[1] == kWeekdayKeys[bit][1])
                return (*days.value() >> bit) & 1;
    return !key.isEmpty() && days.text().contains(key);
}

double &extraOf(SurchargeExtras &extras, int block)
{
    return block == 0 ? extras.morning : block == 1 ? extras.afternoon : extras.evening;
}

} // namespace

std::optional<int> NamedWeekdayKeys(QStringView days)
{
    int keys = 0;
    // Each key is searched for anywhere in the text, so order and quoting do not matter; an empty
    // text gives 0, never nothing.
    for (std::size_t bit = 0; bit < kWeekdayKeys.size(); ++bit)
        if (days.contains(kWeekdayKeys[bit]))
            keys |= 1 << bit;
    return keys;
}

QString SurchargeItem::DaysText(const std::array<bool, 7> &mondayToSunday, bool feier)
{
    QString text;
    for (int day = 0; day < 7; ++day)
        if (mondayToSunday[std::size_t(day)])
            text += QLatin1Char('"') + kWeekdayKeys[std::size_t(day)].toString() + QLatin1Char('"');
    if (feier)
        text += QLatin1String("\"Feier\"");
    return text;
}

int SurchargePercentage(const WholeNumberText &text)
{
    // The error is built from the text only when it gives no number.
    if (const std::optional<int> value = text.value())
        return *value;
    return StrictInteger(text.text());
}

double BlockTimeInWindow(double start, double end, double windowStart, double windowEnd)
{
    return ToDateTime(blockTimeInWindow(TimeOfDayOf(start), TimeOfDayOf(end), TimeOfDayOf(windowStart),
                                        TimeOfDayOf(windowEnd)));
}

double BreakTimeInWindow(double breakStart, double breakEnd, double windowStart, double windowEnd)
{
    return ToDateTime(breakTimeInWindow(TimeOfDayOf(breakStart), TimeOfDayOf(breakEnd), TimeOfDayOf(windowStart),
                                        TimeOfDayOf(windowEnd)));
}

SurchargeExtras ComputeSurchargeExtras(const QList<SurchargeItem> &items, const QString &weekdayKey,
                                       bool holidayMarker, const std::array<SurchargeBlock, 3> &blocks,
                                       const QList<DayBreak> &breaks)
{
    std::array<SurchargeBlockTimes, 3> times;
    for (std::size_t block = 0; block < 3; ++block) {
        const SurchargeBlock &b = blocks[block];
        // A start that holds an absence code or the holiday marker is no time.
        if (!b.start.isEmpty() && !b.holdsAbsence)
            times[block].start = TimeOfDay(b.start);
        if (!b.end.isEmpty())
            times[block].end = TimeOfDay(b.end);
        if (!b.sum.isEmpty())
            times[block].sum = Duration(b.sum);
        times[block].sumColumnSet = b.sumColumnSet;
        times[block].holdsAbsence = b.holdsAbsence;
    }
    return SurchargeExtrasOf(items, weekdayKey, holidayMarker, times, breaks);
}

SurchargeExtras SurchargeExtrasOf(const QList<SurchargeItem> &items, QStringView weekdayKey, bool holidayMarker,
                                  const std::array<SurchargeBlockTimes, 3> &blocks, const QList<DayBreak> &breaks)
{
    SurchargeExtras extras;
    for (const SurchargeItem &item : items) {
        // The percentage is read first, so an item whose percentage is no whole number throws even
        // on a day it does not apply to.
        const int pct = SurchargePercentage(item.percentage);
        const bool dayMatches = namesDay(item.days, weekdayKey);
        // The cases exclude each other in this order, so an item that names the day never takes
        // the holiday rule. A whole-day item takes each sum as it stands, without the checks of
        // the window case.
        if (dayMatches && item.wholeDay) {
            for (const DayBreak &pause : breaks)
                addCredit(extras.breaks, pct, FromDateTime(pause.PGesamt));
            for (int block = 0; block < 3; ++block) {
                const SurchargeBlockTimes &b = blocks[std::size_t(block)];
                if (b.sum)
                    addCredit(extraOf(extras, block), pct, *b.sum);
            }
        } else if (dayMatches) {
            const Ms windowStart = TimeOfDay(item.from);
            const Ms windowEnd = TimeOfDay(item.till);
            for (const DayBreak &pause : breaks)
                addCredit(extras.breaks, pct, breakTimeInWindow(TimeOfDayOf(pause.PVon), TimeOfDayOf(pause.PBis),
                                                               windowStart, windowEnd));
            for (int block = 0; block < 3; ++block) {
                const SurchargeBlockTimes &b = blocks[std::size_t(block)];
                // Only worked time counts against a window: the sum column must be set, start and
                // end must be present, and the block must hold no absence credit.
                if (!b.sumColumnSet || !b.start || !b.end || b.holdsAbsence)
                    continue;
                addCredit(extraOf(extras, block), pct, blockTimeInWindow(*b.start, *b.end, windowStart, windowEnd));
            }
        } else if (holidayMarker && item.holiday) {
            for (const DayBreak &pause : breaks)
                addCredit(extras.breaks, pct, FromDateTime(pause.PGesamt));
            // Starting at 1 leaves out the morning block, whose start holds the holiday marker.
            for (int block = 1; block < 3; ++block) {
                const SurchargeBlockTimes &b = blocks[std::size_t(block)];
                if (b.sum)
                    addCredit(extraOf(extras, block), pct, *b.sum);
            }
        }
    }
    return extras;
}
