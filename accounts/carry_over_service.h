#pragma once

#include "accounts/account_row_store.h"

#include <QStringList>
#include <optional>

class Permissions;
struct Session;

// The approved carry-over ("genehmigter Übertrag") of one employee and year:
// `GenUeber` and `Bemerkung` of the year record. Saving writes the record
// and its audit entry and recalculates the account of that year
// (`RecalcAccount`), all together.

struct ApprovedCarryOver {
    QString GenUeber;  // time text; empty = none
    QString Bemerkung;

    friend bool operator==(const ApprovedCarryOver &, const ApprovedCarryOver &) = default;
};

// The record's values of the year; empty when the year has no record yet.
ApprovedCarryOver LoadApprovedCarryOver(Session &session, int employeeId, int year);

// "Übertrag für " + year + " geändert.", "Übertrag: " + old + " -> " + new
// (each "00.00" when empty), " ", "Bemerkung alt:", old remark, " ",
// "Bemerkung neu:", new remark.
QStringList ApprovedCarryOverLines(int year, const ApprovedCarryOver &before, const ApprovedCarryOver &after);

// Stores the approved carry-over of the year (creating the year record when
// missing). A value that is no time text is refused with the message to
// show, before anything is written. Needs "genehmigten Übertrag erfassen".
std::optional<QString> SaveApprovedCarryOver(Session &session, const Permissions &permissions,
                                             const AccountEmployee &employee, int year,
                                             const ApprovedCarryOver &before, const ApprovedCarryOver &after);
