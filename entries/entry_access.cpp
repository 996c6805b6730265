/*
 * Gates every write to the shown employee's entries. RequireEntryAccess first checks that the user
 * may act on the shown employee's account, then checks the period against the user's rights, the
 * shown employee's settlement kind and the session's edit limits at the session's current time,
 * and throws AccessDenied if the period is not editable. ShownPeriodFirstDay gives callers the
 * period start to pass in.
 */
#include "entries/entry_access.h"

#include "accounts/periods.h"
#include "core/app_error.h"
#include "session/permissions.h"
#include "session/session.h"

namespace {

SettlementKind ShownSettlementKind(const Session &session)
{
    // Only `Abrechnungsart` 1 means monthly; any other value, 0 included, is treated as weekly.
    return session.shown.Abrechnungsart == 1 ? SettlementKind::Monthly : SettlementKind::Weekly;
}

} // namespace

void RequireEntryAccess(const Session &session, const QDate &periodFirstDay)
{
    RequireAccountAccess(session.user.id, session.user.Rechte, session.shown.id);
    if (!PeriodIsEditable(session.user.Rechte, ShownSettlementKind(session), session.permissions.editLimits(),
                          periodFirstDay, session.now()))
        throw AppError(AppError::Kind::AccessDenied,
                       QStringLiteral("Der Eintrag liegt außerhalb des Zeitraums, den Sie bearbeiten dürfen. Die "
                                      "Änderung wurde nicht gespeichert."));
}

QDate ShownPeriodFirstDay(const Session &session, const QDate &day)
{
    return PeriodContaining(day, ShownSettlementKind(session)).firstDay;
}
