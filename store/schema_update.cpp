#include "store/schema_update.h"

#include "core/app_error.h"
#include "store/database_creation.h"
#include "store/duplicate_rows.h"
#include "store/error_log.h"
#include "store/schema_description.h"
#include "store/statements.h"
#include "store/tdm.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QSet>

#include <functional>

namespace {

class FailureLog
{
public:
    explicit FailureLog(QDateTime now) : m_now(std::move(now)) {}

    void add(const QString &error)
    {
        m_lines << ErrorLogLine(m_now, error);
    }
    const QStringList &lines() const { return m_lines; }

private:
    QDateTime m_now;
    QStringList m_lines;
};

struct IndexWork {
    FailureLog &log;
    QStringList mergedDuplicates;
};

void runDdl(SqlConnection &connection, const QStringList &statement, FailureLog &log)
{
    QString error;
    if (!ExecDDL(connection, statement, error))
        log.add(error);
}

void applyTableSteps(SqlConnection &connection, const UpdateTable &table, FailureLog &log)
{
    const DatabaseKind kind = connection.kind();
    if (table.isNew()) {
        if (const auto first = table.fields.at(1))
            runDdl(connection, CreateTableStatement(table.name, ColumnDefinition(kind, *first)), log);
    }
    if (table.fields.count != -1) {
        for (const NumberedEntry &field : table.fields.present) {
            if (field.position < table.firstColumnToAdd() || field.position > table.fields.count)
                continue;
            runDdl(connection, AddColumnStatement(table.name, ColumnDefinition(kind, field.text)), log);
        }
    }
    if (table.addsPrimaryKey())
        runDdl(connection, AddPrimaryKeyStatement(table.name, table.key), log);
}

QStringList employeeLogonNames(SqlConnection &main)
{
    QStringList names;
    QSqlQuery users = main.exec(QStringLiteral("Select * From Benutzer"));
    while (users.next())
        names << users.value(QStringLiteral("userid")).toString();
    return names;
}

// The template first, then every employee's file in the order of Benutzer;
// `steps` runs on DataCon opened on each.
void applyToEmployeeFiles(TDM &tdm, FailureLog &log, const std::function<void(SqlConnection &)> &steps)
{
    QStringList files{tdm.templateFile()};
    for (const QString &name : employeeLogonNames(tdm.verwcon())) {
        const QString problem = LogonNameFileProblem(name);
        if (problem.isEmpty())
            files << tdm.employeeFile(name);
        else
            log.add(problem);
    }
    for (const QString &file : files) {
        try {
            tdm.DataCon().open(tdm.settings(), file);
        } catch (const AppError &e) {
            // A missing employee file must not stop the other files.
            log.add(e.message());
            continue;
        }
        steps(tdm.DataCon());
    }
}

// "table/index" in lower case for every index of the connection's database.
QSet<QString> existingIndexes(SqlConnection &connection)
{
    QSet<QString> names;
    QSqlQuery indexes = connection.exec(connection.engine().indexNamesStatement());
    while (indexes.next())
        names.insert((indexes.value(0).toString() + QLatin1Char('/') + indexes.value(1).toString()).toLower());
    return names;
}

bool isAmong(const QSet<QString> &existing, const IndexDescription &index)
{
    return existing.contains((index.table + QLatin1Char('/') + index.name()).toLower());
}

// An index that exists by its name is left alone; a unique one that merges
// duplicates first brings the table to one row per key.
void addIndex(SqlConnection &connection, const IndexDescription &index, IndexWork &work)
{
    try {
        work.mergedDuplicates << MergeDuplicateRows(connection, index);
    } catch (const AppError &e) {
        work.log.add(e.message());
        return;
    }
    runDdl(connection, CreateIndexStatement(connection.kind(), index), work.log);
}

// The indexes that the connection's database lacks.
std::vector<IndexDescription> missingIndexes(SqlConnection &connection, const std::vector<IndexDescription> &indexes)
{
    const QSet<QString> existing = existingIndexes(connection);
    std::vector<IndexDescription> missing;
    for (const IndexDescription &index : indexes) {
        if (!index.columns.isEmpty() && !isAmong(existing, index))
            missing.push_back(index);
    }
    return missing;
}

void addMissingIndexes(SqlConnection &connection, const std::vector<IndexDescription> &indexes, IndexWork &work)
{
    for (const IndexDescription &index : missingIndexes(connection, indexes))
        addIndex(connection, index, work);
}

// The employees whose own tables kind 3 keeps; none in the other kinds.
QList<int> perEmployeeTableOwners(TDM &tdm)
{
    QList<int> ids;
    if (tdm.kind() != DatabaseKind::SqlServerPerEmployee)
        return ids;
    QSqlQuery users = tdm.verwcon().exec(QStringLiteral("Select id From Benutzer order by id"));
    while (users.next())
        ids << users.value(0).toInt();
    return ids;
}

// Every kind gets the declared indexes where its tables live (PlaceIndexes).
// In the embedded kind those of the employee-file tables go into every
// employee's file and the template. The files, made from the template, are
// visited only when the template lacks one of them, so that a start does not
// open thousands of files to find every index there; the template comes
// last, so that a pass cut short is taken up again at the next start.
void applyIndexes(TDM &tdm, const std::vector<IndexDescription> &declared, IndexWork &work)
{
    const IndexPlacement placement = PlaceIndexes(tdm.kind(), declared, perEmployeeTableOwners(tdm));
    addMissingIndexes(tdm.verwcon(), placement.mainDatabase, work);
    if (placement.employeeFiles.empty())
        return;
    SqlConnection templateFile(QStringLiteral("index_template"));
    try {
        templateFile.open(tdm.settings(), tdm.templateFile());
    } catch (const AppError &e) {
        work.log.add(e.message());
        return;
    }
    if (missingIndexes(templateFile, placement.employeeFiles).empty())
        return;
    applyToEmployeeFiles(tdm, work.log, [&](SqlConnection &file) {
        if (file.file() != tdm.templateFile())
            addMissingIndexes(file, placement.employeeFiles, work);
    });
    addMissingIndexes(templateFile, placement.employeeFiles, work);
}

void assign(SqlConnection &main, const FieldAssignment &assignment)
{
    const std::optional<bool> bit = assignment.bitValue();
    const QVariant value = bit ? QVariant(*bit) : QVariant(assignment.value);
    QSqlQuery any = main.exec(QStringLiteral("Select count(*) From ") + assignment.table);
    if (FirstValue(any).toInt() == 0) {
        main.exec(QStringLiteral("Insert into %1 (%2) values (?)").arg(assignment.table, assignment.column), {value});
        return;
    }
    main.exec(main.engine().updateFirstRowStatement(assignment.table, assignment.column), {value});
}

QString writeErrorLog(TDM &tdm, const QStringList &lines)
{
    const QString folder = tdm.kind() == DatabaseKind::Access ? tdm.settings().databaseFolder
                                                               : QDir::currentPath() + QLatin1Char('/');
    const QString path = folder + QStringLiteral("error.log");
    WriteErrorLog(path, lines);
    return path;
}

// Failed when a statement failed; then "error.log" holds the failures.
SchemaUpdateResult resultOf(TDM &tdm, const IndexWork &work)
{
    SchemaUpdateResult result;
    result.mergedDuplicates = work.mergedDuplicates;
    result.errorLines = work.log.lines();
    if (!result.errorLines.isEmpty()) {
        result.failed = true;
        result.errorLogPath = writeErrorLog(tdm, result.errorLines);
    }
    return result;
}

} // namespace

