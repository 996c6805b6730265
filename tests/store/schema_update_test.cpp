/*
 * Tests that creating the embedded database and updating its schema to version 600 leave the
 * expected tables, columns, indexes, records and version. EmbeddedDatabaseTest creates a database
 * in a fresh temporary folder from the shipped conf folder and opens it through tdm. Its helpers
 * add employees by copying the template file and overwrite the stored version. The update tests
 * write their own Update600.ini, run UpdateSchema, and read the results back through separate
 * SqlConnection objects. A MariaDB test and a suite run once per engine check the shipped
 * description on the server engines as well.
 */
#include "core/app_error.h"
#include "store/database_creation.h"
#include "store/schema_update.h"
#include "store/tdm.h"
#include "store/token/token.h"
#include "tests/support/scratch_database.h"
#include "tests/support/test_schema.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Returns the conf folder ending in a slash, so file names such as "database.ini" can be appended
// directly. A non-empty VELKOR_CONF_DIR replaces the source-tree path compiled into the test.
QString shippedConf()
{
    const QString fromEnvironment = qEnvironmentVariable("VELKOR_CONF_DIR");
    return fromEnvironment.isEmpty() ? QStringLiteral(VELKOR_SOURCE_DIR "/conf/") : fromEnvironment + QLatin1Char('/');
}

// Opens the file on its own connection named "inspect" and sorts the table names without regard to
// case. The sorting lets tests compare against a fixed list whatever order the driver reports.
QStringList tablesOf(const QString &file)
{
    ConnectionSettings settings;
    SqlConnection connection(QStringLiteral("inspect"));
    connection.open(settings, file);
    QStringList tables = connection.tables();
    tables.sort(Qt::CaseInsensitive);
    return tables;
}

// Takes the column names from the driver's record of the table, in the record's order. Tests
// compare this order directly with the order the update file lists.
QStringList columnsOf(SqlConnection &connection, const QString &table)
{
    QStringList columns;
    const QSqlRecord record = connection.database().record(table);
    for (int i = 0; i < record.count(); ++i)
        columns << record.fieldName(i);
    return columns;
}

// Replaces any earlier content with the UTF-8 text. ASSERT_TRUE inside a void helper only returns
// from this helper, so the calling test goes on and fails at its next check.
void writeFile(const QString &path, const QString &text)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text.toUtf8());
}

// Each test gets its own temporary folder with a freshly created embedded database already opened
// in tdm, so no test sees another test's changes.
class EmbeddedDatabaseTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The third value is the administrator's password hash; the first test reads it back
        // unchanged from newpass.
        CreateEmbeddedDatabase({dir.path(), shippedConf(), QStringLiteral("$argon2id$stand-in")});
        // tdm.open needs the folder that CreateEmbeddedDatabase just filled, so this is set after
        // creation and before opening.
        settings.databaseFolder = dir.path();
        tdm.open(settings);
    }

    // An employee with a file made from the template, as a new employee gets.
    void addEmployee(int id, const QString &userid, bool withFile = true)
    {
        // The id is given explicitly, so tests can refer to the employee by number and know the
        // order of the employees.
        tdm.verwcon().exec(QStringLiteral("Insert into Benutzer (id, userid, Rechte) values (?, ?, 0)"), {id, userid});
        // Passing withFile false leaves the employee without a file, which the update then records
        // as an error line naming that file.
        if (withFile)
            ASSERT_TRUE(QFile::copy(tdm.templateFile(), tdm.employeeFile(userid)));
    }

    // Deletes before inserting, so DBVersion holds exactly one row, whatever it held before.
    void setVersion(double version)
    {
        tdm.verwcon().exec(QStringLiteral("Delete from DBVersion"));
        tdm.verwcon().exec(QStringLiteral("Insert into DBVersion (DBVersion) values (?)"), {version});
    }

    // Declared before tdm, so it is destroyed after tdm (members are destroyed in reverse order)
    // and the database files are no longer open when the folder is removed.
    QTemporaryDir dir;
    ConnectionSettings settings;
    TDM tdm;
};

