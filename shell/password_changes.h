#pragma once

#include "session/permissions.h"

#include <QString>

#include <optional>

struct Session;

// Why the own-password dialog is open: by "&Passwort ändern" on the first
// ribbon page (which the user's permissions must allow), or because the
// password expired at logon (any logged-on user).
enum class OwnPasswordOccasion { Command, ExpiredAtLogon };

// The employee whose password an administrator sets.
struct PasswordTarget {
    int id = 0;
    QString nachname;
    QString vorname;
};

// ---- Operations -------------------------------------------------------------
// Each returns the message of the first rule the input breaks (the record is
// then unchanged), or nothing when the new password was stored: `newpass` =
// StrongPasswordHash, `password` emptied, `PWDate` = now, together with the
// audit entry of type 2 in one transaction. A refused right throws
// AppError(AccessDenied).

// The shown employee's password, given the old one. The old password is
// checked against `newpass` only: a row whose password still stands in the
// older column is refused with "Das alte Passwort ist falsch!".
std::optional<QString> ChangeOwnPassword(Session &session, const Permissions &permissions,
                                         OwnPasswordOccasion occasion, const QString &oldPassword,
                                         const QString &newPassword, const QString &confirmation);

// Another employee's password, set by a user with the employee page's
// "&Passwort ändern".
std::optional<QString> SetEmployeePassword(Session &session, const Permissions &permissions,
                                           const PasswordTarget &target, const QString &newPassword,
                                           const QString &confirmation);
