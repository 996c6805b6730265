/*
 * Changes passwords in the user table: a user's own password, given the old one, or another
 * employee's, set by an administrator. Each change is checked against the session's password rules
 * before anything is written. Both operations store through one path that writes the strong hash,
 * empties the older column and dates the change, with an audit line, in one transaction. The two
 * dialogs are thin shells over these operations: Save runs the operation, shows a returned refusal
 * as an error and keeps the dialog open, and accepts only after a stored change.
 */
#include "app/password_dialogs.h"

#include "app/audit_log.h"
#include "app/passwords.h"
#include "app/session.h"
#include "core/app_error.h"
#include "core/location_code.h"
#include "core/user_messages.h"
#include "store/sql_connection.h"
#include "store/tdm.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QVBoxLayout>

namespace {

// The audit text for each path: the own-change line names the shown employee as affected, the
// other line names the target employee.
const QString kOwnPasswordChangedLine = QStringLiteral("Der Benutzer hat sein Passwort geändert.");
const QString kPasswordSetByOtherLine = QStringLiteral("Passwortänderung durch anderen User.");

// The length limit and the complexity flag come from the session's settings, so both operations
// apply the rules loaded for this session.
PasswordRules RulesOf(const Session &session)
{
    return {session.settings.maxpasswordlength, session.settings.complexpassword};
}

// From the ribbon command the user's permissions decide. At an expired-password logon no command
// right is asked for, only that someone is logged on; otherwise AccessDenied is thrown.
void RequireOwnPasswordChange(const Session &session, const Permissions &permissions, OwnPasswordOccasion occasion)
{
    if (occasion == OwnPasswordOccasion::Command)
        RequirePermission(permissions, Command::OwnPassword);
    else if (!session.user.isLoggedOn())
        throw AppError(AppError::Kind::AccessDenied, QStringLiteral("Es ist kein Benutzer angemeldet."));
}

struct StoredUserPassword {
    int id = 0;
    QString newpass;
};

// Empty when no row has this logon name, which the caller answers with the same message as a wrong
// old password.
std::optional<StoredUserPassword> ReadStoredPassword(SqlConnection &main, const QString &userid)
{
    QSqlQuery query = main.exec(QStringLiteral("Select * from Benutzer where userid=?"), {userid});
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
    // Zero affected rows means no row has this id any more; the throw leaves the caller's commit
    // unreached.
    if (query.numRowsAffected() < 1)
        throw AppError(AppError::Kind::Database,
                       QStringLiteral("Der Benutzer mit der ID %1 besteht nicht mehr.").arg(userId));
}

// The password update and the audit entry share one transaction on the administration connection.
// The commit is reached only when both succeeded, so an exception from either skips it.
void StoreNewPasswordWithEntry(Session &session, int userId, const QString &newPassword, const QString &line,
                               const AuditPerson &affected)
{
    SqlConnection &main = session.tdm->verwcon();
    TransactionGuard transaction(main);
    StoreNewPassword(main, userId, newPassword, session.now());
    WriteLogEntry(session, AuditLogType::Employee, {line}, affected);
    transaction.commit();
}

QLineEdit *PasswordField(const char *name, QWidget *parent)
{
    auto *field = new QLineEdit(parent);
    field->setObjectName(QLatin1String(name));
    field->setEchoMode(QLineEdit::Password);
    field->setStyleSheet(QStringLiteral("lineedit-password-character: 42;")); // "*"
    field->setMinimumWidth(200);
    return field;
}

QPushButton *DialogButton(const QString &caption, const char *name, QWidget *parent)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(QLatin1String(name));
    button->setMinimumWidth(96);
    return button;
}

// The fields above, the two buttons below on the right.
void LayOutPasswordDialog(QDialog *dialog, QFormLayout *fields, QPushButton *save, QPushButton *cancel)
{
    fields->setHorizontalSpacing(12);
    fields->setVerticalSpacing(8);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(save);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(16, 16, 16, 14);
    layout->setSpacing(14);
    layout->addLayout(fields);
    layout->addLayout(buttons);
    // SetFixedSize keeps the dialog at the size its rows need, so it cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // Enter in any field then triggers Save.
    save->setDefault(true);
}

} // namespace

std::optional<QString> ChangeOwnPassword(Session &session, const Permissions &permissions,
                                         OwnPasswordOccasion occasion, const QString &oldPassword,
                                         const QString &newPassword, const QString &confirmation)
{
    // The order matters: a missing right throws before any input is looked at, the rule checks
    // need no database, and only then is the stored row read.
    RequireOwnPasswordChange(session, permissions, occasion);
    if (auto violation = OwnPasswordChangeViolation(oldPassword, newPassword, confirmation, RulesOf(session)))
        return violation;
    const auto stored = ReadStoredPassword(session.tdm->verwcon(), session.shown.userid);
    // A missing row and a mismatch give the same message, so the reply does not tell which of the
    // two it was.
    if (!stored || !VerifyPassword(oldPassword, {stored->newpass, QString()}).accepted)
        return kWrongOldPasswordMessage;
    // The row is updated by the id read above, not by logon name.
    StoreNewPasswordWithEntry(session, stored->id, newPassword, kOwnPasswordChangedLine,
                              {session.shown.id, session.shown.fullName()});
    return std::nullopt;
}

