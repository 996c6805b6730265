#pragma once

#include "app/permissions.h"

#include <QDialog>
#include <QString>

#include <optional>

class QLineEdit;
class QPushButton;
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

// ---- Dialogs ---------------------------------------------------------------------

// "Passwort Änderung": the shown employee's own password.
class TForm15 : public QDialog
{
    Q_OBJECT

public:
    TForm15(Session &session, const Permissions &permissions, QWidget *parent = nullptr);

    // Empties the three fields and remembers why the dialog opens.
    void prepare(OwnPasswordOccasion occasion);
    // prepare, then shown modally; Accepted after a change.
    int execFor(OwnPasswordOccasion occasion);

    // "&Speichern": the checks in their order, each refusal as a message
    // "Fehler:"; ends with OK after the change.
    void BTN_SpeichernClick();

    QLineEdit *oldPasswordEdit() const { return m_old; }
    QLineEdit *newPasswordEdit() const { return m_new; }
    QLineEdit *confirmationEdit() const { return m_confirmation; }
    QPushButton *saveButton() const { return m_save; }
    QPushButton *cancelButton() const { return m_cancel; }

private:
    Session &m_session;
    const Permissions &m_permissions;
    OwnPasswordOccasion m_occasion = OwnPasswordOccasion::Command;
    QLineEdit *m_old;
    QLineEdit *m_new;
    QLineEdit *m_confirmation;
    QPushButton *m_save;
    QPushButton *m_cancel;
};

// "Passwortänderung": an administrator sets the password of the employee
// selected in the employee administration.
class TForm17 : public QDialog
{
    Q_OBJECT

public:
    TForm17(Session &session, const Permissions &permissions, QWidget *parent = nullptr);

    void setTarget(const PasswordTarget &target) { m_target = target; }
    const PasswordTarget &target() const { return m_target; }
    // setTarget, then shown modally; Accepted after a change.
    int execFor(const PasswordTarget &target);

    void BTN_SpeichernClick();

    QLineEdit *newPasswordEdit() const { return m_new; }
    QLineEdit *confirmationEdit() const { return m_confirmation; }
    QPushButton *saveButton() const { return m_save; }
    QPushButton *cancelButton() const { return m_cancel; }

protected:
    // Empties both fields and focuses the first.
    void showEvent(QShowEvent *event) override;

private:
    Session &m_session;
    const Permissions &m_permissions;
    PasswordTarget m_target;
    QLineEdit *m_new;
    QLineEdit *m_confirmation;
    QPushButton *m_save;
    QPushButton *m_cancel;
};
