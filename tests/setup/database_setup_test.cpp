/*
 * Tests the server database setup in two layers. PlanServerCreation turns a creation request and a
 * table description read from ini text into an ordered list of steps, which StepTexts flattens so
 * the tests can compare them with exact SQL Server and MySQL scripts. Checks on names, name
 * lengths, the initial password and the administrator connection run without any server. The
 * MariaDbCreation fixture then runs CreateServerDatabase against a MariaDB test server, using a
 * fixed clock and a temporary tool folder. It checks the database it created, the new user, the
 * indexes and the lines added to error.log.
 */
#include "setup/database_setup.h"

#include "core/app_error.h"
#include "shell/passwords.h"
#include "store/engine.h"
#include "store/error_log.h"
#include "store/sql_connection.h"
#include "tests/support/scratch_database.h"
#include "tests/support/test_schema.h"
#include "tests/support/test_server.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A fixed time that run() hands to CreateServerDatabase as its clock, so that time-stamped
// error-log lines start with a known prefix the tests can compare.
const QDateTime kNow(QDate(2026, 5, 4), QTime(9, 15));

// Every step as text: the statements of a step joined by line breaks, a
// failure or notice as "FEHLER: …"/"HINWEIS: …".
QStringList StepTexts(const std::vector<CreationStep> &plan)
{
    QStringList texts;
    // A Failure or Notice step gives one entry. Any other step gives one entry per statement, so a
    // step with three statements gives three entries; that is why text positions and step
    // positions can differ.
    for (const CreationStep &step : plan) {
        if (step.kind == CreationStep::Kind::Failure)
            texts << QStringLiteral("FEHLER: ") + step.text;
        else if (step.kind == CreationStep::Kind::Notice)
            texts << QStringLiteral("HINWEIS: ") + step.text;
        else
            for (const QStringList &statement : step.statements)
                texts << statement.join(QLatin1Char('\n'));
    }
    return texts;
}

void WriteFile(const QString &path, const QByteArray &text)
{
    QFile file(path);
    // ASSERT_TRUE inside a void helper only leaves WriteFile. The calling test goes on, so a
    // failed write shows up as this failure followed by mismatches later.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // QFile's destructor closes the file at the end of this scope, so the contents are complete
    // before any planner call reads them.
    file.write(text);
}

// A conf folder holding one table "Gruppen|ID|YES" with two fields and its
// two data files.
class GruppenDescription : public ::testing::Test
{
protected:
    // Puts one data file per engine ending into the conf folder. The .sql text shows up in the SQL
    // Server plan. The two .mysql inserts, separated by a blank line, show up as two separate
    // statements in the MySQL plan.
    void SetUp() override
    {
        WriteFile(dir.filePath(QStringLiteral("Gruppen.sql")),
                  "SET IDENTITY_INSERT [Gruppen] ON;\nINSERT INTO [Gruppen] ([ID], [Bezeichnung]) VALUES (1, N'Alle');\n");
        WriteFile(dir.filePath(QStringLiteral("Gruppen.mysql")),
                  "INSERT INTO Gruppen (ID, Bezeichnung) VALUES (1, 'Alle');\n\nINSERT INTO Gruppen (ID, Bezeichnung) "
                  "VALUES (2, 'Büro');\n");
        // Judging by the expected scripts, the fields are server, database, user and password in
        // that order. The apostrophe in the password checks that it is doubled inside the quoted
        // literal.
        request.target = {QStringLiteral("server"), QStringLiteral("velkor"), QStringLiteral("zeit"),
                          QStringLiteral("it's")};
    }

    // Builds the description from inline ini text, so each test states the tables it needs without
    // a database.ini file.
    DatabaseDescription describe(const char *tables) const
    {
        return ReadDatabaseDescription(IniFile::fromText(QString::fromUtf8(tables)));
    }

    // Its path is the folder in which the planner looks for data files named after the table.
    // QTemporaryDir deletes the folder and its contents when the fixture is destroyed.
    QTemporaryDir dir;
    ServerCreationRequest request;
};

