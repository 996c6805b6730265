#pragma once

#include <QString>
#include <QStringList>
#include <optional>

class SqlConnection;
class TDM;

// An employee's own storage: in kind 0 the employee's file (a copy of the
// template, named by the logon name), in kind 3 the four per-employee tables;
// the other kinds keep the employee's rows in the shared tables and have
// nothing of their own.

// The statements that drop the per-employee tables of kind 3, one each, in
// the order E, A, D, U.
QStringList DropPerEmployeeTableStatements(int employeeId);

// Creates the storage. Kind 0 replaces a file of that name; kind 3 runs the
// four CREATE TABLE statements on `main` (inside the caller's transaction,
// where the engine has one). Throws AppError with a German message naming
// what could not be created.
void CreateEmployeeStorage(TDM &tdm, SqlConnection &main, int employeeId, const QString &logonName);

// Removes what CreateEmployeeStorage made, as far as it is there: used to
// undo a creation that failed. Never throws.
void DiscardEmployeeStorage(TDM &tdm, SqlConnection &main, int employeeId, const QString &logonName) noexcept;

// Deleting an employee's storage in two steps, so that the employee's row
// and the storage go together. `prepare` refuses (with the message to show)
// when the file is in use by another program; otherwise it moves the file
// aside, and `commit` deletes it while `rollBack` puts it back. Kind 3 drops
// the tables on `main` inside the caller's transaction; kinds 1 and 2 keep
// the rows.
class EmployeeStorageRemoval
{
public:
    EmployeeStorageRemoval(TDM &tdm, SqlConnection &main, int employeeId, QString logonName);
    ~EmployeeStorageRemoval();
    EmployeeStorageRemoval(const EmployeeStorageRemoval &) = delete;
    EmployeeStorageRemoval &operator=(const EmployeeStorageRemoval &) = delete;

    // Nothing when the storage is moved aside or dropped; else the refusal.
    std::optional<QString> prepare();
    void commit();
    void rollBack() noexcept;

private:
    TDM &m_tdm;
    SqlConnection &m_main;
    int m_employeeId;
    QString m_logonName;
    QString m_file;
    QString m_movedAside;
    bool m_done = false;
};

// "Der ausgewählte Mitarbeiter kann nicht gelöscht werden,da die Datenbank
// momentan noch geöffnet ist!"
extern const QString kEmployeeFileInUseMessage;
