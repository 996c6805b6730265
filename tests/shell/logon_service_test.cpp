/*
 * Tests the logon rules in two layers. Pure rules without a database (user id folding, press
 * limits, failure pauses, picking the entry day) run from case tables. The parameterized fixture
 * opens a scratch database of each engine with the shipped schema, whose admin gets the strong
 * hash of kAdminPassword, and gives the session a fixed clock and a wait that only records
 * seconds. Each engine test adds users through insertRow/addUser, drives LogonService::logOn press
 * by press and then checks the returned Next, the recorded messages, the Benutzer columns and the
 * audit rows.
 */
#include "shell/logon_service.h"

#include "shell/passwords.h"
#include "session/session.h"
#include "core/app_error.h"
#include "store/tdm.h"
#include "tests/support/recording_messages.h"
#include "tests/support/test_schema.h"
#include "tests/support/test_session.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <gtest/gtest.h>

#include <map>

namespace {

using Next = LogonOutcome::Next;

// The password behind every user that addUser creates; tests that expect success press exactly
// this text.
const QString kPassword = QStringLiteral("Richtig-42");
// Hashed into the shipped schema in SetUp, so "admin" logs on with it in the group and pause
// tests.
const QString kAdminPassword = QStringLiteral("Admin-Geheim-1");

// Strong hashes are slow on purpose; each password is hashed once per run.
const QString &StrongHashOf(const QString &password)
{
    // Function-local static: it lives for the whole test process, so every test and both engines
    // share one hash per distinct password.
    static std::map<QString, QString> hashes;
    // Looks up first and hashes only on a miss; emplace returns the new iterator, so both paths
    // end at the same return.
    auto it = hashes.find(password);
    if (it == hashes.end())
        it = hashes.emplace(password, StrongPasswordHash(password)).first;
    return it->second;
}

// ---- Rules without database ---------------------------------------------------

TEST(SameUserIdTest, FoldsOnlyTheLettersAToZ)
{
    // Each case pairs a stored id with a typed one and the expected SameUserId result.
    const struct {
        const char *stored;
        const char *typed;
        bool same;
    } cases[] = {
        {"MMueller", "mmueller", true},  {"MMueller", "MMUELLER", true}, {"mmueller", "MmUeLlEr", true},
        {"jörg", "JöRG", true},          {"Jörg", "JÖRG", false},        {"admin", "admin ", false},
        {"admin", "admi", false},        {"a.b-1", "A.B-1", true},       {"a_b", "a-b", false},
    };
    // Only ASCII letters fold: "jörg"/"JöRG" match because the ö is identical, while "Jörg"/"JÖRG"
    // fail on ö versus Ö; a trailing space, a missing letter or '_' versus '-' also fail.
    for (const auto &c : cases)
        EXPECT_EQ(SameUserId(QString::fromUtf8(c.stored), QString::fromUtf8(c.typed)), c.same)
            << c.stored << " / " << c.typed;
}

// maxlogon 0 means the fixed rule of three presses: reached at press 3, exhausted at press 4. Any
// other value replaces the three, e.g. 5 is reached at 5 and exhausted at 6, and 1 is reached at
// the first press.
TEST(LogonAttemptLimitsTest, FixedRuleOfThreeOrTheStoredLimit)
{
    const struct {
        int maxlogon;
        int presses;
        bool exhausted;
        bool reached;
    } cases[] = {
        {0, 1, false, false}, {0, 2, false, false}, {0, 3, false, true}, {0, 4, true, false},
        {5, 3, false, false}, {5, 5, false, true},  {5, 6, true, false}, {1, 1, false, true},
        {1, 2, true, false},
    };
    for (const auto &c : cases) {
        const LogonAttemptLimits limits{c.maxlogon};
        EXPECT_EQ(limits.exhausted(c.presses), c.exhausted) << c.maxlogon << "/" << c.presses;
        EXPECT_EQ(limits.reached(c.presses), c.reached) << c.maxlogon << "/" << c.presses;
    }
}

// With maxlogon 0 the press count decides (the third press locks). With a limit only the stored
// failure count does, and only when it equals the limit: 5/5 locks, 5/6 and 5/3 with three presses
// do not.
TEST(LogonAttemptLimitsTest, LockFollowsTheStoredCountOrTheThirdPress)
{
    const struct {
        int maxlogon;
        int failedLogons;
        int presses;
        bool locks;
    } cases[] = {
        {0, 0, 2, false}, {0, 0, 3, true}, {5, 4, 1, false}, {5, 5, 2, true},
        {5, 6, 2, false}, // beyond the limit (the user with id 1 is never locked) no second lock
        {5, 3, 3, false}, // the presses do not count when a limit is set
    };
    for (const auto &c : cases)
        EXPECT_EQ(LogonAttemptLimits{c.maxlogon}.locksUser(c.failedLogons, c.presses), c.locks)
            << c.maxlogon << "/" << c.failedLogons << "/" << c.presses;
}

// The pause is 2^(n-1) seconds for n failures, capped at 30: 5 gives 16, 6 would give 32 and is
// cut to 30, and 0 gives no pause.
TEST(FailedLogonPauseTest, DoublesUpToHalfAMinute)
{
    const std::pair<int, int> cases[] = {{0, 0}, {1, 1}, {2, 2}, {3, 4}, {4, 8}, {5, 16}, {6, 30}, {7, 30}, {40, 30}};
    for (const auto &[failed, seconds] : cases)
        EXPECT_EQ(FailedLogonPause(failed).count(), seconds) << failed;
}

// The week holds 18 March twice and a null date at index 3: the search returns the first match
// (2), falls back to 0 for a missing or null date, and gives -1 only for an empty list.
TEST(LocateEntryDayTest, FirstRowWithTheDateOrTheFirstRow)
{
    const QList<QDate> week{QDate(2026, 3, 16), QDate(2026, 3, 17), QDate(2026, 3, 18), QDate(),
                            QDate(2026, 3, 18)};
    EXPECT_EQ(LocateEntryDay(week, QDate(2026, 3, 16)), 0);
    EXPECT_EQ(LocateEntryDay(week, QDate(2026, 3, 18)), 2);
    EXPECT_EQ(LocateEntryDay(week, QDate(2026, 3, 25)), 0);
    EXPECT_EQ(LocateEntryDay(week, QDate()), 0);
    EXPECT_EQ(LocateEntryDay({}, QDate(2026, 3, 16)), -1);
}

// ---- Against the engines ----------------------------------------------------------

class LogonServiceTest : public ::testing::TestWithParam<TestEngine>
{
protected:
    // Runs before each engine test; VELKOR_REQUIRE_ENGINE comes before any database use, so a
    // missing engine stops the test early.
    void SetUp() override
    {
        scratch = std::make_unique<ScratchDatabase>(GetParam());
        VELKOR_REQUIRE_ENGINE(*scratch);
        OpenWithShippedSchema(*scratch, tdm, StrongHashOf(kAdminPassword));
        session.tdm = &tdm;
        session.settings.authentication = 2;
        // 0 selects the fixed three-press rule; tests that need a stored limit set maxlogon
        // themselves before creating the LogonService.
        session.settings.maxlogon = 0;
        // 16 March 9:30 is the default "now"; PWDate in addUser lies before it, and lastlogon and
        // PWDate checks compare against session.now().
        setClock(QDateTime(QDate(2026, 3, 16), QTime(9, 30)));
        // Replaces real sleeping so the pause tests run fast; duration_cast truncates, so each
        // pause lands in pauses as whole seconds.
        session.wait = [this](std::chrono::milliseconds pause) {
            pauses << int(std::chrono::duration_cast<std::chrono::seconds>(pause).count());
        };
    }