double DatabaseSchemaVersion(TDM &tdm)
{
    QSqlQuery query = tdm.verwcon().exec(QStringLiteral("Select * From DBVersion order by dbversion desc"));
    if (!query.next())
        return 0.0;
    return query.value(QStringLiteral("DBVersion")).toDouble();
}

bool SchemaUpdateNeeded(double version, DatabaseKind kind)
{
    return version < kCurrentSchemaVersion && kind != DatabaseKind::SqlServerPerEmployee;
}

SchemaUpdateResult UpdateSchema(TDM &tdm, int version, const QString &confFolder, const QDateTime &now)
{
    const SchemaUpdateFile file =
        ReadSchemaUpdateFile(WithTrailingSeparator(confFolder) + SchemaUpdateFileName(version));
    FailureLog log(now);

    if (tdm.kind() == DatabaseKind::Access) {
        for (const UpdateTable &table : file.tables) {
            if (table.livesInEmployeeFiles())
                applyToEmployeeFiles(tdm, log, [&](SqlConnection &file) { applyTableSteps(file, table, log); });
            else
                applyTableSteps(tdm.verwcon(), table, log);
        }
    }
    IndexWork indexes{log, {}};
    applyIndexes(tdm, file.indexes, indexes);

    SqlConnection &main = tdm.verwcon();
    for (const FieldAssignment &assignment : file.assignments)
        assign(main, assignment);
    for (const NewRecord &record : file.newRecords)
        main.exec(record.insertStatement().join(QLatin1Char('\n')));

    const SchemaUpdateResult result = resultOf(tdm, indexes);
    if (result.failed)
        return result;
    main.exec(QStringLiteral("Insert into DBVersion (DBVersion, Versionsdatum) values (?, ?)"), {version, now});
    return result;
}

SchemaUpdateResult UpdateIndexes(TDM &tdm, const QString &confFolder, const QDateTime &now)
{
    const SchemaUpdateFile file =
        ReadSchemaUpdateFile(WithTrailingSeparator(confFolder) + SchemaUpdateFileName(kCurrentSchemaVersion));
    FailureLog log(now);
    IndexWork indexes{log, {}};
    applyIndexes(tdm, file.indexes, indexes);
    return resultOf(tdm, indexes);
}
