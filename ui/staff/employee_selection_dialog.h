#pragma once

#include "staff/employee_administration.h"

#include <QDialog>
#include <functional>
#include <optional>

class QLineEdit;
class QPushButton;
class QSpinBox;
class QTableWidget;
struct Session;

// What the selection hands to other dialogs; each opener returns whether
// its dialog ended with OK (the selection then closes with OK).
struct EmployeeSelectionOpeners {
    std::function<bool(const ChosenEmployee &)> changeData;     // "&MA ändern"
    std::function<bool(const ChosenEmployee &)> changePassword; // "&Passwort änd."
    std::function<bool(const ChosenEmployee &)> carryOver;      // "Übertrag &erf."
    std::function<bool(const ChosenEmployee &)> paidOut;        // "Überstd. verw."
};

// The employee selection "Mitarbeiterauswahl:": the employees the user may
// see, sorted by surname, with a search, and one action on the chosen
// employee that the opener chose. Lock and unlock keep the dialog open;
// every other completed action closes it with OK.
// Form `TForm16`.
class EmployeeSelectionDialog : public QDialog
{
    Q_OBJECT

public:
    EmployeeSelectionDialog(Session &session, const Permissions &permissions, QWidget *parent = nullptr);

    void setOpeners(EmployeeSelectionOpeners openers) { m_openers = std::move(openers); }

    // Shown modally for the action; the year field is shown for the repair,
    // preset to `displayYear`, and hidden again afterwards.
    int execFor(SelectionAction action, int displayYear);
    // The same without showing (tests show the dialog themselves).
    void prepare(SelectionAction action, int displayYear);

    // The employee the last action ran on.
    const std::optional<ChosenEmployee> &chosen() const { return m_chosen; }
    SelectionAction action() const { return m_action; }
    const QList<EmployeeListRow> &rows() const { return m_rows; }

    // The action button, Enter in the list or the search field, a double click.
    void performAction();
    // "Ab&wärts" and "&Aufwärts": the next or previous row matching the search text.
    void searchDown();
    void searchUp();
    void selectUser(const QString &userid);

    QTableWidget *grid() const { return m_grid; }
    QLineEdit *searchEdit() const { return m_search; }
    QPushButton *actionButton() const { return m_actionButton; }
    QPushButton *cancelButton() const { return m_cancel; }
    QPushButton *downButton() const { return m_down; }
    QPushButton *upButton() const { return m_up; }
    QSpinBox *yearField() const { return m_year; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void done(int result) override;

private:
    void fillList();
    void searchFrom(int start, int step);
    std::optional<ChosenEmployee> readChosen();
    bool run(const ChosenEmployee &employee);
    bool deleteEmployee(const ChosenEmployee &employee);

    Session &m_session;
    const Permissions &m_permissions;
    EmployeeSelectionOpeners m_openers;
    SelectionAction m_action = SelectionAction::Show;
    QList<EmployeeListRow> m_rows;
    std::optional<ChosenEmployee> m_chosen;
    QTableWidget *m_grid;
    QLineEdit *m_search;
    QPushButton *m_down, *m_up, *m_actionButton, *m_cancel;
    QSpinBox *m_year;
};
