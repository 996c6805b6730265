/*
 * Runs the logon panel's logon against the Benutzer table and the session. logOn counts each press
 * and checks the press limit. It then finds the typed user, refuses a locked one, waits the
 * failure pause and checks the password through the directory or the stored one. A refusal stores
 * the failure and may lock the user. An acceptance writes the audit entry, resets the failure
 * count and loads group choices and the shown employee before filling session.user; logOff clears
 * both and sets the press count to 0.
 */
#include "shell/logon_service.h"

#include "session/audit_log.h"
#include "entries/employee_context.h"
#include "session/session.h"
#include "core/app_error.h"
#include "core/user_messages.h"
#include "store/record_reader.h"
#include "store/sql_connection.h"
#include "store/tdm.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace {

// Only A-Z move, by their distance from 'A': 'Q' (0x51) becomes 0x51 - 0x41 + 0x61 = 0x71, 'q';
// 'Ä' stays.
QChar FoldAsciiLetter(QChar c)
{
    return (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ? QChar(static_cast<char16_t>(c.unicode() - 'A' + 'a'))
                                                            : c;
}

// The rows of `Benutzer` whose logon name may be the typed one. Text columns
// compare without regard to case on every engine, so the equality is served
// by the unique index on userid; a server's folding may be wider than a-z,
// so the caller compares exactly.
QSqlQuery CandidateUsers(SqlConnection &main, const QString &typedUserId)
{
    return main.exec(QStringLiteral("Select * from Benutzer where userid=? order by id"), {typedUserId});
}

std::optional<QSqlRecord> FindUserRecord(SqlConnection &main, const QString &typedUserId)
{
    QSqlQuery query = CandidateUsers(main, typedUserId);
    // Rows the server matched by a wider folding, such as stored "ÄRGER" for typed "ärger", fail
    // SameUserId; the first exact match by id wins.
    while (query.next()) {
        if (SameUserId(query.record().value(QStringLiteral("userid")).toString(), typedUserId))
            return query.record();
    }
    return std::nullopt;
}

StoredLogonUser LogonUserFromRow(const RecordReader &row)
{
    StoredLogonUser user;
    user.id = row.number(QStringLiteral("id"));
    user.userid = row.text(QStringLiteral("userid"));
    user.nachname = row.text(QStringLiteral("nachname"));
    user.vorname = row.text(QStringLiteral("vorname"));
    user.Anrede = row.text(QStringLiteral("Anrede"));
    user.Rechte = row.number(QStringLiteral("Rechte"));
    user.allgroups = row.flag(QStringLiteral("allgroups"));
    user.password.newpass = row.text(QStringLiteral("newpass"));
    user.password.password = row.text(QStringLiteral("password"));
    user.PWDate = row.dateTime(QStringLiteral("PWDate"));
    // Any non-empty value marks the user locked, whatever time it holds.
    user.locked = !row.isEmpty(QStringLiteral("locked"));
    user.logoncount = row.number(QStringLiteral("logoncount"));
    return user;
}

// Called only after the typed password verified, so newpass gets the hash of a right password.
void StoreStrongPassword(SqlConnection &main, int userId, const QString &typedPassword)
{
    // An empty text, not NULL: the older column is emptied.
    main.exec(QStringLiteral("Update Benutzer set newpass=?, password=? where id=?"),
              {StrongPasswordHash(typedPassword), QStringLiteral(""), userId});
}

void StorePasswordDate(SqlConnection &main, int userId, const QDateTime &now)
{
    main.exec(QStringLiteral("Update Benutzer set PWDate=? where id=?"), {now, userId});
}

void StoreSuccessfulLogon(SqlConnection &main, int userId, const QDateTime &now)
{
    // A count of 0 also makes the next FailedLogonPause 0.
    main.exec(QStringLiteral("Update Benutzer set logoncount=?, lastlogon=? where id=?"), {0, now, userId});
}

// Password, PWDate, lock and failure count stay behind; byDirectory records which check accepted.
LoggedOnUser LoggedOnUserFrom(const StoredLogonUser &stored, bool byDirectory)
{
    LoggedOnUser user;
    user.id = stored.id;
    user.userid = stored.userid;
    user.nachname = stored.nachname;
    user.vorname = stored.vorname;
    user.Anrede = stored.Anrede;
    user.Rechte = stored.Rechte;
    user.allgroups = stored.allgroups;
    user.directoryLogon = byDirectory;
    return user;
}

LogonOutcome Outcome(LogonOutcome::Next next)
{
    // Other fields keep their defaults: not expired, no group choices.
    LogonOutcome outcome;
    outcome.next = next;
    return outcome;
}

} // namespace

