#pragma once

#include "shell/password_changes.h"

#include <QDialog>

class QLineEdit;
class QPushButton;
struct Session;

// ---- Dialogs ---------------------------------------------------------------------

// "Passwort Änderung": the shown employee's own password.
// Form `TForm15`.
class OwnPasswordDialog : public QDialog
{
    Q_OBJECT

public:
    OwnPasswordDialog(Session &session, const Permissions &permissions, QWidget *parent = nullptr);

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
// Form `TForm17`.
class AdministratorPasswordDialog : public QDialog
{
    Q_OBJECT

public:
    AdministratorPasswordDialog(Session &session, const Permissions &permissions, QWidget *parent = nullptr);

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
