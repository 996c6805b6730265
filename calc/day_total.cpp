#include "calc/day_total.h"

#include "calc/day_time_arithmetic.h"

using namespace day_time;

namespace {

const QString kHolidayMarker = QStringLiteral("F");

Ms sumOf(const WorkingBlock &block)
{
    return block.sum.isEmpty() ? 0 : Duration(block.sum);
}

Ms deduct(WorkingCopies &copies, const AbsenceFlags &flags, Ms amount)
{
    for (int index : {EveningBlock, AfternoonBlock, MorningBlock}) {
        if (amount <= 0)
            break;
        WorkingBlock &block = copies[std::size_t(index)];
        if (block.sum.isEmpty() || flags.holdsAbsence(index))
            continue;
        const Ms held = std::max<Ms>(0, Duration(block.sum));
        if (amount <= held) {
            block.sum = DurationText(held - amount);
            if (IsTimeOfDayText(block.end))
                block.end = DurationText(((TimeOfDay(block.end) - amount) % kMsPerDay + kMsPerDay) % kMsPerDay);
            return 0;
        }
        block = WorkingBlock{};
        amount -= held;
    }
    return std::max<Ms>(amount, 0);
}

} // namespace

double DeductFromLastBlocks(WorkingCopies &copies, const AbsenceFlags &flags, double amount)
{
    return ToDateTime(deduct(copies, flags, FromDateTime(amount)));
}

DayTotalResult ComputeDayTotal(const DayTotalInput &input, const WorkingTimeRules &rules,
                               const QList<SurchargeItem> &surcharges, DayMessageLog &log)
{
    DayTotalResult result;
    result.tges = input.tges;
    WorkingCopies &copies = result.copies;
    copies = input.copies;
    const AbsenceFlags &flags = input.flags;

    const Ms breaksBooked = std::max<Ms>(0, FromDateTime(input.PDauer));
    const Ms g1 = std::max<Ms>(0, FromDateTime(input.G1));
    const Ms g2 = std::max<Ms>(0, FromDateTime(input.G2));

    // 1. Break total.
    Ms breakTotal = breaksBooked + g1 + g2;

    // 2. Worked and credited time.
    Ms total = 0;
    for (const WorkingBlock &block : copies)
        total += sumOf(block);

    if (total == 0) {
        // The blocks hold no time: the day total is zero, whatever an earlier save wrote.
        result.tges = DurationText(0);
    } else {
        // 3. Worked time.
        Ms worked = total;
        for (int index : {MorningBlock, AfternoonBlock, EveningBlock})
            if (flags.holdsAbsence(index))
                worked -= sumOf(copies[std::size_t(index)]);

        // 4. Break rule.
        const Ms firstThreshold = FromDateTime(rules.firstminsumme);
        const Ms firstMinimum = FromDateTime(rules.firstminpause);
        const Ms secondThreshold = FromDateTime(rules.secminsumme);
        const Ms secondMinimum = FromDateTime(rules.secminpause);
        const QString breakMessage =
            QStringLiteral("Die Gesamtsumme der Pausen unterschreitet das Minimun der einzuhaltenden Pausenregelung");
        Ms minimum = -1;
        if (worked >= firstThreshold && worked <= secondThreshold && breakTotal < firstMinimum)
            minimum = firstMinimum;
        else if (worked >= secondThreshold && breakTotal < secondMinimum)
            minimum = secondMinimum;
        if (minimum >= 0) {
            log.ShowEntryError(breakMessage);
            const Ms shortfall = minimum - breakTotal;
            breakTotal += shortfall;
            deduct(copies, flags, shortfall);
        }

        // 5. Maximum day hours.
        Ms limited = worked - (breakTotal - g1 - g2);
        if (flags.morningAbsence)
            limited += sumOf(copies[MorningBlock]);
        bool hasMaximum = !rules.MaxTagesstunden.isEmpty();
        if (hasMaximum && !IsTimeOfDayText(rules.MaxTagesstunden)) {
            log.reportUnusableRuleValues(UnusableRuleValuesMessage(UnusableRuleValues(rules)));
            hasMaximum = false;
        }
        const Ms maximum = hasMaximum ? TimeOfDay(rules.MaxTagesstunden) : 0;
        if (hasMaximum && limited > maximum && copies[MorningBlock].start != kHolidayMarker) {
            log.ShowEntryError(QStringLiteral("Zeit reicht über das Maximum von ") + rules.MaxTagesstunden +
                               QStringLiteral(" Stunden heraus!"));
            if (rules.MaxAction == 2) {
                result.tges.clear();
                copies = WorkingCopies{};
            } else if (rules.MaxAction == 3) {
                result.tges = rules.MaxTagesstunden;
                deduct(copies, flags, limited - maximum);
            }
        } else {
            result.tges = NonNegativeDurationText(limited);
        }
    }

    // 6. Surcharge extras.
    std::array<SurchargeBlock, 3> blocks;
    for (int index : {MorningBlock, AfternoonBlock, EveningBlock}) {
        const WorkingBlock &copy = copies[std::size_t(index)];
        blocks[std::size_t(index)] = {copy.start, copy.end, copy.sum, !input.sumColumns[std::size_t(index)].isEmpty(),
                                      flags.holdsAbsence(index)};
    }
    result.extras = ComputeSurchargeExtras(surcharges, input.weekdayKey, copies[MorningBlock].start == kHolidayMarker,
                                           blocks, input.breaks);

    // 7. Extras into the sums.
    for (int index : {MorningBlock, AfternoonBlock, EveningBlock}) {
        WorkingBlock &copy = copies[std::size_t(index)];
        if (!copy.sum.isEmpty())
            copy.sum = DurationText(sumOf(copy) + FromDateTime(result.extras.block(index)));
    }

    // 8. Day total.
    Ms totalWithExtras = 0;
    for (const WorkingBlock &block : copies)
        totalWithExtras += sumOf(block);
    if (totalWithExtras != 0)
        result.tges =
            NonNegativeDurationText(totalWithExtras - breaksBooked - FromDateTime(result.extras.breaks));

    // 9. No block sum at all: no day total.
    if (input.sumColumns[MorningBlock].isEmpty() && input.sumColumns[AfternoonBlock].isEmpty() &&
        input.sumColumns[EveningBlock].isEmpty())
        result.tges.clear();

    return result;
}