// ---- Rules without database --------------------------------------------------------

QString LockedAuditLine(const QString &userid)
{
    return QStringLiteral("Benutzer \"") + userid + QStringLiteral("\" hat sich gesperrt!");
}

bool SameUserId(const QString &stored, const QString &typed)
{
    // Folding maps each character to one character, so different lengths never match; "Admin"
    // matches "aDMIN", "Ädmin" does not match "ädmin".
    if (stored.size() != typed.size())
        return false;
    for (qsizetype i = 0; i < stored.size(); ++i) {
        if (FoldAsciiLetter(stored.at(i)) != FoldAsciiLetter(typed.at(i)))
            return false;
    }
    return true;
}

bool LogonAttemptLimits::exhausted(int presses) const
{
    // Strictly above: with maxlogon 0 the limit is 3, so presses 1 to 3 go on and the 4th ends the
    // program at once.
    return presses > (maxlogon > 0 ? maxlogon : kPressesPerSession);
}

bool LogonAttemptLimits::reached(int presses) const
{
    return presses == (maxlogon > 0 ? maxlogon : kPressesPerSession);
}

bool LogonAttemptLimits::locksUser(int failedLogons, int presses) const
{
    // With maxlogon 5, the stored count reaching exactly 5 locks; with 0, a wrong password on the
    // session's third press locks, whatever the stored count.
    return maxlogon > 0 ? failedLogons == maxlogon : presses == kPressesPerSession;
}

std::chrono::seconds FailedLogonPause(int failedLogons)
{
    constexpr int kLongest = 30;
    if (failedLogons <= 0)
        return std::chrono::seconds(0);
    if (failedLogons > 5)
        return std::chrono::seconds(kLongest);
    // 1 << (n - 1) doubles from 1: n = 1 gives 1 s, n = 3 gives 4 s, n = 5 gives 16 s; n = 6 or
    // more takes the 30 s return.
    return std::chrono::seconds(std::min(kLongest, 1 << (failedLogons - 1)));
}

int LocateEntryDay(const QList<QDate> &rowDates, const QDate &day)
{
    if (rowDates.isEmpty())
        return -1;
    const qsizetype index = rowDates.indexOf(day);
    // An invalid day gives 0 even though the event row holds an invalid date; rows Mon, Tue, event
    // and day Tue give 1.
    return (index < 0 || !day.isValid()) ? 0 : static_cast<int>(index);
}

// ---- The user's row ------------------------------------------------------------------

std::optional<StoredLogonUser> FindLogonUser(SqlConnection &main, const QString &typedUserId)
{
    const std::optional<QSqlRecord> record = FindUserRecord(main, typedUserId);
    if (!record)
        return std::nullopt;
    return LogonUserFromRow(RecordReader(*record));
}

int CountFailedLogon(SqlConnection &main, const QString &typedUserId)
{
    // Looked up again by the typed id, by the same first-by-id rule as the caller's lookup.
    const std::optional<StoredLogonUser> user = FindLogonUser(main, typedUserId);
    if (!user)
        return 0;
    // The increment and the read-back are one lambda inside one transaction, so any repeat by
    // RetryWhenBusy runs both again.
    return RetryWhenBusy([&] {
        TransactionGuard transaction(main);
        // coalesce treats a NULL count as 0, so the first failure stores 1.
        main.exec(QStringLiteral("Update Benutzer set logoncount=coalesce(logoncount, 0)+1 where id=?"), {user->id});
        QSqlQuery stored = main.exec(QStringLiteral("Select logoncount from Benutzer where id=?"), {user->id});
        const int count = FirstValue(stored).toInt();
        transaction.commit();
        return count;
    });
}

void LockUserAfterFailedLogons(Session &session, const StoredLogonUser &user)
{
    constexpr int kNeverLockedUserId = 1;
    SqlConnection &main = session.tdm->verwcon();
    const QDateTime now = session.now();
    // User 1 is not marked, but the audit line and message still follow and the caller still ends
    // the program.
    if (user.id != kNeverLockedUserId)
        main.exec(QStringLiteral("Update Benutzer set locked=? where id=?"), {now, user.id});
    WriteLogEntry(main, static_cast<int>(AuditLogType::System), user.id, user.fullName(),
                  {LockedAuditLine(user.userid)}, 0, QString(), now);
    messages().error(kUserLockedTitle, kTooManyAttemptsMessage);
}