TEST_F(EmbeddedDatabaseTest, HoldsTheMainTablesAndATemplateForEmployeeFiles)
{
    const QStringList main = tablesOf(tdm.mainDatabaseFile());
    for (const char *table : {"Benutzer", "config", "Daten", "DBVersion", "Errors", "Feiertage", "FListen", "Log",
                              "rights", "Tastaturkuerzel", "Zeitdefinitionen", "Wochenplaene", "AutoMail"})
        EXPECT_TRUE(main.contains(QString::fromLatin1(table))) << table;
    // In the embedded kind the tables of the employee files live only in the template and the
    // per-employee files, never in the main file.
    for (const QString &table : EmployeeFileTables())
        EXPECT_FALSE(main.contains(table)) << table.toStdString();
    const QStringList employeeTables{QStringLiteral("Abrechnung"), QStringLiteral("Eingabedaten"), QStringLiteral("Pausen")};
    // tablesOf sorts its result, so the expected list is written in sorted order.
    EXPECT_EQ(tablesOf(tdm.templateFile()), employeeTables);
    // The administrator is an employee too, with a file of his own.
    EXPECT_EQ(tablesOf(tdm.employeeFile(QStringLiteral("admin"))), employeeTables);

    QSqlQuery admin = tdm.verwcon().exec(QStringLiteral("Select userid, newpass, PWDate, Rechte from Benutzer where id=?"), {1});
    ASSERT_TRUE(admin.next());
    EXPECT_EQ(admin.value(0).toString(), QStringLiteral("admin"));
    EXPECT_EQ(admin.value(1).toString(), QStringLiteral("$argon2id$stand-in"));
    EXPECT_EQ(admin.value(2).toDateTime().date(), QDate(2000, 1, 1));
    EXPECT_EQ(admin.value(3).toInt(), 2);
    // A freshly created database already carries version 600, so SchemaUpdateNeeded reports
    // nothing to do.
    EXPECT_EQ(DatabaseSchemaVersion(tdm), 600.0);
    EXPECT_FALSE(SchemaUpdateNeeded(DatabaseSchemaVersion(tdm), tdm.kind()));
}

TEST_F(EmbeddedDatabaseTest, IsNeverCreatedTwiceNorWithoutAPassword)
{
    // SetUp has already created a database in dir, so a second creation there throws even with a
    // valid password.
    EXPECT_THROW(CreateEmbeddedDatabase({dir.path(), shippedConf(), QStringLiteral("x")}), AppError);
    QTemporaryDir other;
    // An empty password hash throws before any main file is written into the other folder.
    EXPECT_THROW(CreateEmbeddedDatabase({other.path(), shippedConf(), QString()}), AppError);
    EXPECT_FALSE(QFile::exists(other.path() + QStringLiteral("/verwaltung.mdb")));
}

// The conf copy replaces Gruppen.mysql with an insert into Fehlt, and creation is expected to
// throw. The test then requires the target folder to be left with no files at all, not a partly
// built database.
TEST_F(EmbeddedDatabaseTest, AFailedCreationLeavesNoFiles)
{
    QTemporaryDir brokenConf;
    // Only plain files are copied; subfolders of the conf folder are not taken over.
    for (const QString &name : QDir(shippedConf()).entryList(QDir::Files))
        QFile::copy(shippedConf() + name, brokenConf.path() + QLatin1Char('/') + name);
    writeFile(brokenConf.path() + QStringLiteral("/Gruppen.mysql"), QStringLiteral("INSERT INTO Fehlt VALUES (1);\n"));
    QTemporaryDir target;
    EXPECT_THROW(CreateEmbeddedDatabase({target.path(), brokenConf.path(), QStringLiteral("x")}), AppError);
    EXPECT_TRUE(QDir(target.path()).entryList(QDir::Files).isEmpty());
}

