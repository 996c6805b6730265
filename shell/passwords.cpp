/*
 * Turns passwords into their stored forms, checks typed passwords against them, and checks the
 * rules and age of a new password. Three stored forms exist side by side: an argon2id string, an
 * upper-case MD5 digest of Windows-1252 bytes, and the legacy per-character code. VerifyPassword
 * picks one by which column is filled and whether newpass starts with "$argon2", and it flags weak
 * forms for upgrade. Both change checks run through FirstChangeViolation, which reports the first
 * broken rule in a fixed order.
 */
#include "shell/passwords.h"

#include "calc/time_values.h"
#include "core/app_error.h"
#include "store/secret_box.h"

#include <QCryptographicHash>

#include <sodium.h>

#include <algorithm>
#include <iconv.h>

namespace {

// Owns one iconv descriptor for the lifetime of a conversion.
class IconvHandle
{
public:
    IconvHandle(const char *to, const char *from) : m_handle(iconv_open(to, from))
    {
        if (m_handle == reinterpret_cast<iconv_t>(-1))
            throw AppError(AppError::Kind::General,
                           QStringLiteral("Zeichensatzumwandlung %1 nach %2 nicht verfügbar.")
                               .arg(QLatin1String(from), QLatin1String(to)));
    }
    ~IconvHandle() { iconv_close(m_handle); }
    IconvHandle(const IconvHandle &) = delete;
    IconvHandle &operator=(const IconvHandle &) = delete;

    // One character to at most one byte; nothing when the code page lacks it.
    std::optional<char> convertCharacter(char32_t character)
    {
        char32_t input = character;
        char output = 0;
        char *in = reinterpret_cast<char *>(&input);
        char *out = &output;
        size_t inLeft = sizeof input;
        size_t outLeft = 1;
        // Resets the conversion state before each character, so an earlier call cannot affect this
        // one.
        iconv(m_handle, nullptr, nullptr, nullptr, nullptr);
        // A failure, or a call that leaves the single output byte unwritten, yields nothing.
        if (iconv(m_handle, &in, &inLeft, &out, &outLeft) == static_cast<size_t>(-1) || outLeft != 0)
            return std::nullopt;
        return output;
    }

private:
    iconv_t m_handle;
};

QByteArray Windows1252Bytes(const QString &text)
{
    // UTF-32 in host byte order, because each char32_t is handed to iconv as it lies in memory.
    IconvHandle converter("WINDOWS-1252", Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? "UTF-32LE" : "UTF-32BE");
    QByteArray bytes;
    for (const char32_t character : text.toUcs4())
        bytes.append(converter.convertCharacter(character).value_or('?'));
    return bytes;
}

bool IsAsciiDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

bool IsAsciiCapital(QChar c)
{
    return c >= QLatin1Char('A') && c <= QLatin1Char('Z');
}

bool IsAsciiSmallLetter(QChar c)
{
    return c >= QLatin1Char('a') && c <= QLatin1Char('z');
}

QChar CapitalOfAsciiLetter(QChar c)
{
    return IsAsciiSmallLetter(c) ? QChar(static_cast<char16_t>(c.unicode() - 'a' + 'A')) : c;
}

bool SameText(const QString &a, const QString &b)
{
    const QByteArray left = a.toUtf8();
    const QByteArray right = b.toUtf8();
    // Unequal lengths return false at once; equal lengths go to sodium_memcmp, whose running time
    // does not depend on where the bytes differ.
    return left.size() == right.size() && sodium_memcmp(left.constData(), right.constData(), left.size()) == 0;
}

bool IsStrongHash(const QString &stored)
{
    return stored.startsWith(QLatin1String("$argon2"));
}

constexpr unsigned long long kHashOpsLimit = crypto_pwhash_OPSLIMIT_INTERACTIVE;
constexpr size_t kHashMemLimit = crypto_pwhash_MEMLIMIT_INTERACTIVE;

PasswordVerification VerifyStrongHash(const QString &typed, const QString &stored)
{
    InitSodium();
    // Argon2 strings are ASCII, so Latin-1 keeps them byte for byte; the typed password is UTF-8,
    // as in StrongPasswordHash.
    const QByteArray hash = stored.toLatin1();
    const QByteArray password = typed.toUtf8();
    if (crypto_pwhash_str_verify(hash.constData(), password.constData(), password.size()) != 0)
        return {};
    // A right password hashed with limits other than the current interactive ones is accepted and
    // flagged for rehashing.
    return {true, crypto_pwhash_str_needs_rehash(hash.constData(), kHashOpsLimit, kHashMemLimit) != 0};
}

PasswordVerification AcceptedWeakForm(bool matches)
{
    // A match in a weak form is also flagged for upgrade; a mismatch gets neither flag.
    return {matches, matches};
}

} // namespace

QString PasswordHash(const QString &password)
{
    return QString::fromLatin1(
        QCryptographicHash::hash(Windows1252Bytes(password), QCryptographicHash::Md5).toHex().toUpper());
}

