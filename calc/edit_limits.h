#pragma once

#include <QDate>
#include <QDateTime>

// How a person's account is settled, and how far back that person may edit.

enum class SettlementKind { Weekly = 0, Monthly = 1 };

// Limits of how far back (and ahead) entries may be edited, in whole
// periods; a value below 1 means no limit.
struct EditLimits {
    int weeksForEmployees = 0;  // config.rueckw
    int weeksForOthers = 0;     // config.grrueckw
    int monthsForEmployees = 0; // config.rueckm
    int monthsForOthers = 0;    // config.frrueckm

    bool operator==(const EditLimits &) const = default;
};
constexpr int kRightsEmployee = 0;
constexpr int kRightsAdministrator = 2;

// Whether the entry grid of a period may be edited by a user with the given
// `Benutzer.Rechte`: administrators always; everybody else while the
// distance between the period's first day (00:00) and now, in whole weeks
// (604 800 000 ms) or whole months (2 629 800 000 ms), is below the limit.
bool PeriodIsEditable(int rights, SettlementKind kind, const EditLimits &limits, const QDate &periodFirstDay,
                      const QDateTime &now);

