/*
 * Creates the program's database, either on a server or as an embedded one. For a server,
 * PlanServerCreation uses one PlanBuilder subclass per engine to turn the request and the parsed
 * database description into a flat list of CreationSteps. CreationRun then executes that list on
 * one administrator connection. It records which tables it created and loaded, so data, index and
 * initial-password steps run only after the step they depend on succeeded. A failing step is
 * logged and the run goes on; CreateServerDatabase validates the request first, merges the earlier
 * error log, and writes the log back only when something failed.
 */
#include "setup/database_setup.h"

#include "core/app_error.h"
#include "shell/passwords.h"
#include "store/database_creation.h"
#include "store/error_log.h"
#include "store/sql_connection.h"
#include "store/statements.h"
#include "store/tdm.h"

#include <QDir>
#include <QSet>

namespace {

// Loading this table's data is what allows the final step that stores the initial administrator
// password hash.
const QString kUsersTable = QStringLiteral("Benutzer");
// On SQL Server, a table of this name gets extra Notice steps during planning, one for its size
// and one per field.
const QString kRightsTable = QStringLiteral("Rights");

// Any engine other than SqlServer maps to the MySQL dialect.
DatabaseKind KindOf(ServerEngine engine)
{
    return engine == ServerEngine::SqlServer ? DatabaseKind::SqlServer : DatabaseKind::MySql;
}

// Makes a Statements step holding a single statement; its lines are handed to execSQL together.
CreationStep Statement(QStringList lines)
{
    CreationStep step;
    step.statements.push_back(std::move(lines));
    return step;
}

// CreationRun logs a failure step at its place in the plan and runs nothing for it.
CreationStep Failure(const QString &text)
{
    CreationStep step;
    step.kind = CreationStep::Kind::Failure;
    step.text = text;
    return step;
}

CreationStep Notice(const QString &text)
{
    CreationStep step;
    step.kind = CreationStep::Kind::Notice;
    step.text = text;
    return step;
}

// The lines of a table's data file, or the failure of reading it.
std::optional<QStringList> DataFileLines(const QString &confFolder, const QString &table, DatabaseKind kind,
                                         std::vector<CreationStep> &plan)
{
    // A data file that cannot be read becomes a Failure step in the plan and nullopt here. The
    // caller then adds no data step and the table stays unloaded, while the rest of the plan is
    // still built.
    try {
        return ReadStatementFile(DataFilePath(confFolder, table, kind));
    } catch (const AppError &error) {
        plan.push_back(Failure(error.message()));
        return std::nullopt;
    }
}

// The steps every engine takes in the same order; the engine fills in its
// statements.
class PlanBuilder
{
public:
    explicit PlanBuilder(QString confFolder) : m_confFolder(std::move(confFolder)) {}
    virtual ~PlanBuilder() = default;

    // Order: database and account, tables, indexes, password. The plan is moved out at the end, so
    // each builder serves one call, as the temporaries in PlanServerCreation do. An empty
    // description still yields the database and account steps plus a Failure step, and a password
    // step the run skips because the users' table was never loaded.
    std::vector<CreationStep> build(const DatabaseDescription &description)
    {
        addDatabaseAndAccount();
        if (description.isEmpty())
            m_plan.push_back(Failure(kEmptyDescriptionLogText));
        for (const DescribedTable &table : description.tables)
            addTable(table);
        for (const IndexDescription &index : description.indexes) {
            CreationStep step;
            // Each index step starts with use() so it runs in the new database; CreationRun skips
            // it unless this run created the indexed table.
            step.statements = {{use()}, CreateIndexStatement(dialect(), index)};
            step.indexesTable = index.table;
            m_plan.push_back(step);
        }
        // The password step only selects the new database. CreationRun stores the hash afterwards,
        // and only if this run loaded the users' table.
        CreationStep password = Statement({use()});
        password.setsInitialPassword = true;
        m_plan.push_back(password);
        return std::move(m_plan);
    }

protected:
    // The statement that makes the new database the current one.
    virtual QString use() const = 0;
    virtual DatabaseKind dialect() const = 0;
    virtual void addDatabaseAndAccount() = 0;
    virtual void addTable(const DescribedTable &table) = 0;

