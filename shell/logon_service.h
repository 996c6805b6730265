#pragma once

#include "shell/directory_logon.h"
#include "shell/passwords.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

#include <chrono>
#include <functional>
#include <optional>

class SqlConnection;
struct LoggedOnUser;
struct Session;

// ---- Texts of the logon -------------------------------------------------------

inline const QString kLogonErrorTitle = QStringLiteral("Anmeldefehler:");
inline const QString kUserIdMissingMessage = QStringLiteral("USER-ID fehlt!");
inline const QString kUnknownUserIdMessage = QStringLiteral("User-ID besteht nicht!");
inline const QString kWrongPasswordMessage = QStringLiteral("Es wurde ein falsches Passwort eingegeben!");
inline const QString kDirectoryRefusedMessage =
    QStringLiteral("Der Benutzer ist unbekannt oder es wurde ein falsches Passwort eingegeben.");
inline const QString kUserLockedTitle = QStringLiteral("Benutzer gesperrt!");
inline const QString kUserLockedMessage =
    QStringLiteral("Der Benutzer ist gesperrt!\r\nBitte wenden Sie sich an Ihren Administrator um den Benutzer "
                   "wieder freizuschalten.");
inline const QString kTooManyAttemptsMessage =
    QStringLiteral("Aufgrund zuviel durchgeführter Anmeldeversuche wurde der Benutzer gesperrt!");
inline const QString kPasswordExpiredMessage = QStringLiteral("Ihr Passwort ist abgelaufen.");
inline const QString kLoggedOnAuditLine = QStringLiteral("Benutzer hat sich angemeldet.");
inline const QString kAllGroupsChoice = QStringLiteral("Alle Gruppen");

// "Benutzer \"" + userid + "\" hat sich gesperrt!"
QString LockedAuditLine(const QString &userid);

// ---- Rules without database ------------------------------------------------------

// True when a stored logon name is the typed one: the letters a-z are
// compared without regard to case, every other character exactly.
bool SameUserId(const QString &stored, const QString &typed);

// The limits on presses of "&Anmelden" in one session. `maxlogon` above 0
// limits the failed attempts of a user across sessions (`logoncount`); 0
// means the fixed rule of three presses per session.
struct LogonAttemptLimits {
    static constexpr int kPressesPerSession = 3;
    int maxlogon = 0;

    // Before anything else: the press that exceeds the limit ends the program.
    bool exhausted(int presses) const;
    // After a missing or unknown user id: the press that reaches the limit ends the program.
    bool reached(int presses) const;
    // After a wrong password: lock the user and end the program.
    // `failedLogons` is the stored count after this failure; it decides only
    // when `maxlogon` is above 0.
    bool locksUser(int failedLogons, int presses) const;
};

// The pause before the credentials of a user are checked, after
// `failedLogons` failed attempts in a row: none after none, then 1, 2, 4, 8
// and 16 seconds, then 30 seconds each time.
std::chrono::seconds FailedLogonPause(int failedLogons);

// The row to move the day-entry grid to: the first row whose date is `day`,
// else the first row; -1 for no rows. Rows without a date (the week's event
// row) hold an invalid QDate.
int LocateEntryDay(const QList<QDate> &rowDates, const QDate &day);

// ---- The user's row in `Benutzer` --------------------------------------------------

// What the logon reads of a user's row.
struct StoredLogonUser {
    int id = 0;
    QString userid; // as stored
    QString nachname;
    QString vorname;
    QString Anrede;
    int Rechte = 0;
    bool allgroups = false;
    StoredPassword password;
    std::optional<QDateTime> PWDate; // empty: never set
    bool locked = false;             // `locked` holds a time
    int logoncount = 0;              // empty counts as 0

    QString fullName() const { return nachname + QStringLiteral(", ") + vorname; }
};

// The first user (by `id`) whose stored logon name is the typed one. The
// typed text only ever enters the query as a bound value.
std::optional<StoredLogonUser> FindLogonUser(SqlConnection &main, const QString &typedUserId);

