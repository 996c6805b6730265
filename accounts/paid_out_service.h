#pragma once

#include "accounts/account_row_store.h"
#include "accounts/paid_out_overtime.h"

#include <optional>

class Permissions;
struct Session;

// The paid-out overtime of one employee and year ("Verwaltung Ausbezahlter
// Überstunden"). Every change writes the entry and its audit entry, rewrites
// the year's paid-out row from the new sum and recalculates the account of
// that year (`RecalcAccount`), all together: a failure leaves nothing of it.

struct PaidOutYear {
    QList<PaidOutEntry> entries; // in the order they were entered
    QString total;               // "Gesamt:"
};

// The entries of the employee booked to the year.
PaidOutYear LoadPaidOutYear(Session &session, int employeeId, int year);

// Stores a new entry (`before` none) or a change of a stored one, booked to
// `after.Jahr`. An amount that is no time text is refused with the message
// to show, before anything is written. Needs "Ausbezahlte Überstunden
// verwalten" (AppError AccessDenied otherwise).
std::optional<QString> SavePaidOutEntry(Session &session, const Permissions &permissions,
                                        const AccountEmployee &employee, const std::optional<PaidOutEntry> &before,
                                        const PaidOutEntry &after);

void DeletePaidOutEntry(Session &session, const Permissions &permissions, const AccountEmployee &employee,
                        const PaidOutEntry &entry);
