/*
 * Reads the absence-type slots from the first row of Tastaturkuerzel, whose columns are named by
 * slot number plus a suffix such as "3bez", and derives the characters the entry grid accepts from
 * the slot codes.
 */
#include "staff/absence_type_loader.h"

#include "store/sql_connection.h"

#include <QSqlRecord>

AbsenceTypes LoadAbsenceTypes(SqlConnection &main)
{
    AbsenceTypes types;
    QSqlQuery query = main.exec(QStringLiteral("Select * From Tastaturkuerzel"));
    if (!query.next())
        return types;
    const QSqlRecord row = query.record();
    const auto value = [&row](int slot, const char *suffix) {
        const int index = row.indexOf(QString::number(slot) + QLatin1String(suffix));
        // A missing column gives a null QVariant, so that slot field ends up as an empty text,
        // false or 0 instead of failing.
        return index < 0 ? QVariant() : row.value(index);
    };
    for (int slot = 1; slot <= AbsenceTypes::kSlotCount; ++slot) {
        AbsenceType &type = types.slot(slot);
        type.name = value(slot, "bez").toString();
        // Only the first character is kept, so "Ur" is stored as the code "U".
        type.code = value(slot, "kuerzel").toString().left(1);
        type.credited = value(slot, "berechnung").toBool();
        // Slots 1 and 2 are never listed, whatever their anzeigepos column holds.
        type.listed = slot >= 3 && value(slot, "anzeigepos").toInt() == 1;
    }
    return types;
}

QString AllowedEntryCharacters(const AbsenceTypes &types)
{
    QString allowed = QStringLiteral("0123456789,.+");
    for (const AbsenceType &type : types.bySlot)
        allowed += type.code.toLower();
    for (const AbsenceType &type : types.bySlot)
        allowed += type.code.toUpper();
    return allowed;
}