// ---- Group choices ----------------------------------------------------------------------

QList<GroupChoice> LoadGroupChoices(SqlConnection &main, const LoggedOnUser &user)
{
    constexpr int kAdministratorRole = 2;
    QList<GroupChoice> choices{{kAllGroupsChoice, 0}};
    QSqlQuery query =
        (user.Rechte == kAdministratorRole || user.allgroups)
            ? main.exec(QStringLiteral("Select ID, Bezeichnung from Gruppen order by Bezeichnung"))
            : main.exec(QStringLiteral("Select z.GRPID, g.Bezeichnung from Gruppenzuordnung z left join Gruppen g "
                                       "on g.ID=z.GRPID where z.UserID=? order by z.ID"),
                        {user.id});
    while (query.next())
        choices.append({query.value(1).toString(), query.value(0).toInt()});
    return choices;
}

// ---- The shown employee ---------------------------------------------------------------

void LoadEmployeeView(Session &session, const QString &userid)
{
    SqlConnection &main = session.tdm->verwcon();
    // The same lookup rule as FindLogonUser, so logon and shown employee resolve to the same row.
    const std::optional<QSqlRecord> record = FindUserRecord(main, userid);
    if (!record)
        throw AppError(AppError::Kind::General,
                       QStringLiteral("Der Mitarbeiter \"%1\" wurde nicht gefunden.").arg(userid));
    ShownEmployee shown = ReadEmployeeContext(main, RecordReader(*record));
    session.tdm->openEmployeeData(shown.userid);
    // Moved in only after the read and openEmployeeData returned, so a throw from either leaves
    // session.shown as it was.
    session.shown = std::move(shown);
}

// ---- Logon and log-off -------------------------------------------------------------------

LogonService::LogonService(Session &session, DirectorySettings directory)
    : LogonService(session, [directory = std::move(directory)](const QString &userName, const QString &password) {
          // Only the accepted flag passes on; detail is dropped. The settings live in the lambda
          // as long as the service.
          return CheckDirectoryCredentials(directory, userName, password).accepted;
      })
{
}

// An empty DirectoryCheck is allowed; checkCredentials then uses only the stored password.
LogonService::LogonService(Session &session, DirectoryCheck directoryCheck)
    : m_session(session), m_directoryCheck(std::move(directoryCheck))
{
}

LogonAttemptLimits LogonService::limits() const
{
    return {m_session.settings.maxlogon};
}

LogonOutcome LogonService::staysUnlessLimitReached(LogonOutcome::Next next) const
{
    // With maxlogon 0, a third press with a missing or unknown id gives EndProgram instead of the
    // field focus.
    return Outcome(limits().reached(m_presses) ? LogonOutcome::Next::EndProgram : next);
}

LogonOutcome LogonService::logOn(const QString &typedUserId, const QString &typedPassword)
{
    // Every press counts, including those refused before any database access.
    ++m_presses;
    if (limits().exhausted(m_presses))
        return Outcome(LogonOutcome::Next::EndProgram);
    if (typedUserId.isEmpty()) {
        messages().error(kLogonErrorTitle, kUserIdMissingMessage);
        return staysUnlessLimitReached(LogonOutcome::Next::FocusUserId);
    }
    const std::optional<StoredLogonUser> user = FindLogonUser(m_session.tdm->verwcon(), typedUserId);
    if (!user) {
        messages().error(kLogonErrorTitle, kUnknownUserIdMessage);
        // An unknown id has no row, so no failure is stored; only the press limit bounds these
        // attempts.
        return staysUnlessLimitReached(LogonOutcome::Next::FocusPassword);
    }
    // A locked user ends the program without a pause, a credential check or a stored failure.
    if (user->locked) {
        messages().error(kUserLockedTitle, kUserLockedMessage);
        return Outcome(LogonOutcome::Next::EndProgram);
    }
    // Uses the count before this attempt: logoncount 3 waits 4 seconds; without a session wait
    // function there is no pause.
    const std::chrono::seconds pause = FailedLogonPause(user->logoncount);
    if (pause.count() > 0 && m_session.wait)
        m_session.wait(pause);
    const CredentialCheck check = checkCredentials(*user, typedUserId, typedPassword);
    if (!check.accepted)
        return refuse(*user, typedUserId, check.refusal);
    return accept(*user, check.byDirectory);
}