// Versions below 600 need an update on Access and MySql, for example 599.5 and 0. A version of 600
// or above needs none. SqlServerPerEmployee never needs one, even at 599.5.
TEST(SchemaVersion, OlderVersionsAreUpdatedExceptInKindThree)
{
    EXPECT_TRUE(SchemaUpdateNeeded(599.5, DatabaseKind::Access));
    EXPECT_TRUE(SchemaUpdateNeeded(0, DatabaseKind::MySql));
    EXPECT_FALSE(SchemaUpdateNeeded(600, DatabaseKind::Access));
    EXPECT_FALSE(SchemaUpdateNeeded(601, DatabaseKind::SqlServer));
    EXPECT_FALSE(SchemaUpdateNeeded(599.5, DatabaseKind::SqlServerPerEmployee));
}

// The version is read back as a fraction, so 599.5 is not rounded up to 600 and still counts as
// older.
TEST_F(EmbeddedDatabaseTest, VersionBelowSixHundredIsSeenAsOlder)
{
    setVersion(599.5);
    EXPECT_EQ(DatabaseSchemaVersion(tdm), 599.5);
    EXPECT_TRUE(SchemaUpdateNeeded(DatabaseSchemaVersion(tdm), tdm.kind()));
}

// A test update file in its own conf folder.
class UpdateFileTest : public EmbeddedDatabaseTest
{
protected:
    // Ends in a slash like shippedConf(), so either folder can be passed to UpdateSchema in the
    // same way.
    QString conf() const { return confDir.path() + QLatin1Char('/'); }
    // Each call replaces the whole update file for version 600.
    void writeUpdate(const QString &text) { writeFile(conf() + QStringLiteral("Update600.ini"), text); }
    // A separate folder, so a test's update file never touches the shipped conf folder.
    QTemporaryDir confDir;
};

TEST_F(UpdateFileTest, WithoutTablesOnlyAssignsRecordsAndTheVersion)
{
    setVersion(599);
    // Each section gives a count and numbered keys. An UpdateFields line is
    // table|column|type|value. A NewRecords entry has a table, a column list and a values list
    // under matching numbers. With no TABLES section, only these assignments and the version
    // change are expected.
    writeUpdate(QStringLiteral("[UpdateFields]\ncount=2\nField1=config|gelb|STRING|12.00\nField2=config|rundungen|BIT|TRUE\n"
                               "[NewRecords]\ncount=1\nTable1=Gruppen\nFields1=ID, Bezeichnung\nValues1=7, 'Technik'\n"));
    const QDateTime now(QDate(2026, 12, 16), QTime(9, 30));
    const SchemaUpdateResult result = UpdateSchema(tdm, 600, conf(), now);
    EXPECT_FALSE(result.failed);
    QSqlQuery config = tdm.verwcon().exec(QStringLiteral("Select gelb, rundungen from config"));
    ASSERT_TRUE(config.next());
    EXPECT_EQ(config.value(0).toString(), QStringLiteral("12.00"));
    // The BIT value written as TRUE reads back as true.
    EXPECT_TRUE(config.value(1).toBool());
    QSqlQuery group = tdm.verwcon().exec(QStringLiteral("Select Bezeichnung from Gruppen where ID=?"), {7});
    EXPECT_EQ(FirstValue(group).toString(), QStringLiteral("Technik"));
    EXPECT_EQ(DatabaseSchemaVersion(tdm), 600.0);
}

