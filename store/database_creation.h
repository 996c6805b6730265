#pragma once

#include "store/schema_description.h"

#include <QString>
#include <QStringList>

class SqlConnection;

// The tables that the embedded kind keeps in each employee's file (and in
// the template "leer.mdb") instead of the main file.
const QStringList &EmployeeFileTables();

// The index as it is built where the table lives: in the embedded kind the
// employee-file tables carry no uid column in their indexes (see
// IndexDescription::withoutEmployeeColumn).
IndexDescription IndexWhereTheTableLives(DatabaseKind kind, const IndexDescription &index);

// The declared indexes of the shared tables that kind 3 keeps per employee
// (PerEmployeeTableOf), on employee `employeeId`'s own tables: without uid,
// and duplicates told apart by the identity column id those tables carry.
std::vector<IndexDescription> PerEmployeeIndexes(int employeeId, const std::vector<IndexDescription> &declared);

// Where the declared indexes are built in a database of `kind`: in the main
// database, and in kind 0 those of the employee-file tables in the template
// and every employee's file instead (IndexWhereTheTableLives); in kind 3
// those of the per-employee tables on the tables of each of `employeeIds`
// (PerEmployeeIndexes) instead of the shared tables.
struct IndexPlacement {
    std::vector<IndexDescription> mainDatabase;
    std::vector<IndexDescription> employeeFiles;
};
IndexPlacement PlaceIndexes(DatabaseKind kind, const std::vector<IndexDescription> &declared,
                            const QList<int> &employeeIds = {});

// Kind 3's tables of a new employee (PerEmployeeCreateStatements), then the
// declared indexes on them (PerEmployeeIndexes), one statement each.
QList<QStringList> PerEmployeeTableStatements(int employeeId, const std::vector<IndexDescription> &declared);
// Runs them with the indexes that database.ini in `confFolder` declares.
// Throws AppError naming the statement that failed.
void CreatePerEmployeeTables(SqlConnection &main, int employeeId, const QString &confFolder);

// Creates the described tables on the connection, each in one statement
// with the column texts of the connection's dialect, then its key, then runs
// its data file from `confFolder` when it has one, and finally the described
// indexes of the tables it created. `only` limits the tables (empty: all).
// Throws AppError with the failing table's name on error.
void CreateDescribedTables(SqlConnection &connection, const DatabaseDescription &description,
                           const QString &confFolder, const QStringList &only = {},
                           const QStringList &except = {});

// Stores the initial password of the administrator (id 1) as `newpass`,
// empties the older `password` and dates the change far enough back for any
// password age: the first logon asks for a new password. Throws AppError.
void SetInitialAdministratorPassword(SqlConnection &main, const QString &passwordHash);

struct EmbeddedDatabaseRequest {
    QString folder;             // where verwaltung.mdb and leer.mdb go
    QString confFolder;         // database.ini and the data files
    QString adminPasswordHash;  // stored in newpass of the administrator
};

// Creates "verwaltung.mdb" and the template "leer.mdb" in a folder that
// holds neither yet. The administrator's password counts as expired, so the
// first logon asks for a new one. Everything or nothing: on failure the two
// files are removed again.
void CreateEmbeddedDatabase(const EmbeddedDatabaseRequest &request);

// VELKOR_CONF_DIR when set, otherwise the shipped "conf" folder (installed
// or beside the build tree, see ShippedFolder).
QString DefaultConfFolder();