    void setClock(const QDateTime &now)
    {
        // Captures the time by value, so every later call of session.now() returns exactly this
        // instant.
        session.now = [now] { return now; };
    }

    SqlConnection &main() { return tdm.verwcon(); }

    // Inserts a row with the given columns and returns its new key.
    int insertRow(const QString &table, const QVariantMap &values, const QString &key = QStringLiteral("ID"))
    {
        // One placeholder per column; the column list and the bound values both come from the same
        // QVariantMap, whose keys() and values() share key order, so they line up.
        QStringList marks;
        for (qsizetype i = 0; i < values.size(); ++i)
            marks << QStringLiteral("?");
        main().exec(QStringLiteral("Insert into %1 (%2) values (%3)")
                        .arg(table, values.keys().join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
                    values.values());
        // The new key is taken as the largest key in the table, which holds as long as keys grow
        // with each insert.
        QSqlQuery query = main().exec(QStringLiteral("Select max(%1) from %2").arg(key, table));
        return FirstValue(query).toInt();
    }

    // A user "Müller, Maria" with kPassword (strong hash) and a fresh
    // password date; `columns` replaces or adds values. The embedded kind
    // gets the employee file a new employee has.
    int addUser(const QString &userid, const QVariantMap &columns = {})
    {
        // Defaults that every test user gets; the lookup columns arbeitszeitl, aufschlagl and
        // feiertagl point at row 1 unless a test overrides them.
        QVariantMap values{{QStringLiteral("userid"), userid},
                           {QStringLiteral("nachname"), QStringLiteral("Müller")},
                           {QStringLiteral("vorname"), QStringLiteral("Maria")},
                           {QStringLiteral("Rechte"), 0},
                           {QStringLiteral("allgroups"), false},
                           {QStringLiteral("newpass"), StrongHashOf(kPassword)},
                           {QStringLiteral("password"), QString()},
                           {QStringLiteral("PWDate"), QDateTime(QDate(2026, 3, 1), QTime(10, 0))},
                           {QStringLiteral("logoncount"), 0},
                           {QStringLiteral("arbeitszeitl"), 1},
                           {QStringLiteral("aufschlagl"), 1},
                           {QStringLiteral("feiertagl"), 1}};
        // QMap::insert of a map replaces values with equal keys, so columns given by the test win
        // over the defaults above.
        values.insert(columns);
        const int id = insertRow(QStringLiteral("Benutzer"), values, QStringLiteral("id"));
        // The copy is skipped when the file already exists, so adding a second user with the same
        // id leaves the first file untouched.
        if (GetParam() == TestEngine::Sqlite && !QFile::exists(tdm.employeeFile(userid))) {
            EXPECT_TRUE(QFile::copy(tdm.templateFile(), tdm.employeeFile(userid)));
        }
        return id;
    }

    QVariant userValue(int id, const QString &column)
    {
        // Returns the raw QVariant so tests can tell SQL NULL (isNull) apart from an empty string.
        QSqlQuery query = main().exec(QStringLiteral("Select %1 from Benutzer where id=?").arg(column), {id});
        return FirstValue(query);
    }

    // All presses go to the same LogonService, so its press count carries over from one password
    // to the next.
    QList<Next> pressAll(LogonService &logon, const QString &userid, const QStringList &passwords)
    {
        QList<Next> results;
        for (const QString &password : passwords)
            results << logon.logOn(userid, password).next;
        return results;
    }

    static DirectorySettings UnreachableDirectory()
    {
        // Points at port 1 on the local host with an empty third member; the tests expect this
        // directory to refuse, and the group and logon tests only pass a password check through
        // the own stored password.
        return {QStringLiteral("ldap://127.0.0.1:1"), QStringLiteral("uid=%1,dc=test"), {}};
    }

    std::unique_ptr<ScratchDatabase> scratch;
    TDM tdm;
    Session session;
    RecordingMessages recorded;
    QList<int> pauses; // seconds the session waited
};

// Any text that is neither kPassword nor kAdminPassword.
const QString kWrong = QStringLiteral("falsch");

TEST_P(LogonServiceTest, WithoutLimitTheThirdWrongPasswordLocksAndEnds)
{
    const int id = addUser(QStringLiteral("mmueller"));
    LogonService logon(session, UnreachableDirectory());

    // The first two wrong presses send focus back to the user id; the third ends the program.
    EXPECT_EQ(pressAll(logon, QStringLiteral("mmueller"), {kWrong, kWrong, kWrong}),
              (QList<Next>{Next::FocusUserId, Next::FocusUserId, Next::EndProgram}));

    // The wrong-password message is shown on every press, including the third, and the lock
    // message follows it.
    EXPECT_EQ(recorded.texts(), (QStringList{kWrongPasswordMessage, kWrongPasswordMessage, kWrongPasswordMessage,
                                             kTooManyAttemptsMessage}));
    EXPECT_EQ(recorded.shown.last().title, kUserLockedTitle);
    // The lock is a timestamp in "locked"; NULL means unlocked.
    EXPECT_FALSE(userValue(id, QStringLiteral("locked")).isNull());
    // Without a limit the count locks nobody; it slows the next check down.
    EXPECT_EQ(userValue(id, QStringLiteral("logoncount")).toInt(), 3);
    // Locking writes exactly one audit row, naming the user as the actor and no changed user (id
    // 0, empty name).
    const QList<LogRow> rows = ReadLogRows(tdm);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].LogType, 0);
    EXPECT_EQ(rows[0].loguserid, id);
    EXPECT_EQ(rows[0].logusername, QStringLiteral("Müller, Maria"));
    EXPECT_EQ(rows[0].logchanges, QStringLiteral("Benutzer \"mmueller\" hat sich gesperrt!\r\n"));
    EXPECT_EQ(rows[0].changeduserid, 0);
    EXPECT_EQ(rows[0].changedusername, QString());
    EXPECT_FALSE(session.user.isLoggedOn());
}