// One table with an auto field ID and a string field of length 50. The MySQL script turns these
// into "ID int primary key auto_increment" and "Bezeichnung varchar (50)".
const char *const kGruppen = "[Tables]\ncount=1\nName1=Gruppen|ID|YES\n"
                             "[FieldsTable1]\ncount=2\nField1=ID|AUTO\nField2=Bezeichnung|STRING|50\n";

TEST_F(GruppenDescription, SqlServerStatementsInTheirOrder)
{
    request.engine = ServerEngine::SqlServer;
    // Expected order: database, login, user, role memberships, CREATE TABLE with the first field,
    // one ALTER per further field, primary key, data, and a closing USE.
    const std::vector<CreationStep> plan = PlanServerCreation(request, describe(kGruppen), dir.path());
    const QStringList expected{
        QStringLiteral("Create DATABASE [velkor]\nCOLLATE Latin1_General_CI_AS"),
        QStringLiteral("CREATE LOGIN [zeit] WITH PASSWORD=N'it''s',\nDEFAULT_DATABASE=[velkor], "
                       "DEFAULT_LANGUAGE=[Deutsch], CHECK_EXPIRATION=OFF, CHECK_POLICY=OFF"),
        QStringLiteral("USE [velkor]\nCREATE USER [zeit] FOR LOGIN [zeit] WITH DEFAULT_SCHEMA=[dbo]\n"),
        QStringLiteral("USE [velkor]\nEXEC sp_addrolemember 'db_datareader', 'zeit'\n\n"
                       "USE [velkor]\nEXEC sp_addrolemember 'db_datawriter', 'zeit'\n\n"
                       "USE [velkor]\nEXEC sp_addrolemember 'db_owner', 'zeit'\n"),
        QStringLiteral("USE [velkor]\nCREATE TABLE Gruppen\n([ID] [int] IDENTITY(1,1) NOT NULL)"),
        QStringLiteral("ALTER TABLE Gruppen\nADD\n[Bezeichnung] [nvarchar](50) NULL"),
        QStringLiteral("ALTER TABLE Gruppen ADD PRIMARY KEY (ID);"),
        QStringLiteral("SET IDENTITY_INSERT [Gruppen] ON;\nINSERT INTO [Gruppen] ([ID], [Bezeichnung]) VALUES (1, N'Alle');"),
        QStringLiteral("USE [velkor]"),
    };
    EXPECT_EQ(StepTexts(plan), expected);
    // plan[4] and plan[7] line up with the text positions only because every SQL Server step here
    // holds exactly one statement.
    EXPECT_EQ(plan[4].createsTable, QStringLiteral("Gruppen"));
    EXPECT_EQ(plan[7].loadsDataOf, QStringLiteral("Gruppen"));
    // The closing step only selects the database again, but it is the step flagged to set the
    // initial password.
    EXPECT_TRUE(plan.back().setsInitialPassword);
}

TEST_F(GruppenDescription, MySqlStatementsInTheirOrder)
{
    request.engine = ServerEngine::MySql;
    // Worked example of MySQL quoting: the input it's \'x has each quote doubled and the backslash
    // doubled, which gives it''s \\''x inside the single quotes.
    request.target.password = QStringLiteral("it's \\'x");
    const std::vector<CreationStep> plan = PlanServerCreation(request, describe(kGruppen), dir.path());
    const QStringList expected{
        QStringLiteral("Create DATABASE `velkor` DEFAULT CHARACTER SET utf8mb4"),
        QStringLiteral("CREATE User `zeit`@'%' IDENTIFIED BY 'it''s \\\\''x';"),
        QStringLiteral("GRANT ALL privileges on `velkor`.* TO `zeit`@'%';"),
        QStringLiteral("CREATE TABLE `velkor`.Gruppen (\nID int primary key auto_increment,\nBezeichnung varchar (50)\n);"),
        QStringLiteral("use `velkor`;"),
        QStringLiteral("INSERT INTO Gruppen (ID, Bezeichnung) VALUES (1, 'Alle');"),
        QStringLiteral("INSERT INTO Gruppen (ID, Bezeichnung) VALUES (2, 'Büro');"),
        QStringLiteral("use `velkor`;"),
    };
    EXPECT_EQ(StepTexts(plan), expected);
    // Eight texts come from five steps. The database step gives 1, user plus grant give 2, the
    // table gives 1, the data load gives 3 (use plus two inserts), and the closing use gives 1.
    ASSERT_EQ(plan.size(), 5u);
    EXPECT_EQ(plan[1].statements.size(), 2u) << "user and grant are one batch";
    // The data load is step 3 here, not 7 as on SQL Server. MySQL puts the whole table, key
    // included, into one CREATE statement.
    EXPECT_EQ(plan[3].loadsDataOf, QStringLiteral("Gruppen"));
}