    // Folder that holds the data files the table steps read.
    QString m_confFolder;
    // Filled in call order by build and the engine hooks; that order is the order in which the run
    // performs the steps.
    std::vector<CreationStep> m_plan;
};

// ---- SQL Server ----

class SqlServerPlan final : public PlanBuilder
{
public:
    // Database and user are quoted as identifiers for the DDL statements, while user and password
    // are also quoted as string literals. For example, a user a]b becomes [a]]b] as an identifier.
    SqlServerPlan(const ServerCreationRequest &request, const QString &confFolder)
        : PlanBuilder(confFolder), m_database(QuotedIdentifier(ServerEngine::SqlServer, request.target.database)),
          m_user(QuotedIdentifier(ServerEngine::SqlServer, request.target.user)),
          m_userText(QuotedText(ServerEngine::SqlServer, request.target.user)),
          m_password(QuotedText(ServerEngine::SqlServer, request.target.password))
    {
    }

private:
    QString use() const override { return QStringLiteral("USE ") + m_database; }
    DatabaseKind dialect() const override { return DatabaseKind::SqlServer; }

    // Adds four separate steps: the database, the login with its password and the new database as
    // its default, the database user mapped to that login, and the role memberships. Because each
    // is its own step, a failing login does not stop the user or role attempts.
    void addDatabaseAndAccount() override
    {
        m_plan.push_back(Statement({QStringLiteral("Create DATABASE ") + m_database,
                                    QStringLiteral("COLLATE Latin1_General_CI_AS")}));
        m_plan.push_back(Statement(
            {QStringLiteral("CREATE LOGIN ") + m_user + QStringLiteral(" WITH PASSWORD=N") + m_password +
                 QLatin1Char(','),
             QStringLiteral("DEFAULT_DATABASE=") + m_database +
                 QStringLiteral(", DEFAULT_LANGUAGE=[Deutsch], CHECK_EXPIRATION=OFF, CHECK_POLICY=OFF")}));
        // use() comes first so CREATE USER lands in the new database rather than the connection's
        // current one.
        m_plan.push_back(Statement({use(),
                                    QStringLiteral("CREATE USER ") + m_user + QStringLiteral(" FOR LOGIN ") + m_user +
                                        QStringLiteral(" WITH DEFAULT_SCHEMA=[dbo]"),
                                    QString()}));
        QStringList roles;
        // The three role grants all go into the lines of one statement, each preceded by use(), so
        // a single execSQL call covers them.
        for (const char *role : {"db_datareader", "db_datawriter", "db_owner"})
            roles << use()
                  << QStringLiteral("EXEC sp_addrolemember ") +
                         QuotedText(ServerEngine::SqlServer, QLatin1String(role)) + QStringLiteral(", ") + m_userText
                  << QString();
        m_plan.push_back(Statement(roles));
    }

    // Creates the table from its first field, then adds each further field in its own step, then
    // the primary key and the data. One failing column does not stop the others, but a failed
    // create means the run skips the data step.
    void addTable(const DescribedTable &table) override
    {
        const bool noisy = table.name == kRightsTable;
        QStringList create{use()};
        // Fields are numbered from 1; without a first field the create statement has no column
        // list.
        if (const auto first = table.fields.at(1))
            create += CreateTableStatement(table.name, getfieldstring(*first));
        else
            create << QStringLiteral("CREATE TABLE ") + table.name;
        CreationStep createStep = Statement(create);
        createStep.createsTable = table.name;
        m_plan.push_back(createStep);

        // For the Rights table a notice shows position and field count, for example "12 : 5" for
        // position 12 with five fields, followed by one notice per field.
        if (noisy)
            m_plan.push_back(Notice(QStringLiteral("%1 : %2").arg(table.position).arg(table.fields.count)));
        // j runs from 2 up to and including count. An empty slot still gets an empty notice for
        // the Rights table, but never a statement.
        for (int j = 2; j <= table.fields.count; ++j) {
            const std::optional<QString> field = table.fields.at(j);
            if (noisy)
                m_plan.push_back(Notice(field.value_or(QString())));
            if (field)
                m_plan.push_back(Statement(AddColumnStatement(table.name, getfieldstring(*field))));
        }
        if (table.hasPrimaryKey())
            m_plan.push_back(Statement(AddPrimaryKeyStatement(table.name, table.key)));
        if (table.hasDataFile()) {
            if (auto lines = DataFileLines(m_confFolder, table.name, DatabaseKind::SqlServer, m_plan)) {
                CreationStep data = Statement(*lines);
                data.loadsDataOf = table.name;
                m_plan.push_back(data);
            }
        }
    }