// The right password on the third press still logs on, because the program ends only after the
// third failure.
TEST_P(LogonServiceTest, WithoutLimitTheThirdPressWithTheRightPasswordLogsOn)
{
    const int id = addUser(QStringLiteral("mmueller"));
    LogonService logon(session, UnreachableDirectory());

    EXPECT_EQ(pressAll(logon, QStringLiteral("mmueller"), {kWrong, kWrong, kPassword}),
              (QList<Next>{Next::FocusUserId, Next::FocusUserId, Next::LoggedOn}));
    EXPECT_TRUE(userValue(id, QStringLiteral("locked")).isNull());
    EXPECT_EQ(session.user.id, id);
    // A fourth press in the same session ends the program before anything is checked.
    recorded.shown.clear();
    // The press count in the service keeps running after a success, so the fourth press ends at
    // once and shows nothing.
    EXPECT_EQ(logon.logOn(QStringLiteral("mmueller"), kPassword).next, Next::EndProgram);
    EXPECT_TRUE(recorded.shown.isEmpty());
}

// The stored logoncount (3) counts on top of this session: the first failure makes it 4 (below 5),
// the second makes it 5, which equals the limit, locks and ends after only two presses here.
TEST_P(LogonServiceTest, StoredFailuresFromEarlierSessionsCountTowardsTheLimit)
{
    session.settings.maxlogon = 5;
    const int id = addUser(QStringLiteral("mmueller"), {{QStringLiteral("logoncount"), 3}});
    LogonService logon(session, UnreachableDirectory());

    EXPECT_EQ(logon.logOn(QStringLiteral("mmueller"), kWrong).next, Next::FocusUserId);
    EXPECT_EQ(userValue(id, QStringLiteral("logoncount")).toInt(), 4);
    EXPECT_TRUE(userValue(id, QStringLiteral("locked")).isNull());

    EXPECT_EQ(logon.logOn(QStringLiteral("mmueller"), kWrong).next, Next::EndProgram);
    EXPECT_EQ(userValue(id, QStringLiteral("logoncount")).toInt(), 5);
    EXPECT_FALSE(userValue(id, QStringLiteral("locked")).isNull());
    EXPECT_EQ(recorded.texts().last(), kTooManyAttemptsMessage);
}

// Guessing is slow where no lock stops it: without a limit (each program
// run allows three presses) and for the administrator, who is never locked.
// The failures count across runs; the right password resets them.
TEST_P(LogonServiceTest, EveryFailedLogonMakesTheNextCheckWaitLonger)
{
    // Six failures spread over three runs: check k waits FailedLogonPause of the failures stored
    // before it, i.e. 0,1,2,4,8,16 seconds, and the zero pause is not recorded, leaving five
    // entries.
    const struct {
        const char *name;
        int maxlogon;
        QString userid;
        QString password;
    } guessed[] = {
        {"NoLimit", 0, QStringLiteral("mmueller"), kPassword},
        {"AdministratorUnderALimit", 3, QStringLiteral("admin"), kAdminPassword},
    };
    addUser(QStringLiteral("mmueller"));
    for (const auto &c : guessed) {
        SCOPED_TRACE(c.name);
        session.settings.maxlogon = c.maxlogon;
        pauses.clear();
        for (int run = 0; run < 3; ++run) { // three program runs of two guesses each
            LogonService logon(session, UnreachableDirectory());
            logon.logOn(c.userid, kWrong);
            logon.logOn(c.userid, kWrong);
            // Clears any lock between runs so each new run still reaches the password check.
            main().exec(QStringLiteral("Update Benutzer set locked=NULL where userid=?"), {c.userid});
        }
        EXPECT_EQ(pauses, (QList<int>{1, 2, 4, 8, 16}));

        // After six failures the right password waits FailedLogonPause(6) = 30 and resets the
        // count, so the next two wrong presses wait 0 (not recorded) and then 1.
        pauses.clear();
        LogonService logon(session, UnreachableDirectory());
        EXPECT_EQ(logon.logOn(c.userid, c.password).next, Next::LoggedOn);
        logon.logOff();
        EXPECT_EQ(logon.logOn(c.userid, kWrong).next, Next::FocusUserId);
        logon.logOn(c.userid, kWrong);
        EXPECT_EQ(pauses, (QList<int>{30, 1}));
    }
}