TEST_F(GruppenDescription, DescribedIndexesFollowTheTablesOfTheRunInEachDialect)
{
    // An index line reads table|field|UNIQUE. Both dialects name the index UX_<table>_<field>.
    const std::string described = std::string(kGruppen) + "[Indexes]\ncount=1\nIndex1=Gruppen|Bezeichnung|UNIQUE\n";
    const struct {
        ServerEngine engine;
        const char *index;
    } cases[] = {
        {ServerEngine::SqlServer, "CREATE UNIQUE INDEX [UX_Gruppen_Bezeichnung] ON Gruppen ([Bezeichnung])"},
        {ServerEngine::MySql, "CREATE UNIQUE INDEX UX_Gruppen_Bezeichnung ON Gruppen (Bezeichnung)"},
    };
    for (const auto &c : cases) {
        request.engine = c.engine;
        const std::vector<CreationStep> plan = PlanServerCreation(request, describe(described.c_str()), dir.path());
        ASSERT_GE(plan.size(), 2u);
        // The index step sits just before the closing password step. Only its second statement,
        // the CREATE INDEX, is compared.
        const CreationStep &index = plan[plan.size() - 2];
        ASSERT_EQ(index.statements.size(), 2u);
        EXPECT_EQ(index.statements[1], QStringList{QString::fromUtf8(c.index)});
        EXPECT_EQ(index.indexesTable, QStringLiteral("Gruppen"));
        EXPECT_TRUE(plan.back().setsInitialPassword);
    }
}

TEST_F(GruppenDescription, NoPKGivesNoPrimaryKeyAndAMissingFirstFieldACreateWithoutColumns)
{
    request.engine = ServerEngine::SqlServer;
    // With NoPK as the key field, no primary key step is made. Field1 is missing, so CREATE TABLE
    // has no column list and Field2 becomes the only ALTER.
    const QStringList texts = StepTexts(PlanServerCreation(
        request, describe("[Tables]\ncount=1\nName1=Daten|NoPK|NO\n[FieldsTable1]\ncount=2\nField2=Jahr|INTEGER\n"),
        dir.path()));
    // Seven entries: the four setup steps, the create, the alter and the closing USE. No failure
    // entry appears, even though the folder holds no Daten data file.
    ASSERT_EQ(texts.size(), 7);
    EXPECT_EQ(texts[4], QStringLiteral("USE [velkor]\nCREATE TABLE Daten"));
    EXPECT_EQ(texts[5], QStringLiteral("ALTER TABLE Daten\nADD\n[Jahr] [int] NULL"));
    EXPECT_EQ(texts[6], QStringLiteral("USE [velkor]"));
}

TEST_F(GruppenDescription, TheTableNamedRightsShowsItsFieldCountAndFieldsOnSqlServer)
{
    // Rights is declared as table 2 with three fields, but Name1 and Field2 are left out of the
    // ini text.
    const char *rights = "[Tables]\ncount=2\nName2=Rights|ID|NO\n[FieldsTable2]\ncount=3\nField1=ID|AUTO\n"
                         "Field3=Title|STRING|50\n";
    request.engine = ServerEngine::SqlServer;
    const QStringList texts = StepTexts(PlanServerCreation(request, describe(rights), dir.path()));
    const QStringList notices = texts.filter(QStringLiteral("HINWEIS: "));
    // On SQL Server the notices give the table number and field count. Then comes an empty notice,
    // matching the absent Field2, and then the raw Field3 line. Field1 gives no notice. MySQL
    // plans for the same text carry no notices.
    EXPECT_EQ(notices, (QStringList{QStringLiteral("HINWEIS: 2 : 3"), QStringLiteral("HINWEIS: "),
                                    QStringLiteral("HINWEIS: Title|STRING|50")}));
    request.engine = ServerEngine::MySql;
    EXPECT_TRUE(StepTexts(PlanServerCreation(request, describe(rights), dir.path()))
                    .filter(QStringLiteral("HINWEIS: "))
                    .isEmpty());
}

