/*
 * Creates, discards and removes an employee's own storage, which depends on the database kind: for
 * the Access kind a file per employee copied from a template, for the per-employee SQL Server kind
 * a set of tables reached through the main connection, and nothing for any other kind. Removal
 * runs in two steps: prepare drops the tables or renames the file aside, commit then deletes the
 * renamed copy, and rollBack, or the destructor when commit never ran, renames the file back.
 */
#include "accounts/employee_storage.h"

#include "core/app_error.h"
#include "store/file_access.h"
#include "store/database_creation.h"
#include "store/sql_connection.h"
#include "store/tdm.h"

#include <QFile>
#include <QSqlError>
#include <QSqlQuery>

// Returned by prepare when another program holds the file or it cannot be renamed.
const QString kEmployeeFileInUseMessage = QStringLiteral(
    "Der ausgewählte Mitarbeiter kann nicht gelöscht werden,da die Datenbank momentan noch geöffnet ist!");

namespace {

// Milliseconds a test for a file in use waits for another program's lock.
constexpr int kInUseWaitMs = 500;

// Our own connections must not keep the file open while it is replaced or removed.
void CloseOwnConnectionsOn(TDM &tdm, const QString &file)
{
    if (tdm.DataCon().isOpen() && tdm.DataCon().file() == file)
        tdm.DataCon().close();
    if (tdm.con_1().isOpen() && tdm.con_1().file() == file)
        tdm.con_1().close();
}

// True when another program holds a lock on the embedded file (it reads or
// writes it at this moment): an exclusive transaction cannot be started.
bool FileIsLockedByAnother(const QString &file)
{
    // A fixed connection name; it is removed only after the inner block ends, so no database or
    // query handle still refers to it.
    const QString name = QStringLiteral("velkor_in_use_test");
    bool locked = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(file);
        // SQLite waits up to 500 ms for another lock before BEGIN EXCLUSIVE fails; a file that
        // cannot be opened also counts as locked.
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(kInUseWaitMs));
        if (!db.open()) {
            locked = true;
        } else {
            QSqlQuery query(db);
            locked = !query.exec(QStringLiteral("BEGIN EXCLUSIVE"));
            // The test transaction is rolled back at once so the check itself leaves no lock
            // behind.
            if (!locked)
                query.exec(QStringLiteral("ROLLBACK"));
            // Releasing the query before close and removeDatabase avoids a connection that is
            // still in use.
            query = QSqlQuery();
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(name);
    return locked;
}

// The per-employee tables in the order they are dropped.
QStringList PerEmployeeTablesInDropOrder(int employeeId)
{
    const QString id = QString::number(employeeId);
    QStringList tables;
    // For employee 42 this gives ID42E, ID42A, ID42D, ID42U.
    for (const char *suffix : {"E", "A", "D", "U"})
        tables << QStringLiteral("ID") + id + QLatin1String(suffix);
    return tables;
}

QString DropStatement(const QString &table)
{
    return QStringLiteral("DROP TABLE [") + table + QLatin1Char(']');
}

} // namespace

QStringList DropPerEmployeeTableStatements(int employeeId)
{
    QStringList statements;
    for (const QString &table : PerEmployeeTablesInDropOrder(employeeId))
        statements << DropStatement(table);
    return statements;
}

void CreateEmployeeStorage(TDM &tdm, SqlConnection &main, int employeeId, const QString &logonName)
{
    if (tdm.kind() == DatabaseKind::Access) {
        const QString file = tdm.employeeFile(logonName);
        CloseOwnConnectionsOn(tdm, file);
        // An existing file is replaced; if it cannot be removed, the error is thrown before
        // copying, so the old file stays as it was.
        if (QFile::exists(file) && !QFile::remove(file))
            throw AppError(AppError::Kind::General,
                           QStringLiteral("Die vorhandene Datenbankdatei \"%1\" konnte nicht ersetzt werden.").arg(file));
        CopyEmployeeFile(tdm.templateFile(), file);
        return;
    }
    if (tdm.kind() != DatabaseKind::SqlServerPerEmployee)
        return;
    CreatePerEmployeeTables(main, employeeId, DefaultConfFolder());
}

void DiscardEmployeeStorage(TDM &tdm, SqlConnection &main, int employeeId, const QString &logonName) noexcept
{
    try {
        if (tdm.kind() == DatabaseKind::Access) {
            const QString file = tdm.employeeFile(logonName);
            CloseOwnConnectionsOn(tdm, file);
            QFile::remove(file);
            return;
        }
        if (tdm.kind() != DatabaseKind::SqlServerPerEmployee)
            return;
        // Only tables that exist are dropped, so partly created storage can be undone; drop errors
        // land in `error` and are ignored.
        const QStringList existing = main.tables();
        for (const QString &table : PerEmployeeTablesInDropOrder(employeeId)) {
            QString error;
            if (existing.contains(table, Qt::CaseInsensitive))
                main.tryStatement({DropStatement(table)}, error);
        }
    } catch (const std::exception &) {
        // Undoing is best effort; the caller reports the original failure.
    }
}

// ---------------------------------------------------------------------------

EmployeeStorageRemoval::EmployeeStorageRemoval(TDM &tdm, SqlConnection &main, int employeeId, QString logonName)
    : m_tdm(tdm), m_main(main), m_employeeId(employeeId), m_logonName(std::move(logonName))
{
}

// Undoes a prepare that was never committed.
EmployeeStorageRemoval::~EmployeeStorageRemoval()
{
    if (!m_done)
        rollBack();
}

// Returns nothing when done or when there is nothing to remove, and a message when the file is in
// use.
std::optional<QString> EmployeeStorageRemoval::prepare()
{
    if (m_tdm.kind() == DatabaseKind::SqlServerPerEmployee) {
        for (const QString &drop : DropPerEmployeeTableStatements(m_employeeId))
            m_main.exec(drop);
        return std::nullopt;
    }
    if (m_tdm.kind() != DatabaseKind::Access)
        return std::nullopt;
    m_file = m_tdm.employeeFile(m_logonName);
    CloseOwnConnectionsOn(m_tdm, m_file);
    if (!QFile::exists(m_file))
        return std::nullopt;
    if (FileIsLockedByAnother(m_file))
        return kEmployeeFileInUseMessage;
    // Renaming rather than deleting lets rollBack restore the file; a leftover copy from an
    // earlier run is removed first so the rename can succeed.
    const QString aside = m_file + QStringLiteral(".geloescht");
    QFile::remove(aside);
    if (!QFile::rename(m_file, aside))
        return kEmployeeFileInUseMessage;
    m_movedAside = aside;
    return std::nullopt;
}

void EmployeeStorageRemoval::commit()
{
    m_done = true;
    // Setting m_done stops the destructor from undoing the removal.
    if (!m_movedAside.isEmpty())
        QFile::remove(m_movedAside);
}

void EmployeeStorageRemoval::rollBack() noexcept
{
    m_done = true;
    // The copy is renamed back only while nothing occupies the original path.
    if (!m_movedAside.isEmpty() && !QFile::exists(m_file))
        QFile::rename(m_movedAside, m_file);
    m_movedAside.clear();
}