TEST_P(LogonServiceTest, TheFirstUserIsNeverLockedButTheProgramStillEnds)
{
    for (const int maxlogon : {0, 2}) {
        // Resets the stored count of user 1 so each pass of the loop starts from zero failures.
        main().exec(QStringLiteral("Update Benutzer set logoncount=? where id=?"), {0, 1});
        session.settings.maxlogon = maxlogon;
        recorded.shown.clear();
        LogonService logon(session, UnreachableDirectory());
        // Without a limit the third press ends the program; with maxlogon 2 the second failure
        // reaches the stored limit.
        const QStringList presses = maxlogon == 0 ? QStringList{kWrong, kWrong, kWrong} : QStringList{kWrong, kWrong};

        EXPECT_EQ(pressAll(logon, QStringLiteral("admin"), presses).last(), Next::EndProgram) << maxlogon;
        EXPECT_EQ(recorded.shown.last().title, kUserLockedTitle);
        EXPECT_EQ(recorded.shown.last().text, kTooManyAttemptsMessage);
        // The lock message is still shown although no lock timestamp is written for this user.
        EXPECT_TRUE(userValue(1, QStringLiteral("locked")).isNull()) << maxlogon;
    }
}

TEST_P(LogonServiceTest, ALockedUserEndsTheProgramWhateverThePassword)
{
    // The user is already locked, so even the right password ends the program after one message
    // and writes no audit row.
    addUser(QStringLiteral("mmueller"), {{QStringLiteral("locked"), QDateTime(QDate(2026, 3, 2), QTime(8, 0))}});
    LogonService logon(session, UnreachableDirectory());

    EXPECT_EQ(logon.logOn(QStringLiteral("mmueller"), kPassword).next, Next::EndProgram);
    ASSERT_EQ(recorded.shown.size(), 1);
    EXPECT_EQ(recorded.shown[0].title, kUserLockedTitle);
    EXPECT_EQ(recorded.shown[0].text, QStringLiteral("Der Benutzer ist gesperrt!\r\nBitte wenden Sie sich an Ihren "
                                                     "Administrator um den Benutzer wieder freizuschalten."));
    EXPECT_TRUE(ReadLogRows(tdm).isEmpty());
    EXPECT_FALSE(session.user.isLoggedOn());
}

TEST_P(LogonServiceTest, MissingAndUnknownUserIdsStayUntilTheThirdPress)
{
    LogonService logon(session, UnreachableDirectory());
    // An empty id keeps focus on the user id and an unknown id moves it to the password, yet both
    // count as presses: the third one ends the program without a too-many-attempts message.
    EXPECT_EQ(logon.logOn(QString(), kPassword).next, Next::FocusUserId);
    EXPECT_EQ(logon.logOn(QStringLiteral("niemand"), kPassword).next, Next::FocusPassword);
    EXPECT_EQ(logon.logOn(QString(), kPassword).next, Next::EndProgram);
    EXPECT_EQ(recorded.texts(), (QStringList{kUserIdMissingMessage, kUnknownUserIdMessage, kUserIdMissingMessage}));
    for (const auto &shown : recorded.shown)
        EXPECT_EQ(shown.title, kLogonErrorTitle);
}

TEST_P(LogonServiceTest, UserIdInCapitalsFindsTheStoredMixedCase)
{
    const int id = addUser(QStringLiteral("MMueller"));
    addUser(QStringLiteral("Jörg"));
    LogonService logon(session, UnreachableDirectory());

    // FocusPassword is the unknown-id answer: "JÖRG" does not find "Jörg" because Ö is not folded.
    EXPECT_EQ(logon.logOn(QStringLiteral("JÖRG"), kPassword).next, Next::FocusPassword) << "only a-z ignore case";
    EXPECT_EQ(logon.logOn(QStringLiteral("MMUELLER"), kPassword).next, Next::LoggedOn);
    // The session takes the id as stored ("MMueller"), not the capitals typed.
    EXPECT_EQ(session.user.id, id);
    EXPECT_EQ(session.user.userid, QStringLiteral("MMueller"));
    EXPECT_EQ(session.shown.userid, QStringLiteral("MMueller"));
}

TEST_P(LogonServiceTest, WeakStoredPasswordsAreReplacedByTheStrongHash)
{
    // "legacy" has only the old code; "digest" has a digest in newpass and an old code of another
    // word in password, so it can log on only if newpass is checked in preference to password.
    const struct {
        const char *userid;
        QString newpass;
        QString password;
    } cases[] = {
        {"legacy", QString(), LegacyPasswordCode(kPassword)},
        {"digest", PasswordHash(kPassword), LegacyPasswordCode(QStringLiteral("alt"))},
    };
    for (const auto &c : cases) {
        const QString userid = QString::fromLatin1(c.userid);
        const int id = addUser(userid, {{QStringLiteral("newpass"), c.newpass}, {QStringLiteral("password"), c.password}});
        LogonService logon(session, UnreachableDirectory());

        EXPECT_EQ(logon.logOn(userid, kPassword).next, Next::LoggedOn) << c.userid;
        // After logon newpass holds an argon2id hash whatever the user started with.
        const QString newpass = userValue(id, QStringLiteral("newpass")).toString();
        EXPECT_TRUE(newpass.startsWith(QLatin1String("$argon2id$"))) << newpass.toStdString();
        // The stored hash alone accepts the password and asks for no further upgrade.
        const PasswordVerification check = VerifyPassword(kPassword, {newpass, QString()});
        EXPECT_TRUE(check.accepted && !check.upgradeToStrongHash) << c.userid;
        // The old column is emptied to an empty string, not set to NULL.
        const QVariant password = userValue(id, QStringLiteral("password"));
        EXPECT_FALSE(password.isNull()) << c.userid;
        EXPECT_EQ(password.toString(), QString()) << c.userid;
    }
}

TEST_P(LogonServiceTest, RefusingDirectoryFallsBackToTheOwnPassword)
{
    // 1 makes logOn ask the directory first; the unreachable directory refuses, and the own
    // password is checked after that.
    session.settings.authentication = 1;
    addUser(QStringLiteral("mmueller"));
    addUser(QStringLiteral("legacy"), {{QStringLiteral("newpass"), QString()},
                                       {QStringLiteral("password"), LegacyPasswordCode(kPassword)}});

    LogonService wrong(session, UnreachableDirectory());
    EXPECT_EQ(wrong.logOn(QStringLiteral("mmueller"), kWrong).next, Next::FocusUserId);
    EXPECT_EQ(wrong.logOn(QStringLiteral("legacy"), kWrong).next, Next::FocusUserId);
    // The two users give different messages on a wrong password: the directory refusal for the
    // strong-hash user and the plain wrong-password message for the legacy user.
    EXPECT_EQ(recorded.texts(), (QStringList{kDirectoryRefusedMessage, kWrongPasswordMessage}));

    LogonService right(session, UnreachableDirectory());
    EXPECT_EQ(right.logOn(QStringLiteral("mmueller"), kPassword).next, Next::LoggedOn);
    // A logon through the own password does not mark the session as a directory logon.
    EXPECT_FALSE(session.user.directoryLogon) << "own password changes stay possible";
}

