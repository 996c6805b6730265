#pragma once

#include "calc/weekly_plans.h"

#include <QDate>
#include <QList>

struct Session;

// The change-date recalculation `RecalculateFromChangeDate`: after an
// employee's weekly time, a standard day target or the holiday list changed,
// the settlement periods and day rows follow from the change date on.

// What changed on the employee's record.
struct EmployeeChangeNotes {
    bool weeklyTime = false;
    bool dayTargets = false;
    bool holidayList = false;

    bool any() const { return weeklyTime || dayTargets || holidayList; }
    friend bool operator==(const EmployeeChangeNotes &, const EmployeeChangeNotes &) = default;
};

struct ChangeDateRequest {
    int employeeId = 0;
    QDate changeDate;
    EmployeeChangeNotes changed;
    // Weekly time, day targets and working days as they were before the change.
    WeekSchedule before;
};

struct ChangeDateResult {
    int periodTargetsChanged = 0;
    int dayRowsRecomputed = 0;
    int closedPeriodsRecomputed = 0;
    QList<int> yearsRecalculated; // accounts recalculated, in order
};

// Runs on the employee's saved record, inside the caller's transactions on
// the employee's settlement connection and the main database (in kind 0
// the data connection is opened on the employee's file here):
//
// 1. A changed weekly time sets the target of the change date's period
//    (weekly: the mix of old and new days of the change week; monthly: the
//    new time) and the new weekly time for every later period. Weeks are
//    named by the ISO week-numbering year of the change date.
// 2. Day rows on or after the change date (event rows never) are brought
//    in line: a changed holiday list sets the holiday marker on the days of
//    the new list (each calendar year with its own holidays) and removes it
//    from days that are no holiday any more; changed day targets re-credit
//    the absences. Each such row is recomputed with the day computation of
//    a saved row (its messages are not shown), so that it equals the row
//    saved by hand. Rows before the employee's entry date stay as they are.
// 3. Every closed period from the change date's period on gets the
//    difference and actual time of its rows as now computed, and the account
//    is recalculated for every year from the change date's year on up to the
//    last year whose periods were recomputed.
//
// Throws ConversionError for a stored time that is no time; the caller's
// transactions then leave everything as it was.
ChangeDateResult RecalculateFromChangeDate(Session &session, const ChangeDateRequest &request);
