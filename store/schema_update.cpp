#include "store/schema_update.h"

#include "core/app_error.h"
#include "store/database_creation.h"
#include "store/error_log.h"
#include "store/schema_description.h"
#include "store/statements.h"
#include "store/tdm.h"

#include <QDir>
#include <QFile>
#include <QLocale>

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
    QStringList problems;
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

void createIndexes(SqlConnection &connection, const std::vector<IndexDescription> &indexes, FailureLog &log)
{
    for (const IndexDescription &index : indexes) {
        if (!index.columns.isEmpty())
            runDdl(connection, CreateIndexStatement(connection.kind(), index), log);
    }
}

// Every kind gets the declared indexes; in the embedded kind those of the
// employee-file tables go into the template and every employee's file, in
// one pass over the files.
void applyIndexes(TDM &tdm, const std::vector<IndexDescription> &declared, FailureLog &log)
{
    std::vector<IndexDescription> inMainDatabase;
    std::vector<IndexDescription> inEmployeeFiles;
    for (const IndexDescription &index : declared) {
        const bool inFiles = tdm.kind() == DatabaseKind::Access && EmployeeFileTables().contains(index.table);
        (inFiles ? inEmployeeFiles : inMainDatabase).push_back(IndexWhereTheTableLives(tdm.kind(), index));
    }
    createIndexes(tdm.verwcon(), inMainDatabase, log);
    if (!inEmployeeFiles.empty())
        applyToEmployeeFiles(tdm, log, [&](SqlConnection &file) { createIndexes(file, inEmployeeFiles, log); });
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
    applyIndexes(tdm, file.indexes, log);

    SqlConnection &main = tdm.verwcon();
    for (const FieldAssignment &assignment : file.assignments)
        assign(main, assignment);
    for (const NewRecord &record : file.newRecords)
        main.exec(record.insertStatement().join(QLatin1Char('\n')));

    SchemaUpdateResult result;
    result.errorLines = log.lines();
    if (!result.errorLines.isEmpty()) {
        result.failed = true;
        result.errorLogPath = writeErrorLog(tdm, result.errorLines);
        return result;
    }
    main.exec(QStringLiteral("Insert into DBVersion (DBVersion, Versionsdatum) values (?, ?)"), {version, now});
    return result;
}
