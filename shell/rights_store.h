#pragma once

#include "session/permissions.h"

#include <QList>
#include <QStringList>

#include <optional>

class SqlConnection;
struct LoggedOnUser;
struct Session;
struct SessionSettings;

// IDs 1 and 2 of table `rights` stand for the fixed roles; profiles lie above.
inline constexpr int kHighestFixedRole = 2;

// ---- Rows of table `rights` ----------------------------------------------

// The selectable profiles ("Select * From rights where id>2"), by ID.
QList<RightsProfile> ListRightsProfiles(SqlConnection &main);
// One row by its ID, including the fixed ones; nothing when it does not exist.
std::optional<RightsProfile> ReadRightsProfile(SqlConnection &main, int id);
// Stores a new row with ID = max(existing, 2) + 1, chosen and written in
// one transaction, and returns that ID.
int InsertRightsProfile(SqlConnection &main, const RightsProfile &profile);
// Stores title, permissions and limits of the row with the profile's ID.
void UpdateRightsProfile(SqlConnection &main, const RightsProfile &profile);
void DeleteRightsProfile(SqlConnection &main, int id);

// ---- Audit lines -----------------------------------------------------------

// "Rechte \"" + title + "\" wurden neu erstellt."
QStringList RightsCreatedLines(const RightsProfile &profile);
// "Rechte \"" + title + "\" wurden gelöscht."
QStringList RightsDeletedLines(const RightsProfile &profile);
// "Änderungen an den Rechten \"" + new title + "\" wurden geändert.", then
// one line per changed title or limit ("qry_rightsTitle: old -> new"; an
// empty value shows as " "). Permissions are not compared: they are set
// after the lines are taken.
QStringList RightsChangedLines(const RightsProfile &before, const RightsProfile &after);

// ---- Operations of the rights dialogs ----------------------------------
// Each checks "&Rechte" first (AppError AccessDenied), stores, and writes its
// audit entry of type 1 without an affected employee, in one transaction.

int AddRightsProfile(Session &session, const Permissions &permissions, const RightsProfile &profile);
void ChangeRightsProfile(Session &session, const Permissions &permissions, const RightsProfile &before,
                         const RightsProfile &after);
void RemoveRightsProfile(Session &session, const Permissions &permissions, const RightsProfile &profile);

// ---- Logon -------------------------------------------------------------------

EditLimits EditLimitsFromSettings(const SessionSettings &settings);
// The permissions of a logged-on user: the role decides, above 2 the profile
// read from `rights` ("Select * From rights where id=" + role).
Permissions LoadPermissions(SqlConnection &main, const LoggedOnUser &user, const SessionSettings &settings);
