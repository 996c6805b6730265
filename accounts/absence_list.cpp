/*
 * Builds the absence list of a year from the counted absences and the absence types. It starts
 * with three fixed vacation lines and then adds one line for each listed type from slot 3 up to
 * kSlotCount, in slot order.
 */
#include "accounts/absence_list.h"

QList<AbsenceListLine> AbsenceListLines(const AbsenceCountResult &counted, const AbsenceTypes &types)
{
    // Slots are numbered from 1, while `counts` and `bySlot` start at 0, so slot 2 (vacation) is
    // read at index 1.
    constexpr int kVacationSlot = 2;
    constexpr int kFirstListedSlot = 3;
    QList<AbsenceListLine> lines{
        {QStringLiteral("Urlaubsanspruch:"), counted.vacation.entitlement, false},
        {QStringLiteral("gen. Urlaub:"), DecimalText(counted.counts[kVacationSlot - 1]), false},
        {QStringLiteral("Resturlaub"), counted.vacation.remaining, true},
    };
    for (int slot = kFirstListedSlot; slot <= AbsenceTypes::kSlotCount; ++slot) {
        const AbsenceType &type = types.bySlot[std::size_t(slot - 1)];
        if (type.listed)
            lines.append({type.name, DecimalText(counted.counts[std::size_t(slot - 1)]), false});
    }
    return lines;
}
