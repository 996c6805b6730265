/*
 * Pins down the password helpers with table-driven gtest cases. It covers the upper-case MD5
 * digest, the position-shifted legacy code, and verification against each stored form, including
 * the flag that asks for an argon2id rehash. It also covers the order in which the change dialogs
 * report the first broken rule, and the day a password expires. Each parameterised suite pairs a
 * case struct with a PrintTo overload, which gtest finds by argument-dependent lookup to name a
 * failing case instead of dumping its bytes. The named suites also use the case's name as the test
 * name.
 */
#include "shell/passwords.h"

#include <gtest/gtest.h>
#include <sodium.h>

#include <optional>

namespace {

// Reference digests: MD5 of the Windows-1252 bytes, computed independently.
struct DigestCase {
    QString password;
    QString digest;
};

void PrintTo(const DigestCase &c, std::ostream *out)
{
    *out << c.password.toStdString();
}

class PasswordHashTest : public ::testing::TestWithParam<DigestCase> {};

TEST_P(PasswordHashTest, IsUpperCaseMd5OfWindows1252Bytes)
{
    // The comparison is exact, so a digest in lower-case hex would fail even with the right bytes.
    EXPECT_EQ(PasswordHash(GetParam().password), GetParam().digest);
}

INSTANTIATE_TEST_SUITE_P(
    KnownDigests, PasswordHashTest,
    ::testing::Values(DigestCase{QString(), QStringLiteral("D41D8CD98F00B204E9800998ECF8427E")},
                      DigestCase{QStringLiteral("abc"), QStringLiteral("900150983CD24FB0D6963F7D28E17F72")},
                      DigestCase{QStringLiteral("Passwört"), QStringLiteral("B2C6C0182BE16ACCEB11CBCC51D7A0B5")},
                      DigestCase{QStringLiteral("€uro"), QStringLiteral("203B6DA413075E767581E4BE9354295B")},
                      // U+0151 has no Windows-1252 byte and counts as "?"
                      DigestCase{QStringLiteral("ő"), QStringLiteral("D1457B72C3FB323A2671125AEF3EAB5D")}));

// The expected codes upper-case each letter and add its 1-based position to the character code.
// For "abc", 'a' becomes 'A' (65) + 1 = 66 'B' and 'c' becomes 67 + 3 = 70 'F'; 'Z' at position 2
// gives 92, a backslash. A character that is neither digit nor capital after upper-casing, such as
// '-' or 'ä', repeats the previous output ("ab-c" gives "BDDG"). In first place there is nothing
// to repeat, and '-' (45) is shifted to 46 '.'.
TEST(LegacyPasswordCodeTest, ShiftsDigitsAndCapitalsByPositionAndRepeatsForOthers)
{
    const struct {
        QString password;
        QString code;
    } cases[] = {
        {QStringLiteral("abc"), QString() + QChar(66) + QChar(68) + QChar(70)},
        {QStringLiteral("ABC"), QStringLiteral("BDF")},
        {QStringLiteral("a1"), QStringLiteral("B3")},
        {QStringLiteral("ab-c"), QStringLiteral("BDDG")},
        {QStringLiteral("zZ"), QStringLiteral("[\\")},
        {QStringLiteral("aäb"), QStringLiteral("BBE")},
        {QStringLiteral("-a"), QStringLiteral(".C")},
        {QString(), QString()},
    };
    for (const auto &c : cases)
        EXPECT_EQ(LegacyPasswordCode(c.password), c.code) << c.password.toStdString();
}

// typed is what the user enters and stored is the row's saved forms; the two flags are the
// expected verdict and whether the caller should replace the stored value by a strong hash.
struct VerifyCase {
    const char *name;
    QString typed;
    StoredPassword stored;
    bool accepted;
    bool upgrade;
};

void PrintTo(const VerifyCase &c, std::ostream *out)
{
    *out << c.name;
}

class VerifyWeakFormsTest : public ::testing::TestWithParam<VerifyCase> {};

TEST_P(VerifyWeakFormsTest, AcceptsRightPasswordAndAsksForUpgrade)
{
    const VerifyCase &c = GetParam();
    const PasswordVerification result = VerifyPassword(c.typed, c.stored);
    // In these cases a refusal never asks for an upgrade, and every accepted weak form does.
    EXPECT_EQ(result.accepted, c.accepted);
    EXPECT_EQ(result.upgradeToStrongHash, c.upgrade);
}

const QString kMd5OfSecret = QStringLiteral("0857127D07474FBEDBA5BC653BE9DCE6"); // "Geheim-123"

// The first member of StoredPassword is the newpass value (an MD5 digest here) and the second is
// the legacy code. The legacy code upper-cases letters, so "ABC" matches "BDF" as "abc" does,
// while MD5 is case-sensitive and refuses "geheim-123". With nothing stored, even an empty typed
// password is refused.
INSTANTIATE_TEST_SUITE_P(
    StoredForms, VerifyWeakFormsTest,
    ::testing::Values(
        VerifyCase{"Md5Right", QStringLiteral("Geheim-123"), {kMd5OfSecret, {}}, true, true},
        VerifyCase{"Md5Wrong", QStringLiteral("geheim-123"), {kMd5OfSecret, {}}, false, false},
        VerifyCase{"LegacyRight", QStringLiteral("abc"), {{}, QStringLiteral("BDF")}, true, true},
        VerifyCase{"LegacyIgnoresCaseOfLetters", QStringLiteral("ABC"), {{}, QStringLiteral("BDF")}, true, true},
        VerifyCase{"LegacyWrong", QStringLiteral("abd"), {{}, QStringLiteral("BDF")}, false, false},
        // Once newpass holds a value the legacy column no longer counts.
        VerifyCase{"LegacyIgnoredBesideNewpass", QStringLiteral("abc"), {kMd5OfSecret, QStringLiteral("BDF")}, false,
                   false},
        VerifyCase{"NothingStoredAcceptsNothing", QString(), {{}, {}}, false, false},
        VerifyCase{"NothingStoredRefusesText", QStringLiteral("x"), {{}, {}}, false, false}),
    [](const ::testing::TestParamInfo<VerifyCase> &info) { return std::string(info.param.name); });

TEST(StrongPasswordHashTest, RoundTripsAndNeedsNoUpgrade)
{
    // Each call hashes with a fresh salt, so the round trip is checked through VerifyPassword
    // rather than by comparing strings.
    const QString stored = StrongPasswordHash(QStringLiteral("Passwört-1"));
    EXPECT_TRUE(stored.startsWith(QLatin1String("$argon2id$")));
    EXPECT_LE(stored.size(), 255); // fits `newpass`
    EXPECT_NE(StrongPasswordHash(QStringLiteral("Passwört-1")), stored) << "every hash has its own salt";

    // A hash made at the current limits is accepted without asking for a rehash.
    const PasswordVerification right = VerifyPassword(QStringLiteral("Passwört-1"), {stored, {}});
    EXPECT_TRUE(right.accepted);
    EXPECT_FALSE(right.upgradeToStrongHash);

    const PasswordVerification wrong = VerifyPassword(QStringLiteral("Passwort-1"), {stored, {}});
    EXPECT_FALSE(wrong.accepted);
}

TEST(StrongPasswordHashTest, HashWithWeakerLimitsIsAcceptedAndUpgraded)
{
    // libsodium must be initialised before crypto_pwhash_str; sodium_init returns 1 when that is
    // already done, hence the check is for >= 0 rather than == 0.
    ASSERT_GE(sodium_init(), 0);
    char weak[crypto_pwhash_STRBYTES];
    const QByteArray password = QByteArrayLiteral("Geheim-123");
    // The minimum ops and memory limits give a valid argon2id string that VerifyPassword accepts
    // but flags for upgrade, which is the case the flag exists for.
    ASSERT_EQ(crypto_pwhash_str(weak, password.constData(), password.size(), crypto_pwhash_OPSLIMIT_MIN,
                                crypto_pwhash_MEMLIMIT_MIN),
              0);
    const PasswordVerification result = VerifyPassword(QStringLiteral("Geheim-123"), {QString::fromLatin1(weak), {}});
    EXPECT_TRUE(result.accepted);
    EXPECT_TRUE(result.upgradeToStrongHash);
}

const QString kMinimumSix = QStringLiteral("Das neue Passwort unterschreitet die minimale Passwortlänge von 6 Zeichen.");
const QString kOldMissing = QStringLiteral("Altes Passwort fehlt!");
const QString kNewMissing = QStringLiteral("Neues Passwort fehlt!");
const QString kConfirmationMissing = QStringLiteral("Die Bestätigung des neuen Passwortes fehlt!");
const QString kDiffer = QStringLiteral("Die Passwörter stimmen nicht überein!");
const QString kSame = QStringLiteral("Das neue Passwort kann nicht gleich dem alten Passwort sein!");
const QString kRules = QStringLiteral("Das Passwort entspricht nicht den Passwortregeln!");

// In rules, the first value is the minimum length (0 for none) and the second switches on the
// strict rule. The two messages are what the user's own dialog and the administrator's dialog
// report, with nullopt meaning the change is accepted.
struct ChangeCase {
    const char *name;
    QString oldPassword;
    QString newPassword;
    QString confirmation;
    PasswordRules rules;
    std::optional<QString> ownMessage;
    std::optional<QString> administratorMessage;
};

void PrintTo(const ChangeCase &c, std::ostream *out)
{
    *out << c.name;
}

class PasswordChangeRulesTest : public ::testing::TestWithParam<ChangeCase> {};

TEST_P(PasswordChangeRulesTest, FirstFailingRuleInOrder)
{
    const ChangeCase &c = GetParam();
    // The administrator dialog takes no old password, so it has neither the old-missing check nor
    // the same-as-old check.
    EXPECT_EQ(OwnPasswordChangeViolation(c.oldPassword, c.newPassword, c.confirmation, c.rules), c.ownMessage);
    EXPECT_EQ(AdministratorPasswordChangeViolation(c.newPassword, c.confirmation, c.rules), c.administratorMessage);
}

const QString kOld = QStringLiteral("Alt-1234");

// Minimum length is checked first, even before the missing fields, so three empty fields with
// minimum 6 report the length. Then come old, new and confirmation missing, mismatch, same-as-old
// and the strict rule. "Abc12" (5) fails 6 and "Abc123" (6) passes. Unchanged "abc" stops at
// same-as-old in the own dialog and reaches the strict rule in the administrator's. Strict needs a
// capital, a small letter and a digit, and 'Ä' counts as no capital.
INSTANTIATE_TEST_SUITE_P(
    Dialogs, PasswordChangeRulesTest,
    ::testing::Values(
        ChangeCase{"MinimumLengthBeforeEverything", {}, {}, {}, {6, false}, kMinimumSix, kMinimumSix},
        ChangeCase{"FiveOfSixCharacters", kOld, "Abc12", "Abc12", {6, false}, kMinimumSix, kMinimumSix},
        ChangeCase{"SixOfSixCharacters", kOld, "Abc123", "Abc123", {6, false}, std::nullopt, std::nullopt},
        ChangeCase{"NoMinimumAcceptsOneCharacter", kOld, "x", "x", {0, false}, std::nullopt, std::nullopt},
        ChangeCase{"OldMissing", {}, "Neu-1", "Neu-1", {0, false}, kOldMissing, std::nullopt},
        ChangeCase{"NewMissing", kOld, {}, {}, {0, false}, kNewMissing, kNewMissing},
        ChangeCase{"ConfirmationMissing", kOld, "Neu-1", {}, {0, false}, kConfirmationMissing, kConfirmationMissing},
        ChangeCase{"ConfirmationDiffersBeforeStrictRule", kOld, "neu", "neu2", {0, true}, kDiffer, kDiffer},
        ChangeCase{"SameAsOldBeforeStrictRule", "abc", "abc", "abc", {0, true}, kSame, kRules},
        ChangeCase{"StrictPasses", kOld, "Abc123", "Abc123", {0, true}, std::nullopt, std::nullopt},
        ChangeCase{"StrictWithoutCapital", kOld, "abc123", "abc123", {0, true}, kRules, kRules},
        ChangeCase{"StrictWithoutDigit", kOld, "Abcdef", "Abcdef", {0, true}, kRules, kRules},
        ChangeCase{"StrictWithoutSmallLetter", kOld, "ABC123", "ABC123", {0, true}, kRules, kRules},
        ChangeCase{"StrictUmlautIsNoCapital", kOld, "Äbc123", "Äbc123", {0, true}, kRules, kRules},
        ChangeCase{"LaxAcceptsUmlautOnly", kOld, "äöü", "äöü", {0, false}, std::nullopt, std::nullopt}),
    [](const ::testing::TestParamInfo<ChangeCase> &info) { return std::string(info.param.name); });

struct ExpiryCase {
    const char *name;
    QDateTime changed;
    int maxAge;
    QDate today;
    bool expired;
};

void PrintTo(const ExpiryCase &c, std::ostream *out)
{
    *out << c.name;
}

class PasswordExpiryTest : public ::testing::TestWithParam<ExpiryCase> {};

TEST_P(PasswordExpiryTest, ExpiresFromTheDayOfChangePlusMaximumAge)
{
    const ExpiryCase &c = GetParam();
    EXPECT_EQ(PasswordHasExpired(c.changed, c.maxAge, c.today), c.expired);
}

const QDateTime kFirstMarchTen(QDate(2024, 3, 1), QTime(10, 0));
const QDateTime kFirstMarchMidnight(QDate(2024, 3, 1), QTime(0, 0));

// Take a change at 10:00 on day D with maximum age 30: day D+30 is still valid and D+31 has
// expired. A change at exactly midnight of D counts as expired on D+30. A maximum age of 0, or an
// invalid change time, never expires.
INSTANTIATE_TEST_SUITE_P(
    MaximumAge, PasswordExpiryTest,
    ::testing::Values(ExpiryCase{"DayBeforeIsNormal", kFirstMarchTen, 30, QDate(2024, 3, 31), false},
                      ExpiryCase{"NextDayExpired", kFirstMarchTen, 30, QDate(2024, 4, 1), true},
                      ExpiryCase{"ChangedAtMidnightExpiresOnTheDay", kFirstMarchMidnight, 30, QDate(2024, 3, 31), true},
                      ExpiryCase{"NoMaximumAgeNeverExpires", kFirstMarchTen, 0, QDate(2030, 1, 1), false},
                      ExpiryCase{"NoDateNeverExpires", QDateTime(), 30, QDate(2030, 1, 1), false}),
    [](const ::testing::TestParamInfo<ExpiryCase> &info) { return std::string(info.param.name); });

} // namespace
