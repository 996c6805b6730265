#pragma once

#include "calc/day_messages.h"
#include "calc/surcharges.h"
#include "calc/working_time_rules.h"

#include <QList>
#include <QString>
#include <array>

// The second half of the day computation `EingabenDSUpdateData`: break rule,
// maximum day hours, surcharges and the day total `tges`.

enum DayBlock { MorningBlock = 0, AfternoonBlock = 1, EveningBlock = 2 };

// Working copy of one block: start, end and sum as time texts.
struct WorkingBlock {
    QString start;
    QString end;
    QString sum;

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
struct DayTotalInput {
    WorkingCopies copies;                   // sums freshly read from the sum columns
    std::array<QString, 3> sumColumns;      // `vges`, `nges`, `ages` as they stand
    QString tges;                           // the day total as it stands (kept where no step sets it)
    double G1 = 0;                          // midday gap, date-time value
    double G2 = 0;                          // evening gap, date-time value
    AbsenceFlags flags;
    QList<DayBreak> breaks;                 // the day's break list
    double PDauer = 0;                      // the row's break sum; 0 when empty
    QString weekdayKey;                     // first two characters of the row's `Datum` label
};

struct DayTotalResult {
    QString tges;
    WorkingCopies copies;    // after shortfall, excess and surcharges
    SurchargeExtras extras;
};

// Runs steps 1 to 9 of the day total. Messages go to `log` (`ShowEntryError`).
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
//   their real overlap (see BlockTimeInWindow).
DayTotalResult ComputeDayTotal(const DayTotalInput &input, const WorkingTimeRules &rules,
                               const QList<SurchargeItem> &surcharges, DayMessageLog &log);

// The deduction procedure: takes `amount` (a duration as date-time value) off
// the end of the last worked block, changing only the working copies. As in
// the rules, a block that holds at least the amount gets its end and sum
// reduced; a block that holds less is dropped (start, end and sum emptied)
// and the rest is taken from the block before. Unlike the text, which leaves
// this open, the rest moves on block by block (evening, afternoon, morning)
// only as far as there is worked time: no sum or end becomes negative, blocks
// that hold absence credit are never cut, and what no block can take is not
// deducted. An evening end after midnight is moved back across midnight.
// Returns the part of `amount` that could not be deducted.
double DeductFromLastBlocks(WorkingCopies &copies, const AbsenceFlags &flags, double amount);
