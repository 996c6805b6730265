#pragma once

#include "store/database_kind.h"

#include <QString>
#include <QStringList>
#include <QVariantMap>

// The logical per-employee tables.
enum class EmployeeTable {
    DayEntries,  // Eingabedaten / ID<n>E
    Settlements, // Abrechnung / ID<n>A
    YearData,    // Daten / ID<n>D
    Breaks,      // Pausen (shared in kind 3)
};

// Which connection holds a table: the main database (verwcon) or the
// employee's data (DataCon: the employee file in kind 0, the main database
// otherwise).
enum class ConnectionRole { Main, EmployeeData };

// A statement with its bound values.
struct BoundQuery {
    QString sql;
    QVariantMap values;
};

// One statement to run once per set of values (bulk writers). An insert
// built by EmployeeData::insertMany also names its table and columns, so
// that many rows go into one statement.
struct BoundBatch {
    QString sql; // one row's statement with named placeholders
    QList<QVariantMap> rows;
    QString table;
    QStringList columns;
};

// The one rule by which every query reaches one employee's rows for the
// current database kind. Conditions use named placeholders; the employee
// condition is appended as " and uid=:uid" where the kind needs it.
class EmployeeData
{
public:
    EmployeeData(DatabaseKind kind, int employeeId);

    DatabaseKind kind() const { return m_kind; }
    int employeeId() const { return m_employeeId; }

    QString table(EmployeeTable table) const;
    ConnectionRole connection(EmployeeTable table) const;
    bool needsUidCondition(EmployeeTable table) const;

    // "Select * from <table> where <condition>[ and uid=:uid][ <tail>]".
    // `condition` is a fixed text with named placeholders, e.g.
    // "AJahr=:AJahr and kwoche=:kwoche"; `tail` is e.g. "order by lfdnr".
    BoundQuery select(EmployeeTable table, const QString &condition, QVariantMap values,
                      const QString &tail = {}) const;
    // The same select locking the rows it finds until the transaction ends,
    // with the engine's row-lock hint and tail (none in the embedded kind,
    // whose write transaction locks the file).
    BoundQuery selectForUpdate(EmployeeTable table, const QString &condition, QVariantMap values,
                               const QString &lockHint, const QString &lockTail) const;
    // "Select <columns> from …" with the same rule.
    BoundQuery selectColumns(EmployeeTable table, const QString &columns, const QString &condition,
                             QVariantMap values, const QString &tail = {}) const;
    // "Update <table> set <assignments> where <condition>[ and uid=:uid]".
    BoundQuery update(EmployeeTable table, const QString &assignments, const QString &condition,
                      QVariantMap values) const;
    // "Delete from <table> where <condition>[ and uid=:uid]".
    BoundQuery remove(EmployeeTable table, const QString &condition, QVariantMap values) const;
    // "Insert into <table> (<columns>) values (:<column>, …)"; uid is always
    // written, also where the rule needs no uid condition.
    BoundQuery insert(EmployeeTable table, QVariantMap values) const;
    // The same for many rows with the same columns (those of the first row).
    BoundBatch insertMany(EmployeeTable table, QList<QVariantMap> rows) const;

private:
    QString where(EmployeeTable table, const QString &condition, QVariantMap &values) const;

    DatabaseKind m_kind;
    int m_employeeId;
};

// The table of the main database that holds every employee's rows of
// `table` with their `uid`, for queries over many employees at once; empty
// where each employee has a table or file of his own (kind 3, and all but the
// year records in kind 0, whose employee files hold them).
QString SharedEmployeeTable(DatabaseKind kind, EmployeeTable table);

// The tables that exist per employee in kind 3: ID<n>E, ID<n>U, ID<n>D, ID<n>A.
QStringList PerEmployeeTableNames(int employeeId);
// The CREATE TABLE statements of those tables, line by line, in that order.
QList<QStringList> PerEmployeeCreateStatements(int employeeId);
// The table of kind 3 that holds employee `employeeId`'s rows of the shared
// table `sharedTable` (Eingabedaten: ID<n>E, Abrechnung: ID<n>A, Daten:
// ID<n>D; names compared without regard to case); empty for the tables that
// kind 3 shares too.
QString PerEmployeeTableOf(int employeeId, const QString &sharedTable);

// Refuses logon names that would leave the database folder as a file name
// (path separators, "..", control characters, empty). Empty text when the
// name is usable, otherwise the German message to show.
QString LogonNameFileProblem(const QString &logonName);
