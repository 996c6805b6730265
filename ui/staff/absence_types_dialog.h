#pragma once

#include "calc/absence_types.h"

#include <QDialog>
#include <array>

class Permissions;
class QCheckBox;
class QLineEdit;
class QPushButton;
struct Session;

// The dialog "Abwesenheiten": name, shortcut, counting flag and display
// flag of the absence types 3 to 14. Saving reloads the types into the
// session; the opener brings legend, grid and pages up to date.
// Form `TForm2`.
class AbsenceTypesDialog : public QDialog
{
    Q_OBJECT

public:
    static constexpr int kRowCount = AbsenceTypes::kSlotCount - kFirstEditableAbsenceSlot + 1;

    AbsenceTypesDialog(Session &session, const Permissions &permissions, QWidget *parent = nullptr);

    // Reads the row and shows the dialog modally when the user has the right
    // for it (otherwise the refusal is shown); true when the types were saved.
    bool execChecked();

    // The controls of slot 3 … 14.
    QLineEdit *nameEdit(int slot) const { return m_rows.at(index(slot)).name; }
    QLineEdit *codeEdit(int slot) const { return m_rows.at(index(slot)).code; }
    QCheckBox *creditBox(int slot) const { return m_rows.at(index(slot)).credited; }
    QCheckBox *listBox(int slot) const { return m_rows.at(index(slot)).listed; }
    QPushButton *saveButton() const { return m_saveButton; }
    QPushButton *cancelButton() const { return m_cancelButton; }

private:
    struct SlotRow {
        QLineEdit *name = nullptr;
        QLineEdit *code = nullptr;
        QCheckBox *credited = nullptr;
        QCheckBox *listed = nullptr;
    };
    static std::size_t index(int slot) { return std::size_t(slot - kFirstEditableAbsenceSlot); }

    void showRow();
    AbsenceTypes edited() const;
    void saveClicked();

    Session &m_session;
    const Permissions &m_permissions;
    AbsenceTypes m_stored;
    std::array<SlotRow, kRowCount> m_rows;
    QPushButton *m_saveButton;
    QPushButton *m_cancelButton;
};
