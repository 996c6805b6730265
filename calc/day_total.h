#pragma once

#include "calc/day_messages.h"
#include "calc/surcharges.h"
#include "calc/working_time_rules.h"

#include "calc/day_time_arithmetic.h"

#include <QList>
#include <QString>
#include <QStringView>
#include <array>
#include <optional>

// The second half of the day computation `EingabenDSUpdateData`: break rule,
// maximum day hours, surcharges and the day total `tges`.

enum DayBlock { MorningBlock = 0, AfternoonBlock = 1, EveningBlock = 2 };

// Working copy of one block: start and end as times of day, the sum as a
// duration, all in whole milliseconds; empty = no value. A start that holds
// an absence code or the holiday marker has no time here.
struct WorkingBlock {
    std::optional<day_time::Ms> start;
    std::optional<day_time::Ms> end;
    std::optional<day_time::Ms> sum;

    bool operator==(const WorkingBlock &) const = default;
};

// The working copies of the nine values, indexed by DayBlock.
using WorkingCopies = std::array<WorkingBlock, 3>;

// The absence flags of the day computation: morning-absence (holiday marker or half-day
// code in the morning) and one half-day flag per block.
struct AbsenceFlags {
    bool morningAbsence = false;
    std::array<bool, 3> halfDay{};

    // Whether the block's sum is absence credit rather than worked time.
    bool holdsAbsence(int block) const { return block == MorningBlock ? morningAbsence : halfDay[std::size_t(block)]; }

    bool operator==(const AbsenceFlags &) const = default;
};

// What the first half of the day computation hands over after its step 27.
// Durations are whole milliseconds.
struct DayTotalInput {
    WorkingCopies copies;                 // sums freshly read from the sum columns
    std::array<bool, 3> sumColumnSet{};   // whether `vges`, `nges`, `ages` are set
    day_time::Ms G1 = 0;                  // midday gap
    day_time::Ms G2 = 0;                  // evening gap
    // What `autopause` took off a spanning entry (the midday minimum, twice
    // from morning to evening): a break like the gaps.
    day_time::Ms automaticBreak = 0;
    AbsenceFlags flags;
    bool holidayMarker = false;           // the morning start copy is "F"
    day_time::Ms PDauer = 0;              // the row's break sum; 0 when empty
    QStringView weekdayKey;               // first two characters of the row's `Datum` label
};

struct DayTotalResult {
    WorkingCopies copies;    // after shortfall, excess and surcharges
    SurchargeExtras extras;
};

// Runs steps 1 to 9 of the day total on the day's break list and writes the
// day total into `tges`, which holds it as it stands (kept where no step
// sets it); the text is formatted once at the end. Messages go to `log`
// (`ShowEntryError`).
// Throws ConversionError for a surcharge percentage that is no whole number or
// a surcharge window limit that is no time of day.
//
// Where the rules leave holes, this implementation:
// - never lets a deduction make a time negative (see DeductFromLastBlocks);
// - never writes a negative `tges`: booked breaks longer than the worked time
//   give 00.00;
// - writes `tges` 00.00 when the blocks hold no time at all (a morning end
//   equal to its start) instead of keeping the total of an earlier save;
// - parses sums as durations, so that a sum of 24 hours or more after a
//   surcharge does not abort the save;
// - credits window surcharges for evening blocks and windows past midnight by
//   their real overlap (see BlockTimeInWindow);
// - counts the midday minimum that `autopause` took off a spanning entry as
//   break time, so that the statutory break rule does not take it twice.
DayTotalResult ComputeDayTotal(const DayTotalInput &input, const QList<DayBreak> &breaks,
                               const WorkingTimeRules &rules, const QList<SurchargeItem> &surcharges,
                               DayMessageLog &log, QString &tges);

// The deduction procedure: takes `amount` (a duration) off
// the end of the last worked block, changing only the working copies. As in
// the rules, a block that holds at least the amount gets its end and sum
// reduced; a block that holds less is dropped (start, end and sum emptied)
// and the rest is taken from the block before. Unlike the text, which leaves
// this open, the rest moves on block by block (evening, afternoon, morning)
// only as far as there is worked time: no sum or end becomes negative, blocks
// that hold absence credit are never cut, and what no block can take is not
// deducted. An evening end after midnight is moved back across midnight.
// Returns the part of `amount` that could not be deducted.
day_time::Ms DeductFromLastBlocks(WorkingCopies &copies, const AbsenceFlags &flags, day_time::Ms amount);
