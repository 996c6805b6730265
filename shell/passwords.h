#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

// The stored digest of a password: MD5 of its Windows-1252 bytes (a
// character the code page cannot hold counts as "?"), as 32 upper-case
// hexadecimal digits. Verifies values in `newpass` written before the strong
// hash was introduced.
QString PasswordHash(const QString &password);

// The older encoding still found in `password`: letters a-z as capitals, then
// each digit or capital at position i (from 1) becomes the character with
// code i + its code; any other character repeats the previous output
// character (at the first position it is shifted like a letter).
QString LegacyPasswordCode(const QString &password);

// The value stored in `newpass` for a password set from now on: an argon2id
// string of its UTF-8 bytes (libsodium, interactive limits).
QString StrongPasswordHash(const QString &password);

// What a user's row holds of the password.
struct StoredPassword {
    QString newpass;  // argon2id string or MD5 digest; empty when only `password` holds one
    QString password; // legacy code; only consulted when `newpass` is empty
};

struct PasswordVerification {
    bool accepted = false;
    // The password was right but is stored in a weak form (legacy code or
    // MD5 digest, or an argon2id string with older limits): store
    // StrongPasswordHash of it in `newpass` and empty `password`.
    bool upgradeToStrongHash = false;
};

// Checks a typed password against the stored value. `newpass` decides when
// it holds a value; otherwise the legacy code in `password`. A row with
// neither holds no password and accepts none.
PasswordVerification VerifyPassword(const QString &typed, const StoredPassword &stored);

// The rules of a new password, from the settings.
struct PasswordRules {
    int minimumLength = 0;         // `maxpasswordlength`; 0 or less: no minimum
    bool strict = false;           // `complexpassword`
};

// True when the password holds a digit 0-9, a capital A-Z and a small letter
// a-z; other characters, umlauts included, count for none of them.
bool MeetsStrictPasswordRule(const QString &password);

// The first rule an own password change breaks, as its message text, or
// nothing. Whether the old password is right is checked afterwards against
// the stored value (kWrongOldPasswordMessage).
std::optional<QString> OwnPasswordChangeViolation(const QString &oldPassword, const QString &newPassword,
                                                  const QString &confirmation, const PasswordRules &rules);

// The same for a password an administrator sets for another user.
std::optional<QString> AdministratorPasswordChangeViolation(const QString &newPassword, const QString &confirmation,
                                                            const PasswordRules &rules);

inline const QString kPasswordMessageTitle = QStringLiteral("Fehler:");
inline const QString kWrongOldPasswordMessage = QStringLiteral("Das alte Passwort ist falsch!");

// A password changed at `passwordDate` has expired when the day `today`
// (from midnight) is not earlier than `passwordDate` + `maxPasswordAgeDays`.
// Never with a maximum age of 0 or less or without a date (the caller then
// stores now as the date).
bool PasswordHasExpired(const QDateTime &passwordDate, int maxPasswordAgeDays, const QDate &today);