TEST_P(LogonServiceTest, AcceptingDirectoryLeavesTheOwnPasswordAlone)
{
    session.settings.authentication = 1;
    const QString legacyCode = LegacyPasswordCode(QStringLiteral("anders"));
    const int id = addUser(QStringLiteral("legacy"), {{QStringLiteral("newpass"), QString()},
                                                      {QStringLiteral("password"), legacyCode}});
    QStringList asked;
    // A directory stub that accepts only "Domäne-1" and records what it was asked.
    LogonService logon(session, [&asked](const QString &userName, const QString &password) {
        asked << userName << password;
        return password == QStringLiteral("Domäne-1");
    });

    EXPECT_EQ(logon.logOn(QStringLiteral("Legacy"), QStringLiteral("Domäne-1")).next, Next::LoggedOn);
    // The directory gets the id as typed ("Legacy"), not the stored lower-case form.
    EXPECT_EQ(asked, (QStringList{QStringLiteral("Legacy"), QStringLiteral("Domäne-1")}));
    EXPECT_TRUE(session.user.directoryLogon);
    // An accepted directory logon upgrades nothing: newpass stays empty and the old code stays in
    // password.
    EXPECT_EQ(userValue(id, QStringLiteral("newpass")).toString(), QString());
    EXPECT_EQ(userValue(id, QStringLiteral("password")).toString(), legacyCode);
}

TEST_P(LogonServiceTest, PasswordExpiresOnTheDayItsAgeIsReached)
{
    // PWDate is 1 March 10:00; with an age of 30 days, 31 March 23:59 is still valid and 1 April
    // 00:01 is expired.
    session.settings.maxpasswordage = 30;
    const int id = addUser(QStringLiteral("mmueller"));
    const struct {
        QDateTime now;
        bool expired;
    } cases[] = {
        {QDateTime(QDate(2026, 3, 31), QTime(23, 59)), false},
        {QDateTime(QDate(2026, 4, 1), QTime(0, 1)), true},
    };
    for (const auto &c : cases) {
        setClock(c.now);
        recorded.shown.clear();
        LogonService logon(session, UnreachableDirectory());

        const LogonOutcome outcome = logon.logOn(QStringLiteral("mmueller"), kPassword);
        // An expired password still logs on; the outcome flags it and an information message is
        // shown under the logon error title.
        EXPECT_TRUE(outcome.loggedOn());
        EXPECT_EQ(outcome.passwordExpired, c.expired) << c.now.toString().toStdString();
        EXPECT_EQ(recorded.texts().contains(kPasswordExpiredMessage), c.expired);
        if (c.expired) {
            ASSERT_FALSE(recorded.shown.isEmpty());
            EXPECT_EQ(recorded.shown.last().type, QStringLiteral("information")) << "an information, not an error";
            EXPECT_EQ(recorded.shown.last().title, kLogonErrorTitle);
        }
        // Logging on does not touch PWDate, whether or not the password has expired.
        EXPECT_EQ(userValue(id, QStringLiteral("PWDate")).toDateTime(), QDateTime(QDate(2026, 3, 1), QTime(10, 0)));
    }
}

TEST_P(LogonServiceTest, AnEmptyPasswordDateBecomesNowAndCountsAsNew)
{
    session.settings.maxpasswordage = 1;
    // A NULL PWDate; with an age limit of 1 day it would count as expired if read as an old date.
    const int id = addUser(QStringLiteral("mmueller"), {{QStringLiteral("PWDate"), QVariant(QMetaType::fromType<QDateTime>())}});
    LogonService logon(session, UnreachableDirectory());

    const LogonOutcome outcome = logon.logOn(QStringLiteral("mmueller"), kPassword);
    EXPECT_TRUE(outcome.loggedOn());
    EXPECT_FALSE(outcome.passwordExpired);
    // The empty date is filled with the logon time, which is why it counts as a fresh password.
    EXPECT_EQ(userValue(id, QStringLiteral("PWDate")).toDateTime(), session.now());
}

