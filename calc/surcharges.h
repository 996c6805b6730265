#pragma once

#include "calc/day_time_arithmetic.h"
#include "calc/time_values.h"

#include <QList>
#include <QString>
#include <QStringView>
#include <array>
#include <optional>

// The weekday keys ("Mo" … "So", then "Ve" for the event row) that a days
// text names, one bit each from bit 0: "\"Sa\"\"So\"" gives bits 5 and 6.
std::optional<int> NamedWeekdayKeys(QStringView days);
// A days text read once when set (value(): its NamedWeekdayKeys).
using WeekdaysText = ParsedText<&NamedWeekdayKeys>;

// One loaded surcharge item (`taufschlag`).
struct SurchargeItem {
    int id = 0;              // `Aufschlaege`.`ID`
    WeekdaysText days;           // quoted day names, for example "\"Sa\"\"So\"\"Feier\"" (see DaysText)
    bool holiday = false;    // `Feier`: applies on holidays
    bool wholeDay = false;   // `Ganz`: the whole day instead of the window
    TimeOfDayText from;          // `Von`: window start, time of day
    TimeOfDayText till;          // `Bis`: window end, time of day
    WholeNumberText percentage;  // `Aufschlag`: whole number of percent, as text

    // The days text of the flags `Mo` … `So` (Monday first) and `Feier`:
    // each set name enclosed in double quotes, joined without separator.
    static QString DaysText(const std::array<bool, 7> &mondayToSunday, bool feier);

    bool operator==(const SurchargeItem &) const = default;
};

// One booked break of the day (`Pausen`), as date-time values.
struct DayBreak {
    double PVon = 0;    // start, time of day
    double PBis = 0;    // end, time of day
    double PGesamt = 0; // length

    // A break given by start and end; its length is end − start.
    static DayBreak between(double von, double bis) { return {von, bis, bis - von}; }

    bool operator==(const DayBreak &) const = default;
};

// What the surcharge rules see of one block: start and end (working copies),
// the sum (working copy), whether the block's sum column is set, and whether
// the block holds absence credit (the holiday marker or a half-day code in
// its start) rather than worked time.
struct SurchargeBlock {
    QString start;
    QString end;
    QString sum;
    bool sumColumnSet = false;
    bool holdsAbsence = false;
};

// The same block as the day computation holds it: start and end as times of
// day and the sum as a duration, in whole milliseconds; empty = not set (a
// start that holds an absence code or the holiday marker has no time).
struct SurchargeBlockTimes {
    std::optional<day_time::Ms> start;
    std::optional<day_time::Ms> end;
    std::optional<day_time::Ms> sum;
    bool sumColumnSet = false;
    bool holdsAbsence = false;
};

// The four surcharge extras of a day, as date-time values.
struct SurchargeExtras {
    double morning = 0;
    double afternoon = 0;
    double evening = 0;
    double breaks = 0;

    double block(int index) const { return index == 0 ? morning : index == 1 ? afternoon : evening; }
};

// The integer value of a percentage text. A text that is not a whole number
// (12,5; empty) raises the ConversionError "''<text>'' ist kein gültiger
// Integerwert", which aborts the save.
int SurchargePercentage(const WholeNumberText &text);

// The time the block [start, end] spends inside the window [windowStart,
// windowEnd], all times of day as date-time values. An end earlier than the
// start means the block runs past midnight; a window end earlier than the
// window start means the window does. For blocks and windows within one day
// this is exactly the case table of the window rules.
double BlockTimeInWindow(double start, double end, double windowStart, double windowEnd);

// The credited part of a break in the window: (min(break end, window end) −
// break start) when the break starts inside the window, otherwise 0 (a break
// that starts before the window earns nothing). A break whose start or end is
// 00.00 (not set) or whose end is before its start earns nothing;
// the result is never negative.
double BreakTimeInWindow(double breakStart, double breakEnd, double windowStart, double windowEnd);

// The surcharge extras of a day. weekdayKey is
// the first two characters of the row's `Datum` label ("Mo" … "So"; "Ve" for
// the event row, which matches nothing); holidayMarker is whether the morning
// start copy is "F". Blocks are indexed morning, afternoon, evening. Pass an
// empty break list for the change-date recalculation, which has no break extra.
// Throws ConversionError for a percentage that is no whole number and for a
// window limit that is no time of day.
SurchargeExtras ComputeSurchargeExtras(const QList<SurchargeItem> &items, const QString &weekdayKey,
                                       bool holidayMarker, const std::array<SurchargeBlock, 3> &blocks,
                                       const QList<DayBreak> &breaks);

// The same rules on the blocks as the day computation holds them; the texts
// of the items are read in place.
SurchargeExtras SurchargeExtrasOf(const QList<SurchargeItem> &items, QStringView weekdayKey, bool holidayMarker,
                                  const std::array<SurchargeBlockTimes, 3> &blocks, const QList<DayBreak> &breaks);
