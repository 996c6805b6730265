/*
 * Builds database structure from a description read from database.ini: tables with the
 * connection's dialect column text, their keys, seed rows from data files, and the declared
 * indexes. Index placement depends on the kind. In kind 0 the employee-file tables live in a
 * template that is copied once per employee, and their indexes drop the employee column. In kind 3
 * the indexes of shared tables move onto each employee's own tables. CreateEmbeddedDatabase checks
 * its inputs, builds the main file and the template each in its own transaction, then copies the
 * template per initial employee, removing every file it made when any step throws.
 */
#include "store/database_creation.h"

#include "core/app_error.h"
#include "core/shipped_files.h"
#include "store/employee_data.h"
#include "store/file_access.h"
#include "store/sql_connection.h"
#include "store/statements.h"
#include "store/tdm.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

// Built once on the first call; the returned reference stays valid for the rest of the program.
const QStringList &EmployeeFileTables()
{
    static const QStringList tables{QStringLiteral("Eingabedaten"), QStringLiteral("Abrechnung"),
                                    QStringLiteral("Pausen")};
    return tables;
}

namespace {

// Columns come from the second described field on. Except for MySQL, each column gets its own line
// with a comma after all but the last: columns a and b give "CREATE TABLE T (", "a,", "b", ")".
QStringList createStatement(SqlConnection &connection, const DescribedTable &table)
{
    const DatabaseKind kind = connection.kind();
    QStringList columns;
    for (const QString &field : table.fields.from(1))
        columns << ColumnDefinition(kind, field);
    if (kind == DatabaseKind::MySql)
        return MySqlSetupCreateTableStatement(connection.database().databaseName(), table.name, columns);
    QStringList lines{QStringLiteral("CREATE TABLE ") + table.name + QStringLiteral(" (")};
    for (qsizetype i = 0; i < columns.size(); ++i)
        lines << (i + 1 < columns.size() ? columns[i] + QLatin1Char(',') : columns[i]);
    lines << QStringLiteral(")");
    return lines;
}

// A failure carries the table name in the message and the whole statement, joined by newlines, as
// detail.
void run(SqlConnection &connection, const QStringList &statement, const QString &table)
{
    QString error;
    if (!connection.tryStatement(statement, error))
        throw AppError(AppError::Kind::Database,
                       QStringLiteral("Tabelle %1 konnte nicht angelegt werden: %2").arg(table, error),
                       statement.join(QLatin1Char('\n')));
}

// A data file holds one complete statement per line.
void runDataFile(SqlConnection &connection, const QString &path, const QString &table)
{
    for (const QString &line : ReadStatementFile(path)) {
        // Blank lines and lines starting with -- are skipped after trimming; any other line that
        // fails stops the file and the whole creation.
        if (line.trimmed().isEmpty() || line.trimmed().startsWith(QLatin1String("--")))
            continue;
        run(connection, {line}, table);
    }
}

QStringList initialLogonNames(const ConnectionSettings &settings, const QString &mainFile)
{
    // Opens its own connection on the finished main file. Each userid becomes part of a file name
    // at the copy step, so any name LogonNameFileProblem objects to aborts the creation here.
    SqlConnection main(QStringLiteral("create_names"));
    main.open(settings, mainFile);
    QStringList names;
    QSqlQuery users = main.exec(QStringLiteral("Select userid From Benutzer order by id"));
    while (users.next()) {
        const QString name = users.value(0).toString();
        const QString problem = LogonNameFileProblem(name);
        if (!problem.isEmpty())
            throw AppError(AppError::Kind::General, problem);
        names << name;
    }
    return names;
}

bool createsTable(const QString &table, const QStringList &only, const QStringList &except)
{
    // except wins over only: with only empty and except holding Pausen, Abrechnung is created and
    // Pausen is not.
    return (only.isEmpty() || only.contains(table)) && !except.contains(table);
}

} // namespace

IndexDescription IndexWhereTheTableLives(DatabaseKind kind, const IndexDescription &index)
{
    if (kind == DatabaseKind::Access && EmployeeFileTables().contains(index.table))
        return index.withoutEmployeeColumn();
    return index;
}