TEST_P(LogonServiceTest, HostileUserIdsMatchNothingAndTouchNoFile)
{
    addUser(QStringLiteral("mmueller"), {{QStringLiteral("logoncount"), 1}});
    // The file tree only matters for the embedded engine, which keeps a file per employee; for the
    // server engine the list stays empty on both sides of the comparison.
    const auto files = [this] {
        QStringList names;
        if (GetParam() != TestEngine::Sqlite)
            return names;
        QDirIterator it(scratch->folder(), QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (it.hasNext())
            names << it.next();
        names.sort();
        return names;
    };
    // A snapshot of the columns a failed logon could change, compared before and after the hostile
    // ids.
    const auto users = [this] {
        QSqlQuery query = main().exec(QStringLiteral("Select id, logoncount, locked, newpass, password from Benutzer order by id"));
        QStringList rows;
        while (query.next())
            rows << QStringLiteral("%1|%2|%3|%4|%5").arg(query.value(0).toString(), query.value(1).toString(),
                                                     query.value(2).toString(), query.value(3).toString(),
                                                     query.value(4).toString());
        return rows;
    };
    const QStringList filesBefore = files();
    const QStringList usersBefore = users();

    // Quote tricks, a path, a comment marker and a wildcard: each must be treated as a literal id
    // that matches no user.
    for (const QString &typed : {QStringLiteral("x' OR '1'='1"), QStringLiteral("../../etc/passwd"),
                                 QStringLiteral("admin' --"), QStringLiteral("%")}) {
        session.settings.maxlogon = 5;
        recorded.shown.clear();
        // A new service per id, so the presses start over and none of the four ends the program.
        LogonService logon(session, UnreachableDirectory());
        EXPECT_EQ(logon.logOn(typed, QStringLiteral("x' OR '1'='1")).next, Next::FocusPassword) << typed.toStdString();
        EXPECT_EQ(recorded.texts(), QStringList{kUnknownUserIdMessage});
        // No failure is stored under the typed text either.
        EXPECT_EQ(CountFailedLogon(main(), typed), 0);
    }
    EXPECT_EQ(files(), filesBefore);
    EXPECT_EQ(users(), usersBefore);
    EXPECT_TRUE(ReadLogRows(tdm).isEmpty());
    EXPECT_FALSE(session.user.isLoggedOn());
}

TEST_P(LogonServiceTest, LogonRecordsTheSessionAndTheAuditEntry)
{
    session.settings.maxlogon = 5;
    const int id = addUser(QStringLiteral("mmueller"), {{QStringLiteral("logoncount"), 2},
                                                        {QStringLiteral("Anrede"), QStringLiteral("Frau")},
                                                        {QStringLiteral("Rechte"), 1}});
    LogonService logon(session, UnreachableDirectory());

    // The user starts with 2 stored failures under a limit of 5, so the success must reset the
    // count.
    const LogonOutcome outcome = logon.logOn(QStringLiteral("mmueller"), kPassword);

    EXPECT_TRUE(outcome.loggedOn());
    EXPECT_FALSE(outcome.passwordExpired);
    EXPECT_TRUE(recorded.shown.isEmpty());
    // A success sets logoncount back to 0 and stamps lastlogon with the session clock.
    EXPECT_EQ(userValue(id, QStringLiteral("logoncount")).toInt(), 0);
    EXPECT_EQ(userValue(id, QStringLiteral("lastlogon")).toDateTime(), session.now());
    const QList<LogRow> rows = ReadLogRows(tdm);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].LogType, 0);
    EXPECT_EQ(rows[0].loguserid, id);
    EXPECT_EQ(rows[0].logusername, QStringLiteral("Müller, Maria"));
    // The audit text differs from the lock entry, while the actor and changed-user columns follow
    // the same pattern.
    EXPECT_EQ(rows[0].logchanges, QStringLiteral("Benutzer hat sich angemeldet.\r\n"));
    EXPECT_EQ(rows[0].changeduserid, 0);
    EXPECT_EQ(rows[0].changedusername, QString());

    const LoggedOnUser &user = session.user;
    EXPECT_EQ(user.id, id);
    EXPECT_EQ(user.userid, QStringLiteral("mmueller"));
    EXPECT_EQ(user.fullName(), QStringLiteral("Müller, Maria"));
    EXPECT_EQ(user.Anrede, QStringLiteral("Frau"));
    EXPECT_EQ(user.Rechte, 1);
    EXPECT_FALSE(user.allgroups);
    EXPECT_FALSE(user.directoryLogon);
    // Logon also makes the user the shown employee.
    EXPECT_EQ(session.shown.id, id);
}

TEST_P(LogonServiceTest, GroupChoicesFollowTheRole)
{
    // insertRow returns the keys of the new groups so expected choices can name them.
    const int zentrale = insertRow(QStringLiteral("Gruppen"), {{QStringLiteral("Bezeichnung"), QStringLiteral("Zentrale")}});
    const int buchhaltung =
        insertRow(QStringLiteral("Gruppen"), {{QStringLiteral("Bezeichnung"), QStringLiteral("Buchhaltung")}});
    const int manager = addUser(QStringLiteral("leiter"), {{QStringLiteral("Rechte"), 1}});
    insertRow(QStringLiteral("Gruppenzuordnung"), {{QStringLiteral("UserID"), manager}, {QStringLiteral("GRPID"), zentrale}});
    insertRow(QStringLiteral("Gruppenzuordnung"),
              {{QStringLiteral("UserID"), manager}, {QStringLiteral("GRPID"), buchhaltung}});
    addUser(QStringLiteral("alle"), {{QStringLiteral("Rechte"), 1}, {QStringLiteral("allgroups"), true}});

    const GroupChoice all{kAllGroupsChoice, 0};
    // The first choice is kAllGroupsChoice with id 0, then every group sorted by name, including
    // group 1 "Alle Mitarbeiter" from the shipped schema.
    const QList<GroupChoice> everyGroupByName{all,
                                              {QStringLiteral("Alle Mitarbeiter"), 1},
                                              {QStringLiteral("Buchhaltung"), buchhaltung},
                                              {QStringLiteral("Zentrale"), zentrale}};
    const struct {
        const char *userid;
        QString password;
        QList<GroupChoice> expected;
    } cases[] = {
        {"admin", kAdminPassword, everyGroupByName},
        {"alle", kPassword, everyGroupByName},
        {"leiter", kPassword, {all, {QStringLiteral("Zentrale"), zentrale}, {QStringLiteral("Buchhaltung"), buchhaltung}}},
    };
    for (const auto &c : cases) {
        LogonService logon(session, UnreachableDirectory());
        const LogonOutcome outcome = logon.logOn(QString::fromLatin1(c.userid), c.password);
        ASSERT_TRUE(outcome.loggedOn()) << c.userid;
        ASSERT_EQ(outcome.groupChoices.size(), c.expected.size()) << c.userid;
        for (qsizetype i = 0; i < c.expected.size(); ++i) {
            EXPECT_EQ(outcome.groupChoices[i].name, c.expected[i].name) << c.userid << " " << i;
            EXPECT_EQ(outcome.groupChoices[i].id, c.expected[i].id) << c.userid << " " << i;
        }
    }
}