TEST_F(UpdateFileTest, EmployeeTablesAreCreatedInTheTemplateAndEveryEmployeeFile)
{
    addEmployee(2, QStringLiteral("anna"));
    addEmployee(3, QStringLiteral("bernd"));
    addEmployee(4, QStringLiteral("carla"));
    // The two table lines differ only in case. Reisen, in upper case, is expected in the template
    // and every employee file; Notizen, in lower case, is expected only in the main file.
    writeUpdate(QStringLiteral("[TABLES]\ncount=2\nTable1=Reisen|NEU|ID|YES\nTable2=Notizen|neu|ID|yes\n"
                               "[Reisen]\ncount=3\nField1=ID|AUTO\nField2=Ziel|STRING|100\nField3=uid|INTEGER\n"
                               "[Notizen]\ncount=2\nField1=ID|AUTO\nField2=Text|NTEXT\n"));
    const SchemaUpdateResult result = UpdateSchema(tdm, 600, conf());
    // On failure the joined error lines become the failure message, so the cause is shown.
    ASSERT_FALSE(result.failed) << result.errorLines.join(QLatin1Char('\n')).toStdString();
    for (const QString &file : {tdm.templateFile(), tdm.employeeFile(QStringLiteral("anna")),
                                tdm.employeeFile(QStringLiteral("bernd")), tdm.employeeFile(QStringLiteral("carla"))}) {
        SqlConnection connection(QStringLiteral("check"));
        connection.open(settings, file);
        // The columns appear in the order the field lines list them: ID, then Ziel, then uid.
        EXPECT_EQ(columnsOf(connection, QStringLiteral("Reisen")),
                  (QStringList{QStringLiteral("ID"), QStringLiteral("Ziel"), QStringLiteral("uid")}))
            << file.toStdString();
        // The key: a second row with the same ID is refused.
        connection.exec(QStringLiteral("Insert into Reisen (ID, Ziel) values (1, 'a')"));
        EXPECT_THROW(connection.exec(QStringLiteral("Insert into Reisen (ID, Ziel) values (1, 'b')")), AppError);
        // Notizen must not reach any employee file, only the main file.
        EXPECT_FALSE(connection.tables().contains(QStringLiteral("Notizen"))) << file.toStdString();
    }
    // Placement "yes" in lower case is the main file.
    EXPECT_EQ(columnsOf(tdm.verwcon(), QStringLiteral("Notizen")), (QStringList{QStringLiteral("ID"), QStringLiteral("Text")}));
}

TEST_F(UpdateFileTest, EmployeeFilesAreVisitedInTheOrderOfTheEmployees)
{
    // anna and carla get no file, and ../boese holds a path part; bernd alone has a file to
    // update.
    addEmployee(2, QStringLiteral("anna"), false);
    addEmployee(3, QStringLiteral("bernd"));
    addEmployee(4, QStringLiteral("carla"), false);
    addEmployee(5, QStringLiteral("../boese"), false);
    writeUpdate(QStringLiteral("[TABLES]\ncount=1\nTable1=Reisen|NEU|ID|YES\n[Reisen]\ncount=1\nField1=ID|AUTO\n"));
    const SchemaUpdateResult result = UpdateSchema(tdm, 600, conf());
    // The run counts as failed, yet the loop goes on, so bernd's file must still receive the
    // table.
    ASSERT_TRUE(result.failed);
    // Missing files and a name that cannot be a file are recorded; the other files are still updated.
    ASSERT_EQ(result.errorLines.size(), 3);
    EXPECT_TRUE(result.errorLines[0].contains(QStringLiteral("../boese")));
    EXPECT_TRUE(result.errorLines[1].contains(QStringLiteral("anna.mdb")));
    EXPECT_TRUE(result.errorLines[2].contains(QStringLiteral("carla.mdb")));
    SqlConnection bernd(QStringLiteral("check"));
    bernd.open(settings, tdm.employeeFile(QStringLiteral("bernd")));
    EXPECT_TRUE(bernd.tables().contains(QStringLiteral("Reisen")));
}

