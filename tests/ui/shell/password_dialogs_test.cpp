/*
 * Tests the own-password dialog and the administrator password dialog against every test engine.
 * The fixture stores one employee row, holding the strong hash of a known old password in newpass,
 * an empty password column and kEarlier as PWDate. It logs that employee on at kNow and points the
 * session's shown employee at the same row. Each test fills the line edits, clicks save or cancel,
 * then reads the row and the audit log back. A success must leave a verifying argon2id hash, an
 * empty password column, PWDate at kNow and exactly one employee entry. Refusals are checked to
 * leave the row and log untouched and to show the expected message.
 */
#include "ui/shell/password_dialogs.h"
#include "shell/passwords.h"
#include "session/session.h"
#include "core/app_error.h"
#include "store/tdm.h"
#include "tests/support/recording_messages.h"
#include "tests/support/test_schema.h"
#include "tests/support/test_session.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <gtest/gtest.h>

namespace {

// Log-on time passed to the session; a successful change must store exactly this value as PWDate.
const QDateTime kNow(QDate(2026, 3, 2), QTime(9, 30, 15));
// PWDate the employee row starts with; refusals must leave it, which shows nothing was written.
const QDateTime kEarlier(QDate(2025, 1, 10), QTime(8, 0));
// Id of the single employee row whose password every test changes.
constexpr int kEmployeeId = 5;

// Snapshot of the three password columns, compared before and after an attempt.
struct StoredRow {
    QString newpass;
    QString password;
    QDateTime PWDate;
};

class PasswordDialogTest : public ::testing::TestWithParam<TestEngine>
{
protected:
    void SetUp() override
    {
        scratch = std::make_unique<ScratchDatabase>(GetParam());
        VELKOR_REQUIRE_ENGINE(*scratch);
        OpenWithShippedSchema(*scratch, tdm);
        // The old password exists only as the strong hash in newpass, with password empty, so a
        // correct old password must be verified against newpass.
        main().exec(QStringLiteral("Insert into Benutzer (id, userid, nachname, vorname, Rechte, newpass, password, "
                                   "PWDate) values (?, ?, ?, ?, ?, ?, ?, ?)"),
                    {kEmployeeId, QStringLiteral("emuster"), QStringLiteral("Muster"), QStringLiteral("Erika"), 0,
                     StrongPasswordHash(QStringLiteral("Alt-2025")), QStringLiteral(""), kEarlier});
        // Logs the same employee on with role 0 and no directory logon. The shown-employee fields
        // are then set to that row as well, so both dialogs refer to kEmployeeId.
        logOn(QStringLiteral("emuster"), kEmployeeId, QStringLiteral("Muster"), QStringLiteral("Erika"), 0);
        session.shown.id = kEmployeeId;
        session.shown.userid = QStringLiteral("emuster");
        session.shown.nachname = QStringLiteral("Muster");
        session.shown.vorname = QStringLiteral("Erika");
    }

    // Logs a user on at kNow and rebuilds permissions from the role and directory flag, with no
    // rights profile and default edit limits. Tests call it again to switch the acting user, and
    // each call replaces permissions.
    void logOn(const QString &userid, int id, const QString &nachname, const QString &vorname, int role,
               bool directory = false)
    {
        LogOnTestSession(session, tdm, id, nachname, vorname, kNow);
        session.user.userid = userid;
        session.user.Rechte = role;
        session.user.directoryLogon = directory;
        permissions = Permissions::ForSession({role, directory}, std::nullopt, EditLimits{});
    }

    SqlConnection &main() { return tdm.verwcon(); }

    // Overwrites both password columns of the employee row, which puts the old password into a
    // different stored form.
    void storePassword(const QString &newpass, const QString &password)
    {
        main().exec(QStringLiteral("Update Benutzer set newpass=?, password=? where id=?"),
                    {newpass, password, kEmployeeId});
    }

