/*
 * Changes a stored employee password, either the user's own (given the old one) or another
 * employee's set by an administrator. Both entry points check the right first, which throws, and
 * then the input rules from the passwords module, returning the first broken rule's message before
 * the database is touched. The write goes through StoreNewPasswordWithEntry, which updates the
 * Benutzer row and writes the audit line in one transaction on the main connection.
 */
#include "shell/password_changes.h"

#include "session/audit_log.h"
#include "shell/passwords.h"
#include "session/session.h"
#include "core/app_error.h"
#include "core/location_code.h"
#include "core/user_messages.h"
#include "store/sql_connection.h"
#include "store/tdm.h"

#include <QSqlQuery>

namespace {

const QString kOwnPasswordChangedLine = QStringLiteral("Der Benutzer hat sein Passwort geändert.");
const QString kPasswordSetByOtherLine = QStringLiteral("Passwortänderung durch anderen User.");

PasswordRules RulesOf(const Session &session)
{
    // Member order matters: minimumLength takes maxpasswordlength and strict takes
    // complexpassword.
    return {session.settings.maxpasswordlength, session.settings.complexpassword};
}

void RequireOwnPasswordChange(const Session &session, const Permissions &permissions, OwnPasswordOccasion occasion)
{
    // From the command, the permissions must grant OwnPassword; at an expired logon no right is
    // checked, only that someone is logged on.
    if (occasion == OwnPasswordOccasion::Command)
        RequirePermission(permissions, Command::OwnPassword);
    else if (!session.user.isLoggedOn())
        throw AppError(AppError::Kind::AccessDenied, QStringLiteral("Es ist kein Benutzer angemeldet."));
}

struct StoredUserPassword {
    int id = 0;
    QString newpass;
};

std::optional<StoredUserPassword> ReadStoredPassword(SqlConnection &main, const QString &userid)
{
    QSqlQuery query = main.exec(QStringLiteral("Select * from Benutzer where userid=?"), {userid});
    // No row for this userid gives nothing, which the caller answers like a wrong old password.
    if (!query.next())
        return std::nullopt;
    return StoredUserPassword{query.value(QStringLiteral("id")).toInt(), query.value(QStringLiteral("newpass")).toString()};
}

// The new password in its strong form, the older column emptied and the
// change dated now. Throws when no row has this id.
void StoreNewPassword(SqlConnection &main, int userId, const QString &newPassword, const QDateTime &now)
{
    QSqlQuery query = main.exec(QStringLiteral("Update Benutzer set newpass=?, password=?, PWDate=? where id=?"),
                                {StrongPasswordHash(newPassword), QStringLiteral(""), now, userId});
    // Zero affected rows means the id is gone; throwing here leaves the surrounding transaction
    // uncommitted.
    if (query.numRowsAffected() < 1)
        throw AppError(AppError::Kind::Database,
                       QStringLiteral("Der Benutzer mit der ID %1 besteht nicht mehr.").arg(userId));
}

void StoreNewPasswordWithEntry(Session &session, int userId, const QString &newPassword, const QString &line,
                               const AuditPerson &affected)
{
    SqlConnection &main = session.tdm->verwcon();
    // The update and the audit entry commit together; if either throws, commit() is never reached.
    TransactionGuard transaction(main);
    StoreNewPassword(main, userId, newPassword, session.now());
    WriteLogEntry(session, AuditLogType::Employee, {line}, affected);
    transaction.commit();
}

} // namespace


std::optional<QString> ChangeOwnPassword(Session &session, const Permissions &permissions,
                                         OwnPasswordOccasion occasion, const QString &oldPassword,
                                         const QString &newPassword, const QString &confirmation)
{
    RequireOwnPasswordChange(session, permissions, occasion);
    if (auto violation = OwnPasswordChangeViolation(oldPassword, newPassword, confirmation, RulesOf(session)))
        return violation;
    // The row is read only after the input rules pass, so a rule message costs no database read.
    const auto stored = ReadStoredPassword(session.tdm->verwcon(), session.shown.userid);
    if (!stored || !VerifyPassword(oldPassword, {stored->newpass, QString()}).accepted)
        return kWrongOldPasswordMessage;
    StoreNewPasswordWithEntry(session, stored->id, newPassword, kOwnPasswordChangedLine,
                              {session.shown.id, session.shown.fullName()});
    return std::nullopt;
}

std::optional<QString> SetEmployeePassword(Session &session, const Permissions &permissions,
                                           const PasswordTarget &target, const QString &newPassword,
                                           const QString &confirmation)
{
    // No old password is checked and the target id is used as given; a vanished row surfaces as
    // the Database error from StoreNewPassword.
    RequirePermission(permissions, Command::EmployeePassword);
    if (auto violation = AdministratorPasswordChangeViolation(newPassword, confirmation, RulesOf(session)))
        return violation;
    StoreNewPasswordWithEntry(session, target.id, newPassword, kPasswordSetByOtherLine,
                              {target.id, AuditPersonName(target.nachname, target.vorname)});
    return std::nullopt;
}

