/*
 * Computes the second half of a day's save on working copies of the three blocks: break total,
 * statutory break shortfall, maximum day hours, surcharge extras and finally the day total.
 * ComputeDayTotal copies the input blocks, may cut them through DeductFromLastBlocks, hands the
 * cut copies to SurchargeExtrasOf and adds the extras back into the sums. The day total lives in a
 * DurationColumn over the caller's text, so a later step overwrites an earlier one, and only the
 * final format call writes the text.
 */
#include "calc/day_total.h"

#include "calc/day_time_arithmetic.h"

#include <QStringBuilder>

using namespace day_time;

namespace {

// A block without a sum counts as zero, so an empty block adds nothing to any total.
Ms sumOf(const WorkingBlock &block)
{
    return block.sum.value_or(0);
}

Ms totalOf(const WorkingCopies &copies)
{
    return sumOf(copies[MorningBlock]) + sumOf(copies[AfternoonBlock]) + sumOf(copies[EveningBlock]);
}

// Step 4: the minimum break total the worked time requires when the breaks
// fall short of it; nothing when they do not.
std::optional<Ms> statutoryMinimum(const WorkingTimeRules &rules, Ms worked, Ms breakTotal)
{
    // Rule values are date-time fractions of a day; turning them into whole milliseconds keeps the
    // threshold comparisons exact. A day worked of exactly the second threshold passes the first
    // test as well, so it is checked against the first minimum first.
    const Ms firstThreshold = FromDateTime(rules.firstminsumme);
    const Ms firstMinimum = FromDateTime(rules.firstminpause);
    const Ms secondThreshold = FromDateTime(rules.secminsumme);
    const Ms secondMinimum = FromDateTime(rules.secminpause);
    if (worked >= firstThreshold && worked <= secondThreshold && breakTotal < firstMinimum)
        return firstMinimum;
    if (worked >= secondThreshold && breakTotal < secondMinimum)
        return secondMinimum;
    return std::nullopt;
}

} // namespace

Ms DeductFromLastBlocks(WorkingCopies &copies, const AbsenceFlags &flags, Ms amount)
{
    // Walks from the last block to the first and stops as soon as nothing is left to take.
    for (int index : {EveningBlock, AfternoonBlock, MorningBlock}) {
        if (amount <= 0)
            break;
        WorkingBlock &block = copies[std::size_t(index)];
        // Blocks without a sum and blocks holding absence credit are passed over and never cut.
        if (!block.sum || flags.holdsAbsence(index))
            continue;
        // A negative sum counts as nothing to take, so such a block is emptied if the loop reaches
        // it with some amount left.
        const Ms held = std::max<Ms>(0, *block.sum);
        if (amount <= held) {
            block.sum = WholeMinutes(held - amount);
            if (block.end)
                block.end = WholeMinutes(((*block.end - amount) % kMsPerDay + kMsPerDay) % kMsPerDay);
            return 0;
        }
        // Too short to absorb the rest, so the whole block is emptied and only its held time is
        // subtracted: 30 minutes against an evening sum of 20 minutes empties the evening and
        // takes the remaining 10 minutes off the afternoon.
        block = WorkingBlock{};
        amount -= held;
    }
    return std::max<Ms>(amount, 0);
}

