#pragma once

#include <QDate>

struct Session;

// Who may change the shown employee's entries (day rows, notes, breaks): the
// session's user must be allowed to act on the shown employee's account,
// and the entry's settlement period must lie in the user's edit window.
// Every service that writes entries checks it before it writes.

// Throws AppError(AccessDenied) with the message to show when the user may
// not change entries of the period that begins on `periodFirstDay`.
void RequireEntryAccess(const Session &session, const QDate &periodFirstDay);

// The first day of the shown employee's settlement period (week or month)
// that contains `day`.
QDate ShownPeriodFirstDay(const Session &session, const QDate &day);