std::vector<IndexDescription> PerEmployeeIndexes(int employeeId, const std::vector<IndexDescription> &declared)
{
    std::vector<IndexDescription> indexes;
    for (const IndexDescription &index : declared) {
        const QString table = PerEmployeeTableOf(employeeId, index.table);
        // An empty name means the table is not kept per employee, so its index gets no
        // per-employee copy.
        if (table.isEmpty())
            continue;
        IndexDescription own = index.withoutEmployeeColumn();
        own.table = table;
        // With id as keptFirstBy, merging deletes the surplus rows by id instead of deleting and
        // rewriting the whole key.
        if (own.mergesDuplicates)
            own.keptFirstBy = QStringLiteral("id");
        // An index whose only column was the employee column has nothing left and is dropped.
        if (!own.columns.isEmpty())
            indexes.push_back(std::move(own));
    }
    return indexes;
}

IndexPlacement PlaceIndexes(DatabaseKind kind, const std::vector<IndexDescription> &declared,
                            const QList<int> &employeeIds)
{
    IndexPlacement placement;
    for (const IndexDescription &index : declared) {
        // Kind 3 keeps these tables per employee (any id tells which they are).
        if (kind == DatabaseKind::SqlServerPerEmployee && !PerEmployeeTableOf(1, index.table).isEmpty())
            continue;
        // Only kind 0 fills employeeFiles; every other kind puts all the indexes it keeps in
        // mainDatabase.
        const bool inFiles = kind == DatabaseKind::Access && EmployeeFileTables().contains(index.table);
        (inFiles ? placement.employeeFiles : placement.mainDatabase).push_back(IndexWhereTheTableLives(kind, index));
    }
    if (kind == DatabaseKind::SqlServerPerEmployee) {
        // With employees 5 and 7, each index skipped above comes back once per employee on that
        // employee's tables, unless it has no columns left.
        for (int id : employeeIds) {
            const std::vector<IndexDescription> own = PerEmployeeIndexes(id, declared);
            placement.mainDatabase.insert(placement.mainDatabase.end(), own.begin(), own.end());
        }
    }
    return placement;
}

QList<QStringList> PerEmployeeTableStatements(int employeeId, const std::vector<IndexDescription> &declared)
{
    // The tables come before their indexes, which need them to exist.
    QList<QStringList> statements = PerEmployeeCreateStatements(employeeId);
    for (const IndexDescription &index : PerEmployeeIndexes(employeeId, declared))
        statements << CreateIndexStatement(DatabaseKind::SqlServerPerEmployee, index);
    return statements;
}

void CreatePerEmployeeTables(SqlConnection &main, int employeeId, const QString &confFolder)
{
    // The description is read again on each call; the first failing statement stops the rest.
    const DatabaseDescription description =
        ReadDatabaseDescription(WithTrailingSeparator(confFolder) + QLatin1String(kDatabaseDescriptionFileName));
    for (const QStringList &statement : PerEmployeeTableStatements(employeeId, description.indexes)) {
        QString error;
        if (!main.tryStatement(statement, error))
            throw AppError(AppError::Kind::Database,
                           QStringLiteral("Eine Tabelle des Mitarbeiters konnte nicht angelegt werden: ") + error,
                           statement.join(QLatin1Char('\n')));
    }
}

void CreateDescribedTables(SqlConnection &connection, const DatabaseDescription &description,
                           const QString &confFolder, const QStringList &only, const QStringList &except)
{
    const DatabaseKind kind = connection.kind();
    // Tables with their keys and data rows go first and the indexes follow in a second pass, so
    // the data rows are inserted before any index exists.
    for (const DescribedTable &table : description.tables) {
        if (!createsTable(table.name, only, except))
            continue;
        run(connection, createStatement(connection, table), table.name);
        // The MySQL column text makes the AUTO column the key already.
        if (table.hasPrimaryKey() && kind != DatabaseKind::MySql)
            run(connection, AddPrimaryKeyStatement(table.name, table.key), table.name);
        if (table.hasDataFile())
            runDataFile(connection, DataFilePath(confFolder, table.name, kind), table.name);
    }
    for (const IndexDescription &described : description.indexes) {
        // Indexes are filtered by the same only and except lists as the tables, after kind 0 drops
        // the employee column.
        const IndexDescription index = IndexWhereTheTableLives(kind, described);
        if (createsTable(index.table, only, except) && !index.columns.isEmpty())
            run(connection, CreateIndexStatement(kind, index), index.table);
    }
}