TEST_F(GruppenDescription, AnEmptyDescriptionAndAMissingDataFileAreFailuresOnBothEngines)
{
    // With both data files gone, the Gruppen plan holds exactly one failure, once per engine. An
    // empty description gives the "Datei leer" failure instead.
    QFile::remove(dir.filePath(QStringLiteral("Gruppen.sql")));
    QFile::remove(dir.filePath(QStringLiteral("Gruppen.mysql")));
    for (const ServerEngine engine : {ServerEngine::SqlServer, ServerEngine::MySql}) {
        request.engine = engine;
        EXPECT_TRUE(StepTexts(PlanServerCreation(request, describe(""), dir.path()))
                        .contains(QStringLiteral("FEHLER: Database.ini Datei leer!")));
        const QStringList failures =
            StepTexts(PlanServerCreation(request, describe(kGruppen), dir.path())).filter(QStringLiteral("FEHLER: "));
        ASSERT_EQ(failures.size(), 1);
        // The check only looks for "Gruppen." so the same assertion covers both engines' file
        // endings.
        EXPECT_TRUE(failures[0].contains(QStringLiteral("Gruppen."))) << failures[0].toStdString();
    }
}

// ---- Names and credentials ----

struct NameCase {
    // Suffix for the generated test name, returned by the lambda passed to
    // INSTANTIATE_TEST_SUITE_P.
    const char *name;
    QString text;
    bool accepted;
};

class TypedNames : public ::testing::TestWithParam<NameCase>
{
};

TEST_P(TypedNames, OnlyPlainIdentifiersWithinTheEnginesLengthPass)
{
    const NameCase &c = GetParam();
    for (const ServerEngine engine : {ServerEngine::SqlServer, ServerEngine::MySql}) {
        // Each check returns an empty text for an accepted name and a message otherwise. Every
        // case must get the same verdict from both checks on both engines.
        EXPECT_EQ(DatabaseNameProblem(engine, c.text).isEmpty(), c.accepted);
        EXPECT_EQ(UserNameProblem(engine, c.text).isEmpty(), c.accepted);
    }
}