// Queries sqlite_master, so this helper only works on the SQLite-backed embedded files. Indexes
// with a null sql entry, which SQLite creates itself for keys and unique constraints, are left
// out. Names come back sorted.
QStringList indexesOf(SqlConnection &connection, const QString &table)
{
    QSqlQuery query = connection.exec(
        QStringLiteral("Select name from sqlite_master where type='index' and tbl_name=? and sql is not null order by name"),
        {table});
    QStringList names;
    while (query.next())
        names << query.value(0).toString();
    return names;
}

TEST_F(UpdateFileTest, IndexesGoIntoTheMainFileAndEveryEmployeeFileWithoutUid)
{
    addEmployee(2, QStringLiteral("anna"));
    addEmployee(3, QStringLiteral("bernd"));
    // An index line is table|columns. The expected names join IX_, the table and the columns with
    // underscores, so "uid, Jahr" on Daten gives IX_Daten_uid_Jahr in the main file. In the
    // template and employee files, uid is left out, so Eingabedaten gives
    // IX_Eingabedaten_AJahr_KWoche.
    writeUpdate(QStringLiteral("[Indexes]\ncount=2\nIndex1=Daten|uid, Jahr\nIndex2=Eingabedaten|uid,AJahr,KWoche\n"));
    for (int run = 1; run <= 2; ++run) {
        // The version is reset to 599 before each run, so the second run processes the file again
        // and meets indexes that already exist.
        setVersion(599);
        const SchemaUpdateResult result = UpdateSchema(tdm, 600, conf());
        // The second run finds every index there and is no failure.
        ASSERT_FALSE(result.failed) << run << result.errorLines.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(indexesOf(tdm.verwcon(), QStringLiteral("Daten")).contains(QStringLiteral("IX_Daten_uid_Jahr")));
        for (const QString &file : {tdm.templateFile(), tdm.employeeFile(QStringLiteral("anna")),
                                    tdm.employeeFile(QStringLiteral("bernd"))}) {
            SqlConnection connection(QStringLiteral("check"));
            connection.open(settings, file);
            EXPECT_TRUE(indexesOf(connection, QStringLiteral("Eingabedaten")).contains(QStringLiteral("IX_Eingabedaten_AJahr_KWoche")))
                << file.toStdString();
        }
    }
}

TEST_F(UpdateFileTest, AUniqueIndexOverDuplicatesFailsAndRecordsNoVersion)
{
    setVersion(599);
    // The two values differ only in case. The test expects the unique index to treat them as
    // equal, so creating the index fails.
    tdm.verwcon().exec(QStringLiteral("Insert into Gruppen (Bezeichnung) values (?)"), {QStringLiteral("Doppelt")});
    tdm.verwcon().exec(QStringLiteral("Insert into Gruppen (Bezeichnung) values (?)"), {QStringLiteral("doppelt")});
    writeUpdate(QStringLiteral("[Indexes]\ncount=1\nIndex1=Gruppen|Bezeichnung|UNIQUE\n"));
    const SchemaUpdateResult result = UpdateSchema(tdm, 600, conf());
    EXPECT_TRUE(result.failed);
    EXPECT_EQ(result.errorLines.size(), 1);
    // A failed run leaves the version at 599, so the update is offered again.
    EXPECT_EQ(DatabaseSchemaVersion(tdm), 599.0);
}

