/*
 * Runs one set of storage tests against every engine from AllTestEngines, plus three tests that
 * use only the Sqlite test engine. SetUp gives each parameterised test a fresh ScratchDatabase and
 * opens a TDM on its settings. createTable then builds tables one column at a time through
 * ExecDDL. The tests insert, select and update through the connections TDM hands out. They cover
 * bound values, per-employee row selection, transaction rollback, kept statements, batched inserts
 * and the AppError a failing statement raises. The EmbeddedFiles tests check that the embedded
 * kind keeps a separate file per employee and switches DataCon between those files.
 */
#include "core/app_error.h"
#include "store/statements.h"
#include "store/tdm.h"
#include "tests/support/scratch_database.h"

#include <QDir>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <gtest/gtest.h>

namespace {

// gtest builds a new fixture for each test, so every test starts on its own scratch database and
// never sees tables made by another.
class EngineTest : public ::testing::TestWithParam<TestEngine>
{
protected:
    // The scratch database must exist before tdm.open, because open takes its settings from it.
    void SetUp() override
    {
        scratch = std::make_unique<ScratchDatabase>(GetParam());
        VELKOR_REQUIRE_ENGINE(*scratch);
        tdm.open(scratch->settings());
    }

    // Returns the connection TDM gives from verwcon; the tests use it for everything kept in the
    // main database.
    SqlConnection &main() { return tdm.verwcon(); }

    // Creates a table the way the schema update does: first column, then
    // one ALTER per further column, then the key.
    void createTable(const QString &table, const QStringList &fields, const QString &key)
    {
        QString error;
        const DatabaseKind kind = tdm.kind();
        // ASSERT_TRUE inside a void helper returns only from the helper, so a failed step stops
        // the table build but not the calling test.
        ASSERT_TRUE(ExecDDL(main(), CreateTableStatement(table, ColumnDefinition(kind, fields.front())), error))
            << error.toStdString();
        for (qsizetype i = 1; i < fields.size(); ++i)
            ASSERT_TRUE(ExecDDL(main(), AddColumnStatement(table, ColumnDefinition(kind, fields[i])), error))
                << error.toStdString();
        // Only the Access kind gets a separate primary-key statement. The key name NoPK skips it
        // there too.
        if (key != QLatin1String("NoPK") && kind == DatabaseKind::Access) {
            ASSERT_TRUE(ExecDDL(main(), AddPrimaryKeyStatement(table, key), error)) << error.toStdString();
        }
    }