    // Uses EXPECT rather than ASSERT because gtest's ASSERT macros only work in functions
    // returning void. A missing row still fails the test, and its fields come back empty.
    StoredRow employeeRow()
    {
        QSqlQuery query = main().exec(QStringLiteral("Select newpass, password, PWDate from Benutzer where id=?"),
                                      {kEmployeeId});
        EXPECT_TRUE(query.next());
        return {query.value(0).toString(), query.value(1).toString(), query.value(2).toDateTime()};
    }

    // Checks three things about a successful change. newpass holds an argon2id hash that
    // VerifyPassword accepts for the new password when given only that column. The password column
    // is emptied. PWDate equals the log-on time kNow rather than kEarlier.
    void expectStoredAsNew(const QString &password)
    {
        const StoredRow row = employeeRow();
        EXPECT_TRUE(row.newpass.startsWith(QStringLiteral("$argon2id$"))) << row.newpass.toStdString();
        EXPECT_TRUE(VerifyPassword(password, {row.newpass, QString()}).accepted);
        EXPECT_EQ(row.password, QString());
        EXPECT_EQ(row.PWDate, kNow);
    }

    // Expects exactly one log row of type 2 by the acting user about kEmployeeId. It carries the
    // employee's "surname, first name" text and the given line ending in CRLF.
    void expectOneEmployeeEntry(int actingUserId, const QString &line)
    {
        const QList<LogRow> rows = ReadLogRows(tdm);
        ASSERT_EQ(rows.size(), 1);
        EXPECT_EQ(rows[0].LogType, 2);
        EXPECT_EQ(rows[0].loguserid, actingUserId);
        EXPECT_EQ(rows[0].logchanges, line + QStringLiteral("\r\n"));
        EXPECT_EQ(rows[0].changeduserid, kEmployeeId);
        EXPECT_EQ(rows[0].changedusername, QStringLiteral("Muster, Erika"));
    }

    // Sets the old, new and confirmation edits in that order without clicking anything.
    static void fill(OwnPasswordDialog &dialog, const QString &oldPassword, const QString &newPassword,
                     const QString &confirmation)
    {
        dialog.oldPasswordEdit()->setText(oldPassword);
        dialog.newPasswordEdit()->setText(newPassword);
        dialog.confirmationEdit()->setText(confirmation);
    }