TEST_F(UpdateFileTest, AFailedUpdateIsOfferedAndRunAgain)
{
    setVersion(599);
    // Fehlt does not exist in the database, and its line is expected to be the single error in
    // each run. Reisen and its columns are created in the first run and found in the second.
    writeUpdate(QStringLiteral("[TABLES]\ncount=2\nTable1=Reisen|NEU|ID|NO\nTable2=Fehlt|ALT|NoPK|NO\n"
                               "[Reisen]\ncount=2\nField1=ID|AUTO\nField2=Ziel|STRING|100\n"
                               "[Fehlt]\ncount=1\nField1=x|INTEGER\n"
                               "[NewRecords]\ncount=1\nTable1=Gruppen\nFields1=Bezeichnung\nValues1='Nochmal'\n"));
    // The same update runs twice. Because the version stays at 599, the NewRecords insert runs
    // each time, which is why the count at the end is 2.
    for (int run = 1; run <= 2; ++run) {
        const SchemaUpdateResult result = UpdateSchema(tdm, 600, conf());
        ASSERT_TRUE(result.failed);
        // Only the missing table counts; the existing table and column of the second run do not.
        EXPECT_EQ(result.errorLines.size(), 1) << result.errorLines.join(QLatin1Char('\n')).toStdString();
        // The error lines are also written to error.log in the database folder, and that file
        // names the missing table.
        EXPECT_EQ(result.errorLogPath, tdm.settings().databaseFolder + QStringLiteral("error.log"));
        QFile log(result.errorLogPath);
        ASSERT_TRUE(log.open(QIODevice::ReadOnly));
        EXPECT_TRUE(QString::fromUtf8(log.readAll()).contains(QStringLiteral("Fehlt")));
        EXPECT_EQ(DatabaseSchemaVersion(tdm), 599.0);
        EXPECT_TRUE(SchemaUpdateNeeded(DatabaseSchemaVersion(tdm), tdm.kind()));
    }
    QSqlQuery inserted = tdm.verwcon().exec(QStringLiteral("Select count(*) from Gruppen where Bezeichnung=?"), {QStringLiteral("Nochmal")});
    EXPECT_EQ(FirstValue(inserted).toInt(), 2);
}

// Applies the shipped update files to the embedded kind to check that they run without errors.
TEST_F(EmbeddedDatabaseTest, TheShippedUpdateBringsVersion599To600)
{
    addEmployee(2, QStringLiteral("anna"));
    setVersion(599);
    const SchemaUpdateResult result = UpdateSchema(tdm, 600, shippedConf());
    EXPECT_FALSE(result.failed) << result.errorLines.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(DatabaseSchemaVersion(tdm), 600.0);
}

// On MariaDB the table part is skipped; the assignments and the version still run.
TEST(MariaDbSchemaUpdate, BringsAVersion599DatabaseTo600)
{
    ScratchDatabase scratch(TestEngine::MariaDb);
    // A non-empty reason means no server is reachable. The test fails when the scratch database
    // says it must be available, and is skipped otherwise.
    if (!scratch.unavailableReason().isEmpty()) {
        if (scratch.mustFailWhenUnavailable())
            FAIL() << scratch.unavailableReason().toStdString();
        GTEST_SKIP() << scratch.unavailableReason().toStdString();
    }
    TDM tdm;
    tdm.open(scratch.settings());
    // Builds every table from the shipped database.ini on the server.
    CreateDescribedTables(tdm.verwcon(), ReadDatabaseDescription(shippedConf() + QStringLiteral("database.ini")), shippedConf());
    // Puts the database back into its state before 600: version 599, maxpasswordage 0 and no
    // UX_Daten_uid_Jahr index. The update must then restore 90 and the index.
    tdm.verwcon().exec(QStringLiteral("Delete from DBVersion"));
    tdm.verwcon().exec(QStringLiteral("Insert into DBVersion (DBVersion) values (?)"), {599});
    tdm.verwcon().exec(QStringLiteral("Update config set maxpasswordage=?"), {0});
    tdm.verwcon().exec(QStringLiteral("Drop index UX_Daten_uid_Jahr on Daten"));
    ASSERT_TRUE(SchemaUpdateNeeded(DatabaseSchemaVersion(tdm), tdm.kind()));
    const SchemaUpdateResult result = UpdateSchema(tdm, 600, shippedConf());
    EXPECT_FALSE(result.failed) << result.errorLines.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(DatabaseSchemaVersion(tdm), 600.0);
    QSqlQuery age = tdm.verwcon().exec(QStringLiteral("Select maxpasswordage from config"));
    EXPECT_EQ(FirstValue(age).toInt(), 90);
    // An index the database lacks is added by the update.
    EXPECT_TRUE(tdm.verwcon().exec(QStringLiteral("Show index from Daten where Key_name=?"), {QStringLiteral("UX_Daten_uid_Jahr")}).next());
    // Every described table exists on the server.
    for (const DescribedTable &table : ReadDatabaseDescription(shippedConf() + QStringLiteral("database.ini")).tables)
        EXPECT_TRUE(tdm.verwcon().tables().contains(table.name)) << table.name.toStdString();
}

} // namespace