TEST_P(LogonServiceTest, LoadEmployeeViewReadsRecordRulesSurchargesAndPlans)
{
    const int definition = insertRow(
        QStringLiteral("Zeitdefinitionen"),
        {{QStringLiteral("Bezeichnung"), QStringLiteral("Früh")},
         {QStringLiteral("MaxTagesstunden"), QStringLiteral("09.00")},
         {QStringLiteral("BeginnGrenzzeit"), QStringLiteral("06.00")},
         {QStringLiteral("EndeGrenzzeit"), QStringLiteral("20.00")},
         {QStringLiteral("Grenzzeitaction"), 3},
         {QStringLiteral("firstminsumme"), QDateTime(QDate(1899, 12, 30), QTime(6, 0))}});
    // Inserts a surcharge with one boolean column per weekday and holiday, true for the days
    // listed.
    const auto surcharge = [this](const QString &name, const QStringList &days, bool ganz, const QString &percent) {
        QVariantMap values{{QStringLiteral("Bezeichnung"), name}, {QStringLiteral("Ganz"), ganz},
                           {QStringLiteral("Aufschlag"), percent}, {QStringLiteral("Von"), QStringLiteral("20.00")},
                           {QStringLiteral("Bis"), QStringLiteral("23.00")}};
        for (const char *day : {"Mo", "Di", "Mi", "Do", "Fr", "Sa", "So", "Feier"})
            values.insert(QString::fromLatin1(day), days.contains(QString::fromLatin1(day)));
        return insertRow(QStringLiteral("Aufschlaege"), values);
    };
    const int weekend = surcharge(QStringLiteral("Wochenende"), {"Sa", "So", "Feier"}, true, QStringLiteral("25"));
    const int night = surcharge(QStringLiteral("Spät"), {"Mo", "Di", "Mi", "Do", "Fr"}, false, QStringLiteral("50"));
    const int list = insertRow(QStringLiteral("Aufschlagliste"), {{QStringLiteral("Bezeichnung"), QStringLiteral("Schicht")}});
    for (const int assigned : {night, weekend, weekend})
        insertRow(QStringLiteral("Aufschlagzuordnung"),
                  {{QStringLiteral("Aufliste"), list}, {QStringLiteral("Aufschlag"), assigned}});
    // Assignment to list 1, which the employee does not use; it must not appear among the
    // surcharges.
    insertRow(QStringLiteral("Aufschlagzuordnung"), {{QStringLiteral("Aufliste"), 1}, {QStringLiteral("Aufschlag"), night}});

    // "Sa" is stored as an empty string and "So" not at all, so the two read back differently (see
    // dayTargets[5] and [6]).
    const int id = addUser(QStringLiteral("schicht"),
                           {{QStringLiteral("Arbeitszeit"), QStringLiteral("38.30")},
                            {QStringLiteral("Abrechnungsart"), 1},
                            {QStringLiteral("Mo"), QStringLiteral("07.42")},
                            {QStringLiteral("Sa"), QStringLiteral("")},
                            {QStringLiteral("cMo"), true},
                            {QStringLiteral("CSa"), false},
                            {QStringLiteral("Eintrittsdatum"), QDateTime(QDate(2020, 4, 1), QTime(0, 0))},
                            {QStringLiteral("Bundesland"), 9},
                            {QStringLiteral("feiertagl"), 1},
                            {QStringLiteral("arbeitszeitl"), definition},
                            {QStringLiteral("aufschlagl"), list},
                            {QStringLiteral("Urlaubstage"), QStringLiteral("28")},
                            {QStringLiteral("maxueber"), QStringLiteral("20.00")},
                            {QStringLiteral("autoueber"), QStringLiteral("10.00")},
                            {QStringLiteral("aufsonn"), 1},
                            {QStringLiteral("aufsam"), 2},
                            {QStringLiteral("auffeier"), 3}});
    const auto plan = [this](int uid, const QString &name, const QString &monday) {
        return insertRow(QStringLiteral("Wochenplaene"), {{QStringLiteral("UID"), uid},
                                                          {QStringLiteral("Bezeichnung"), name},
                                                          {QStringLiteral("AZ"), QStringLiteral("20.00")},
                                                          {QStringLiteral("MO"), monday},
                                                          {QStringLiteral("cMO"), true}});
    };
    const int shortWeek = plan(id, QStringLiteral("Kurzwoche"), QStringLiteral("04.00"));
    // A plan of user 1, which must not appear in this employee's plans.
    plan(1, QStringLiteral("Fremd"), QStringLiteral("01.00"));
    const int longWeek = plan(id, QStringLiteral("Langwoche"), QStringLiteral("10.00"));

    // The id is typed with a capital letter; the lookup finds "schicht" through the same a-z
    // folding as logon.
    LoadEmployeeView(session, QStringLiteral("Schicht"));

    const ShownEmployee &shown = session.shown;
    EXPECT_EQ(shown.id, id);
    EXPECT_EQ(shown.userid, QStringLiteral("schicht"));
    EXPECT_EQ(shown.fullName(), QStringLiteral("Müller, Maria"));
    EXPECT_EQ(shown.Arbeitszeit, QStringLiteral("38.30"));
    EXPECT_EQ(shown.Abrechnungsart, 1);
    EXPECT_EQ(shown.standardPlan.weeklyTime, std::optional<QString>(QStringLiteral("38.30")));
    EXPECT_EQ(shown.standardPlan.dayTarget(Qt::Monday), QStringLiteral("07.42"));
    EXPECT_EQ(shown.standardPlan.dayTargets[5], std::optional<QString>(QString()));
    EXPECT_FALSE(shown.standardPlan.dayTargets[6].has_value()) << "never stored";
    EXPECT_EQ(shown.standardPlan.workingDays[0], std::optional<bool>(true));
    EXPECT_EQ(shown.standardPlan.workingDays[5], std::optional<bool>(false));
    EXPECT_EQ(shown.Eintrittsdatum, std::optional<QDate>(QDate(2020, 4, 1)));
    EXPECT_EQ(shown.Bundesland, 9);
    EXPECT_EQ(shown.feiertagl, 1);
    EXPECT_EQ(shown.arbeitszeitl, definition);
    EXPECT_EQ(shown.aufschlagl, list);
    EXPECT_EQ(shown.Urlaubstage, QStringLiteral("28"));
    EXPECT_EQ(shown.maxueber, QStringLiteral("20.00"));
    EXPECT_EQ(shown.autoueber, QStringLiteral("10.00"));
    EXPECT_EQ((std::array<int, 3>{shown.aufsonn, shown.aufsam, shown.auffeier}), (std::array<int, 3>{1, 2, 3}));

    EXPECT_TRUE(shown.rules.Veranstaltungszeile) << "empty column";
    EXPECT_EQ(shown.rules.MaxAction, 2) << "empty column";
    EXPECT_EQ(shown.rules.Grenzzeitaction, 3);
    EXPECT_EQ(shown.rules.MaxTagesstunden, QStringLiteral("09.00"));
    EXPECT_EQ(shown.rules.BeginnGrenzzeit, QStringLiteral("06.00"));
    EXPECT_EQ(shown.rules.EndeGrenzzeit, QStringLiteral("20.00"));
    EXPECT_EQ(shown.rules.MinPause, QString());
    // firstminsumme is stored as a time of day on 30 Dec 1899; 06:00 is 6/24 of a day, read as
    // 0.25.
    EXPECT_DOUBLE_EQ(shown.rules.firstminsumme, 0.25);
    EXPECT_DOUBLE_EQ(shown.rules.secminpause, 0.0);

    // The days field joins the chosen day names, each in double quotes, in column order Mo..Feier.
    const SurchargeItem nightItem{night,          QStringLiteral("\"Mo\"\"Di\"\"Mi\"\"Do\"\"Fr\""), false, false,
                                  QStringLiteral("20.00"), QStringLiteral("23.00"), QStringLiteral("50")};
    const SurchargeItem weekendItem{weekend,       QStringLiteral("\"Sa\"\"So\"\"Feier\""), true, true,
                                    QStringLiteral("20.00"), QStringLiteral("23.00"), QStringLiteral("25")};
    // Surcharges follow the assignment rows of the list, so the weekend surcharge assigned twice
    // appears twice.
    EXPECT_EQ(shown.surcharges, (QList<SurchargeItem>{nightItem, weekendItem, weekendItem}));

    // Only the employee's own plans, in insertion order: Kurzwoche before Langwoche.
    ASSERT_EQ(shown.weeklyPlans.size(), 2);
    EXPECT_EQ(shown.weeklyPlans[0].id, shortWeek);
    EXPECT_EQ(shown.weeklyPlans[0].bezeichnung, std::optional<QString>(QStringLiteral("Kurzwoche")));
    EXPECT_EQ(shown.weeklyPlans[0].schedule.dayTarget(Qt::Monday), QStringLiteral("04.00"));
    EXPECT_EQ(shown.weeklyPlans[1].id, longWeek);

    // Loading the view opens the employee data connection; the embedded engine opens the
    // employee's own file.
    ASSERT_TRUE(tdm.DataCon().isOpen());
    if (GetParam() == TestEngine::Sqlite) {
        EXPECT_EQ(tdm.DataCon().file(), tdm.employeeFile(QStringLiteral("schicht")));
    }
}