    QString m_database;
    QString m_user;
    // The user name as a string literal, the form sp_addrolemember takes it in.
    QString m_userText;
    QString m_password;
};

// ---- MySQL ----

class MySqlPlan final : public PlanBuilder
{
public:
    // The account is the quoted user at host '%', so it matches connections from any host.
    MySqlPlan(const ServerCreationRequest &request, const QString &confFolder)
        : PlanBuilder(confFolder), m_database(QuotedIdentifier(ServerEngine::MySql, request.target.database)),
          m_account(QuotedIdentifier(ServerEngine::MySql, request.target.user) + QStringLiteral("@'%'")),
          m_password(QuotedText(ServerEngine::MySql, request.target.password))
    {
    }

private:
    QString use() const override { return QStringLiteral("use ") + m_database + QLatin1Char(';'); }
    DatabaseKind dialect() const override { return DatabaseKind::MySql; }

    // Two steps: the utf8mb4 database, then CREATE User and GRANT as two statements of one step,
    // so a failed CREATE User skips the GRANT.
    void addDatabaseAndAccount() override
    {
        m_plan.push_back(
            Statement({QStringLiteral("Create DATABASE ") + m_database + QStringLiteral(" DEFAULT CHARACTER SET utf8mb4")}));
        CreationStep account;
        account.statements = {
            {QStringLiteral("CREATE User ") + m_account + QStringLiteral(" IDENTIFIED BY ") + m_password + QLatin1Char(';')},
            {QStringLiteral("GRANT ALL privileges on ") + m_database + QStringLiteral(".* TO ") + m_account +
             QLatin1Char(';')}};
        m_plan.push_back(account);
    }

    // All fields from the first on go into one create statement that names the database itself, so
    // no use() precedes it.
    void addTable(const DescribedTable &table) override
    {
        QStringList columns;
        for (const QString &field : table.fields.from(1))
            columns << mySQLgetfieldstring(field);
        CreationStep create = Statement(MySqlSetupCreateTableStatement(m_database, table.name, columns));
        create.createsTable = table.name;
        m_plan.push_back(create);
        if (!table.hasDataFile())
            return;
        const std::optional<QStringList> lines = DataFileLines(m_confFolder, table.name, DatabaseKind::MySql, m_plan);
        if (!lines)
            return;
        // The data files hold one statement per line; the server takes
        // them one at a time.
        CreationStep data = Statement({use()});
        data.loadsDataOf = table.name;
        // Blank lines and lines starting with "--" after trimming are dropped; each other line
        // runs untrimmed as its own statement. The first failing line ends the step, so the table
        // is not marked loaded.
        for (const QString &line : *lines)
            if (!line.trimmed().isEmpty() && !line.trimmed().startsWith(QLatin1String("--")))
                data.statements.push_back({line});
        m_plan.push_back(data);
    }

