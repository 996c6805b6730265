#pragma once

#include "accounts/paid_out_service.h"

#include <QDialog>
#include <optional>

class Permissions;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTableWidget;
struct Session;

// "Ausbezahlte Überstunden": one payout of the selected employee, new or
// changed; the year it is booked to is shown, not edited.
// Form `TForm22`.
class PaidOutEntryDialog : public QDialog
{
    Q_OBJECT

public:
    PaidOutEntryDialog(Session &session, const Permissions &permissions, QWidget *parent = nullptr);

    // "Eintrag hinzufügen": true when the entry was stored.
    bool add(const AccountEmployee &employee, int year);
    // "Eintrag bearbeiten".
    bool change(const AccountEmployee &employee, const PaidOutEntry &entry);
    // Without showing (tests show the dialog themselves).
    void prepare(const AccountEmployee &employee, const std::optional<PaidOutEntry> &stored, const PaidOutEntry &entry);

    void saveClicked();

    QLabel *yearLabel() const { return m_year; }
    QDateEdit *dateEdit() const { return m_date; }
    QLineEdit *amountEdit() const { return m_amount; }
    QLineEdit *remarkEdit() const { return m_remark; }
    QPushButton *saveButton() const { return m_save; }
    QPushButton *cancelButton() const { return m_cancel; }

private:
    Session &m_session;
    const Permissions &m_permissions;
    AccountEmployee m_employee;
    std::optional<PaidOutEntry> m_stored; // none: a new entry
    PaidOutEntry m_entry;
    QLabel *m_year;
    QDateEdit *m_date;
    QLineEdit *m_amount;
    QLineEdit *m_remark;
    QPushButton *m_save;
    QPushButton *m_cancel;
};

// "Verwaltung Ausbezahlter Überstunden": the payouts of the selected employee
// booked to one year, with their sum "Gesamt:".
// Form `TForm21`.
class PaidOutListDialog : public QDialog
{
    Q_OBJECT

public:
    PaidOutListDialog(Session &session, const Permissions &permissions, PaidOutEntryDialog &entryDialog,
                      QWidget *parent = nullptr);

    // Shown modally for the employee, starting with `year` (the shown year).
    int execFor(const AccountEmployee &employee, int year);
    void prepare(const AccountEmployee &employee, int year);

    void addClicked();
    void editClicked();
    void deleteClicked();

    QTableWidget *grid() const { return m_grid; }
    QLabel *totalLabel() const { return m_total; }
    QSpinBox *yearEdit() const { return m_year; }
    QPushButton *addButton() const { return m_add; }
    QPushButton *deleteButton() const { return m_delete; }
    QPushButton *editButton() const { return m_edit; }
    QPushButton *closeButton() const { return m_close; }
    const QList<PaidOutEntry> &entries() const { return m_entries; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void load();
    const PaidOutEntry *currentEntry() const;

    Session &m_session;
    const Permissions &m_permissions;
    PaidOutEntryDialog &m_entryDialog;
    AccountEmployee m_employee;
    QList<PaidOutEntry> m_entries;
    QTableWidget *m_grid;
    QLabel *m_total;
    QSpinBox *m_year;
    QPushButton *m_add, *m_delete, *m_edit, *m_close;
};
