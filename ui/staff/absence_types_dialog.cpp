/*
 * Edits the editable absence-type slots in a fixed grid with one row per slot, each row holding a
 * name field, a one-letter shortcut, a counting check box and a display check box. execChecked
 * checks the right, loads the stored types and fills the grid through showRow before it runs the
 * dialog. saveClicked builds a complete AbsenceTypes from the stored copy plus the grid through
 * edited and passes it to SaveAbsenceTypes. That call either refuses the input, and the dialog
 * stays open, or lets the dialog accept.
 */
#include "ui/staff/absence_types_dialog.h"

#include "core/user_messages.h"
#include "session/permissions.h"
#include "session/session.h"
#include "staff/absence_type_loader.h"
#include "staff/absence_type_service.h"
#include "store/tdm.h"
#include "ui/common/app_exception.h"
#include "ui/common/dialog_layout.h"
#include "ui/common/guarded_action.h"
#include "ui/common/name_grid.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kNameLength = 50; // `<k>bez` is text 50

} // namespace

AbsenceTypesDialog::AbsenceTypesDialog(Session &session, const Permissions &permissions, QWidget *parent)
    : QDialog(parent), m_session(session), m_permissions(permissions),
      m_saveButton(new QPushButton(QStringLiteral("&Speichern"))), m_cancelButton(new QPushButton(QStringLiteral("A&bbrechen")))
{
    setObjectName(QStringLiteral("TForm2"));
    setWindowTitle(QStringLiteral("Abwesenheiten"));

    enum Column { NameColumn, CodeColumn, CreditColumn, ListColumn };
    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(14);
    grid->setVerticalSpacing(4);
    grid->addWidget(GridCaption(QStringLiteral("Bezeichnung:")), 0, NameColumn);
    grid->addWidget(GridCaption(QStringLiteral("Kürzel:")), 0, CodeColumn);
    grid->addWidget(GridCaption(QStringLiteral("Berechnung:")), 0, CreditColumn);
    grid->addWidget(GridCaption(QStringLiteral("Anzeige:")), 0, ListColumn);
    // Grid row 0 holds the captions, so slot row r sits in grid row r + 1. m_rows is filled in
    // slot order, so m_rows[0] belongs to kFirstEditableAbsenceSlot.
    for (int row = 0; row < kRowCount; ++row) {
        SlotRow &slot = m_rows[std::size_t(row)];
        slot.name = new QLineEdit;
        slot.name->setMaxLength(kNameLength);
        slot.name->setMinimumWidth(220);
        slot.code = new QLineEdit;
        // A shortcut is exactly one character at most.
        slot.code->setMaxLength(1);
        slot.code->setFixedWidth(36);
        slot.code->setAlignment(Qt::AlignCenter);
        slot.credited = new QCheckBox;
        slot.listed = new QCheckBox;
        grid->addWidget(slot.name, row + 1, NameColumn);
        grid->addWidget(slot.code, row + 1, CodeColumn, Qt::AlignHCenter);
        grid->addWidget(slot.credited, row + 1, CreditColumn, Qt::AlignHCenter);
        grid->addWidget(slot.listed, row + 1, ListColumn, Qt::AlignHCenter);
    }
    m_saveButton->setDefault(true);
    m_cancelButton->setAutoDefault(false);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 14, 16, 12);
    layout->setSpacing(14);
    layout->addLayout(grid);
    layout->addLayout(SaveCancelRow(m_saveButton, m_cancelButton));
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(m_saveButton, &QPushButton::clicked, this, &AbsenceTypesDialog::saveClicked);
    connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

bool AbsenceTypesDialog::execChecked()
{
    bool opened = false;
    // RunUnlessRefused returns false when the permission check refuses, so opened stays false and
    // exec is never reached. The grid is filled before exec, so the dialog opens showing the
    // stored values.
    RunGuarded("002000000", [&] {
        opened = RunUnlessRefused([this] {
            RequirePermission(m_permissions, Command::AbsenceTypes);
            m_stored = LoadAbsenceTypes(m_session.tdm->verwcon());
            showRow();
        });
    });
    return opened && exec() == QDialog::Accepted;
}

// Names, shortcuts and counting flags as stored; the display flags as the
// session holds them.
void AbsenceTypesDialog::showRow()
{
    // The bound is inclusive: slots run from kFirstEditableAbsenceSlot up to and including
    // kSlotCount, one for each of the kRowCount rows.
    for (int slot = kFirstEditableAbsenceSlot; slot <= AbsenceTypes::kSlotCount; ++slot) {
        const AbsenceType &stored = m_stored.slot(slot);
        nameEdit(slot)->setText(stored.name);
        codeEdit(slot)->setText(stored.code);
        creditBox(slot)->setChecked(stored.credited);
        listBox(slot)->setChecked(m_session.absenceTypes.slot(slot).listed);
    }
    nameEdit(kFirstEditableAbsenceSlot)->setFocus();
}

AbsenceTypes AbsenceTypesDialog::edited() const
{
    // Copying m_stored keeps the slots below kFirstEditableAbsenceSlot exactly as loaded. Only the
    // editable slots are replaced by what the grid holds.
    AbsenceTypes types = m_stored;
    for (int slot = kFirstEditableAbsenceSlot; slot <= AbsenceTypes::kSlotCount; ++slot)
        types.slot(slot) = {nameEdit(slot)->text(), codeEdit(slot)->text(), creditBox(slot)->isChecked(),
                            listBox(slot)->isChecked()};
    return types;
}

void AbsenceTypesDialog::saveClicked()
{
    RunAction("002001000", QStringLiteral("Die Abwesenheiten konnten nicht gespeichert werden:"), [this] {
        // On a refusal the dialog stays open, and focus goes to the shortcut of the refused slot
        // with its text selected. That slot goes through codeEdit, whose at() throws for a slot
        // outside the editable range. Only a save without a refusal accepts, and only then does
        // execChecked return true.
        if (const auto refusal = SaveAbsenceTypes(m_session, m_permissions, m_stored, edited())) {
            messages().error(refusal->title, refusal->text);
            codeEdit(refusal->slot)->setFocus();
            codeEdit(refusal->slot)->selectAll();
            return;
        }
        accept();
    });
}
