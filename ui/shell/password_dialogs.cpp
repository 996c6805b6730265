/*
 * Builds the two modal password dialogs from shared helpers for masked fields, fixed-width buttons
 * and one layout. Each save click sets a location code, then runs the change inside
 * RunUnlessRefused. A returned refusal shows an error and leaves the dialog open with its fields
 * as typed; otherwise the dialog accepts. OwnPasswordDialog empties its fields in prepare, which
 * execFor calls before exec. AdministratorPasswordDialog empties its fields in showEvent, so every
 * showing starts empty, and its execFor only stores the target before exec.
 */
#include "ui/shell/password_dialogs.h"

#include "session/session.h"
#include "ui/common/dialog_layout.h"
#include "shell/passwords.h"
#include "core/location_code.h"
#include "core/user_messages.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Makes a masked field whose object name lets it be found by name; the style sheet sets the mask
// character.
QLineEdit *PasswordField(const char *name, QWidget *parent)
{
    auto *field = new QLineEdit(parent);
    field->setObjectName(QLatin1String(name));
    field->setEchoMode(QLineEdit::Password);
    field->setStyleSheet(QStringLiteral("lineedit-password-character: 42;")); // "*"
    field->setMinimumWidth(200);
    return field;
}

// Makes a push button with a caption, an object name for lookup and a minimum width of 96 so both
// buttons line up.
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
    // The spacing is set on the form the caller built, before that form is nested below.
    fields->setHorizontalSpacing(12);
    fields->setVerticalSpacing(8);
    QHBoxLayout *buttons = SaveCancelRow(save, cancel);
    // Passing the dialog installs this layout on it, so the fields and button row become the
    // dialog's children.
    auto *layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(16, 16, 16, 14);
    layout->setSpacing(14);
    layout->addLayout(fields);
    layout->addLayout(buttons);
    // SetFixedSize pins the dialog to its size hint, so it cannot be resized and grows only with
    // its contents.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // As the default button, Save is triggered by Enter in any field.
    save->setDefault(true);
}

} // namespace

// ---- OwnPasswordDialog ------------------------------------------------------------------

OwnPasswordDialog::OwnPasswordDialog(Session &session, const Permissions &permissions, QWidget *parent)
    : QDialog(parent), m_session(session), m_permissions(permissions)
{
    setObjectName(QStringLiteral("TForm15"));
    setObjectName(QStringLiteral("Form15"));
    setWindowTitle(QStringLiteral("Passwort Änderung"));
    setModal(true);

    // Object names are kept stable so the fields can be looked up by name.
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

    // Cancel goes straight to reject, so nothing is checked or stored.
    connect(m_save, &QPushButton::clicked, this, &OwnPasswordDialog::BTN_SpeichernClick);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// m_occasion is passed to ChangeOwnPassword on save, so it must be set before the dialog is shown.
void OwnPasswordDialog::prepare(OwnPasswordOccasion occasion)
{
    m_occasion = occasion;
    m_old->clear();
    m_new->clear();
    m_confirmation->clear();
    // Focus goes to the old password, the first field to type.
    m_old->setFocus();
}

// prepare must run before exec, because exec blocks until the dialog closes.
int OwnPasswordDialog::execFor(OwnPasswordOccasion occasion)
{
    prepare(occasion);
    return exec();
}

void OwnPasswordDialog::BTN_SpeichernClick()
{
    // The location code is set before the attempt, so it applies to whatever happens inside the
    // block below.
    SetLocationCode(QStringLiteral("015001000"));
    RunUnlessRefused([this] {
        // The result is an optional refusal text: empty means the password was changed.
        const auto refusal = ChangeOwnPassword(m_session, m_permissions, m_occasion, m_old->text(), m_new->text(),
                                               m_confirmation->text());
        if (refusal) {
            // The return leaves the dialog open with the typed text kept, so the user can correct
            // it and save again.
            messages().error(kPasswordMessageTitle, *refusal);
            return;
        }
        // accept is reached only after a successful change, so execFor returns Accepted only then.
        accept();
    });
}

// ---- AdministratorPasswordDialog ------------------------------------------------------------------

AdministratorPasswordDialog::AdministratorPasswordDialog(Session &session, const Permissions &permissions, QWidget *parent)
    : QDialog(parent), m_session(session), m_permissions(permissions)
{
    setObjectName(QStringLiteral("TForm17"));
    setObjectName(QStringLiteral("Form17"));
    setWindowTitle(QStringLiteral("Passwortänderung"));
    setModal(true);

    // Unlike the own-password dialog, there is no old-password field; the target decides whose
    // password is set.
    m_new = PasswordField("ed_NeuesPasswort", this);
    m_confirmation = PasswordField("ed_Bestaetigung", this);
    auto *fields = new QFormLayout;
    fields->addRow(QStringLiteral("Neues Passwort:"), m_new);
    fields->addRow(QStringLiteral("Bestätigung:"), m_confirmation);

    m_save = DialogButton(QStringLiteral("&Speichern"), "BTN_Speichern", this);
    m_cancel = DialogButton(QStringLiteral("A&bbrechen"), "BTN_Abbrechen", this);
    LayOutPasswordDialog(this, fields, m_save, m_cancel);

    connect(m_save, &QPushButton::clicked, this, &AdministratorPasswordDialog::BTN_SpeichernClick);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// The target must be stored before exec, since BTN_SpeichernClick reads m_target while the dialog
// is open.
int AdministratorPasswordDialog::execFor(const PasswordTarget &target)
{
    setTarget(target);
    return exec();
}

// Clearing here instead of in execFor also empties the fields when the dialog is shown by other
// means.
void AdministratorPasswordDialog::showEvent(QShowEvent *event)
{
    m_new->clear();
    m_confirmation->clear();
    m_new->setFocus();
    // The base handler runs last, after the fields are reset.
    QDialog::showEvent(event);
}

void AdministratorPasswordDialog::BTN_SpeichernClick()
{
    SetLocationCode(QStringLiteral("017001000"));
    RunUnlessRefused([this] {
        // Passes m_target and both new-password texts; the old password is not asked for here.
        const auto refusal =
            SetEmployeePassword(m_session, m_permissions, m_target, m_new->text(), m_confirmation->text());
        if (refusal) {
            // On refusal the dialog stays open, as in the own-password dialog.
            messages().error(kPasswordMessageTitle, *refusal);
            return;
        }
        accept();
    });
}