    // Owns the scratch database for the engine for the whole test.
    std::unique_ptr<ScratchDatabase> scratch;
    TDM tdm;
    Session session;
    Permissions permissions;
    // Collects the message boxes raised during a test and serves queued answers; tests read its
    // shown list.
    RecordingMessages recorded;
};

// The old password is checked in either stored form of `newpass`.
TEST_P(PasswordDialogTest, OwnChangeStoresTheStrongHashAndLogsIt)
{
    // The old password must be accepted whether newpass holds the strong hash or the PasswordHash
    // form.
    for (const QString &storedForm : {StrongPasswordHash(QStringLiteral("Alt-2025")), PasswordHash(QStringLiteral("Alt-2025"))}) {
        SCOPED_TRACE(storedForm.toStdString());
        // A non-empty password column proves that the success path empties it.
        storePassword(storedForm, QStringLiteral("ALTCODE"));
        // The log is cleared each round so expectOneEmployeeEntry sees only this round's entry.
        main().exec(QStringLiteral("Delete from Log"));
        OwnPasswordDialog dialog(session, permissions);
        dialog.prepare(OwnPasswordOccasion::Command);
        dialog.show();
        fill(dialog, QStringLiteral("Alt-2025"), QStringLiteral("Neu-2026"), QStringLiteral("Neu-2026"));
        dialog.saveButton()->click();

        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_TRUE(recorded.shown.isEmpty());
        expectStoredAsNew(QStringLiteral("Neu-2026"));
        expectOneEmployeeEntry(kEmployeeId, QStringLiteral("Der Benutzer hat sein Passwort geändert."));
    }
}

TEST_P(PasswordDialogTest, OwnChangeRefusalsLeaveTheRowUnchanged)
{
    struct Case {
        const char *name;
        int minimumLength;
        bool strict;
        QString oldPassword, newPassword, confirmation;
        // When set, the row is rewritten before the attempt and keeps that state for later cases,
        // which is why this case comes last.
        bool onlyLegacyStored; // newpass empty, the right code in `password`
        QString message;
    };
    // In the first case all fields are empty and the minimum is 6, yet the length message is shown
    // instead of the missing old password, so the length check runs first.
    const Case cases[] = {
        {"minimum length before anything else", 6, false, QString(), QString(), QString(), false,
         QStringLiteral("Das neue Passwort unterschreitet die minimale Passwortlänge von 6 Zeichen.")},
        {"old password missing", 0, false, QString(), QStringLiteral("x"), QStringLiteral("x"), false,
         QStringLiteral("Altes Passwort fehlt!")},
        {"confirmation differs", 0, false, QStringLiteral("Alt-2025"), QStringLiteral("Neu1"), QStringLiteral("Neu2"),
         false, QStringLiteral("Die Passwörter stimmen nicht überein!")},
        {"same as the old one", 0, false, QStringLiteral("Alt-2025"), QStringLiteral("Alt-2025"),
         QStringLiteral("Alt-2025"), false, QStringLiteral("Das neue Passwort kann nicht gleich dem alten Passwort sein!")},
        {"only umlaut capital under the strict rule", 0, true, QStringLiteral("Alt-2025"), QStringLiteral("Ärger2026"),
         QStringLiteral("Ärger2026"), false, QStringLiteral("Das Passwort entspricht nicht den Passwortregeln!")},
        {"wrong old password", 0, false, QStringLiteral("Falsch-1"), QStringLiteral("Neu-2026"),
         QStringLiteral("Neu-2026"), false, QStringLiteral("Das alte Passwort ist falsch!")},
        {"right old password only in the older column", 0, false, QStringLiteral("Alt-2025"),
         QStringLiteral("Neu-2026"), QStringLiteral("Neu-2026"), true, QStringLiteral("Das alte Passwort ist falsch!")},
    };
    // One dialog serves all cases. prepare and show are repeated per case, and hide at the end
    // closes it again for the next round.
    OwnPasswordDialog dialog(session, permissions);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        recorded.shown.clear();
        if (c.onlyLegacyStored)
            storePassword(QString(), LegacyPasswordCode(c.oldPassword));
        const StoredRow before = employeeRow();
        // maxpasswordlength is set from minimumLength, and the first case's message quotes that
        // number, 6. complexpassword turns on the strict rule.
        session.settings.maxpasswordlength = c.minimumLength;
        session.settings.complexpassword = c.strict;
        dialog.prepare(OwnPasswordOccasion::Command);
        dialog.show();
        fill(dialog, c.oldPassword, c.newPassword, c.confirmation);
        dialog.saveButton()->click();

        // A refused save keeps the dialog open and raises exactly one error box with the fixed
        // title.
        EXPECT_TRUE(dialog.isVisible());
        ASSERT_EQ(recorded.shown.size(), 1);
        EXPECT_EQ(recorded.shown[0].type, QStringLiteral("error"));
        EXPECT_EQ(recorded.shown[0].title, QStringLiteral("Fehler:"));
        EXPECT_EQ(recorded.shown[0].text, c.message);
        const StoredRow after = employeeRow();
        EXPECT_EQ(after.newpass, before.newpass);
        EXPECT_EQ(after.password, before.password);
        // PWDate still equals kEarlier, so no refusal stamped the row.
        EXPECT_EQ(after.PWDate, kEarlier);
        EXPECT_TRUE(ReadLogRows(tdm).isEmpty());
        dialog.hide();
    }
}

