#pragma once

#include "accounts/holidays.h"
#include "accounts/holiday_maintenance.h"

#include <QDialog>
#include <QList>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QStandardItemModel;
class QTableView;
struct Session;

// The list-name dialog: the name of a holiday list ("Feiertagsliste:") or of
// a surcharge list ("Aufschlagsliste:"). The opener chooses the kind and
// whether the dialog stores a new list or a change of an existing one.
// Form `TForm7`.
class ListNameDialog : public QDialog
{
    Q_OBJECT

public:
    explicit ListNameDialog(Session &session, QWidget *parent = nullptr);

    // Shows the dialog modally for a new list of the kind; the id of the
    // stored list, nothing when cancelled.
    std::optional<int> addList(NamedListKind kind);
    // Shows the dialog modally on an existing list; true when the new name
    // was stored.
    bool changeList(NamedListKind kind, int listId, const QString &currentName);

    NamedListKind listKind() const { return m_kind; }
    EntryMode entryMode() const { return m_mode; }

    QLineEdit *nameEdit() const { return m_nameEdit; }
    QPushButton *saveButton() const { return m_saveButton; }
    QPushButton *cancelButton() const { return m_cancelButton; }

private:
    bool run(NamedListKind kind, EntryMode mode, int listId, const QString &currentName);
    void saveClicked();
    void cancelClicked();

    Session &m_session;
    NamedListKind m_kind = NamedListKind::HolidayList;
    EntryMode m_mode = EntryMode::NewEntry;
    int m_listId = 0;
    QString m_oldName;
    std::optional<int> m_savedId;
    QLineEdit *m_nameEdit;
    QPushButton *m_saveButton;
    QPushButton *m_cancelButton;
};

// The holiday editor "Feiertag:": name, day and month of a holiday with a
// fixed date. Refuses day and month that form no date in every year.
// Form `TForm6`.
class HolidayDialog : public QDialog
{
    Q_OBJECT

public:
    explicit HolidayDialog(Session &session, QWidget *parent = nullptr);

    // Shows the editor modally for a new holiday; its id, nothing when
    // cancelled.
    std::optional<int> addHoliday();
    // Shows the editor modally on a holiday; true when the change was stored.
    bool changeHoliday(const HolidayRow &holiday);

    EntryMode entryMode() const { return m_mode; }

    QLineEdit *nameEdit() const { return m_nameEdit; }
    QSpinBox *dayEdit() const { return m_dayEdit; }
    QSpinBox *monthEdit() const { return m_monthEdit; }
    QPushButton *saveButton() const { return m_saveButton; }
    QPushButton *cancelButton() const { return m_cancelButton; }

private:
    bool run(EntryMode mode, const HolidayRow &holiday);
    HolidayRow enteredRow() const;
    void saveClicked();
    void cancelClicked();

    Session &m_session;
    EntryMode m_mode = EntryMode::NewEntry;
    HolidayRow m_before;
    std::optional<int> m_savedId;
    QLineEdit *m_nameEdit;
    QSpinBox *m_dayEdit;
    QSpinBox *m_monthEdit;
    QPushButton *m_saveButton;
    QPushButton *m_cancelButton;
};

// The dialog "Feiertage": the holiday lists, the holidays assigned to the
// current list and all holidays, with the commands that maintain them.
// Form `TForm4`.
class HolidayListsDialog : public QDialog
{
    Q_OBJECT

public:
    enum Command {
        NewList,          // "&Neue Liste"
        EditList,         // "Liste &bearbeiten"
        DeleteList,       // "&Liste löschen"
        Assign,           // "<"
        Unassign,         // ">"
        MakeDefault,      // "Als Stan&dard def."
        AddHolidayEntry,  // "Eintrag hinzufügen"
        EditHolidayEntry, // "Eintrag bearbeiten"
        DeleteHolidayEntry, // "Eintrag löschen"
        Close,            // "S&chließen"
        CommandCount
    };

    HolidayListsDialog(Session &session, HolidayDialog &holidayEditor, ListNameDialog &listNameDialog, QWidget *parent = nullptr);

    QPushButton *button(Command command) const { return m_buttons[command]; }
    QTableView *listGrid() const { return m_listGrid; }
    QTableView *assignedGrid() const { return m_assignedGrid; }
    QTableView *holidayGrid() const { return m_holidayGrid; }
    QLabel *defaultListLabel() const { return m_Label3; }

    // The rows the grids show, in grid order.
    const QList<HolidayListRow> &lists() const { return m_lists; }
    const QList<AssignedHoliday> &assignedHolidays() const { return m_assigned; }
    const QList<HolidayRow> &holidays() const { return m_holidays; }

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildCommands();

    void FormShow();
    void newListClicked();
    void editListClicked();
    void deleteListClicked();
    void assignClicked();
    void unassignClicked();
    void makeDefaultClicked();
    void addHolidayClicked();
    void editHolidayClicked();
    void deleteHolidayClicked();
    void currentListChanged();

    void readLists();
    void loadLists(std::optional<int> selectId);
    void loadAssigned(std::optional<int> selectId);
    void loadHolidays(std::optional<int> selectId);
    void showDefaultListName();

    const HolidayListRow *currentList() const;
    const AssignedHoliday *currentAssignment() const;
    const HolidayRow *currentHoliday() const;

    Session &m_session;
    HolidayDialog &m_holidayEditor;
    ListNameDialog &m_listNameDialog;
    QList<HolidayListRow> m_lists;
    QList<AssignedHoliday> m_assigned;
    QList<HolidayRow> m_holidays;
    QStandardItemModel *m_listModel;
    QStandardItemModel *m_assignedModel;
    QStandardItemModel *m_holidayModel;
    QTableView *m_listGrid;
    QTableView *m_assignedGrid;
    QTableView *m_holidayGrid;
    QLabel *m_Label3;
    QPushButton *m_buttons[CommandCount] = {};
};