TEST_P(LogonServiceTest, LoadEmployeeViewWithoutDefinitionListOrPlansGivesDefaults)
{
    // ("leer" would name the template file every new employee is copied from.)
    addUser(QStringLiteral("ohneliste"), {{QStringLiteral("arbeitszeitl"), 999}, {QStringLiteral("aufschlagl"), 999}});
    // Pre-fills a surcharge so the test shows that loading replaces the list rather than adding to
    // it.
    session.shown.surcharges = {SurchargeItem{}};

    LoadEmployeeView(session, QStringLiteral("ohneliste"));

    // Lookup ids that match no row give default rules and empty surcharges and plans instead of an
    // error.
    EXPECT_EQ(session.shown.rules, WorkingTimeRules{});
    EXPECT_TRUE(session.shown.surcharges.isEmpty());
    EXPECT_TRUE(session.shown.weeklyPlans.isEmpty());
    // An unknown id throws, and the check below shows the earlier shown employee stays in place.
    EXPECT_THROW(LoadEmployeeView(session, QStringLiteral("niemand")), AppError);
    EXPECT_EQ(session.shown.userid, QStringLiteral("ohneliste")) << "a failed load keeps the shown employee";
}

TEST_P(LogonServiceTest, LogOffEndsTheSessionAndStartsTheCountAgain)
{
    session.settings.maxh = QStringLiteral("10.00");
    session.settings.mittag = QStringLiteral("00.30");
    const int id = addUser(QStringLiteral("mmueller"));
    LogonService logon(session, UnreachableDirectory());
    // Two failures first, so the press count is at 3 when logOff runs.
    ASSERT_EQ(pressAll(logon, QStringLiteral("mmueller"), {kWrong, kWrong, kPassword}).last(), Next::LoggedOn);
    ASSERT_TRUE(tdm.DataCon().isOpen());
    const int logRowsAfterLogon = ReadLogRows(tdm).size();

    logon.logOff();

    EXPECT_FALSE(session.user.isLoggedOn());
    EXPECT_FALSE(session.shown.isShown());
    // After log-off the rules are rebuilt from the settings' mittag and maxh alone.
    EXPECT_EQ(session.shown.rules, WorkingTimeRules::fromSettings(QStringLiteral("00.30"), QStringLiteral("10.00"), {}, {}));
    EXPECT_FALSE(tdm.DataCon().isOpen());
    // The press count returns to 0, which is what lets the next three presses run.
    EXPECT_EQ(logon.presses(), 0);
    EXPECT_EQ(ReadLogRows(tdm).size(), logRowsAfterLogon) << "no audit entry for a log-off";

    // Three fresh presses: without the reset the first would end the program.
    EXPECT_EQ(pressAll(logon, QStringLiteral("mmueller"), {kWrong, kWrong, kWrong}),
              (QList<Next>{Next::FocusUserId, Next::FocusUserId, Next::EndProgram}));
    // The third fresh failure locks, so the count really restarted and no earlier press was kept.
    EXPECT_FALSE(userValue(id, QStringLiteral("locked")).isNull());
}

// Runs every engine test once per engine from AllTestEngines, named by TestEngineNamer.
INSTANTIATE_TEST_SUITE_P(Engines, LogonServiceTest, ::testing::ValuesIn(AllTestEngines()), TestEngineNamer());

} // namespace