// The older password is set to a null string, and the row with id 1 is taken as the administrator.
void SetInitialAdministratorPassword(SqlConnection &main, const QString &passwordHash)
{
    // 2000-01-01 lies far enough back for any password age.
    main.exec(QStringLiteral("Update Benutzer set newpass=?, password=?, PWDate=? where id=?"),
              {passwordHash, QString(), QDateTime(QDate(2000, 1, 1), QTime(0, 0)), 1});
}

void CreateEmbeddedDatabase(const EmbeddedDatabaseRequest &request)
{
    const QString folder = WithTrailingSeparator(request.folder);
    const QString mainFile = folder + QLatin1String(kMainDatabaseFileName);
    const QString templateFile = folder + QLatin1String(kTemplateFileName);
    // All three checks run before anything is written, so a refused request leaves the folder
    // untouched.
    if (QFile::exists(mainFile) || QFile::exists(templateFile))
        throw AppError(AppError::Kind::General,
                       QStringLiteral("Im Ordner \"%1\" liegt bereits eine Velkor-Datenbank.").arg(folder));
    if (request.adminPasswordHash.isEmpty())
        throw AppError(AppError::Kind::General,
                       QStringLiteral("Für den Administrator muss ein Passwort angegeben werden."));
    const DatabaseDescription description =
        ReadDatabaseDescription(WithTrailingSeparator(request.confFolder) + QLatin1String(kDatabaseDescriptionFileName));
    if (description.isEmpty())
        throw AppError(AppError::Kind::General,
                       QStringLiteral("Die Datenbankbeschreibung \"%1\" fehlt oder ist leer.")
                           .arg(WithTrailingSeparator(request.confFolder) + QLatin1String(kDatabaseDescriptionFileName)));
    QDir().mkpath(folder);

    ConnectionSettings settings;
    settings.kind = DatabaseKind::Access;
    settings.databaseFolder = folder;
    QStringList createdEmployeeFiles;
    try {
        {
            // Each connection ends with its block, before the next file is opened or the template
            // copied.
            SqlConnection main(QStringLiteral("create_main"));
            main.open(settings, mainFile, true);
            TransactionGuard transaction(main);
            // The main file gets every table except the employee-file ones; the template at 413
            // gets only those.
            CreateDescribedTables(main, description, request.confFolder, {}, EmployeeFileTables());
            SetInitialAdministratorPassword(main, request.adminPasswordHash);
            transaction.commit();
        }
        {
            SqlConnection blank(QStringLiteral("create_template"));
            blank.open(settings, templateFile, true);
            TransactionGuard transaction(blank);
            CreateDescribedTables(blank, description, request.confFolder, EmployeeFileTables());
            transaction.commit();
        }
        // Every employee of the initial records gets a file from the template.
        for (const QString &name : initialLogonNames(settings, mainFile)) {
            // The name is recorded before copying, so a copy that fails partway is still removed
            // below.
            createdEmployeeFiles << folder + name + QStringLiteral(".mdb");
            CopyEmployeeFile(templateFile, createdEmployeeFiles.back());
        }
    } catch (...) {
        // Any exception, including a refused logon name, removes every file made so far and is
        // rethrown; the folder made by mkpath stays.
        QFile::remove(mainFile);
        QFile::remove(templateFile);
        for (const QString &file : createdEmployeeFiles)
            QFile::remove(file);
        throw;
    }
}

QString DefaultConfFolder()
{
    // A set but empty VELKOR_CONF_DIR counts as unset.
    const QString fromEnvironment = qEnvironmentVariable("VELKOR_CONF_DIR");
    if (!fromEnvironment.isEmpty())
        return WithTrailingSeparator(fromEnvironment);
    return ShippedFolder(QStringLiteral("conf")) + QLatin1Char('/');
}