// Only letters, digits and underscore pass. The empty name is refused, as are umlauts, quotes, a
// space, a semicolon, a backtick, a bracket and a dot.
INSTANTIATE_TEST_SUITE_P(
    Cases, TypedNames,
    ::testing::Values(NameCase{"Plain", QStringLiteral("Velkor_600"), true},
                      NameCase{"Digits", QStringLiteral("2026"), true},
                      NameCase{"Empty", QString(), false},
                      NameCase{"Quote", QStringLiteral("a'b"), false},
                      NameCase{"DoubleQuote", QStringLiteral("a\"b"), false},
                      NameCase{"Space", QStringLiteral("a b"), false},
                      NameCase{"Semicolon", QStringLiteral("velkor;DROP DATABASE mysql"), false},
                      NameCase{"Backtick", QStringLiteral("a`b"), false},
                      NameCase{"Bracket", QStringLiteral("a]b"), false},
                      NameCase{"Dot", QStringLiteral("a.b"), false},
                      NameCase{"Umlaut", QStringLiteral("Zeiterfassung_Büro"), false}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(TypedNameLength, EachEngineAcceptsItsOwnLengthOnly)
{
    // Limits checked here: MySQL database names up to 64 characters and MySQL user names up to 32.
    // On SQL Server a 128-character database name passes and a 129-character user name is refused.
    EXPECT_TRUE(DatabaseNameProblem(ServerEngine::MySql, QString(64, QLatin1Char('d'))).isEmpty());
    EXPECT_FALSE(DatabaseNameProblem(ServerEngine::MySql, QString(65, QLatin1Char('d'))).isEmpty());
    EXPECT_TRUE(UserNameProblem(ServerEngine::MySql, QString(32, QLatin1Char('u'))).isEmpty());
    EXPECT_FALSE(UserNameProblem(ServerEngine::MySql, QString(33, QLatin1Char('u'))).isEmpty());
    EXPECT_TRUE(DatabaseNameProblem(ServerEngine::SqlServer, QString(128, QLatin1Char('d'))).isEmpty());
    EXPECT_FALSE(UserNameProblem(ServerEngine::SqlServer, QString(129, QLatin1Char('u'))).isEmpty());
}

TEST(InitialPassword, MustBeTypedTwiceAlike)
{
    // Two empty entries agree with each other but are still refused, so matching alone is not
    // enough.
    EXPECT_FALSE(InitialPasswordProblem(QString(), QString()).isEmpty());
    EXPECT_FALSE(InitialPasswordProblem(QStringLiteral("Anfang-1"), QStringLiteral("Anfang-2")).isEmpty());
    EXPECT_TRUE(InitialPasswordProblem(QStringLiteral("Anfang-1"), QStringLiteral("Anfang-1")).isEmpty());
}

TEST(AdministratorConnection, WindowsAuthenticationIgnoresTheAdministratorFields)
{
    ServerCreationRequest request;
    request.engine = ServerEngine::SqlServer;
    request.target.server = QStringLiteral("sql01,1433");
    request.administrator = QStringLiteral("sa");
    request.administratorPassword = QStringLiteral("geheim");

    // The server text is passed through unchanged, port part included. databaseName stays empty,
    // so the administrator connects to the server and not to the database about to be created.
    ConnectionSettings settings = AdministratorConnection(request);
    EXPECT_EQ(settings.kind, DatabaseKind::SqlServer);
    EXPECT_EQ(settings.server, QStringLiteral("sql01,1433"));
    EXPECT_EQ(settings.user, QStringLiteral("sa"));
    EXPECT_EQ(settings.password, QStringLiteral("geheim"));
    EXPECT_TRUE(settings.databaseName.isEmpty());

    request.windowsAuthentication = true;
    settings = AdministratorConnection(request);
    // With Windows authentication the typed administrator name and password are dropped from the
    // settings.
    EXPECT_TRUE(settings.user.isEmpty());
    EXPECT_TRUE(settings.password.isEmpty());

    // The driver is then asked for the account of the person at the computer.
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QODBC"), QStringLiteral("windows_auth"));
    // configure writes the ODBC connection string into databaseName. With no user, the string asks
    // for a trusted connection and carries neither a UID nor the password.
    EngineForKind(DatabaseKind::SqlServer)->configure(db, settings, {});
    EXPECT_TRUE(db.databaseName().contains(QStringLiteral("Trusted_Connection=Yes;")));
    EXPECT_FALSE(db.databaseName().contains(QStringLiteral("UID=")));
    EXPECT_FALSE(db.databaseName().contains(QStringLiteral("geheim")));
    // Releasing the last handle before removeDatabase keeps Qt from reporting the named connection
    // as still in use.
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("windows_auth"));

    // MySQL has no such choice: the administrator's name and password count.
    request.engine = ServerEngine::MySql;
    // The same request switched to MySQL keeps the administrator name, even though
    // windowsAuthentication is still set.
    EXPECT_EQ(AdministratorConnection(request).user, QStringLiteral("sa"));
}

// ---- Runs against the MariaDB test server ----

class MariaDbCreation : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const std::optional<ConnectionSettings> server = TestMariaDbServer();
        VELKOR_REQUIRE_MARIADB_SERVER(server);
        // objects supplies the database and user names for this run. The tests ask it afterwards
        // which databases, tables and rows exist.
        objects = std::make_unique<ServerObjects>(*server);
        request.engine = ServerEngine::MySql;
        // The password contains a quote and a backslash, so its quoting is checked against a real
        // server when the new user logs in.
        request.target = {server->server, objects->databaseName(), objects->userName(), QStringLiteral("it's \\ok")};
        request.administrator = server->user;
        request.administratorPassword = server->password;
        // Both entries agree, so the password check accepts them. The first test verifies this
        // password against the hash stored for Benutzer id 1.
        request.initialPassword = request.initialPasswordConfirmation = QStringLiteral("Anfang-2026");
        conf = TestConfFolder();
    }

    CreationResult run()
    {
        // The clock always returns kNow, and the progress callback discards each text it gets.
        // tool.path() is the folder where errorLog() expects error.log.
        return CreateServerDatabase(request, conf, tool.path(), [] { return kNow; }, [](const QString &) {});
    }

    // A connection as the new database's own user.
    void openAsUser(SqlConnection &connection)
    {
        ConnectionSettings settings;
        settings.kind = DatabaseKind::MySql;
        settings.server = request.target.server;
        settings.databaseName = request.target.database;
        settings.user = request.target.user;
        settings.password = request.target.password;
        // Logs in with the target user's own credentials, so a successful query also proves the
        // password was stored with its quoting intact.
        connection.open(settings);
    }

    QString errorLog() const { return tool.filePath(QStringLiteral("error.log")); }

    std::unique_ptr<ServerObjects> objects;
    ServerCreationRequest request;
    QString conf;
    QTemporaryDir tool;
};

