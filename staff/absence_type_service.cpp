/*
 * Stores the edited absence types column by column in one transaction on the main connection,
 * after the permission check and the shortcut check. It then reloads the session's copy from the
 * database, so later readers see what was stored rather than the dialog's values.
 */
#include "staff/absence_type_service.h"

#include "session/permissions.h"
#include "session/session.h"
#include "staff/absence_type_loader.h"
#include "store/sql_connection.h"
#include "store/tdm.h"

namespace {

const QString kTable = QStringLiteral("Tastaturkuerzel");

// Writes one column of the row when its value changed.
void UpdateIfChanged(SqlConnection &main, int slot, const char *suffix, const QVariant &before, const QVariant &after)
{
    // An unchanged value issues no statement, so a save without edits writes nothing.
    if (before == after)
        return;
    // The column name is built as the loader reads it: slot 5 and "bez" give "5bez", quoted by the
    // engine.
    const QString column = main.engine().quotedName(QString::number(slot) + QLatin1String(suffix));
    main.exec(main.engine().updateFirstRowStatement(kTable, column), {after});
}

} // namespace

std::optional<AbsenceCodeRefusal> SaveAbsenceTypes(Session &session, const Permissions &permissions,
                                                   const AbsenceTypes &stored, const AbsenceTypes &edited)
{
    RequirePermission(permissions, Command::AbsenceTypes);
    // The refusal returns before the transaction opens, so no column is written.
    if (auto refusal = RefuseAbsenceCodes(edited))
        return refusal;
    SqlConnection &main = session.tdm->verwcon();
    TransactionGuard transaction(main);
    for (int slot = kFirstEditableAbsenceSlot; slot <= AbsenceTypes::kSlotCount; ++slot) {
        const AbsenceType &before = stored.slot(slot);
        const AbsenceType &after = edited.slot(slot);
        UpdateIfChanged(main, slot, "bez", before.name, after.name);
        UpdateIfChanged(main, slot, "kuerzel", before.code, after.code);
        UpdateIfChanged(main, slot, "berechnung", before.credited, after.credited);
        // The flag is stored as 1 or 0 because the loader lists a slot only when anzeigepos equals
        // 1.
        UpdateIfChanged(main, slot, "anzeigepos", before.listed ? 1 : 0, after.listed ? 1 : 0);
    }
    transaction.commit();
    // Reloads all slots after the commit, including 1 and 2, which this save never writes.
    session.absenceTypes = LoadAbsenceTypes(main);
    return std::nullopt;
}