namespace {

// The created databases hold exactly the described tables and columns (the
// description itself is checked against the documented schema elsewhere):
// read back from the embedded files and from the MariaDB server.
class CreatedSchemaTest : public ::testing::TestWithParam<TestEngine>
{
};

// Works on a copy: lowers each name and sorts the list. Two column lists then compare equal
// whatever their case and order, while duplicates still count.
QStringList lowerCase(QStringList names)
{
    for (QString &name : names)
        name = name.toLower();
    names.sort();
    return names;
}

TEST_P(CreatedSchemaTest, HoldsEveryDescribedTableAndColumn)
{
    ScratchDatabase scratch(GetParam());
    VELKOR_REQUIRE_ENGINE(scratch);
    TDM tdm;
    OpenWithShippedSchema(scratch, tdm);
    SqlConnection employeeFile(QStringLiteral("template"));
    // Only the Access kind keeps employee tables in the separate template file. For the other
    // kinds, every table is checked on the main connection.
    if (tdm.kind() == DatabaseKind::Access)
        employeeFile.open(tdm.settings(), tdm.templateFile());
    const DatabaseDescription description = ReadDatabaseDescription(TestConfFolder() + QStringLiteral("database.ini"));
    // The shipped description is expected to hold 23 tables.
    ASSERT_EQ(description.tables.size(), 23u);
    for (const DescribedTable &table : description.tables) {
        const bool inEmployeeFile = tdm.kind() == DatabaseKind::Access && EmployeeFileTables().contains(table.name);
        SqlConnection &connection = inEmployeeFile ? employeeFile : tdm.verwcon();
        ASSERT_TRUE(connection.tables().contains(table.name)) << table.name.toStdString();
        QStringList expected;
        // Each field entry from index 1 on yields one expected column name through Token with
        // index 1.
        for (const QString &field : table.fields.from(1))
            expected << Token(field, QLatin1Char('|'), 1);
        EXPECT_EQ(lowerCase(columnsOf(connection, table.name)), lowerCase(expected)) << table.name.toStdString();
    }
}

TEST_P(CreatedSchemaTest, LogonNamesAreFoundAndUniqueWithoutRegardToCase)
{
    ScratchDatabase scratch(GetParam());
    VELKOR_REQUIRE_ENGINE(scratch);
    TDM tdm;
    OpenWithShippedSchema(scratch, tdm);
    SqlConnection &main = tdm.verwcon();
    main.exec(QStringLiteral("Insert into Benutzer (userid, Rechte) values (?, 0)"), {QStringLiteral("MMueller")});
    // The lookup with different case finds the row, and the insert below, again with different
    // case, must be refused as a duplicate.
    QSqlQuery found = main.exec(QStringLiteral("Select userid from Benutzer where userid=?"), {QStringLiteral("mmUELLER")});
    EXPECT_EQ(FirstValue(found).toString(), QStringLiteral("MMueller"));
    EXPECT_THROW(main.exec(QStringLiteral("Insert into Benutzer (userid, Rechte) values (?, 0)"), {QStringLiteral("mmueller")}),
                 AppError);
}

// One instance of each test per engine from AllTestEngines, named by TestEngineNamer.
INSTANTIATE_TEST_SUITE_P(Engines, CreatedSchemaTest, ::testing::ValuesIn(AllTestEngines()), TestEngineNamer());

} // namespace