TEST_F(MariaDbCreation, TheNewUserReachesTheDatabaseWithAQuotedPasswordAndStoresAnyLanguage)
{
    const CreationResult result = run();
    ASSERT_EQ(result.outcome, CreationOutcome::Created) << result.log.join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(QFile::exists(errorLog()));

    SqlConnection connection(QStringLiteral("new_user"));
    openAsUser(connection);
    // The schema's default character set must be utf8mb4, as set in the CREATE DATABASE statement.
    // Non-Latin text must then come back unchanged from Benutzer.
    QSqlQuery charset = connection.exec(
        QStringLiteral("Select DEFAULT_CHARACTER_SET_NAME From information_schema.SCHEMATA where SCHEMA_NAME=?"),
        {request.target.database});
    EXPECT_EQ(FirstValue(charset).toString(), QStringLiteral("utf8mb4"));
    connection.exec(QStringLiteral("Insert into Benutzer (id, userid, nachname, vorname) values (?, ?, ?, ?)"),
                    {7, QStringLiteral("lkowalski"), QStringLiteral("Kowalski"), QStringLiteral("Łukasz Gül")});
    QSqlQuery name = connection.exec(QStringLiteral("Select vorname From Benutzer where id=?"), {7});
    EXPECT_EQ(FirstValue(name).toString(), QStringLiteral("Łukasz Gül"));

    // Row 1 is the administrator row written by the run. Its stored pair must verify with the
    // initial password, and its PWDate must count as expired on the day of kNow.
    QSqlQuery admin = connection.exec(QStringLiteral("Select newpass, password, PWDate From Benutzer where id=1"));
    ASSERT_TRUE(admin.next());
    EXPECT_TRUE(VerifyPassword(QStringLiteral("Anfang-2026"), {admin.value(0).toString(), admin.value(1).toString()})
                    .accepted);
    EXPECT_TRUE(PasswordHasExpired(admin.value(2).toDateTime(), 1, QDate(2026, 5, 4)));
}

TEST_F(MariaDbCreation, TheDatabaseHasEveryDescribedIndex)
{
    const CreationResult result = run();
    ASSERT_EQ(result.outcome, CreationOutcome::Created) << result.log.join(QLatin1Char('\n')).toStdString();
    SqlConnection connection(QStringLiteral("new_user"));
    openAsUser(connection);
    // Reads the same database.ini the run used and looks up each described index by its name on
    // its own table.
    const DatabaseDescription description = ReadDatabaseDescription(conf + QStringLiteral("database.ini"));
    ASSERT_FALSE(description.indexes.empty());
    for (const IndexDescription &index : description.indexes) {
        QSqlQuery found = connection.exec(QStringLiteral("Show index from %1 where Key_name=?").arg(index.table), {index.name()});
        EXPECT_TRUE(found.next()) << index.name().toStdString();
    }
}