TEST_P(PasswordDialogTest, AnExpiredPasswordIsChangedInEmptiedFieldsEvenAfterADirectoryLogon)
{
    // Logs the same employee on again, now as a directory logon, which replaces the permissions
    // built in SetUp.
    logOn(QStringLiteral("emuster"), kEmployeeId, QStringLiteral("Muster"), QStringLiteral("Erika"), 0, true);
    OwnPasswordDialog dialog(session, permissions);

    // By the command the directory user is refused.
    dialog.prepare(OwnPasswordOccasion::Command);
    dialog.show();
    fill(dialog, QStringLiteral("Alt-2025"), QStringLiteral("Neu-2026"), QStringLiteral("Neu-2026"));
    dialog.saveButton()->click();
    // The refusal names the missing right, and PWDate stays unchanged.
    EXPECT_EQ(recorded.texts(), QStringList{QStringLiteral("Sie haben keine Berechtigung für \"Passwort ändern\".")});
    EXPECT_EQ(employeeRow().PWDate, kEarlier);

    // Preparing for an expired password empties all three fields that the refused attempt left
    // filled.
    dialog.prepare(OwnPasswordOccasion::ExpiredAtLogon);
    EXPECT_EQ(dialog.oldPasswordEdit()->text(), QString());
    EXPECT_EQ(dialog.newPasswordEdit()->text(), QString());
    EXPECT_EQ(dialog.confirmationEdit()->text(), QString());
    fill(dialog, QStringLiteral("Alt-2025"), QStringLiteral("Neu-2026"), QStringLiteral("Neu-2026"));
    dialog.saveButton()->click();
    // The same input is accepted on this path despite the directory logon.
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    expectStoredAsNew(QStringLiteral("Neu-2026"));
}

TEST_P(PasswordDialogTest, CancelChangesNothing)
{
    OwnPasswordDialog own(session, permissions);
    own.prepare(OwnPasswordOccasion::Command);
    own.show();
    fill(own, QStringLiteral("Alt-2025"), QStringLiteral("Neu-2026"), QStringLiteral("Neu-2026"));
    // Cancel with valid input rejects the dialog; no PWDate change and no log entry follow.
    own.cancelButton()->click();
    EXPECT_EQ(own.result(), QDialog::Rejected);
    EXPECT_EQ(employeeRow().PWDate, kEarlier);
    EXPECT_TRUE(ReadLogRows(tdm).isEmpty());
}

TEST_P(PasswordDialogTest, AnAdministratorSetsAnotherUsersPassword)
{
    // Acting user is id 1 with role 2 and no rights profile.
    logOn(QStringLiteral("admin"), 1, QStringLiteral("Administrator"), QStringLiteral("Jörg"), 2);
    AdministratorPasswordDialog dialog(session, permissions);
    dialog.setTarget({kEmployeeId, QStringLiteral("Muster"), QStringLiteral("Erika")});
    dialog.newPasswordEdit()->setText(QStringLiteral("alt"));
    dialog.confirmationEdit()->setText(QStringLiteral("alt"));
    dialog.show();
    // Text typed before showing is cleared by show, so stale input cannot be saved.
    EXPECT_EQ(dialog.newPasswordEdit()->text(), QString());
    EXPECT_EQ(dialog.confirmationEdit()->text(), QString());

    dialog.newPasswordEdit()->setText(QStringLiteral("Start-01"));
    dialog.confirmationEdit()->setText(QStringLiteral("Start-01"));
    dialog.saveButton()->click();

    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(recorded.shown.isEmpty());
    expectStoredAsNew(QStringLiteral("Start-01"));
    // The entry names id 1 as the acting user and kEmployeeId as the changed employee.
    expectOneEmployeeEntry(1, QStringLiteral("Passwortänderung durch anderen User."));
}

