#pragma once

#include "accounts/carry_over_service.h"

#include <QDialog>

class Permissions;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
struct Session;

// "Übertrag": the approved carry-over of the selected employee for one year,
// with a remark. Changing the year reloads the record of that year and drops
// what was typed for the previous one.
// Form `TForm20`.
class CarryOverDialog : public QDialog
{
    Q_OBJECT

public:
    CarryOverDialog(Session &session, const Permissions &permissions, QWidget *parent = nullptr);

    // Shown modally for the employee, starting with `year` (the shown year).
    int execFor(const AccountEmployee &employee, int year);
    void prepare(const AccountEmployee &employee, int year);

    void saveClicked();

    QLineEdit *carryOverEdit() const { return m_carryOver; }
    QSpinBox *yearEdit() const { return m_year; }
    QPlainTextEdit *remarkEdit() const { return m_remark; }
    QPushButton *saveButton() const { return m_save; }
    QPushButton *cancelButton() const { return m_cancel; }

private:
    void loadYear();

    Session &m_session;
    const Permissions &m_permissions;
    AccountEmployee m_employee;
    ApprovedCarryOver m_loaded;
    QLineEdit *m_carryOver;
    QSpinBox *m_year;
    QPlainTextEdit *m_remark;
    QPushButton *m_save;
    QPushButton *m_cancel;
};
