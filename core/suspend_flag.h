#pragma once

// The process-wide flag of the bulk writers (year creation and repair, the
// change-date and account recalculations). While it is set, saving a day row
// neither runs the day computation nor refreshes the period totals
// afterwards; the row is written as the bulk writer gives it.
//
// Everything runs on the user-interface thread, so the flag needs no lock.

// True while at least one SuspendFlag is alive.
bool DayComputationSuspended();

// Sets the flag for its lifetime. Guards nest: the flag clears when the
// outermost one goes, also when it goes by an exception.
class SuspendFlag
{
public:
    SuspendFlag();
    ~SuspendFlag();
    SuspendFlag(const SuspendFlag &) = delete;
    SuspendFlag &operator=(const SuspendFlag &) = delete;
};