TEST_P(PasswordDialogTest, AdministratorChangeRefusals)
{
    logOn(QStringLiteral("admin"), 1, QStringLiteral("Administrator"), QStringLiteral("Jörg"), 2);
    struct Case {
        const char *name;
        int minimumLength;
        bool strict;
        QString newPassword, confirmation;
        QString message;
    };
    // Kurz-1 has six characters, below the minimum of 8. OhneZiffer has no digit, which breaks the
    // strict rule.
    const Case cases[] = {
        {"minimum length", 8, false, QStringLiteral("Kurz-1"), QStringLiteral("Kurz-1"),
         QStringLiteral("Das neue Passwort unterschreitet die minimale Passwortlänge von 8 Zeichen.")},
        {"new password missing", 0, false, QString(), QStringLiteral("x"), QStringLiteral("Neues Passwort fehlt!")},
        {"confirmation missing", 0, false, QStringLiteral("x"), QString(),
         QStringLiteral("Die Bestätigung des neuen Passwortes fehlt!")},
        {"no digit under the strict rule", 0, true, QStringLiteral("OhneZiffer"), QStringLiteral("OhneZiffer"),
         QStringLiteral("Das Passwort entspricht nicht den Passwortregeln!")},
    };
    AdministratorPasswordDialog dialog(session, permissions);
    dialog.setTarget({kEmployeeId, QStringLiteral("Muster"), QStringLiteral("Erika")});
    // Shown once; a refusal keeps it open, so each case overwrites both fields and clicks save
    // again.
    dialog.show();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        recorded.shown.clear();
        session.settings.maxpasswordlength = c.minimumLength;
        session.settings.complexpassword = c.strict;
        dialog.newPasswordEdit()->setText(c.newPassword);
        dialog.confirmationEdit()->setText(c.confirmation);
        dialog.saveButton()->click();
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(recorded.texts(), QStringList{c.message});
    }
    // After all four refusals the row and the log are still untouched.
    EXPECT_EQ(employeeRow().PWDate, kEarlier);
    EXPECT_TRUE(ReadLogRows(tdm).isEmpty());
}

TEST_P(PasswordDialogTest, WithoutTheRightOrTheEmployeeNothingIsStored)
{
    // A profile without "Passwort ändern" on the employee page.
    RightsProfile viewer;
    // Profile 3 grants only MaView. This role therefore lacks the password right, and save is
    // refused with the dialog left open.
    viewer.ID = 3;
    viewer.setGranted(Permission::MaView, true);
    logOn(QStringLiteral("leser"), 9, QStringLiteral("Leser"), QStringLiteral("Lea"), 3);
    permissions = Permissions::ForSession({3, false}, viewer, EditLimits{});
    AdministratorPasswordDialog dialog(session, permissions);
    dialog.setTarget({kEmployeeId, QStringLiteral("Muster"), QStringLiteral("Erika")});
    dialog.show();
    dialog.newPasswordEdit()->setText(QStringLiteral("Start-01"));
    dialog.confirmationEdit()->setText(QStringLiteral("Start-01"));
    dialog.saveButton()->click();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(recorded.texts(), QStringList{QStringLiteral("Sie haben keine Berechtigung für \"Passwort ändern\".")});

    // An employee deleted meanwhile is not reported as changed, and no entry stays.
    const Permissions administrator = Permissions::ForSession({2, false}, std::nullopt, EditLimits{});
    // Calls SetEmployeePassword directly with administrator permissions for id 77, which has no
    // row, and expects AppError.
    EXPECT_THROW(SetEmployeePassword(session, administrator, {77, QStringLiteral("Weg"), QStringLiteral("Wer")},
                                     QStringLiteral("Start-01"), QStringLiteral("Start-01")),
                 AppError);
    EXPECT_EQ(employeeRow().PWDate, kEarlier);
    EXPECT_TRUE(ReadLogRows(tdm).isEmpty());
}

// Runs the suite once per engine from AllTestEngines.
INSTANTIATE_TEST_SUITE_P(Engines, PasswordDialogTest, ::testing::ValuesIn(AllTestEngines()), TestEngineNamer());

} // namespace