DayTotalResult ComputeDayTotal(const DayTotalInput &input, const QList<DayBreak> &breaks,
                               const WorkingTimeRules &rules, const QList<SurchargeItem> &surcharges,
                               DayMessageLog &log, QString &tgesColumn)
{
    DayTotalResult result;
    DurationColumn tges(tgesColumn);
    WorkingCopies &copies = result.copies;
    copies = input.copies;
    const AbsenceFlags &flags = input.flags;

    // Negative break values count as zero. Gaps and the automatic break are kept apart from the
    // booked breaks because step 5 subtracts only the booked part plus any shortfall.
    const Ms breaksBooked = std::max<Ms>(0, input.PDauer);
    const Ms gaps = std::max<Ms>(0, input.G1) + std::max<Ms>(0, input.G2) + std::max<Ms>(0, input.automaticBreak);

    // 1. Break total.
    Ms breakTotal = breaksBooked + gaps;

    // 2. Worked and credited time.
    const Ms total = totalOf(copies);

    if (total == 0) {
        // The blocks hold no time: the day total is zero, whatever an earlier save wrote.
        tges.setDuration(0);
    } else {
        // 3. Worked time.
        Ms worked = total;
        // Absence credit is not worked time, so it is left out of both the break rule and the
        // maximum.
        for (int index : {MorningBlock, AfternoonBlock, EveningBlock})
            if (flags.holdsAbsence(index))
                worked -= sumOf(copies[std::size_t(index)]);

        // 4. Break rule.
        if (const std::optional<Ms> minimum = statutoryMinimum(rules, worked, breakTotal)) {
            log.ShowEntryError(QStringLiteral(
                "Die Gesamtsumme der Pausen unterschreitet das Minimun der einzuhaltenden Pausenregelung"));
            // The break total is raised to the required minimum and the same shortfall is taken
            // off the last worked blocks; worked itself is not recomputed.
            const Ms shortfall = *minimum - breakTotal;
            breakTotal += shortfall;
            DeductFromLastBlocks(copies, flags, shortfall);
        }

        // 5. Maximum day hours; a holiday is never compared with them.
        Ms limited = worked - (breakTotal - gaps);
        // Example: worked 10:00, booked breaks 0:30, gaps 0:15 and no shortfall give limited 9:30.
        // A morning absence credit is added back into the value compared with the maximum.
        if (flags.morningAbsence)
            limited += sumOf(copies[MorningBlock]);
        std::optional<Ms> maximum;
        // An empty maximum means no limit; a text that gives no time reports the rule values once
        // per save and also sets no limit.
        if (!input.holidayMarker && !rules.MaxTagesstunden.isEmpty()) {
            maximum = RuleTime(rules.MaxTagesstunden);
            if (!maximum)
                log.reportUnusableRuleValues(rules);
        }
        if (maximum && limited > *maximum) {
            log.ShowEntryError(QStringLiteral("Zeit reicht über das Maximum von ") % rules.MaxTagesstunden.text() %
                               QStringLiteral(" Stunden heraus!"));
            // Action 2 drops the day total and all working copies; action 3 writes the maximum's
            // text and cuts the excess off the last blocks; any other action adds only the
            // message.
            if (rules.MaxAction == 2) {
                tges.clear();
                copies = WorkingCopies{};
            } else if (rules.MaxAction == 3) {
                tges.setText(rules.MaxTagesstunden.text());
                DeductFromLastBlocks(copies, flags, limited - *maximum);
            }
        } else {
            tges.setDuration(std::max<Ms>(limited, 0));
        }
    }

    // 6. Surcharge extras.
    const auto blockTimes = [&](int index) -> SurchargeBlockTimes {
        const WorkingBlock &copy = copies[std::size_t(index)];
        // Surcharges see the copies after steps 4 and 5 have cut them, together with whether each
        // sum column was set in the row.
        return {copy.start, copy.end, copy.sum, input.sumColumnSet[std::size_t(index)], flags.holdsAbsence(index)};
    };
    const std::array<SurchargeBlockTimes, 3> blocks{blockTimes(MorningBlock), blockTimes(AfternoonBlock),
                                                    blockTimes(EveningBlock)};
    result.extras = SurchargeExtrasOf(surcharges, input.weekdayKey, input.holidayMarker, blocks, breaks);

    // 7. Extras into the sums.
    for (int index : {MorningBlock, AfternoonBlock, EveningBlock}) {
        WorkingBlock &copy = copies[std::size_t(index)];
        // Extras come as date-time values; each is added only to a block that still has a sum, and
        // the result drops its seconds.
        if (copy.sum)
            copy.sum = WholeMinutes(*copy.sum + FromDateTime(result.extras.block(index)));
    }

    // 8. Day total.
    const Ms totalWithExtras = totalOf(copies);
    // Whenever the blocks, extras included, hold time, this replaces what the earlier steps wrote:
    // the sums less the booked breaks and the extras' break share, floored at zero.
    if (totalWithExtras != 0)
        tges.setDuration(std::max<Ms>(totalWithExtras - breaksBooked - FromDateTime(result.extras.breaks), 0));

    // 9. No block sum at all: no day total.
    if (!input.sumColumnSet[MorningBlock] && !input.sumColumnSet[AfternoonBlock] &&
        !input.sumColumnSet[EveningBlock])
        tges.clear();

    // Only a duration set since the last setText or clear becomes text here; a kept text or one
    // set by step 5 stays as it is.
    tges.format();
    return result;
}
