#pragma once

#include "store/database_kind.h"
#include "store/employee_data.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <optional>

class Permissions;
class QAbstractItemModel;
class QSqlQueryModel;
class ConsoleTableModel;
class SqlConnection;
struct Session;

// The administration console "Datenbank Administration": the raw rows of the
// main tables and of one employee's data, any query an administrator types,
// and the audit log by type. The generated texts take their values from the
// program's own lists (the chosen employee's `ID`, the fixed log types);
// only the query field runs text as it was typed, which is its job.

// The table choice, in the order of "Haupttabellen:".
enum class ConsoleChoice {
    Employees,    // "Mitarbeiter"
    YearData,     // "Jahresdaten"
    Settlements,  // "Abrechnung"
    DayEntries,   // "Eingabedaten"
    Breaks,       // "Pausen"
    SystemLog,    // "Logs System"
    SettingsLog,  // "Logs Einstellungen"
    EmployeeLog,  // "Logs Mitarbeiter"
    TimeEntryLog, // "Logs Zeiteingaben"
    ConsoleLog,   // "Logs Adminconsole"
};
const QStringList &ConsoleChoiceCaptions();
// The choices that wait for "Benutzer:" before anything runs.
bool ChoiceNeedsEmployee(ConsoleChoice choice);
// The choices shown in the log grid.
bool ChoiceShowsLog(ConsoleChoice choice);
// The per-employee tables (the employee choice stays shown for them).
bool ChoiceIsEmployeeTable(ConsoleChoice choice);

// One entry of "Benutzer:".
struct ConsoleEmployee {
    int id = 0;
    QString userid;
    QString name; // "Nachname, Vorname"

    bool operator==(const ConsoleEmployee &) const = default;
};
// Every employee with a logon name, by last name.
QList<ConsoleEmployee> ReadConsoleEmployees(SqlConnection &main);

// Where the table grid's rows of a choice come from: the table (by the
// per-employee rule for the database kind), the employee condition, the
// order, the connection and the caption of the audit entry.
struct ConsoleTableSource {
    QString table;
    std::optional<int> uid; // rows with this `uid` only
    QString orderBy;
    ConnectionRole connection = ConnectionRole::Main;
    QString caption;
    QString describedTable; // the table of the database description it follows

    // The two lines shown in the query field.
    QString queryText() const;
    bool operator==(const ConsoleTableSource &) const = default;
};
// `employee` is ignored for "Mitarbeiter". The order is the table's own key
// (the shared day-entry and year tables have no `ID` column).
ConsoleTableSource ConsoleTableSourceFor(ConsoleChoice choice, DatabaseKind kind, const ConsoleEmployee &employee);

// The log type of a log view and, for the per-employee views, whose entries.
struct ConsoleLogQuery {
    int logType = 0;
    std::optional<int> changedUserId;

    bool operator==(const ConsoleLogQuery &) const = default;
};
ConsoleLogQuery ConsoleLogQueryFor(ConsoleChoice choice, const ConsoleEmployee &employee);

// One column of a row stored from the table grid.
struct ConsoleColumnChange {
    QString column;
    QVariant oldValue;
    QVariant newValue;
    bool truthValue = false; // a BIT column: written "True" or "False"
};
// "Änderung über Administrations Console!", "Geänderte Tabelle: " + caption,
// then per column whose value changed: column + ": " + old + " -> " + new, or
// column + ": " + new without an old text. Empty when no column line was
// added: such a store writes no audit entry.
QStringList ConsoleEditLines(const QString &caption, const QList<ConsoleColumnChange> &changes);

// The BIT columns of the shipped tables by table name (from the database
// description), so that their values read "True" or "False" on every engine.
using ConsoleTruthColumns = QHash<QString, QSet<QString>>;
ConsoleTruthColumns ReadConsoleTruthColumns(const QString &confFolder);

// The data side of the page: the models of the table grid and of the log
// grid over the open connections, and the operations of its controls. Each
// operation checks that the user sees the page. Database errors are thrown
// as AppError; a query that fails leaves the grids as they were.
class AdminConsole : public QObject
{
    Q_OBJECT

public:
    AdminConsole(Session &session, const Permissions &permissions, ConsoleTruthColumns truthColumns,
                 QObject *parent = nullptr);
    ~AdminConsole() override;

    // "Haupttabellen:": a table runs at once ("Mitarbeiter") or waits for the
    // employee; a log view runs at once or waits for the employee.
    void chooseTable(ConsoleChoice choice);
    // "Benutzer:", filled for the choices that need it.
    const QList<ConsoleEmployee> &employees() const { return m_employees; }
    void chooseEmployee(int index);
    ConsoleChoice choice() const { return m_choice; }

    // The text for the query field after a choice.
    const QString &queryText() const { return m_queryText; }
    // The refresh picture: runs the text; nothing for an empty text. The
    // generated text of the current choice opens its table for editing; any
    // other text runs as typed and shows its result read-only.
    void refresh(const QString &text);

    // The model of the grid that is shown (nullptr before the first run).
    QAbstractItemModel *tableModel() const;
    QAbstractItemModel *logModel() const;
    bool showsLog() const { return ChoiceShowsLog(m_choice); }
    // The log grid's columns "Änderung am:", "Änderung durch:",
    // "Änderung bei:", "durchgeführte Änderungen:"; the others are hidden.
    static QList<int> LogColumnsShown(const QAbstractItemModel &logModel);
    // Rows of the table grid (all fetched).
    int tableRowCount() const;
    bool tableIsEditable() const;

    // A row of the table grid was edited and not stored yet.
    bool hasPendingRow() const;
    // Stores the row in editing; false with storeError() when the database
    // refused it (the edit stays in the grid).
    bool storePendingRow();
    QString storeError() const;
    // Deletes a row of the table grid (after the question).
    void deleteRow(int row);
    // Appends an empty row for editing; returns its row.
    int appendRow();

signals:
    // The table grid's model was replaced.
    void tableModelChanged();

private:
    void requirePage() const;
    SqlConnection &connectionOf(ConnectionRole role);
    void openTable(const ConsoleTableSource &source);
    void runQuery(const QString &text);
    void showLog(const ConsoleLogQuery &query);
    void clearTable();

    Session &m_session;
    const Permissions &m_permissions;
    ConsoleTruthColumns m_truthColumns;
    ConsoleChoice m_choice = ConsoleChoice::Employees;
    QList<ConsoleEmployee> m_employees;
    std::optional<ConsoleTableSource> m_source;
    QString m_queryText;
    std::unique_ptr<ConsoleTableModel> m_table;
    std::unique_ptr<QSqlQueryModel> m_queryResult;
    std::unique_ptr<QSqlQueryModel> m_log;
};