    // tdm is declared after scratch, so it is destroyed first and stops using the database before
    // the scratch database goes away.
    std::unique_ptr<ScratchDatabase> scratch;
    TDM tdm;
};

// Column texts take the form name|TYPE, with a length as a third part for STRING. The AUTO first
// column lets inserts leave out ID.
const QStringList kBreakFields{QStringLiteral("ID|AUTO"),         QStringLiteral("PDatum|DATETIME"),
                               QStringLiteral("PVon|DATETIME"),   QStringLiteral("PBis|DATETIME"),
                               QStringLiteral("PGesamt|DATETIME"), QStringLiteral("uid|INTEGER"),
                               QStringLiteral("Bemerkung|STRING|255"), QStringLiteral("Notiz|NTEXT"),
                               QStringLiteral("erledigt|BIT")};

// Trace: rows 0, 1 and 2 get IDs 1, 2 and 3, and erledigt true, false, true.
TEST_P(EngineTest, TableFromColumnTextsHasAWorkingAutoIncrementKey)
{
    createTable(QStringLiteral("Pausen"), kBreakFields, QStringLiteral("ID"));
    for (int i = 0; i < 3; ++i)
        main().exec(QStringLiteral("Insert into Pausen (uid, Bemerkung, erledigt) values (?, ?, ?)"),
                    {7, QStringLiteral("Pause %1").arg(i), i % 2 == 0});
    QSqlQuery ids = main().exec(QStringLiteral("Select ID, Bemerkung, erledigt from Pausen order by ID"));
    QList<int> seen;
    while (ids.next()) {
        seen << ids.value(0).toInt();
        // seen.size() - 1 is the zero-based number of the row just read, which matches i in the
        // insert loop.
        EXPECT_EQ(ids.value(2).toBool(), (seen.size() - 1) % 2 == 0);
    }
    // On a fresh table the key starts at 1 and steps by one.
    EXPECT_EQ(seen, (QList<int>{1, 2, 3}));
    // The key refuses a duplicate.
    EXPECT_THROW(main().exec(QStringLiteral("Insert into Pausen (ID, uid) values (?, ?)"), {2, 7}), AppError);
}

// The second pair of statements repeats objects that already exist: the uid column and the Pausen
// table.
TEST_P(EngineTest, ExecDDLToleratesExistingObjectsButExecSQLDoesNot)
{
    createTable(QStringLiteral("Pausen"), kBreakFields, QStringLiteral("ID"));
    const QStringList addExisting =
        AddColumnStatement(QStringLiteral("Pausen"), ColumnDefinition(tdm.kind(), QStringLiteral("uid|INTEGER")));
    const QStringList createExisting =
        CreateTableStatement(QStringLiteral("Pausen"), ColumnDefinition(tdm.kind(), QStringLiteral("ID|AUTO")));
    // The error starts non-empty, so the check that follows shows that ExecDDL clears it on a
    // tolerated failure.
    QString error = QStringLiteral("stale");
    EXPECT_TRUE(ExecDDL(main(), addExisting, error));
    EXPECT_TRUE(error.isEmpty());
    EXPECT_TRUE(ExecDDL(main(), createExisting, error));
    if (tdm.kind() == DatabaseKind::Access) { // the key again: the engine reports the index as existing
        EXPECT_TRUE(ExecDDL(main(), AddPrimaryKeyStatement(QStringLiteral("Pausen"), QStringLiteral("ID")), error));
    }
    // execSQL runs the same statements without tolerance, so the existing column is a failure and
    // the error is filled.
    EXPECT_FALSE(execSQL(main(), addExisting, error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(execSQL(main(), createExisting, error));
}

// Adding a column to the table Fehlt, which was never created, is not an existing-object case, so
// ExecDDL must return false.
TEST_P(EngineTest, ExecDDLReportsRealFailures)
{
    QString error;
    EXPECT_FALSE(ExecDDL(main(), AddColumnStatement(QStringLiteral("Fehlt"), ColumnDefinition(tdm.kind(), QStringLiteral("x|INTEGER"))), error));
    EXPECT_FALSE(error.isEmpty());
    // An unknown type word leaves the column without a type: MariaDB refuses it.
    createTable(QStringLiteral("Gruppen"), {QStringLiteral("ID|AUTO"), QStringLiteral("Bezeichnung|STRING|50")}, QStringLiteral("ID"));
    // Only the MySql kind is checked here; the other kinds may accept the column.
    if (tdm.kind() == DatabaseKind::MySql) {
        EXPECT_FALSE(ExecDDL(main(), AddColumnStatement(QStringLiteral("Gruppen"), ColumnDefinition(tdm.kind(), QStringLiteral("x|MONEY"))), error));
    }
}

// Both insert forms are used, positional and named placeholders.
TEST_P(EngineTest, ValuesAreBoundAndNeverBecomeSql)
{
    createTable(QStringLiteral("Benutzer"), {QStringLiteral("id|AUTO"), QStringLiteral("userid|STRING|50")}, QStringLiteral("id"));
    main().exec(QStringLiteral("Insert into Benutzer (userid) values (?)"), {QStringLiteral("admin")});
    main().exec(QStringLiteral("Insert into Benutzer (userid) values (?)"), {QStringLiteral("O'Brien")});
    // The value is compared as one whole string with userid. No row holds that string, so the
    // count is 0 and not 2.
    QSqlQuery attack = main().exec(QStringLiteral("Select count(*) from Benutzer where userid=:userid"),
                                   QVariantMap{{QStringLiteral("userid"), QStringLiteral("x' OR '1'='1")}});
    EXPECT_EQ(FirstValue(attack).toInt(), 0);
    QSqlQuery quoted = main().exec(QStringLiteral("Select id from Benutzer where userid=?"), {QStringLiteral("O'Brien")});
    // The value with an apostrophe matches the second inserted row, id 2.
    EXPECT_EQ(FirstValue(quoted).toInt(), 2);
}

TEST_P(EngineTest, PerEmployeeRuleSelectsOnlyThatEmployeesRows)
{
    const QStringList dayFields{QStringLiteral("lfdnr|AUTO"), QStringLiteral("Tag|INTEGER"),
                                QStringLiteral("KWoche|INTEGER"), QStringLiteral("AJahr|INTEGER"),
                                QStringLiteral("tges|STRING|50"), QStringLiteral("uid|INTEGER")};
    // Year data have no key, and on every kind they live in the main database.
    createTable(QStringLiteral("Daten"), {QStringLiteral("Jahr|INTEGER"), QStringLiteral("Gesamt|STRING|50"), QStringLiteral("uid|INTEGER")}, QStringLiteral("NoPK"));
    // On the Access kind, day entries live in each employee's own file, so only the other kinds
    // create Eingabedaten in the main database.
    const bool embedded = tdm.kind() == DatabaseKind::Access;
    if (!embedded)
        createTable(QStringLiteral("Eingabedaten"), dayFields, QStringLiteral("lfdnr"));
    // Employee 7 is "anna", employee 8 "bernd"; in the embedded kind each has a file.
    const auto showEmployee = [&](int uid) {
        const QString name = uid == 7 ? QStringLiteral("anna") : QStringLiteral("bernd");
        if (embedded && !QFile::exists(tdm.employeeFile(name))) {
            SqlConnection maker(QStringLiteral("maker"));
            maker.open(scratch->settings(), tdm.employeeFile(name), true);
            QString error;
            ASSERT_TRUE(ExecDDL(maker, CreateTableStatement(QStringLiteral("Eingabedaten"), AccessColumnText(dayFields.front())), error));
            for (qsizetype i = 1; i < dayFields.size(); ++i)
                ASSERT_TRUE(ExecDDL(maker, AddColumnStatement(QStringLiteral("Eingabedaten"), AccessColumnText(dayFields[i])), error));
        }
        tdm.openEmployeeData(name);
    };
    for (const int uid : {7, 8}) {
        showEmployee(uid);
        // The inserts below give no uid, yet the check later finds uid 7 in the rows. So the
        // EmployeeData for an id fills in the uid itself.
        const EmployeeData data = tdm.employeeData(uid);
        for (int tag = 1; tag <= 3; ++tag) {
            const BoundQuery row = data.insert(EmployeeTable::DayEntries,
                                               {{QStringLiteral("Tag"), tag}, {QStringLiteral("KWoche"), 1},
                                                {QStringLiteral("AJahr"), 2026}, {QStringLiteral("tges"), QStringLiteral("08.00")}});
            // connectionFor turns the table's connection choice into the live connection, either
            // the employee file or the main database.
            tdm.connectionFor(data.connection(EmployeeTable::DayEntries)).exec(row.sql, row.values);
        }
        // Gesamt is built from the uid: 7 gives "07.00" and 8 gives "08.00". This shows which
        // employee's row comes back.
        const BoundQuery year = data.insert(EmployeeTable::YearData, {{QStringLiteral("Jahr"), 2026}, {QStringLiteral("Gesamt"), QStringLiteral("0%1.00").arg(uid)}});
        tdm.connectionFor(data.connection(EmployeeTable::YearData)).exec(year.sql, year.values);
    }
    showEmployee(7);
    const EmployeeData seven = tdm.employeeData(7);
    const BoundQuery week = seven.select(EmployeeTable::DayEntries, QStringLiteral("AJahr=:AJahr and kwoche=:kwoche"),
                                         {{QStringLiteral("AJahr"), 2026}, {QStringLiteral("kwoche"), 1}},
                                         QStringLiteral("order by lfdnr"));
    // Six day rows were written in all, three for each employee. Getting exactly three rows with
    // uid 7 shows the select keeps to employee 7.
    QSqlQuery rows = tdm.DataCon().exec(week.sql, week.values);
    int count = 0;
    while (rows.next()) {
        ++count;
        EXPECT_EQ(rows.record().value(QStringLiteral("uid")).toInt(), 7);
    }
    EXPECT_EQ(count, 3);
    // Year data lie in the main database with a uid condition, in every kind.
    const BoundQuery year = seven.select(EmployeeTable::YearData, QStringLiteral("Jahr=:Jahr"), {{QStringLiteral("Jahr"), 2026}});
    // Year data are always read through verwcon. A single "07.00" row shows that the uid condition
    // excludes employee 8.
    QSqlQuery yearRow = tdm.verwcon().exec(year.sql, year.values);
    ASSERT_TRUE(yearRow.next());
    EXPECT_EQ(yearRow.record().value(QStringLiteral("Gesamt")).toString(), QStringLiteral("07.00"));
    EXPECT_FALSE(yearRow.next());
}

TEST_P(EngineTest, TransactionGuardRollsBackUnlessCommitted)
{
    createTable(QStringLiteral("Gruppen"), {QStringLiteral("ID|AUTO"), QStringLiteral("Bezeichnung|STRING|50")}, QStringLiteral("ID"));
    {
        // This guard is destroyed without commit, so its insert is rolled back.
        TransactionGuard guard(main());
        main().exec(QStringLiteral("Insert into Gruppen (Bezeichnung) values (?)"), {QStringLiteral("verworfen")});
    }
    {
        TransactionGuard guard(main());
        main().exec(QStringLiteral("Insert into Gruppen (Bezeichnung) values (?)"), {QStringLiteral("behalten")});
        guard.commit();
    }
    QSqlQuery names = main().exec(QStringLiteral("Select Bezeichnung from Gruppen"));
    ASSERT_TRUE(names.next());
    EXPECT_EQ(names.value(0).toString(), QStringLiteral("behalten"));
    // Only the committed row remains.
    EXPECT_FALSE(names.next());
}

// Many rows per insert statement (more values than one statement takes, so
// more than one statement) arrive whole and in order; statements kept for
// the next run give each run its own values; an update that changes nothing
// still reports the row it found.
TEST_P(EngineTest, KeptStatementsAndManyRowInsertsWriteWhatSingleStatementsWrite)
{
    createTable(QStringLiteral("Pausen"), kBreakFields, QStringLiteral("ID"));
    // Built directly instead of taken from tdm, so the kind does not follow the engine under test.
    const EmployeeData seven(DatabaseKind::MySql, 7); // the shared-table rule on every engine
    QList<QVariantMap> rows;
    // Every third row has a typed null Bemerkung. erledigt alternates, so 200 rows are true and
    // 200 are false.
    for (int i = 0; i < 400; ++i)
        rows.append({{QStringLiteral("Bemerkung"), i % 3 == 0 ? QVariant(QMetaType::fromType<QString>())
                                                             : QVariant(QStringLiteral("Pause %1").arg(i))},
                     {QStringLiteral("erledigt"), i % 2 == 0}});
    // 400 rows are more than one statement takes, so insertMany must split them.
    main().execBatch(seven.insertMany(EmployeeTable::Breaks, rows));

    QSqlQuery stored = main().exec(QStringLiteral("Select Bemerkung, erledigt, uid from Pausen order by ID"));
    int index = 0;
    for (; stored.next(); ++index) {
        // Stops at once if the batch wrote more than 400 rows, instead of checking rows that
        // should not exist.
        ASSERT_LT(index, 400);
        EXPECT_EQ(stored.value(0).isNull(), index % 3 == 0) << index;
        if (index % 3 != 0)
            EXPECT_EQ(stored.value(0).toString(), QStringLiteral("Pause %1").arg(index));
        EXPECT_EQ(stored.value(1).toBool(), index % 2 == 0) << index;
        EXPECT_EQ(stored.value(2).toInt(), 7);
    }
    EXPECT_EQ(index, 400);

    const QString count = QStringLiteral("Select count(*) from Pausen where erledigt=? and uid=?");
    // The same kept text runs three times with alternating values. Each run counts 200, which
    // shows the values are bound again each time.
    for (const bool done : {true, false, true}) {
        QSqlQuery &counted = main().execKept(count, {done, 7});
        EXPECT_EQ(FirstValue(counted).toInt(), 200);
        // Releases the result so the kept statement can be run again.
        counted.finish();
    }
    const QString rename = QStringLiteral("Update Pausen set Bemerkung=? where ID=?");
    EXPECT_EQ(main().execKept(rename, {QStringLiteral("neu"), 2}).numRowsAffected(), 1);
    EXPECT_EQ(main().execKept(rename, {QStringLiteral("neu"), 2}).numRowsAffected(), 1);
    // No row has ID 9999 among the 400 inserted, so nothing is affected.
    EXPECT_EQ(main().execKept(rename, {QStringLiteral("neu"), 9999}).numRowsAffected(), 0);
}

TEST_P(EngineTest, EngineErrorsCarryTheStatement)
{
    try {
        // The unknown table must make exec throw before FAIL is reached.
        main().exec(QStringLiteral("Select * from GibtEsNicht where x=?"), {1});
        FAIL() << "no error";
    } catch (const AppError &e) {
        EXPECT_EQ(e.kind(), AppError::Kind::Database);
        // The error carries the SQL text, so the table name is found in it.
        EXPECT_TRUE(e.query().contains(QStringLiteral("GibtEsNicht")));
        EXPECT_FALSE(e.message().isEmpty());
    }
}

// One instance of each test per engine from AllTestEngines; TestEngineNamer names each instance.
INSTANTIATE_TEST_SUITE_P(Engines, EngineTest, ::testing::ValuesIn(AllTestEngines()), TestEngineNamer());

// The embedded kind keeps one file per employee beside the main file.
TEST(EmbeddedFiles, DataConSwitchesBetweenEmployeeFiles)
{
    ScratchDatabase scratch(TestEngine::Sqlite);
    TDM tdm;
    tdm.open(scratch.settings());
    // The settings folder ends with a separator, so plain concatenation gives the file path.
    EXPECT_EQ(tdm.mainDatabaseFile(), scratch.folder() + QStringLiteral("verwaltung.mdb"));
    EXPECT_EQ(tdm.templateFile(), scratch.folder() + QStringLiteral("leer.mdb"));
    for (const QString &name : {QStringLiteral("anna"), QStringLiteral("bernd")}) {
        SqlConnection maker(QStringLiteral("maker"));
        maker.open(scratch.settings(), tdm.employeeFile(name), true);
        // Each employee file holds one row with that employee's own name, so a read tells which
        // file is open.
        maker.exec(QStringLiteral("CREATE TABLE Eingabedaten (tges varchar(50))"));
        maker.exec(QStringLiteral("Insert into Eingabedaten (tges) values (?)"), {name});
    }
    // anna comes back at the end, to check that switching back to an earlier file works.
    for (const QString &name : {QStringLiteral("anna"), QStringLiteral("bernd"), QStringLiteral("anna")}) {
        tdm.openEmployeeData(name);
        EXPECT_EQ(tdm.DataCon().file(), scratch.folder() + name + QStringLiteral(".mdb"));
        QSqlQuery q = tdm.DataCon().exec(QStringLiteral("Select tges from Eingabedaten"));
        EXPECT_EQ(FirstValue(q).toString(), name);
    }
}

TEST(EmbeddedFiles, HostileLogonNamesTouchNoFile)
{
    ScratchDatabase scratch(TestEngine::Sqlite);
    TDM tdm;
    tdm.open(scratch.settings());
    const QStringList before = QDir(scratch.folder()).entryList(QDir::Files);
    // A path that climbs up, an empty name and a name with a slash must each be rejected.
    for (const QString &name : {QStringLiteral("../../etc/passwd"), QStringLiteral(""), QStringLiteral("a/b")}) {
        try {
            tdm.openEmployeeData(name);
            ADD_FAILURE() << "accepted " << name.toStdString();
        } catch (const AppError &e) {
            // Rejection is recognised by the start of the message text.
            EXPECT_TRUE(e.message().startsWith(QStringLiteral("Der Anmeldename")));
        }
    }
    // The file listing is unchanged, so no rejected name created a file.
    EXPECT_EQ(QDir(scratch.folder()).entryList(QDir::Files), before);
    EXPECT_FALSE(QFile::exists(scratch.folder() + QStringLiteral("../../etc/passwd.mdb")));
}

TEST(EmbeddedFiles, AMissingMainFileIsAConnectionFailure)
{
    QTemporaryDir empty;
    ConnectionSettings settings;
    settings.databaseFolder = empty.path(); // no trailing separator
    TDM tdm;
    try {
        // The folder is empty, so the main file is missing and open must throw.
        tdm.open(settings);
        FAIL() << "opened a missing file";
    } catch (const AppError &e) {
        // A missing file is reported as a Connection error, not a Database error.
        EXPECT_EQ(e.kind(), AppError::Kind::Connection);
        EXPECT_TRUE(e.message().contains(QStringLiteral("ConnectionOpen")));
    }
    // The failed open must not create the main file.
    EXPECT_FALSE(QFile::exists(empty.path() + QStringLiteral("/verwaltung.mdb")));
}

} // namespace
