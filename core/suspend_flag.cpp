/*
 * Counts the live SuspendFlag objects in one file-level integer; each constructor adds one, each
 * destructor removes one, and the computation counts as suspended while the count is above zero.
 */
#include "core/suspend_flag.h"

namespace {

int activeGuards = 0;

} // namespace

bool DayComputationSuspended()
{
    return activeGuards > 0;
}

SuspendFlag::SuspendFlag()
{
    ++activeGuards;
}

SuspendFlag::~SuspendFlag()
{
    --activeGuards;
}