    QString m_database;
    QString m_account;
    QString m_password;
};

// ---- The run ----

class CreationRun
{
public:
    // Holds references to the hash, clock, callback and log, so it must not outlive them;
    // CreateServerDatabase keeps all of them alive for the loop.
    CreationRun(SqlConnection &connection, const QString &passwordHash, const Clock &now,
                const std::function<void(const QString &)> &notify, QStringList &log)
        : m_connection(connection), m_passwordHash(passwordHash), m_now(now), m_notify(notify), m_log(log)
    {
    }

    // Notices go to notify when one is set, and failures are only logged. A dependent step is
    // skipped without a log line when this run did not create its table or did not load the users'
    // table, so a rerun on an existing database adds no rows twice. The first failing statement
    // logs its error and ends the step without recording its table.
    void perform(const CreationStep &step)
    {
        if (step.kind == CreationStep::Kind::Notice) {
            if (m_notify)
                m_notify(step.text);
            return;
        }
        if (step.kind == CreationStep::Kind::Failure)
            return fail(step.text);
        if (!step.loadsDataOf.isEmpty() && !m_createdTables.contains(step.loadsDataOf))
            return;
        if (!step.indexesTable.isEmpty() && !m_createdTables.contains(step.indexesTable))
            return;
        if (step.setsInitialPassword && !m_loadedTables.contains(kUsersTable))
            return;
        for (const QStringList &statement : step.statements) {
            QString error;
            if (!execSQL(m_connection, statement, error))
                return fail(error);
        }
        // Recorded only after every statement succeeded; later data, index and password steps
        // check these sets.
        if (!step.createsTable.isEmpty())
            m_createdTables.insert(step.createsTable);
        if (!step.loadsDataOf.isEmpty())
            m_loadedTables.insert(step.loadsDataOf);
        if (step.setsInitialPassword)
            storeInitialPassword();
    }

    bool failed() const { return m_failed; }

private:
    // Each failure appends one time-stamped line to the shared log and marks the run failed, which
    // decides whether the log is written back.
    void fail(const QString &error)
    {
        m_log << ErrorLogLine(m_now(), error);
        m_failed = true;
    }

    // Runs after the step's use() statement, so the hash goes into the new database; an AppError
    // is logged like a failed statement.
    void storeInitialPassword()
    {
        try {
            SetInitialAdministratorPassword(m_connection, m_passwordHash);
        } catch (const AppError &error) {
            fail(error.message());
        }
    }

    SqlConnection &m_connection;
    const QString &m_passwordHash;
    const Clock &m_now;
    const std::function<void(const QString &)> &m_notify;
    QStringList &m_log;
    QSet<QString> m_createdTables;
    QSet<QString> m_loadedTables;
    bool m_failed = false;
};

} // namespace

// The empty check comes first, so an empty password with an empty confirmation reports the missing
// password, not a mismatch.
QString InitialPasswordProblem(const QString &password, const QString &confirmation)
{
    if (password.isEmpty())
        return QStringLiteral("Bitte geben Sie das Anfangspasswort des Administrators \"admin\" ein.");
    if (password != confirmation)
        return QStringLiteral("Die beiden Eingaben des Anfangspassworts stimmen nicht überein.");
    return {};
}

std::optional<QString> ServerCreationProblem(const ServerCreationRequest &request)
{
    // All three texts are computed, and the first non-empty one wins, in the order database name,
    // user name, initial password.
    for (const QString &problem : {DatabaseNameProblem(request.engine, request.target.database),
                                   UserNameProblem(request.engine, request.target.user),
                                   InitialPasswordProblem(request.initialPassword, request.initialPasswordConfirmation)})
        if (!problem.isEmpty())
            return problem;
    return std::nullopt;
}

ConnectionSettings AdministratorConnection(const ServerCreationRequest &request)
{
    ConnectionSettings settings;
    settings.kind = KindOf(request.engine);
    settings.server = request.target.server;
    // Windows authentication applies only to SQL Server; for MySQL the flag is ignored and the
    // administrator's credentials are always set.
    const bool ownAccount = request.engine == ServerEngine::SqlServer && request.windowsAuthentication;
    if (!ownAccount) {
        settings.user = request.administrator;
        settings.password = request.administratorPassword;
    }
    return settings;
}