LogonService::CredentialCheck LogonService::checkCredentials(const StoredLogonUser &user, const QString &typedUserId,
                                                             const QString &typedPassword)
{
    constexpr int kDirectoryAuthentication = 1;
    if (m_session.settings.authentication != kDirectoryAuthentication)
        return checkOwnPassword(user, typedPassword, false);
    // A directory acceptance skips the stored password and its hash upgrade; a refusal or an
    // absent check falls back to the stored password.
    if (m_directoryCheck && m_directoryCheck(typedUserId, typedPassword))
        return {true, true, {}};
    return checkOwnPassword(user, typedPassword, true);
}

LogonService::CredentialCheck LogonService::checkOwnPassword(const StoredLogonUser &user,
                                                             const QString &typedPassword, bool afterDirectoryRefusal)
{
    const PasswordVerification verification = VerifyPassword(typedPassword, user.password);
    if (!verification.accepted) {
        // After a directory refusal, a user with a stored newpass gets the text that does not tell
        // name from password; others get the wrong-password text.
        const bool directoryText = afterDirectoryRefusal && !user.password.newpass.isEmpty();
        return {false, false, directoryText ? kDirectoryRefusedMessage : kWrongPasswordMessage};
    }
    if (verification.upgradeToStrongHash)
        StoreStrongPassword(m_session.tdm->verwcon(), user.id, typedPassword);
    return {true, false, {}};
}

LogonOutcome LogonService::refuse(const StoredLogonUser &user, const QString &typedUserId, const QString &message)
{
    messages().error(kLogonErrorTitle, message);
    // Counted by the typed id, which resolves to the same row as user; the result is the count
    // after this failure.
    const int failedLogons = CountFailedLogon(m_session.tdm->verwcon(), typedUserId);
    if (!limits().locksUser(failedLogons, m_presses))
        return Outcome(LogonOutcome::Next::FocusUserId);
    LockUserAfterFailedLogons(m_session, user);
    return Outcome(LogonOutcome::Next::EndProgram);
}

// An empty password date becomes now (a new password); otherwise whether the
// password has expired.
bool LogonService::settlePasswordAge(const StoredLogonUser &user)
{
    if (!user.PWDate) {
        StorePasswordDate(m_session.tdm->verwcon(), user.id, m_session.now());
        // A date just set counts as a new password, never as expired.
        return false;
    }
    return PasswordHasExpired(*user.PWDate, m_session.settings.maxpasswordage, m_session.today());
}

LogonOutcome LogonService::accept(const StoredLogonUser &user, bool byDirectory)
{
    SqlConnection &main = m_session.tdm->verwcon();
    const bool expired = settlePasswordAge(user);
    const QDateTime now = m_session.now();
    WriteLogEntry(main, static_cast<int>(AuditLogType::System), user.id, user.fullName(), {kLoggedOnAuditLine}, 0,
                  QString(), now);
    StoreSuccessfulLogon(main, user.id, now);

    // The session counts as logged on only once the own account could be shown.
    const LoggedOnUser loggedOn = LoggedOnUserFrom(user, byDirectory);
    LogonOutcome outcome = Outcome(LogonOutcome::Next::LoggedOn);
    outcome.passwordExpired = expired;
    // Built from loggedOn, before session.user is set, so the choices follow this user's Rechte,
    // allgroups and id.
    outcome.groupChoices = LoadGroupChoices(main, loggedOn);
    // If this throws, the audit entry and reset count are already stored, but session.user stays
    // unchanged and no outcome is returned.
    LoadEmployeeView(m_session, user.userid);
    m_session.user = loggedOn;
    // A notice, not a fault: the first logon with the initial password ends here too.
    if (expired)
        messages().information(kLogonErrorTitle, kPasswordExpiredMessage);
    return outcome;
}

void LogonService::logOff()
{
    const SessionSettings &settings = m_session.settings;
    m_session.user = LoggedOnUser{};
    m_session.shown = ShownEmployee{};
    // The cleared ShownEmployee lost its rules, so they are rebuilt from the session settings.
    m_session.shown.rules =
        WorkingTimeRules::fromSettings(settings.mittag, settings.maxh, settings.mszeit, settings.maxblock);
    if (m_session.tdm)
        m_session.tdm->DataCon().close();
    // The next logon again gets the full number of presses.
    m_presses = 0;
}