TEST_F(MariaDbCreation, ARefusedNameCreatesNothingAndWritesNoLog)
{
    // Each name fails the user-name check before any connection is made. So no database appears
    // and error.log is never created, and the mysql database still existing afterwards shows
    // nothing was dropped.
    for (const QString &hostile : {QStringLiteral("x`; DROP DATABASE mysql; --"), QStringLiteral("a b"),
                                   QStringLiteral("x'y")}) {
        request.target.user = hostile;
        const CreationResult result = run();
        EXPECT_EQ(result.outcome, CreationOutcome::Refused);
        EXPECT_TRUE(result.refusal.contains(QStringLiteral("Benutzername")));
        EXPECT_FALSE(objects->hasDatabase(request.target.database));
        EXPECT_FALSE(QFile::exists(errorLog()));
    }
    EXPECT_TRUE(objects->hasDatabase(QStringLiteral("mysql")));
}

TEST_F(MariaDbCreation, AFailedConnectionIsLoggedWithoutTimeAfterTheEarlierRuns)
{
    // Seeds error.log with an earlier line, so the test can show that a failed connection is
    // appended after it rather than overwriting it.
    ASSERT_TRUE(WriteErrorLog(errorLog(), {QStringLiteral("01.01.2026 08:00: frühere Zeile")}));
    request.administratorPassword = QStringLiteral("falsch");
    request.administrator = QStringLiteral("niemand");
    const CreationResult result = run();
    EXPECT_EQ(result.outcome, CreationOutcome::ConnectionFailed);
    EXPECT_EQ(CreationFailureMessage(result), QStringLiteral("Es konnte keine Verbindung zum Server aufgebaut werden!"));
    const QStringList log = ReadErrorLog(errorLog());
    ASSERT_EQ(log.size(), 2);
    EXPECT_EQ(log[0], QStringLiteral("01.01.2026 08:00: frühere Zeile"));
    // Unlike the logged failures in the next test, the connection-failure line has no time-stamp
    // prefix, but it names the administrator.
    EXPECT_FALSE(log[1].startsWith(QStringLiteral("04.05.2026")));
    EXPECT_TRUE(log[1].contains(QStringLiteral("niemand")));
    EXPECT_FALSE(objects->hasDatabase(request.target.database));
}

TEST_F(MariaDbCreation, AMissingDescriptionOrDataFileIsAFailureWithTheRestCreated)
{
    QTemporaryDir partial;
    // The partial conf folder gets database.ini and every .mysql file except Gruppen.mysql.
    QFile::copy(conf + QStringLiteral("database.ini"), partial.filePath(QStringLiteral("database.ini")));
    for (const QString &file : QDir(conf).entryList({QStringLiteral("*.mysql")}))
        if (file != QLatin1String("Gruppen.mysql"))
            QFile::copy(conf + file, partial.filePath(file));
    // The trailing slash is needed because conf is joined with file names by plain concatenation.
    conf = partial.path() + QLatin1Char('/');
    const CreationResult result = run();
    EXPECT_EQ(result.outcome, CreationOutcome::Failed);
    const QStringList log = ReadErrorLog(errorLog());
    ASSERT_EQ(log.size(), 1);
    EXPECT_TRUE(log[0].startsWith(QStringLiteral("04.05.2026 09:15: ")));
    EXPECT_TRUE(log[0].contains(QStringLiteral("Gruppen.mysql")));
    // The run goes on past the missing file. Every table is created, Gruppen stays empty, and
    // Benutzer still gets its one administrator row.
    EXPECT_EQ(objects->tables(request.target.database).size(), 23);
    EXPECT_EQ(objects->rowCount(request.target.database, QStringLiteral("Gruppen")), 0);
    EXPECT_EQ(objects->rowCount(request.target.database, QStringLiteral("Benutzer")), 1);

    request.target.database = objects->databaseName();
    request.target.user = objects->userName();
    // A folder that does not exist reads as an empty description. The run fails and its timed line
    // is appended after the first run's line.
    conf = tool.path() + QStringLiteral("/kein-conf/");
    EXPECT_EQ(run().outcome, CreationOutcome::Failed);
    const QStringList second = ReadErrorLog(errorLog());
    ASSERT_EQ(second.size(), 2);
    EXPECT_EQ(second[1], QStringLiteral("04.05.2026 09:15: Database.ini Datei leer!"));
    EXPECT_TRUE(objects->hasDatabase(request.target.database));
}

} // namespace
