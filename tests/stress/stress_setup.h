#pragma once

#include "accounts/closing_service.h"
#include "accounts/demo_data.h"
#include "calc/edit_limits.h"
#include "session/session_settings.h"

#include <QList>
#include <QString>

// What the stress and crash tests and their worker processes agree on.

inline constexpr int kStressYear = 2026;
// The week whose working days the workers save (Monday to Friday).
inline constexpr int kStressWeek = 10;
inline constexpr int kStressDaysPerWeek = 5;
// The weeks the workers close and reopen.
inline const QList<int> kStressClosingWeeks{10, 11, 12};
// At most this many operations per worker, so that the end times stay unique.
inline constexpr int kStressMaxOperations = 50;
inline constexpr int kStressAdministratorRole = kRightsAdministrator;

// The closing settings of the database's settings row.
AccountSettings StressAccountSettings(const SessionSettings &settings);

// A unique end time "HH.MM" of one worker's operation: 12.00 plus
// worker × kStressMaxOperations + operation minutes.
QString StressEndTime(int worker, int operation);

// The demo data the crash test generates: `employees` employees in two
// groups, filled up to the end of February of kStressYear.
DemoDataRequest StressDemoRequest(const AccountSettings &settings, int employees, int batchSize);
