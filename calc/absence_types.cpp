#include "calc/absence_types.h"

namespace {

// The characters the entry grid reads as part of a time or as a marker.
bool IsReservedForTimes(const QString &code)
{
    static const QString reserved = QStringLiteral(".,+") + QChar(0x00BD) + QStringLiteral("Ff"); // "½", holiday marker
    const QChar c = code.at(0);
    return c.isDigit() || reserved.contains(c);
}

QString SlotName(const AbsenceTypes &types, int slot)
{
    const QString &name = types.slot(slot).name;
    return name.isEmpty() ? QStringLiteral("Abwesenheit %1").arg(slot) : name;
}

} // namespace

QList<int> GroupOverviewAbsenceSlots(const AbsenceTypes &types)
{
    QList<int> named;
    for (int slot = kFirstEditableAbsenceSlot; slot <= AbsenceTypes::kSlotCount; ++slot)
        if (!types.slot(slot).name.isEmpty())
            named << slot;
    return named;
}

std::optional<AbsenceCodeRefusal> RefuseAbsenceCodes(const AbsenceTypes &types)
{
    const QString title = QStringLiteral("Eingabefehler:");
    for (int slot = kFirstEditableAbsenceSlot; slot <= AbsenceTypes::kSlotCount; ++slot) {
        const QString &code = types.slot(slot).code;
        if (code.isEmpty())
            continue;
        if (IsReservedForTimes(code))
            return AbsenceCodeRefusal{
                slot, title,
                QStringLiteral("Das Kürzel \"%1\" von \"%2\" kann nicht verwendet werden: Ziffern, \".\", \",\", \"+\", "
                               "\"½\" und \"F\" (Feiertag) gehören zur Zeiteingabe.")
                    .arg(code, SlotName(types, slot))};
        for (int other = 1; other < slot; ++other) {
            if (types.slot(other).code.compare(code, Qt::CaseInsensitive) == 0)
                return AbsenceCodeRefusal{
                    slot, title,
                    QStringLiteral("Das Kürzel \"%1\" von \"%2\" ist bereits für \"%3\" vergeben. Jedes Kürzel kann nur "
                                   "für eine Abwesenheit verwendet werden.")
                        .arg(code, SlotName(types, slot), SlotName(types, other))};
        }
    }
    return std::nullopt;
}
