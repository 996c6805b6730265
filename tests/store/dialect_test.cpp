/*
 * Checks the text builders of the database layer without opening a connection. It covers Token's
 * field splitting and the column, table, index and key statements for each DatabaseKind. It also
 * covers the queries EmployeeData builds for an employee's tables and the names and create
 * statements of the per-employee tables. Finally it checks that logon names unfit as file names
 * are refused. Most tests are parameterised, with one struct per case that holds the input and the
 * expected text.
 */
#include "store/employee_data.h"
#include "store/statements.h"
#include "store/token/token.h"

#include <gtest/gtest.h>

namespace {

// One Token call: the text split at '|', the 1-based field number n, and the expected field.
struct TokenCase {
    const char *text;
    int n;
    const char *field;
};

class TokenTest : public ::testing::TestWithParam<TokenCase> {};

TEST_P(TokenTest, SplitsAtTheSeparator)
{
    const TokenCase &c = GetParam();
    EXPECT_EQ(Token(QString::fromUtf8(c.text), QLatin1Char('|'), c.n), QString::fromUtf8(c.field));
}

// Fields count from 1, so an n of 0, a negative n or one past the last field gives an empty
// string. Empty fields between separators or at either end are kept: in "a||c", field 2 is empty
// and field 3 is "c".
INSTANTIATE_TEST_SUITE_P(
    Cases, TokenTest,
    ::testing::Values(TokenCase{"a|b|c", 1, "a"}, TokenCase{"a|b|c", 2, "b"}, TokenCase{"a|b|c", 3, "c"},
                      TokenCase{"a|b|c", 4, ""}, TokenCase{"a|b|", 3, ""}, TokenCase{"a|b|", 4, ""},
                      TokenCase{"Zeit", 1, "Zeit"}, TokenCase{"Zeit", 2, ""}, TokenCase{"Pausen|NEU|ID|YES", 4, "YES"},
                      TokenCase{"Pausen|NEU|ID|YES", 5, ""}, TokenCase{"Pausen|NEU|ID|YES", 0, ""},
                      TokenCase{"", 1, ""}, TokenCase{"", 0, ""}, TokenCase{"|x", 1, ""}, TokenCase{"|x", 2, "x"},
                      TokenCase{"a||c", 2, ""}, TokenCase{"a||c", 3, "c"}, TokenCase{"a|b", -1, ""}));

// A 300-character field followed by "|tail" must come back whole as field 1 and leave "tail" as
// field 2.
TEST(Token, FieldsLongerThan254CharactersAreKept)
{
    const QString longField(300, QLatin1Char('x'));
    EXPECT_EQ(Token(longField + QStringLiteral("|tail"), QLatin1Char('|'), 2), QStringLiteral("tail"));
    EXPECT_EQ(Token(longField + QStringLiteral("|tail"), QLatin1Char('|'), 1), longField);
}

// A column spec of the form "name|TYPE|size" and its expected column text for Access, SQL Server
// and MySQL.
struct ColumnCase {
    const char *field;
    const char *access;
    const char *sqlServer;
    const char *mySql;
};

class ColumnTextTest : public ::testing::TestWithParam<ColumnCase> {};

TEST_P(ColumnTextTest, BuildsTheColumnTextOfEachDialect)
{
    const ColumnCase &c = GetParam();
    const QString field = QString::fromUtf8(c.field);
    EXPECT_EQ(ColumnDefinition(DatabaseKind::Access, field), QString::fromUtf8(c.access));
    EXPECT_EQ(ColumnDefinition(DatabaseKind::SqlServer, field), QString::fromUtf8(c.sqlServer));
    EXPECT_EQ(ColumnDefinition(DatabaseKind::MySql, field), QString::fromUtf8(c.mySql));
    // getfieldstring and mySQLgetfieldstring must agree with the SQL Server and MySQL kinds.
    EXPECT_EQ(getfieldstring(field), QString::fromUtf8(c.sqlServer));
    EXPECT_EQ(mySQLgetfieldstring(field), QString::fromUtf8(c.mySql));
    // The per-employee kind builds no column text at all.
    EXPECT_EQ(ColumnDefinition(DatabaseKind::SqlServerPerEmployee, field), QString());
}

// Type names match in any case ("auto", "bit"). STRING uses its size, while NTEXT and INTEGER
// ignore theirs. An unknown type such as MONEY, or no type, leaves only the bracketed or bare name
// followed by a space.
INSTANTIATE_TEST_SUITE_P(
    Cases, ColumnTextTest,
    ::testing::Values(
        ColumnCase{"ID|AUTO", "[ID]  AUTOINCREMENT ", "[ID] [int] IDENTITY(1,1) NOT NULL",
                   "ID int primary key auto_increment"},
        ColumnCase{"id|auto", "[id]  AUTOINCREMENT ", "[id] [int] IDENTITY(1,1) NOT NULL",
                   "id int primary key auto_increment"},
        ColumnCase{"Notiz|NTEXT", "[Notiz] MEMO NULL", "[Notiz] [nvarchar](max) NULL", "Notiz Text"},
        ColumnCase{"Notiz|NTEXT|99", "[Notiz] MEMO NULL", "[Notiz] [nvarchar](max) NULL", "Notiz Text"},
        ColumnCase{"Bezeichnung|STRING|255", "[Bezeichnung] varchar(255) NULL", "[Bezeichnung] [nvarchar](255) NULL",
                   "Bezeichnung varchar (255)"},
        ColumnCase{"Tag|INTEGER|4", "[Tag] int NULL", "[Tag] [int] NULL", "Tag int"},
        ColumnCase{"erledigt|bit", "[erledigt] bit NULL", "[erledigt] [bit] NULL", "erledigt bool"},
        ColumnCase{"PDauer|DATETIME", "[PDauer] datetime NULL", "[PDauer] [datetime] NULL", "PDauer datetime"},
        ColumnCase{"Wert|MONEY|8", "[Wert] ", "[Wert] ", "Wert "},
        ColumnCase{"Ohne", "[Ohne] ", "[Ohne] ", "Ohne "}));

// Each statement is a list of lines. CreateTableStatement puts the parenthesised columns on a
// second line, and the SQL Server setup form adds a USE [database] line first. The MySQL form
// qualifies the table with the database, ends every column but the last with a comma, and closes
// with a ");" line.
TEST(StatementForms, AreBuiltLineByLine)
{
    EXPECT_EQ(CreateTableStatement(QStringLiteral("Pausen"), QStringLiteral("[ID]  AUTOINCREMENT ")),
              (QStringList{QStringLiteral("CREATE TABLE Pausen"), QStringLiteral("([ID]  AUTOINCREMENT )")}));
    EXPECT_EQ(SqlServerSetupCreateTableStatement(QStringLiteral("velkor"), QStringLiteral("Log"),
                                                 QStringLiteral("[id] [int] NULL")),
              (QStringList{QStringLiteral("USE [velkor]"), QStringLiteral("CREATE TABLE Log"),
                           QStringLiteral("([id] [int] NULL)")}));
    EXPECT_EQ(MySqlSetupCreateTableStatement(QStringLiteral("velkor"), QStringLiteral("Gruppen"),
                                             {QStringLiteral("ID int primary key auto_increment"),
                                              QStringLiteral("Bezeichnung varchar (50)")}),
              (QStringList{QStringLiteral("CREATE TABLE velkor.Gruppen ("),
                           QStringLiteral("ID int primary key auto_increment,"),
                           QStringLiteral("Bezeichnung varchar (50)"), QStringLiteral(");")}));
    EXPECT_EQ(AddColumnStatement(QStringLiteral("Benutzer"), QStringLiteral("[newpass] varchar(255) NULL")),
              (QStringList{QStringLiteral("ALTER TABLE Benutzer"), QStringLiteral("ADD"),
                           QStringLiteral("[newpass] varchar(255) NULL")}));
    EXPECT_EQ(AddPrimaryKeyStatement(QStringLiteral("Pausen"), QStringLiteral("ID")),
              QStringList{QStringLiteral("ALTER TABLE Pausen ADD PRIMARY KEY (ID);")});
}

// Index names start with IX_ for plain and UX_ for unique indexes, followed by the table and the
// columns joined with underscores. Access and SQL Server bracket the name and the columns; MySQL
// does not.
TEST(StatementForms, IndexesAreNamedByTableAndColumnsInEachDialect)
{
    const IndexDescription week{QStringLiteral("Eingabedaten"),
                                {QStringLiteral("uid"), QStringLiteral("AJahr"), QStringLiteral("KWoche")}, false};
    const IndexDescription logon{QStringLiteral("Benutzer"), {QStringLiteral("userid")}, true};
    EXPECT_EQ(CreateIndexStatement(DatabaseKind::Access, week),
              QStringList{QStringLiteral("CREATE INDEX [IX_Eingabedaten_uid_AJahr_KWoche] ON Eingabedaten "
                                         "([uid], [AJahr], [KWoche])")});
    EXPECT_EQ(CreateIndexStatement(DatabaseKind::SqlServer, logon),
              QStringList{QStringLiteral("CREATE UNIQUE INDEX [UX_Benutzer_userid] ON Benutzer ([userid])")});
    EXPECT_EQ(CreateIndexStatement(DatabaseKind::MySql, week),
              QStringList{QStringLiteral("CREATE INDEX IX_Eingabedaten_uid_AJahr_KWoche ON Eingabedaten "
                                         "(uid, AJahr, KWoche)")});
}

// The per-employee rule for employee 7, as text for every kind.
struct RuleCase {
    DatabaseKind kind;
    EmployeeTable table;
    const char *sql;
    // Whether the built query must carry a uid value of 7.
    bool bindsUid;
};

class EmployeeRuleTest : public ::testing::TestWithParam<RuleCase> {};

TEST_P(EmployeeRuleTest, ReachesTheRowsOfEmployeeSeven)
{
    const RuleCase &c = GetParam();
    const EmployeeData data(c.kind, 7);
    // Each table gets the condition shape its caller would pass: a year, a break date, or a year
    // and a week.
    const QString condition =
        c.table == EmployeeTable::YearData ? QStringLiteral("Jahr=:Jahr")
        : c.table == EmployeeTable::Breaks ? QStringLiteral("PDatum=:PDatum")
                                           : QStringLiteral("AJahr=:AJahr and kwoche=:kwoche");
    // No values are passed in, so any uid in query.values was added by EmployeeData itself.
    const BoundQuery query = data.select(c.table, condition, {});
    EXPECT_EQ(query.sql, QString::fromUtf8(c.sql));
    EXPECT_EQ(query.values.contains(QStringLiteral("uid")), c.bindsUid);
    if (c.bindsUid)
        EXPECT_EQ(query.values.value(QStringLiteral("uid")).toInt(), 7);
}

using K = DatabaseKind;
using T = EmployeeTable;
// Shared tables get "and uid=:uid" appended, except Access day entries and settlements, which are
// read without a filter. The per-employee kind reads ID7E, ID7A and ID7D without uid. Breaks stay
// in the shared Pausen table, filtered by uid.
INSTANTIATE_TEST_SUITE_P(
    Cases, EmployeeRuleTest,
    ::testing::Values(
        RuleCase{K::Access, T::DayEntries, "Select * from Eingabedaten where AJahr=:AJahr and kwoche=:kwoche", false},
        RuleCase{K::Access, T::Settlements, "Select * from Abrechnung where AJahr=:AJahr and kwoche=:kwoche", false},
        RuleCase{K::Access, T::YearData, "Select * from Daten where Jahr=:Jahr and uid=:uid", true},
        RuleCase{K::Access, T::Breaks, "Select * from Pausen where PDatum=:PDatum and uid=:uid", true},
        RuleCase{K::SqlServer, T::DayEntries,
                 "Select * from Eingabedaten where AJahr=:AJahr and kwoche=:kwoche and uid=:uid", true},
        RuleCase{K::MySql, T::DayEntries,
                 "Select * from Eingabedaten where AJahr=:AJahr and kwoche=:kwoche and uid=:uid", true},
        RuleCase{K::MySql, T::Settlements,
                 "Select * from Abrechnung where AJahr=:AJahr and kwoche=:kwoche and uid=:uid", true},
        RuleCase{K::SqlServer, T::YearData, "Select * from Daten where Jahr=:Jahr and uid=:uid", true},
        RuleCase{K::MySql, T::Breaks, "Select * from Pausen where PDatum=:PDatum and uid=:uid", true},
        RuleCase{K::SqlServerPerEmployee, T::DayEntries, "Select * from ID7E where AJahr=:AJahr and kwoche=:kwoche",
                 false},
        RuleCase{K::SqlServerPerEmployee, T::Settlements, "Select * from ID7A where AJahr=:AJahr and kwoche=:kwoche",
                 false},
        RuleCase{K::SqlServerPerEmployee, T::YearData, "Select * from ID7D where Jahr=:Jahr", false},
        RuleCase{K::SqlServerPerEmployee, T::Breaks, "Select * from Pausen where PDatum=:PDatum and uid=:uid", true}));

// For every kind, year data goes through the main connection, while day entries and breaks go
// through the employee data connection.
TEST(EmployeeRule, YearDataLiveInTheMainDatabaseAndTheRestWithTheEmployee)
{
    for (const K kind : {K::Access, K::SqlServer, K::MySql, K::SqlServerPerEmployee}) {
        const EmployeeData data(kind, 7);
        EXPECT_EQ(data.connection(T::YearData), ConnectionRole::Main);
        EXPECT_EQ(data.connection(T::DayEntries), ConnectionRole::EmployeeData);
        EXPECT_EQ(data.connection(T::Breaks), ConnectionRole::EmployeeData);
    }
}

TEST(EmployeeRule, WritesAlwaysCarryTheUid)
{
    // Even on Access, where day entries are read without a uid filter, an insert appends the uid
    // column and binds 7.
    const BoundQuery insert = EmployeeData(K::Access, 7).insert(T::DayEntries, {{QStringLiteral("Tag"), 1}});
    EXPECT_EQ(insert.sql, QStringLiteral("Insert into Eingabedaten (Tag, uid) values (:Tag, :uid)"));
    EXPECT_EQ(insert.values.value(QStringLiteral("uid")).toInt(), 7);
    // On a per-employee table the update names ID12E and adds no uid condition.
    const BoundQuery update = EmployeeData(K::SqlServerPerEmployee, 12)
                                  .update(T::DayEntries, QStringLiteral("tges=:tges"), QStringLiteral("lfdnr=:lfdnr"),
                                          {{QStringLiteral("tges"), QStringLiteral("08.00")}, {QStringLiteral("lfdnr"), 3}});
    EXPECT_EQ(update.sql, QStringLiteral("Update ID12E set tges=:tges where lfdnr=:lfdnr"));
    // A delete on the shared Pausen table ends its condition with the uid filter.
    const BoundQuery removal = EmployeeData(K::MySql, 7).remove(T::Breaks, QStringLiteral("ID=:ID"), {{QStringLiteral("ID"), 4}});
    EXPECT_EQ(removal.sql, QStringLiteral("Delete from Pausen where ID=:ID and uid=:uid"));
}

TEST(PerEmployeeTables, EmployeeSevenHasExactlyFourTables)
{
    // The suffixes come in the order E, U, D, A, and the create statements follow the same order,
    // each opening with its bracketed name.
    EXPECT_EQ(PerEmployeeTableNames(7),
              (QStringList{QStringLiteral("ID7E"), QStringLiteral("ID7U"), QStringLiteral("ID7D"), QStringLiteral("ID7A")}));
    const QList<QStringList> statements = PerEmployeeCreateStatements(7);
    ASSERT_EQ(statements.size(), 4);
    for (qsizetype i = 0; i < statements.size(); ++i)
        EXPECT_EQ(statements[i].front(), QStringLiteral("CREATE TABLE [") + PerEmployeeTableNames(7)[i] +
                                             QStringLiteral("] ("));
}

TEST(PerEmployeeTables, CreateStatementsAreExact)
{
    const QList<QStringList> statements = PerEmployeeCreateStatements(12);
    // Builds the common nullable nvarchar (50) column line, ending with " ", as every line before
    // the last column does.
    const auto text = [](const char *name) {
        return QStringLiteral("[%1] [nvarchar] (50) COLLATE Latin1_General_CI_AS NULL ,").arg(QString::fromLatin1(name));
    };
    QStringList day{QStringLiteral("CREATE TABLE [ID12E] ("), QStringLiteral("[MAID] [int] NULL ,"),
                    QStringLiteral("[lfdnr] [int] IDENTITY (1, 1) NOT NULL ,"), QStringLiteral("[tag] [smallint] NULL ,"),
                    QStringLiteral("[ktag] [tinyint] NULL ,"), QStringLiteral("[kwoche] [tinyint] NULL ,"),
                    QStringLiteral("[kmonat] [tinyint] NULL ,"), QStringLiteral("[kjahr] [smallint] NULL ,"),
                    QStringLiteral("[ajahr] [smallint] NULL ,")};
    for (const char *c : {"vvon", "vbis", "vges", "nvon", "nbis", "nges", "avon", "abis", "ages", "tges"})
        day << text(c);
    day << QStringLiteral("[notiz] [ntext] COLLATE Latin1_General_CI_AS NULL ,");
    for (const char *c : {"sonntag", "feiertag", "rdvon", "rdbis", "rdges"})
        day << text(c);
    // The day table's uid line ends with "," and no space, and it is the only one of the four
    // tables that closes with TEXTIMAGE_ON.
    day << QStringLiteral("[uid] [int] NULL,") << QStringLiteral("[PDauer] [datetime] NULL")
        << QStringLiteral(") ON [PRIMARY] TEXTIMAGE_ON [PRIMARY]");
    EXPECT_EQ(statements[0], day);

    EXPECT_EQ(statements[1], (QStringList{QStringLiteral("CREATE TABLE [ID12U] ("), QStringLiteral("[MAID] [int] NULL ,"),
                                          QStringLiteral("[jahr] [smallint] NULL ,"), text("rurlaub"),
                                          QStringLiteral("[uid] [int] NULL"), QStringLiteral(") ON [PRIMARY]")}));

    QStringList year{QStringLiteral("CREATE TABLE [ID12D] ("), QStringLiteral("[MAID] [int] NULL ,"),
                     QStringLiteral("[jahr] [smallint] NULL ,"), text("uebertrag"), text("gesamt"),
                     QStringLiteral("[phase] [tinyint] NULL ,"), text("urlaub"), text("vurlaub"), text("uanspruch"),
                     text("GenUeber"), QStringLiteral("[Bemerkung] [ntext] COLLATE Latin1_General_CI_AS NULL ,"),
                     QStringLiteral("[id] [int] IDENTITY (1, 1) NOT NULL ,")};
    // k runs from 3 to 14, adding 12 columns, abw3 to abw14, between the identity id and uid.
    for (int k = 3; k <= 14; ++k)
        year << text(QStringLiteral("abw%1").arg(k).toLatin1().constData());
    year << QStringLiteral("[uid] [int] NULL") << QStringLiteral(") ON [PRIMARY]");
    EXPECT_EQ(statements[2], year);

    QStringList settlements{QStringLiteral("CREATE TABLE [ID12A] ("), QStringLiteral("[MAID] [int] NULL ,"),
                            QStringLiteral("[Woche] [tinyint] NULL ,"), QStringLiteral("[Monat] [tinyint] NULL ,"),
                            QStringLiteral("[Jahr] [smallint] NULL ,"), text("zeit"), text("kstand"),
                            QStringLiteral("[erledigt] [bit] NULL ,")};
    for (const char *c : {"begruendung", "vermerk", "sonzeit", "ksson", "feizeit", "ksfei", "rdzeit", "ksrd"})
        settlements << text(c);
    settlements << QStringLiteral("[id] [int] IDENTITY (1, 1) NOT NULL ,") << text("Abrechnungszeit")
                << text("GetArbeitszeit") << QStringLiteral("[WP] [int] NULL ,") << QStringLiteral("[uid] [int] NULL")
                << QStringLiteral(") ON [PRIMARY]");
    EXPECT_EQ(statements[3], settlements);
}

TEST(LogonNames, ThatWouldLeaveTheDatabaseFolderAreRefused)
{
    // Refused names are empty or blank names, dot forms, anything with a path separator or "..",
    // names with control characters, and the reserved names in any case.
    for (const QString &bad : {QString(), QStringLiteral(" "), QStringLiteral("."), QStringLiteral(".."),
                               QStringLiteral("../../etc/passwd"), QStringLiteral("a/b"), QStringLiteral("a\\b"),
                               QStringLiteral("x..y"), QStringLiteral("tab\there"), QStringLiteral("nl\nx"),
                               // the program's own files: the template every employee's file is copied from
                               // and the main file
                               QStringLiteral("leer"), QStringLiteral("LEER"), QStringLiteral("Verwaltung"),
                               QStringLiteral("verwaltung")}) {
        EXPECT_FALSE(LogonNameFileProblem(bad).isEmpty()) << bad.toStdString();
    }
    // Allowed names may hold umlauts, single dots, hyphens, underscores and spaces, and may merely
    // begin with or extend a reserved name.
    for (const QString &good : {QStringLiteral("mmueller"), QStringLiteral("Jörg.Weiß"), QStringLiteral("a-b_c 1"),
                                QStringLiteral("leerer"), QStringLiteral("verwaltung2")})
        EXPECT_TRUE(LogonNameFileProblem(good).isEmpty()) << good.toStdString();
    // The refusal text starts by quoting the name as given.
    EXPECT_TRUE(LogonNameFileProblem(QStringLiteral("../x")).startsWith(QStringLiteral("Der Anmeldename \"../x\"")));
}

} // namespace
