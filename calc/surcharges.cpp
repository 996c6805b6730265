#include "calc/surcharges.h"

#include "calc/day_time_arithmetic.h"
#include "core/app_error.h"

#include <algorithm>

using namespace day_time;

namespace {

// Duration d credited at pct percent.
double credit(int pct, Ms d)
{
    return pct * ToDateTime(d) / 100.0;
}

Ms overlap(Ms start, Ms end, Ms windowStart, Ms windowEnd)
{
    return std::max<Ms>(0, std::min(end, windowEnd) - std::max(start, windowStart));
}

Ms blockTimeInWindow(Ms start, Ms end, Ms windowStart, Ms windowEnd)
{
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
    if (windowEnd >= windowStart) {
        if (breakStart < windowStart || breakStart > windowEnd)
            return 0;
        return std::max<Ms>(0, std::min(breakEnd, windowEnd) - breakStart);
    }
    // A window past midnight: from its start to the end of the day, then on to its end.
    if (breakStart >= windowStart)
        return std::max<Ms>(0, std::min(breakEnd, windowEnd + kMsPerDay) - breakStart);
    if (breakStart <= windowEnd)
        return std::max<Ms>(0, std::min(breakEnd, windowEnd) - breakStart);
    return 0;
}

double &extraOf(SurchargeExtras &extras, int block)
{
    return block == 0 ? extras.morning : block == 1 ? extras.afternoon : extras.evening;
}

} // namespace

QString SurchargeItem::DaysText(const std::array<bool, 7> &mondayToSunday, bool feier)
{
    static const char *const names[7] = {"Mo", "Di", "Mi", "Do", "Fr", "Sa", "So"};
    QString text;
    for (int day = 0; day < 7; ++day)
        if (mondayToSunday[std::size_t(day)])
            text += QLatin1Char('"') + QLatin1String(names[day]) + QLatin1Char('"');
    if (feier)
        text += QLatin1String("\"Feier\"");
    return text;
}

int SurchargePercentage(const QString &text)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok)
        throw ConversionError(QStringLiteral("''%1'' ist kein gültiger Integerwert").arg(text));
    return value;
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
    SurchargeExtras extras;
    for (const SurchargeItem &item : items) {
        const int pct = SurchargePercentage(item.percentage);
        const bool dayMatches = !weekdayKey.isEmpty() && item.days.contains(weekdayKey);
        if (dayMatches && item.wholeDay) {
            for (const DayBreak &pause : breaks)
                extras.breaks += credit(pct, FromDateTime(pause.PGesamt));
            for (int block = 0; block < 3; ++block) {
                const SurchargeBlock &b = blocks[std::size_t(block)];
                if (!b.sum.isEmpty())
                    extraOf(extras, block) += credit(pct, Duration(b.sum));
            }
        } else if (dayMatches) {
            const Ms windowStart = TimeOfDay(item.from);
            const Ms windowEnd = TimeOfDay(item.till);
            for (const DayBreak &pause : breaks)
                extras.breaks += credit(pct, breakTimeInWindow(TimeOfDayOf(pause.PVon), TimeOfDayOf(pause.PBis),
                                                               windowStart, windowEnd));
            for (int block = 0; block < 3; ++block) {
                const SurchargeBlock &b = blocks[std::size_t(block)];
                // A start that holds an absence code or the holiday marker is no time.
                if (!b.sumColumnSet || b.start.isEmpty() || b.end.isEmpty() || b.holdsAbsence)
                    continue;
                extraOf(extras, block) +=
                    credit(pct, blockTimeInWindow(TimeOfDay(b.start), TimeOfDay(b.end), windowStart, windowEnd));
            }
        } else if (holidayMarker && item.holiday) {
            for (const DayBreak &pause : breaks)
                extras.breaks += credit(pct, FromDateTime(pause.PGesamt));
            for (int block = 1; block < 3; ++block) {
                const SurchargeBlock &b = blocks[std::size_t(block)];
                if (!b.sum.isEmpty())
                    extraOf(extras, block) += credit(pct, Duration(b.sum));
            }
        }
    }
    return extras;
}
