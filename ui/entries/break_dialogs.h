#pragma once

#include "entries/rule_and_plan_store.h"
#include "calc/breaks.h"

#include <QDate>
#include <QDialog>
#include <QList>
#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class QStandardItemModel;
class QTableView;
struct Session;

// The break dialog "Pause:": one break of the shown employee in new mode or
// edit mode, checked against the block limits of its day before it is stored.
// Form `TForm29`.
class BreakDialog : public QDialog
{
    Q_OBJECT

public:
    enum class Mode { New, Edit };

    explicit BreakDialog(Session &session, QWidget *parent = nullptr);

    // Shows the dialog modally for a new break of the day; its start field
    // gets the current time. True when the break was stored.
    bool addBreak(const QDate &day, const BlockLimits &limits);
    // Shows the dialog modally on a stored break; true when the change was stored.
    bool editBreak(const StoredBreak &stored, const BlockLimits &limits);

    Mode mode() const { return m_mode; }
    QLineEdit *startEdit() const { return m_startEdit; }   // "Von:"
    QLineEdit *endEdit() const { return m_endEdit; }       // "Bis:"
    QLineEdit *lengthEdit() const { return m_lengthEdit; } // "Dauer:", read-only
    QLineEdit *noteEdit() const { return m_noteEdit; }     // "Vermerk:"
    QPushButton *saveButton() const { return m_saveButton; }
    QPushButton *cancelButton() const { return m_cancelButton; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool run(Mode mode, const StoredBreak &stored, const BlockLimits &limits);
    void showRecord();
    // The check of leaving the start or end field; false after a refusal.
    bool checkFields();
    void fillOnEnter(BreakField field);
    void saveClicked();
    void focusField(BreakField field);

    Session &m_session;
    Mode m_mode = Mode::New;
    StoredBreak m_before;
    BreakRecord m_record;
    BlockLimits m_limits{};
    QLineEdit *m_startEdit;
    QLineEdit *m_endEdit;
    QLineEdit *m_lengthEdit;
    QLineEdit *m_noteEdit;
    QPushButton *m_saveButton;
    QPushButton *m_cancelButton;
};

// The break list "Pausen vom <date>:" of one day of the shown employee.
// Form `TForm28`.
class BreakListDialog : public QDialog
{
    Q_OBJECT

public:
    enum Command { AddEntry, DeleteEntry, EditEntry, Close, CommandCount };
    enum Column { VonColumn, BisColumn, VermerkColumn, DauerColumn, ColumnCount };

    BreakListDialog(Session &session, BreakDialog &editor, QWidget *parent = nullptr);

    // Called with the day after its break total was written into `PDauer`:
    // the day row must then be read again and saved through the day
    // computation. Nothing more happens while it is not set.
    std::function<void(QDate)> resaveDayRow;

    // Opens the break list for the shown employee's day row of `day`: shows
    // the refusal when the row admits no breaks (false), otherwise shows the
    // list modally (true).
    bool openForDay(const QDate &day, const DayRow &row, const std::optional<double> &pDauer);

    QPushButton *button(Command command) const { return m_buttons[command]; }
    QTableView *grid() const { return m_grid; }
    QLabel *totalLabel() const { return m_totalLabel; }
    // The breaks the grid shows, in grid order.
    const QList<StoredBreak> &breaks() const { return m_breaks; }
    bool selectBreak(int id);

private:
    void reload(std::optional<int> selectId);
    const StoredBreak *selected() const;
    void addClicked();
    void editClicked();
    void deleteClicked();
    // Sums the day's breaks into the total label and `PDauer` and has the
    // day row saved again.
    void runBreakTotal();

    Session &m_session;
    BreakDialog &m_editor;
    QDate m_day;
    BlockLimits m_limits{};
    QList<StoredBreak> m_breaks;
    QStandardItemModel *m_model;
    QTableView *m_grid;
    QLabel *m_totalLabel;
    QPushButton *m_buttons[CommandCount] = {};
};