std::vector<CreationStep> PlanServerCreation(const ServerCreationRequest &request,
                                             const DatabaseDescription &description, const QString &confFolder)
{
    if (request.engine == ServerEngine::SqlServer)
        return SqlServerPlan(request, confFolder).build(description);
    return MySqlPlan(request, confFolder).build(description);
}

CreationResult CreateServerDatabase(const ServerCreationRequest &request, const QString &confFolder,
                                    const QString &toolFolder, const Clock &now,
                                    const std::function<void(const QString &)> &notify)
{
    CreationResult result;
    // A refused request touches neither the log file nor the server.
    if (const std::optional<QString> problem = ServerCreationProblem(request)) {
        result.outcome = CreationOutcome::Refused;
        result.refusal = *problem;
        return result;
    }
    result.errorLogPath = QDir(toolFolder).filePath(kErrorLogFileName);
    // The earlier log is read first, so new entries follow it and a later write keeps both.
    result.log = ReadErrorLog(result.errorLogPath);

    SqlConnection connection(QStringLiteral("con_main"));
    try {
        // On connection failure, the error is appended and the log written at once; nothing has
        // been planned or run yet.
        connection.open(AdministratorConnection(request));
    } catch (const AppError &error) {
        result.outcome = CreationOutcome::ConnectionFailed;
        result.log << error.message();
        result.errorLogWritten = WriteErrorLog(result.errorLogPath, result.log);
        return result;
    }

    const QString passwordHash = StrongPasswordHash(request.initialPassword);
    const DatabaseDescription description =
        ReadDatabaseDescription(QDir(confFolder).filePath(QLatin1String(kDatabaseDescriptionFileName)));
    CreationRun run(connection, passwordHash, now, notify, result.log);
    // Every step is performed even after a failure; only the failed flag decides the outcome.
    for (const CreationStep &step : PlanServerCreation(request, description, confFolder))
        run.perform(step);

    result.outcome = run.failed() ? CreationOutcome::Failed : CreationOutcome::Created;
    // After a successful run errorLogWritten stays false, which CreationFailureMessage never looks
    // at for Created.
    if (run.failed())
        result.errorLogWritten = WriteErrorLog(result.errorLogPath, result.log);
    return result;
}

QString CreationFailureMessage(const CreationResult &result)
{
    QString message;
    switch (result.outcome) {
    // Refused and Created return early; only the two failure outcomes can get the log notice
    // below.
    case CreationOutcome::Refused: return result.refusal;
    case CreationOutcome::Created: return {};
    case CreationOutcome::ConnectionFailed: message = kConnectionFailedMessage; break;
    case CreationOutcome::Failed: message = kCreationFailedMessage; break;
    }
    // When the log file could not be written, its path and full content are appended, lines joined
    // with CRLF, so the user still sees them.
    if (!result.errorLogWritten)
        message += QStringLiteral("\r\n\r\nDas Error-Log \"%1\" konnte nicht geschrieben werden. Sein Inhalt:\r\n%2")
                       .arg(result.errorLogPath, result.log.join(QStringLiteral("\r\n")));
    return message;
}

void CreateEmbeddedSetupDatabase(const QString &folder, const QString &initialPassword,
                                 const QString &confirmation, const QString &confFolder)
{
    // A folder of only whitespace is refused like an empty one, before the password is checked.
    if (folder.trimmed().isEmpty())
        throw AppError(AppError::Kind::General,
                       QStringLiteral("Bitte geben Sie zuerst den Ordner der neuen Datenbank an."));
    const QString problem = InitialPasswordProblem(initialPassword, confirmation);
    if (!problem.isEmpty())
        throw AppError(AppError::Kind::General, problem);
    // The folder is made absolute against the current directory, and the hash is passed on instead
    // of the typed password.
    CreateEmbeddedDatabase({QDir(folder).absolutePath(), confFolder, StrongPasswordHash(initialPassword)});
}