// One more failed logon of the typed user: stores and returns `logoncount` + 1
// (counted by the database, so that two programs lose no failure); 0 for an
// unknown user.
int CountFailedLogon(SqlConnection &main, const QString &typedUserId);

// Locks the user (never the user with id 1), writes the audit entry and shows
// the message. The caller then ends the program.
void LockUserAfterFailedLogons(Session &session, const StoredLogonUser &user);

// ---- Group choices of the group overview ---------------------------------------------

struct GroupChoice {
    QString name;
    int id = 0;

    bool operator==(const GroupChoice &) const = default;
};

// "Alle Gruppen" with id 0 first; then every group by name for an
// administrator or a user with `allgroups`, otherwise the user's assigned
// groups in the order of `Gruppenzuordnung`.
QList<GroupChoice> LoadGroupChoices(SqlConnection &main, const LoggedOnUser &user);

// ---- The shown employee -------------------------------------------------------------

// Reads the employee with this logon name into `session.shown`: the record's
// values, the rules of the time definition (defaults for empty columns), the
// surcharge items of the surcharge list and the employee's weekly plans, and
// makes DataCon reach the employee's data (kind 0: the employee file). The
// session is left unchanged when anything fails. Throws AppError for an
// unknown employee or a logon name that cannot name a file.
void LoadEmployeeView(Session &session, const QString &userid);

// ---- Logon and log-off ----------------------------------------------------------------

// What the logon panel has to do after a press of "&Anmelden".
struct LogonOutcome {
    enum class Next {
        FocusUserId,   // stay on the logon panel, focus the user-id field
        FocusPassword, // stay on the logon panel, focus the password field
        EndProgram,    // close the main window
        LoggedOn,      // show the account; session.user and session.shown are filled
    };
    Next next = Next::FocusUserId;
    // Logged on with an expired password (the message was shown): the
    // own-password dialog must end with OK, else the program ends.
    bool passwordExpired = false;
    // Choices of the group overview, when logged on.
    QList<GroupChoice> groupChoices;

    bool loggedOn() const { return next == Next::LoggedOn; }
};

// Asks the directory whether the typed credentials are right.
using DirectoryCheck = std::function<bool(const QString &userName, const QString &password)>;


// The logon of the main window's logon panel. Holds the count of presses of
// "&Anmelden" since start-up or the last log-off. Every message goes through
// messages(); the clock is the session's.
class LogonService
{
public:
    // The directory named by the settings answers when `authentication` is 1.
    LogonService(Session &session, DirectorySettings directory);
    LogonService(Session &session, DirectoryCheck directoryCheck);

    // Before the credentials of a known user are checked, the session waits
    // (Session::wait) FailedLogonPause of the user's failed attempts in a row
    // (`logoncount`, counted after every wrong password, whatever `maxlogon`
    // says; the lock rules use it only when `maxlogon` is above 0).
    LogonOutcome logOn(const QString &typedUserId, const QString &typedPassword);

    // Ends the session: no user, no shown employee (the rule values fall back
    // to the settings), DataCon closed, the press count back to 0. Writes no
    // audit entry.
    void logOff();

    int presses() const { return m_presses; }

private:
    struct CredentialCheck {
        bool accepted = false;
        bool byDirectory = false;
        QString refusal; // the message of a wrong password
    };

    LogonAttemptLimits limits() const;
    LogonOutcome staysUnlessLimitReached(LogonOutcome::Next next) const;
    CredentialCheck checkCredentials(const StoredLogonUser &user, const QString &typedUserId,
                                     const QString &typedPassword);
    CredentialCheck checkOwnPassword(const StoredLogonUser &user, const QString &typedPassword,
                                     bool afterDirectoryRefusal);
    LogonOutcome refuse(const StoredLogonUser &user, const QString &typedUserId, const QString &message);
    LogonOutcome accept(const StoredLogonUser &user, bool byDirectory);
    bool settlePasswordAge(const StoredLogonUser &user);

    Session &m_session;
    DirectoryCheck m_directoryCheck;
    int m_presses = 0;
};