QString LegacyPasswordCode(const QString &password)
{
    QString code;
    code.reserve(password.size());
    for (qsizetype index = 0; index < password.size(); ++index) {
        const QChar character = CapitalOfAsciiLetter(password.at(index));
        const bool shifted = IsAsciiDigit(character) || IsAsciiCapital(character) || code.isEmpty();
        // Example: "a1" gives 'A'+1 = 'B' at index 0 and '1'+2 = '3' at index 1, so "B3"; "a-"
        // gives "BB" because '-' repeats the previous output; "-a" gives ".C", since '-' is
        // shifted at the first position.
        code.append(shifted ? QChar(static_cast<char16_t>(character.unicode() + index + 1)) : code.back());
    }
    return code;
}

QString StrongPasswordHash(const QString &password)
{
    InitSodium();
    const QByteArray bytes = password.toUtf8();
    char hash[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(hash, bytes.constData(), bytes.size(), kHashOpsLimit, kHashMemLimit) != 0)
        throw AppError(AppError::Kind::General, QStringLiteral("Nicht genug Speicher für die Passwortprüfsumme."));
    return QString::fromLatin1(hash);
}

PasswordVerification VerifyPassword(const QString &typed, const StoredPassword &stored)
{
    // A filled newpass decides alone; password is not consulted even when the newpass check fails.
    if (!stored.newpass.isEmpty()) {
        if (IsStrongHash(stored.newpass))
            return VerifyStrongHash(typed, stored.newpass);
        return AcceptedWeakForm(SameText(PasswordHash(typed), stored.newpass));
    }
    if (!stored.password.isEmpty())
        return AcceptedWeakForm(SameText(LegacyPasswordCode(typed), stored.password));
    return {};
}

bool MeetsStrictPasswordRule(const QString &password)
{
    // Each class is searched separately, so position does not matter: "aB3" passes, "ab3" lacks a
    // capital.
    return std::any_of(password.begin(), password.end(), IsAsciiDigit)
           && std::any_of(password.begin(), password.end(), IsAsciiCapital)
           && std::any_of(password.begin(), password.end(), IsAsciiSmallLetter);
}

namespace {

bool ShorterThanMinimum(const QString &password, const PasswordRules &rules)
{
    return password.size() < rules.minimumLength;
}

QString MinimumLengthMessage(const PasswordRules &rules)
{
    return QStringLiteral("Das neue Passwort unterschreitet die minimale Passwortlänge von %1 Zeichen.")
        .arg(rules.minimumLength);
}

const QString kOldPasswordMissing = QStringLiteral("Altes Passwort fehlt!");
const QString kNewPasswordMissing = QStringLiteral("Neues Passwort fehlt!");
const QString kConfirmationMissing = QStringLiteral("Die Bestätigung des neuen Passwortes fehlt!");
const QString kConfirmationDiffers = QStringLiteral("Die Passwörter stimmen nicht überein!");
const QString kSameAsOld = QStringLiteral("Das neue Passwort kann nicht gleich dem alten Passwort sein!");
const QString kBreaksStrictRule = QStringLiteral("Das Passwort entspricht nicht den Passwortregeln!");

// The checks of both change dialogs in their order; the own change also
// checks the old password (given), the administrator's change has none.
std::optional<QString> FirstChangeViolation(const std::optional<QString> &oldPassword, const QString &newPassword,
                                            const QString &confirmation, const PasswordRules &rules)
{
    // Length comes first, so with a minimum of 8 an empty new password reports the minimum length;
    // only with no minimum does it reach the missing-password message.
    if (ShorterThanMinimum(newPassword, rules))
        return MinimumLengthMessage(rules);
    // Only the own change passes an old password; for the administrator's change the optional is
    // empty and both old-password checks are skipped.
    if (oldPassword && oldPassword->isEmpty())
        return kOldPasswordMissing;
    if (newPassword.isEmpty())
        return kNewPasswordMissing;
    if (confirmation.isEmpty())
        return kConfirmationMissing;
    if (newPassword != confirmation)
        return kConfirmationDiffers;
    if (oldPassword && *oldPassword == newPassword)
        return kSameAsOld;
    if (rules.strict && !MeetsStrictPasswordRule(newPassword))
        return kBreaksStrictRule;
    return std::nullopt;
}

} // namespace

std::optional<QString> OwnPasswordChangeViolation(const QString &oldPassword, const QString &newPassword,
                                                  const QString &confirmation, const PasswordRules &rules)
{
    return FirstChangeViolation(oldPassword, newPassword, confirmation, rules);
}

std::optional<QString> AdministratorPasswordChangeViolation(const QString &newPassword, const QString &confirmation,
                                                            const PasswordRules &rules)
{
    return FirstChangeViolation(std::nullopt, newPassword, confirmation, rules);
}

bool PasswordHasExpired(const QDateTime &passwordDate, int maxPasswordAgeDays, const QDate &today)
{
    if (maxPasswordAgeDays <= 0 || !passwordDate.isValid())
        return false;
    // Values count days, with the time as a fraction: a change at noon on day 100 (100.5) with 30
    // days gives 130.5, so day 130 (130.0) is not yet expired and day 131 is.
    const double expiresAt = DateTimeToDateTimeValue(passwordDate) + maxPasswordAgeDays;
    return DateToDateTimeValue(today) >= expiresAt;
}
