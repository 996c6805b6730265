/*
 * Builds and runs a modal dialog that edits one employee's approved carry-over time and remark for
 * a chosen year. prepare stores the employee, sets the year with the spin box silenced and then
 * loads that year once. After that, each change of the spin box reloads through loadYear, which
 * replaces both fields and the remembered record m_loaded. Saving normalizes the typed time,
 * writes it back into the field and passes both the loaded and the entered record to
 * SaveApprovedCarryOver. A returned message keeps the dialog open; no message accepts it.
 */
#include "ui/accounts/carry_over_dialog.h"

#include "calc/time_values.h"
#include "core/user_messages.h"
#include "ui/common/app_exception.h"
#include "ui/common/dialog_layout.h"
#include "ui/common/guarded_action.h"
#include "ui/common/time_field.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

CarryOverDialog::CarryOverDialog(Session &session, const Permissions &permissions, QWidget *parent)
    : QDialog(parent), m_session(session), m_permissions(permissions), m_carryOver(new QLineEdit), m_year(new QSpinBox),
      m_remark(new QPlainTextEdit), m_save(new QPushButton(QStringLiteral("&Speichern"))),
      m_cancel(new QPushButton(QStringLiteral("A&bbrechen")))
{
    setObjectName(QStringLiteral("TForm20"));
    setWindowTitle(QStringLiteral("Übertrag"));
    setModal(true);
    m_carryOver->setObjectName(QStringLiteral("DBEdit1"));
    MakeTimeField(m_carryOver);
    m_carryOver->setFixedWidth(80);
    m_year->setRange(1990, 2100);
    m_year->setFixedWidth(80);
    m_remark->setObjectName(QStringLiteral("DBMemo1"));
    m_remark->setFixedSize(300, 110);
    m_save->setDefault(true);
    m_cancel->setAutoDefault(false);

    auto *fields = new QFormLayout;
    fields->addRow(QStringLiteral("genehmigter Übertrag:"), m_carryOver);
    fields->addRow(QStringLiteral("Für das Jahr:"), m_year);
    fields->addRow(QStringLiteral("Bemerkungen:"), m_remark);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 12);
    layout->setSpacing(12);
    layout->addLayout(fields);
    layout->addLayout(SaveCancelRow(m_save, m_cancel));
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Rewrites the field with the same NormalizeTimeInput call that saveClicked uses, so the text
    // shown after leaving the field is the form that would be saved.
    connect(m_carryOver, &QLineEdit::editingFinished, this,
            [this] { m_carryOver->setText(NormalizeTimeInput(m_carryOver->text(), true)); });
    // A year change discards whatever was typed for the previous year and loads the stored record.
    // Any failure goes through RunGuarded under its own code.
    connect(m_year, &QSpinBox::valueChanged, this, [this] { RunGuarded("020003000", [this] { loadYear(); }); });
    connect(m_save, &QPushButton::clicked, this, &CarryOverDialog::saveClicked);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void CarryOverDialog::prepare(const AccountEmployee &employee, int year)
{
    m_employee = employee;
    {
        // Without the blocker, setValue could fire valueChanged and load once before the explicit
        // call below. If the year equals the current spin value, no signal fires at all, so the
        // explicit loadYear is what guarantees a load.
        const QSignalBlocker quiet(m_year);
        m_year->setValue(year);
    }
    loadYear();
    m_carryOver->setFocus();
}

int CarryOverDialog::execFor(const AccountEmployee &employee, int year)
{
    return ExecPrepared("020000000", *this, [&] { prepare(employee, year); });
}

void CarryOverDialog::loadYear()
{
    // m_loaded keeps the record exactly as read; saveClicked hands it to SaveApprovedCarryOver
    // alongside the entered values.
    m_loaded = LoadApprovedCarryOver(m_session, m_employee.id, m_year->value());
    m_carryOver->setText(m_loaded.GenUeber);
    m_remark->setPlainText(m_loaded.Bemerkung);
}

void CarryOverDialog::saveClicked()
{
    RunActionShowingEveryFailure("020001000", QStringLiteral("Der Übertrag konnte nicht gespeichert werden:"), [this] {
        const ApprovedCarryOver entered{NormalizeTimeInput(m_carryOver->text(), true), m_remark->toPlainText()};
        // Writing the normalized text back means that, when the save is refused, the field shows
        // the value that was actually checked.
        m_carryOver->setText(entered.GenUeber);
        // A returned message means refusal: it is shown, focus goes back to the time field, and
        // accept is never reached.
        if (const std::optional<QString> refusal =
                SaveApprovedCarryOver(m_session, m_permissions, m_employee, m_year->value(), m_loaded, entered)) {
            messages().error(QStringLiteral("Fehler:"), *refusal);
            m_carryOver->setFocus();
            return;
        }
        accept();
    });
}