std::optional<QString> SetEmployeePassword(Session &session, const Permissions &permissions,
                                           const PasswordTarget &target, const QString &newPassword,
                                           const QString &confirmation)
{
    // Unlike the own change, no old password is asked for and no row is read first; a target row
    // that no longer exists surfaces as the Database error from StoreNewPassword.
    RequirePermission(permissions, Command::EmployeePassword);
    if (auto violation = AdministratorPasswordChangeViolation(newPassword, confirmation, RulesOf(session)))
        return violation;
    StoreNewPasswordWithEntry(session, target.id, newPassword, kPasswordSetByOtherLine,
                              {target.id, AuditPersonName(target.nachname, target.vorname)});
    return std::nullopt;
}

// ---- TForm15 ------------------------------------------------------------------

TForm15::TForm15(Session &session, const Permissions &permissions, QWidget *parent)
    : QDialog(parent), m_session(session), m_permissions(permissions)
{
    setObjectName(QStringLiteral("Form15"));
    setWindowTitle(QStringLiteral("Passwort Änderung"));
    setModal(true);

    m_old = PasswordField("ed_AltesPasswort", this);
    m_new = PasswordField("ed_NeuesPasswort", this);
    m_confirmation = PasswordField("ed_Bestaetigung", this);
    auto *fields = new QFormLayout;
    fields->addRow(QStringLiteral("Altes Passwort:"), m_old);
    fields->addRow(QStringLiteral("Neues Passwort:"), m_new);
    fields->addRow(QStringLiteral("Bestätigung:"), m_confirmation);

    m_save = DialogButton(QStringLiteral("&Speichern"), "BTN_Speichern", this);
    m_cancel = DialogButton(QStringLiteral("A&bbrechen"), "BTN_Abbrechen", this);
    LayOutPasswordDialog(this, fields, m_save, m_cancel);

    connect(m_save, &QPushButton::clicked, this, &TForm15::BTN_SpeichernClick);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// The dialog object is reused, so the fields are cleared on every preparation; the remembered
// occasion decides which right check the next save runs.
void TForm15::prepare(OwnPasswordOccasion occasion)
{
    m_occasion = occasion;
    m_old->clear();
    m_new->clear();
    m_confirmation->clear();
    m_old->setFocus();
}

int TForm15::execFor(OwnPasswordOccasion occasion)
{
    prepare(occasion);
    return exec();
}

void TForm15::BTN_SpeichernClick()
{
    SetLocationCode(QStringLiteral("015001000"));
    // A refusal shows its message and leaves the dialog open with the typed fields, so the user
    // can correct them; only a stored change accepts, which makes execFor return Accepted.
    RunUnlessRefused([this] {
        const auto refusal = ChangeOwnPassword(m_session, m_permissions, m_occasion, m_old->text(), m_new->text(),
                                               m_confirmation->text());
        if (refusal) {
            messages().error(kPasswordMessageTitle, *refusal);
            return;
        }
        accept();
    });
}

// ---- TForm17 ------------------------------------------------------------------

TForm17::TForm17(Session &session, const Permissions &permissions, QWidget *parent)
    : QDialog(parent), m_session(session), m_permissions(permissions)
{
    setObjectName(QStringLiteral("Form17"));
    setWindowTitle(QStringLiteral("Passwortänderung"));
    setModal(true);

    m_new = PasswordField("ed_NeuesPasswort", this);
    m_confirmation = PasswordField("ed_Bestaetigung", this);
    auto *fields = new QFormLayout;
    fields->addRow(QStringLiteral("Neues Passwort:"), m_new);
    fields->addRow(QStringLiteral("Bestätigung:"), m_confirmation);

    m_save = DialogButton(QStringLiteral("&Speichern"), "BTN_Speichern", this);
    m_cancel = DialogButton(QStringLiteral("A&bbrechen"), "BTN_Abbrechen", this);
    LayOutPasswordDialog(this, fields, m_save, m_cancel);

    connect(m_save, &QPushButton::clicked, this, &TForm17::BTN_SpeichernClick);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
}

int TForm17::execFor(const PasswordTarget &target)
{
    setTarget(target);
    return exec();
}

// Clearing on every show, rather than in execFor, also empties the fields when the dialog is shown
// after setTarget alone.
void TForm17::showEvent(QShowEvent *event)
{
    m_new->clear();
    m_confirmation->clear();
    m_new->setFocus();
    QDialog::showEvent(event);
}

void TForm17::BTN_SpeichernClick()
{
    SetLocationCode(QStringLiteral("017001000"));
    // m_target holds whatever setTarget last stored; its id alone selects the row that is updated.
    RunUnlessRefused([this] {
        const auto refusal =
            SetEmployeePassword(m_session, m_permissions, m_target, m_new->text(), m_confirmation->text());
        if (refusal) {
            messages().error(kPasswordMessageTitle, *refusal);
            return;
        }
        accept();
    });
}
