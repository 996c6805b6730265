/*
 * Checks how the store layer reads its ini-style schema files and what it builds from them: the
 * generic key lookup, the update file with its tables, field assignments, new records and indexes,
 * the database description, and the data and statement files. A fixture writes each sample text
 * into a temporary folder and hands the path to the matching reader, so every case goes through a
 * real file. The second half reads the files shipped in the conf folder and compares them with a
 * hand-written table of expected tables and columns. It also loads the shipped description and
 * data into an in-memory SQLite database to check that the records fit the columns and refer to
 * each other.
 */
#include "store/schema_description.h"
#include "store/statements.h"

#include "core/app_error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

namespace {

// Writes the bytes exactly as given, with no encoding step. Truncate makes a second write to the
// same name replace the first text. QFile closes and flushes when it leaves scope, so the file is
// complete before any reader opens it. ASSERT_TRUE in a void helper only leaves this function; the
// caller carries on.
void WriteUtf8(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    file.write(bytes);
}

// Writes ini texts into a fresh temporary folder and reads them back.
class SchemaFileTest : public ::testing::Test
{
protected:
    // Returns the full path so the reader and the test use the same file.
    QString write(const QString &name, const QByteArray &text)
    {
        const QString path = folder.filePath(name);
        WriteUtf8(path, text);
        return path;
    }
    // Always writes to the same file name, so the reader sees only the latest text.
    SchemaUpdateFile readUpdate(const QByteArray &text)
    {
        return ReadSchemaUpdateFile(write(QStringLiteral("Update600.ini"), text));
    }
    // Like readUpdate, but the text goes to the description's file name and through
    // ReadDatabaseDescription.
    DatabaseDescription readDescription(const QByteArray &text)
    {
        return ReadDatabaseDescription(write(QStringLiteral("database.ini"), text));
    }

    // A new empty folder for each test, removed with the fixture, so no case sees another's files.
    QTemporaryDir folder;
};

// Collects table names in the order the reader returned them, so a comparison also checks that
// order.
QStringList Names(const std::vector<UpdateTable> &tables)
{
    QStringList names;
    for (const UpdateTable &table : tables)
        names.append(table.name);
    return names;
}

} // namespace

// ---- ini reading ----

TEST(IniFileTest, MatchesSectionsAndKeysWithoutCaseAndKeepsValuesAsWritten)
{
    // Key and value are trimmed, but the value's commas, percent sign and bars are kept. A key
    // before any section, a line starting with a semicolon and a line without an equals sign give
    // no entry. Two headers that differ only in case are merged into one section.
    const IniFile ini = IniFile::fromText(QStringLiteral(
        "\xFEFF" "orphan=before any section\r\n"
        "; a comment=not a key\r\n"
        "[NewRecords]\r\n"
        "  Values1 =  'a, b', 100%, 'x|y'  \r\n"
        "values1=second occurrence\r\n"
        "[newrecords]\r\n"
        "Fields1=ID, Bezeichnung\r\n"
        "no equals sign\r\n"));

    // Section and key match without case. Of the two Values1 lines, the first one is returned.
    EXPECT_EQ(ini.value(QStringLiteral("NEWRECORDS"), QStringLiteral("VALUES1")),
              QStringLiteral("'a, b', 100%, 'x|y'"));
    EXPECT_EQ(ini.value(QStringLiteral("NewRecords"), QStringLiteral("fields1")), QStringLiteral("ID, Bezeichnung"));
    // The orphan key sits before any section, and an empty section name does not reach it.
    EXPECT_EQ(ini.value(QString(), QStringLiteral("orphan")), std::nullopt);
    EXPECT_EQ(ini.value(QStringLiteral("NewRecords"), QStringLiteral("; a comment")), std::nullopt);
    EXPECT_EQ(ini.value(QStringLiteral("Other"), QStringLiteral("Values1")), std::nullopt);
}

// -1 stands for both a missing and an unreadable number, so a caller cannot tell them apart. A
// written -1 reads the same way too. Only plain decimal integers count: spaces around them are
// allowed, but hex and fractions are not.
TEST(IniFileTest, NumbersAreDecimalAndMinusOneWhenMissingOrUnreadable)
{
    const struct {
        const char *line;
        int expected;
    } cases[] = {
        {"count=12", 12}, {"count= 7 ", 7}, {"count=-3", -3}, {"count=0", 0},
        {"count=", -1},   {"count=zwei", -1}, {"count=0x10", -1}, {"count=3.5", -1},
        {"other=4", -1},
    };
    for (const auto &c : cases) {
        // The section is written [TABLES] and looked up as "tables", so number() also matches
        // sections without case.
        const IniFile ini = IniFile::fromText(QStringLiteral("[TABLES]\n") + QString::fromUtf8(c.line));
        EXPECT_EQ(ini.number(QStringLiteral("tables"), QStringLiteral("count")), c.expected) << c.line;
    }
}

TEST(IniFileTest, MissingFileReadsAsEmpty)
{
    // A missing file is not an error here: the result behaves like an empty text.
    // ReadStatementFile, tested further down, throws instead.
    const IniFile ini = IniFile::fromPath(QStringLiteral("/nonexistent/velkor/Update600.ini"));
    EXPECT_EQ(ini.number(QStringLiteral("TABLES"), QStringLiteral("count")), -1);
    EXPECT_EQ(ini.value(QStringLiteral("TABLES"), QStringLiteral("Table1")), std::nullopt);
}

// ---- update file ----

TEST_F(SchemaFileTest, UpdateTableEntryIsSplitAtBarsWithItsFieldSection)
{
    // Table entries are name|state|key|placement. Each table's fields come from the section named
    // after the table, found without case: [pausen] serves Pausen.
    const SchemaUpdateFile update = readUpdate(
        "[TABLES]\ncount=2\nTable1=Pausen|NEU|ID|YES\nTable2=Benutzer|ALT\n"
        "[pausen]\ncount=3\nField1=ID|AUTO\nField3=uid|INTEGER\n"
        "[Benutzer]\nField1=newpass|STRING|255\n");

    ASSERT_EQ(update.tables.size(), 2u);
    const UpdateTable &pausen = update.tables[0];
    EXPECT_EQ(pausen.name, QStringLiteral("Pausen"));
    EXPECT_EQ(pausen.state, QStringLiteral("NEU"));
    EXPECT_EQ(pausen.key, QStringLiteral("ID"));
    EXPECT_EQ(pausen.placement, QStringLiteral("YES"));
    // count is the declared number, 3, even though only Field1 and Field3 exist. at() gives
    // nullopt for the gap at 2.
    EXPECT_EQ(pausen.fields.count, 3);
    EXPECT_EQ(pausen.fields.at(1), QStringLiteral("ID|AUTO"));
    EXPECT_EQ(pausen.fields.at(2), std::nullopt);
    // A new table starts adding at column 2, so from(2) skips Field1 (the key column) and the
    // missing Field2, leaving only Field3.
    EXPECT_EQ(pausen.fields.from(pausen.firstColumnToAdd()), QStringList{QStringLiteral("uid|INTEGER")});

    // Fewer fields than four give empty texts; a section without count has no fields.
    const UpdateTable &benutzer = update.tables[1];
    // Missing parts of an entry read as empty strings, not as an error.
    EXPECT_EQ(benutzer.key, QString());
    EXPECT_EQ(benutzer.placement, QString());
    // Fields are read only up to a count. [Benutzer] has none, so its Field1 is ignored and count
    // stays -1.
    EXPECT_EQ(benutzer.fields.count, -1);
    EXPECT_TRUE(benutzer.fields.present.empty());
}

TEST_F(SchemaFileTest, MissingTableEntriesAndFieldsAreSkipped)
{
    // Table2 is absent and Table3 has no bar; both are dropped without an error. In [rights],
    // Field2 has no bar, Field3 is absent and Field5 lies beyond count=4, so none of them is read.
    const SchemaUpdateFile update = readUpdate(
        "[TABLES]\ncount=4\nTable1=rights|NEU|ID|NO\nTable3=error\nTable4=AutoMail|NEU|ID|NO\n"
        "[rights]\ncount=4\nField1=ID|AUTO\nField2=error\nField4=Title|STRING|255\nField5=beyond|BIT\n");

    EXPECT_EQ(Names(update.tables), (QStringList{QStringLiteral("rights"), QStringLiteral("AutoMail")}));
    const FieldEntries &fields = update.tables[0].fields;
    ASSERT_EQ(fields.present.size(), 2u);
    // present keeps each field's own number, here 1 and 4, not its position in the list.
    EXPECT_EQ(fields.present[0], (NumberedEntry{1, QStringLiteral("ID|AUTO")}));
    EXPECT_EQ(fields.present[1], (NumberedEntry{4, QStringLiteral("Title|STRING|255")}));
}

TEST_F(SchemaFileTest, WithoutTableCountOnlyAssignmentsAndRecordsAreRead)
{
    // A missing count, a count of 0 and a count of -1 all give no tables, even with a Table1 line
    // present.
    for (const QByteArray &tables : {QByteArray("[TABLES]\nTable1=rights|NEU|ID|NO\n"),
                                     QByteArray("[TABLES]\ncount=0\nTable1=rights|NEU|ID|NO\n"),
                                     QByteArray("[TABLES]\ncount=-1\nTable1=rights|NEU|ID|NO\n")}) {
        const SchemaUpdateFile update = readUpdate(tables +
                                                   "[UpdateFields]\ncount=1\nField1=config|gelb|x|20.00\n"
                                                   "[NewRecords]\ncount=1\nTable1=Gruppen\nFields1=ID\nValues1=1\n");
        // The assignments and new records have their own counts, so they are still read without a
        // table count.
        EXPECT_TRUE(update.tables.empty()) << tables.constData();
        EXPECT_EQ(update.assignments.size(), 1u);
        EXPECT_EQ(update.newRecords.size(), 1u);
    }
}

TEST_F(SchemaFileTest, StateIsComparedWithoutCaseKeyAndPlacementWithCase)
{
    // isNew compares the state with NEU without case, and NEUE does not match. A new table adds
    // from column 2, any other from column 1. addsPrimaryKey is true only for a new table whose
    // key is not exactly NoPK; nopk in lower case does add a key. livesInEmployeeFiles needs the
    // placement to be exactly YES, whatever the state. The parts after the bars are not trimmed,
    // so " YES" fails.
    const struct {
        const char *entry;
        bool isNew;
        int firstColumn;
        bool addsKey;
        bool inEmployeeFiles;
    } cases[] = {
        {"Pausen|NEU|ID|YES", true, 2, true, true},
        {"Pausen|neu|ID|YES", true, 2, true, true},
        {"Pausen|Neu|ID|yes", true, 2, true, false},
        {"Pausen|NEU|ID|Yes", true, 2, true, false},
        {"Pausen|NEU|NoPK|NO", true, 2, false, false},
        {"Pausen|NEU|nopk|NO", true, 2, true, false},
        {"Pausen|ALT|ID|YES", false, 1, false, true},
        {"Pausen||ID|", false, 1, false, false},
        {"Pausen|NEUE|ID| YES", false, 1, false, false},
    };
    for (const auto &c : cases) {
        // Each case is written as the only table of a fresh update file.
        const SchemaUpdateFile update =
            readUpdate(QByteArray("[TABLES]\ncount=1\nTable1=") + c.entry + "\n");
        ASSERT_EQ(update.tables.size(), 1u) << c.entry;
        const UpdateTable &table = update.tables.front();
        EXPECT_EQ(table.isNew(), c.isNew) << c.entry;
        EXPECT_EQ(table.firstColumnToAdd(), c.firstColumn) << c.entry;
        EXPECT_EQ(table.addsPrimaryKey(), c.addsKey) << c.entry;
        EXPECT_EQ(table.livesInEmployeeFiles(), c.inEmployeeFiles) << c.entry;
    }
}

TEST_F(SchemaFileTest, AssignmentsSkipTheThirdFieldAndKnowTheirBitValues)
{
    // Each entry is table|column|type|value, and only the table, column and value parts are kept.
    // Field5 is absent and is skipped. Field6 has an empty value and is still kept.
    const SchemaUpdateFile update = readUpdate(
        "[UpdateFields]\ncount=6\n"
        "Field1=config|gelb|STRING|20.00\nField2=config|showphasen|BIT|TRUE\nField3=config|autopause||FALSE\n"
        "Field4=config|rundungen|BIT|true\nField6=config|authdomain|STRING|\n");

    ASSERT_EQ(update.assignments.size(), 5u);
    const struct {
        const char *column;
        const char *value;
        std::optional<bool> bit;
    } expected[] = {
        {"gelb", "20.00", std::nullopt}, {"showphasen", "TRUE", true}, {"autopause", "FALSE", false},
        {"rundungen", "true", std::nullopt}, {"authdomain", "", std::nullopt},
    };
    // bitValue reads only the value, not the third part: autopause has an empty type and still
    // gives false. Only TRUE and FALSE in upper case give a bit. "true" and "20.00" give nullopt.
    for (size_t i = 0; i < std::size(expected); ++i) {
        const FieldAssignment &assignment = update.assignments[i];
        EXPECT_EQ(assignment.table, QStringLiteral("config"));
        EXPECT_EQ(assignment.column, QString::fromUtf8(expected[i].column));
        EXPECT_EQ(assignment.value, QString::fromUtf8(expected[i].value));
        EXPECT_EQ(assignment.bitValue(), expected[i].bit) << expected[i].column;
    }
}

TEST_F(SchemaFileTest, NewRecordsNeedTableFieldsAndValues)
{
    // A record needs all three of TableN, FieldsN and ValuesN. Record 2 has no Values2 and is
    // dropped, and record 3 is dropped as well. Record 1's values contain a comma inside quotes
    // and still give one record.
    const SchemaUpdateFile update = readUpdate(
        "[NewRecords]\ncount=3\n"
        "Table1=Gruppen\nFields1=ID, Bezeichnung\nValues1=2, 'Außendienst, Nord'\n"
        "Table2=Gruppen\nFields2=ID\n"
        "Table3=rights\nFields3=ID, Title\nValues3=error\n");

    ASSERT_EQ(update.newRecords.size(), 1u);
    // The insert comes back as four lines: the table, the field list in parentheses, VALUES, and
    // the values in parentheses, both lists copied unchanged.
    EXPECT_EQ(update.newRecords[0].insertStatement(),
              (QStringList{QStringLiteral("Insert Into Gruppen"), QStringLiteral("(ID, Bezeichnung)"),
                           QStringLiteral("VALUES"), QStringLiteral("(2, 'Außendienst, Nord')")}));
}

TEST(SchemaUpdateFileNameTest, NamesTheVersion)
{
    // The version number is placed straight between the prefix and the extension: 600 gives
    // Update600.ini.
    EXPECT_EQ(SchemaUpdateFileName(600), QStringLiteral("Update600.ini"));
}

// ---- database description ----

TEST_F(SchemaFileTest, DescriptionEntriesKeepTheirPositionForTheFieldSection)
{
    // NameN entries are name|key|dataflag, and each table's fields come from FieldsTable<N> with N
    // being the entry's own number. Name2 has no bar and is dropped, but Daten keeps position 3.
    // So Daten reads FieldsTable3, while FieldsTable2 belongs to the dropped entry and is never
    // used.
    const DatabaseDescription description = readDescription(
        "[Tables]\ncount=3\nName1=Gruppen|ID|YES\nName2=Fehler\nName3=Daten|NoPK|no\n"
        "[FieldsTable1]\ncount=2\nField1=ID|AUTO\nField2=Bezeichnung|STRING|50\n"
        "[FieldsTable2]\ncount=1\nField1=ignored|BIT\n"
        "[FieldsTable3]\ncount=3\nField1=Jahr|INTEGER\nField2=Fehler\nField3=uid|INTEGER\n");

    EXPECT_FALSE(description.isEmpty());
    ASSERT_EQ(description.tables.size(), 2u);
    const DescribedTable &gruppen = description.tables[0];
    EXPECT_EQ(gruppen.name, QStringLiteral("Gruppen"));
    EXPECT_EQ(gruppen.fields.from(1),
              (QStringList{QStringLiteral("ID|AUTO"), QStringLiteral("Bezeichnung|STRING|50")}));
    const DescribedTable &daten = description.tables[1];
    // The position stays 3 even though Daten is the second table in the list.
    EXPECT_EQ(daten.position, 3);
    EXPECT_EQ(daten.fields.count, 3);
    // Field2 of FieldsTable3 has no bar, so from(1) skips it while count still says 3.
    EXPECT_EQ(daten.fields.from(1), (QStringList{QStringLiteral("Jahr|INTEGER"), QStringLiteral("uid|INTEGER")}));
}

TEST_F(SchemaFileTest, DataFlagIgnoresCaseButNoPKDoesNot)
{
    // Unlike the update file's placement, the data flag matches YES without case. A leading space
    // or a missing part means no data file. hasPrimaryKey is false only for the exact text NoPK,
    // so NOPK still counts as a key.
    const struct {
        const char *entry;
        bool hasData;
        bool hasKey;
    } cases[] = {
        {"T|ID|YES", true, true},  {"T|ID|yes", true, true},  {"T|ID|Yes", true, true},
        {"T|NoPK|NO", false, false}, {"T|NOPK|", false, true}, {"T|ID", false, true},
        {"T|ID| YES", false, true},
    };
    for (const auto &c : cases) {
        const DatabaseDescription description =
            readDescription(QByteArray("[Tables]\ncount=1\nName1=") + c.entry + "\n");
        ASSERT_EQ(description.tables.size(), 1u) << c.entry;
        EXPECT_EQ(description.tables[0].hasDataFile(), c.hasData) << c.entry;
        EXPECT_EQ(description.tables[0].hasPrimaryKey(), c.hasKey) << c.entry;
    }
}

TEST_F(SchemaFileTest, MissingDescriptionIsEmpty)
{
    // isEmpty means no usable table count: both a missing file and a [Tables] section without
    // count are empty.
    EXPECT_TRUE(ReadDatabaseDescription(folder.filePath(QStringLiteral("database.ini"))).isEmpty());
    EXPECT_TRUE(readDescription("[Tables]\nName1=Gruppen|ID|YES\n").isEmpty());
    // count=0 makes a description that is not empty but has no tables. Name1 is ignored because it
    // lies beyond the count.
    const DatabaseDescription zero = readDescription("[Tables]\ncount=0\nName1=Gruppen|ID|YES\n");
    EXPECT_FALSE(zero.isEmpty());
    EXPECT_TRUE(zero.tables.empty());
}

// ---- data files ----

TEST(DataFileTest, ExtensionFollowsTheDialectOfTheKind)
{
    // The extension depends only on the dialect: Access and MySql give .mysql, and both SqlServer
    // kinds give .sql.
    const struct {
        DatabaseKind kind;
        const char *name;
    } cases[] = {
        {DatabaseKind::Access, "Gruppen.mysql"},
        {DatabaseKind::SqlServer, "Gruppen.sql"},
        {DatabaseKind::MySql, "Gruppen.mysql"},
        {DatabaseKind::SqlServerPerEmployee, "Gruppen.sql"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(DataFileName(QStringLiteral("Gruppen"), c.kind), QString::fromUtf8(c.name));
    // The folder and the file name are joined with a slash, and the extension is added to the
    // table name.
    EXPECT_EQ(DataFilePath(QStringLiteral("/opt/velkor/conf"), QStringLiteral("config"), DatabaseKind::MySql),
              QStringLiteral("/opt/velkor/conf/config.mysql"));
}

TEST_F(SchemaFileTest, StatementFileIsReadLineByLine)
{
    // The three bytes in front of the first statement are stripped from the first line. CRLF ends
    // a line, and the blank middle line comes back as an empty string. The final line ending adds
    // no empty entry after LAST. The UTF-8 umlaut is decoded.
    const QString path = write(QStringLiteral("Gruppen.mysql"),
                               "\xEF\xBB\xBFINSERT INTO Gruppen VALUES (1, 'Büro');\r\n\r\nLAST\r\n");
    EXPECT_EQ(ReadStatementFile(path), (QStringList{QStringLiteral("INSERT INTO Gruppen VALUES (1, 'Büro');"),
                                                   QString(), QStringLiteral("LAST")}));
    // A missing statement file throws AppError, unlike a missing ini file.
    EXPECT_THROW(ReadStatementFile(folder.filePath(QStringLiteral("fehlt.sql"))), AppError);
}

TEST_F(SchemaFileTest, IndexEntriesNameTableColumnsAndUniquenessInBothFiles)
{
    // Entries are table|columns|uniqueness. Columns are split at commas and trimmed, and the
    // uniqueness part matches UNIQUE without case. Index3 is absent, Index4 has no columns, and
    // Index6 lies beyond count=5, so all three are dropped. Index5 has an unknown uniqueness word
    // and becomes a plain index.
    const QByteArray indexes = "[Indexes]\n"
                               "count=5\n"
                               "Index1=Eingabedaten| uid , AJahr,KWoche\n"
                               "Index2=Benutzer|userid|unique\n"
                               "Index4=Daten||UNIQUE\n"
                               "Index5=Pausen|uid|ANDERS\n"
                               "Index6=Log|id\n";
    const std::vector<IndexDescription> expected{
        {QStringLiteral("Eingabedaten"), {QStringLiteral("uid"), QStringLiteral("AJahr"), QStringLiteral("KWoche")}, false},
        {QStringLiteral("Benutzer"), {QStringLiteral("userid")}, true},
        {QStringLiteral("Pausen"), {QStringLiteral("uid")}, false}};
    // The update file and the description read [Indexes] the same way. Each readX call overwrites
    // its own file name, so the two reads do not interfere.
    EXPECT_EQ(readUpdate(indexes).indexes, expected);
    EXPECT_EQ(readDescription("[Tables]\ncount=0\n" + indexes).indexes, expected);
    // An update file without an [Indexes] section has no indexes.
    EXPECT_TRUE(readUpdate("[TABLES]\ncount=0\n").indexes.empty());

    // name() is IX_ for a plain index or UX_ for a unique one, then the table and each column,
    // joined by underscores.
    EXPECT_EQ(expected[0].name(), QStringLiteral("IX_Eingabedaten_uid_AJahr_KWoche"));
    EXPECT_EQ(expected[1].name(), QStringLiteral("UX_Benutzer_userid"));
    // In an employee file every row is the one employee's: uid is left out.
    EXPECT_EQ(expected[0].withoutEmployeeColumn().columns, (QStringList{QStringLiteral("AJahr"), QStringLiteral("KWoche")}));
    // The name is rebuilt from the remaining columns, so dropping uid also changes it.
    EXPECT_EQ(expected[0].withoutEmployeeColumn().name(), QStringLiteral("IX_Eingabedaten_AJahr_KWoche"));
    // An index on uid alone is left with no columns. The caller has to check for this before
    // building an index from it.
    EXPECT_TRUE(expected[2].withoutEmployeeColumn().columns.isEmpty());
}

TEST_F(SchemaFileTest, AUniqueIndexSaysWhichDuplicateRowItKeeps)
{
    // A fourth part "KEEP FIRST" marks a unique index whose duplicate rows are merged. Case and
    // extra spaces do not matter. An optional "BY column" gives the column that decides which row
    // counts as first.
    const std::vector<IndexDescription> indexes =
        readDescription("[Tables]\ncount=0\n[Indexes]\ncount=5\n"
                        "Index1=Abrechnung|uid, Jahr, Woche, Monat|UNIQUE|KEEP FIRST BY ID\n"
                        "Index2=Daten|uid, Jahr|unique| keep  first \n"
                        "Index3=Benutzer|userid|UNIQUE\n"
                        "Index4=Pausen|uid|  |KEEP FIRST\n"
                        "Index5=Log|id|UNIQUE|KEEP THE LAST\n")
            .indexes;
    // Index4 has only blanks as its uniqueness part and is still kept, as a non-unique index.
    ASSERT_EQ(indexes.size(), 5u);
    const struct {
        bool merges;
        const char *keptFirstBy;
    } expected[] = {{true, "ID"}, {true, ""}, {false, ""}, {false, ""}, {false, ""}};
    for (size_t i = 0; i < indexes.size(); ++i) {
        EXPECT_EQ(indexes[i].mergesDuplicates, expected[i].merges) << i;
        EXPECT_EQ(indexes[i].keptFirstBy, QString::fromLatin1(expected[i].keptFirstBy)) << i;
    }
    // The rule for duplicates does not change the index's name.
    EXPECT_EQ(indexes[0].name(), QStringLiteral("UX_Abrechnung_uid_Jahr_Woche_Monat"));
}

// ---- the shipped files in conf/ ----

namespace {

QString ConfFolder()
{
    // An environment variable can point the shipped-file tests at another conf folder; otherwise
    // the folder inside the source tree, fixed at build time, is used.
    const QString fromEnvironment = qEnvironmentVariable("VELKOR_CONF_DIR");
    return fromEnvironment.isEmpty() ? QStringLiteral(VELKOR_SOURCE_DIR "/conf") : fromEnvironment;
}

// One table as the shipped files must describe it: the key text, whether it has data files, and
// every field as "name|TYPE" or "name|STRING|size", in file order.
struct ExpectedTable {
    QString key;
    bool hasData;
    QStringList fields;
};

// Turns a space-separated list of names into field texts of one type. Example: type INTEGER and
// "uid MAID" give {"uid|INTEGER", "MAID|INTEGER"}.
QStringList Fields(const QString &type, const QString &names)
{
    QStringList fields;
    for (const QString &name : names.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        fields.append(name + QLatin1Char('|') + type);
    return fields;
}
// Puts the size after STRING, so Strings(50, "plz") gives "plz|STRING|50".
QStringList Strings(int size, const QString &names)
{
    return Fields(QStringLiteral("STRING|") + QString::number(size), names);
}
// These helpers differ only in the type text they pass to Fields.
QStringList Integers(const QString &names) { return Fields(QStringLiteral("INTEGER"), names); }
QStringList Bits(const QString &names) { return Fields(QStringLiteral("BIT"), names); }
QStringList DateTimes(const QString &names) { return Fields(QStringLiteral("DATETIME"), names); }
QStringList Auto(const QString &name) { return Fields(QStringLiteral("AUTO"), name); }
QStringList Memo(const QString &name) { return Fields(QStringLiteral("NTEXT"), name); }

// Builds the expected columns of the slot table: an AUTO ID, then for each slot k from 1 to 14,
// kbez, kkuerzel and kberechnung. Slots 3 to 14 also get kanzeigepos. That makes 1 + 14×3 + 12 =
// 55 fields.
QStringList AbsenceSlots()
{
    QStringList fields = Auto(QStringLiteral("ID"));
    for (int k = 1; k <= 14; ++k) {
        const QString n = QString::number(k);
        fields += Strings(50, n + QStringLiteral("bez")) + Strings(1, n + QStringLiteral("kuerzel")) +
                  Bits(n + QStringLiteral("berechnung"));
        // Slots 1 and 2 have no display position column.
        if (k >= 3)
            fields += Integers(n + QStringLiteral("anzeigepos"));
    }
    return fields;
}

// The shared tables and their columns in the order the files list them.
// Log.id, rights.ID and Wochenplaene.ID are numbers the database assigns,
// hence AUTO; DBVersion.DBVersion may hold fractions (599.5), hence FLOAT.
const std::map<QString, ExpectedTable> &ExpectedSchema()
{
    // Built once, on the first call. The map is ordered by name rather than by file order, and
    // QString keys compare with case, so a table name in a file must match its key here exactly.
    // The key "NoPK" marks the tables without a primary key.
    static const std::map<QString, ExpectedTable> schema = {
        {"Benutzer",
         {"id", true,
          Auto("id") + Strings(50, "userid") +
              Strings(100, "nachname vorname abteilung zweigstelle telefon strasse ort") +
              Strings(50, "plz Anrede") + Strings(255, "email") + Integers("Bundesland") +
              DateTimes("Eintrittsdatum") + Integers("gruppe Rechte") + Bits("allgroups") +
              Strings(50, "password") + Strings(255, "newpass") + DateTimes("PWDate locked lastlogon") +
              Integers("logoncount") + Strings(50, "Arbeitszeit Mo Di Mi Do Fr Sa So") +
              Bits("cMo cDi cMi cDo cFr CSa cSo") + Integers("Abrechnungsart") +
              Strings(50, "maxueber autoueber KStand") + Integers("Phase") + Strings(50, "Urlaubstage") +
              Bits("MinSchw") + Integers("arbeitszeitl aufschlagl feiertagl aufsonn aufsam auffeier") +
              Strings(100, "eingabemaske") + Strings(50, "gruebersicht") + Integers("EZeitraum") +
              Strings(50, "sonstand feistand rdstand")}},
        {"Gruppen", {"ID", true, Auto("ID") + Strings(50, "Bezeichnung")}},
        {"Gruppenzuordnung", {"ID", false, Auto("ID") + Integers("UserID GRPID")}},
        {"Eingabedaten",
         {"lfdnr", false,
          Auto("lfdnr") + Integers("Tag KTag KWoche KMonat KJahr AJahr") +
              Strings(50, "vvon vbis vges nvon nbis nges avon abis ages tges") + Memo("Notiz") +
              Strings(50, "sonntag feiertag rdvon rdbis rdges") + DateTimes("PDauer") + Integers("uid MAID")}},
        {"Abrechnung",
         {"ID", false,
          Auto("ID") + Integers("Woche Monat Jahr") + Strings(50, "Zeit KStand") + Bits("erledigt") +
              Strings(250, "Begruendung") + Strings(100, "Vermerk") +
              Strings(50, "sonzeit feizeit rdzeit ksson ksfei ksrd Abrechnungszeit getArbeitszeit") +
              Integers("WP uid")}},
        {"Daten",
         {"NoPK", false,
          Integers("Jahr") + Strings(50, "Uebertrag Gesamt") + Integers("Phase") +
              Strings(50, "Urlaub VUrlaub UAnspruch Abw3 Abw4 Abw5 Abw6 Abw7 Abw8 Abw9 Abw10 Abw11 Abw12 Abw13 "
                          "Abw14 GenUeber") +
              Memo("Bemerkung") + Integers("uid")}},
        {"Pausen",
         {"ID", false,
          Auto("ID") + DateTimes("PDatum PVon PBis PGesamt") + Integers("uid") + Strings(255, "Bemerkung")}},
        {"Wochenplaene",
         {"ID", false,
          Auto("ID") + Integers("UID") + Strings(255, "Bezeichnung") + Strings(10, "AZ MO DI MI DO FR SA SO") +
              Bits("cMO cDI cMI cDO cFR cSA cSO")}},
        {"Tastaturkuerzel", {"ID", true, AbsenceSlots()}},
        {"config",
         {"NoPK", true,
          Integers("ID") + Strings(50, "gelb rot maxh mittag mszeit maxueber umaxueber autoueber maxblock") +
              Strings(255, "colorsum colorsat colorsun colorfeier colorworkday colornotworkday colorveranst "
                           "authdomain") +
              Integers("rueckw grrueckw rueckm frrueckm standardbl Sa So feier autologoff stdstyle "
                       "maxpasswordlength maxpasswordage authentication maxlogon") +
              Bits("rundungen f3112 f2412 phasepr showphasen blockueber autopause showabwesenheiten "
                   "complexpassword zusDaten")}},
        {"Zeitdefinitionen",
         {"ID", true,
          Auto("ID") + Strings(255, "Bezeichnung") +
              Strings(50, "MinPause MaxTagesstunden MaxMinSchwanger maxBlockeingabe BeginnGrenzzeit EndeGrenzzeit") +
              Strings(255, "MinPauseabends") + Integers("Grenzzeitaction MaxAction") +
              DateTimes("firstminsumme secminsumme firstminpause secminpause") + Bits("Veranstaltungszeile")}},
        {"FListen", {"ID", true, Auto("ID") + Strings(255, "Bezeichnung") + Bits("Standard")}},
        {"Feiertage",
         {"ID", true, Auto("ID") + Strings(255, "Bezeichnung") + Bits("STD") + Integers("Tag Monat")}},
        {"Feiertagzuordnung", {"ID", true, Auto("ID") + Integers("Fliste Feiertag")}},
        {"Aufschlagliste", {"ID", true, Auto("ID") + Strings(255, "Bezeichnung")}},
        {"Aufschlaege",
         {"ID", false,
          Auto("ID") + Strings(255, "Bezeichnung") + Bits("Mo Di Mi Do Fr Sa So Ganz Feier") +
              Strings(50, "Aufschlag Von Bis")}},
        {"Aufschlagzuordnung", {"ID", false, Auto("ID") + Integers("Aufliste Aufschlag")}},
        {"Ausbezahlt",
         {"ID", false,
          Auto("ID") + DateTimes("Datum") + Strings(255, "EingetragenVon") + Strings(50, "Ausbezahlt") +
              Integers("Jahr") + Strings(255, "Bemerkung") + Integers("uid")}},
        {"Log",
         {"id", false,
          Auto("id") + Integers("LogType") + DateTimes("LogDateTime") + Integers("loguserid") +
              Strings(255, "logusername") + Memo("logchanges") + Integers("changeduserid") +
              Strings(255, "changedusername")}},
        {"rights",
         {"ID", true,
          Auto("ID") + Strings(255, "Title") +
              Bits("PrintData export style ma_new ma_change ma_del ma_view ma_password ma_uebertrag "
                   "ma_ueberstunden ma_lock ma_unlock grp_new grp_change grp_del conf_abwesenheiten "
                   "conf_feiertage conf_aufschlaege conf_zeitdef conf_other") +
              Integers("editweeks editmonths")}},
        {"AutoMail",
         {"ID", false,
          Auto("ID") + Strings(50, "TU_ID TU_Anrede SU_ID SU_Anrede") +
              Strings(255, "TU_Fullname SU_Fullname SU_EMail") + DateTimes("ShowDateTime SendDateTime")}},
        {"Errors", {"ID", false, Auto("ID") + Strings(50, "Datum Uhrzeit CPName") + Strings(255, "Fehler")}},
        {"DBVersion", {"NoPK", true, Fields(QStringLiteral("FLOAT"), QStringLiteral("DBVersion")) + DateTimes("Versionsdatum")}},
    };
    return schema;
}

// Returns the text before the first bar, or the whole text if there is no bar: "uid|INTEGER" gives
// "uid".
QString ColumnName(const QString &fieldDescription)
{
    return fieldDescription.section(QLatin1Char('|'), 0, 0);
}

// An in-memory SQLite database with every described table, columns without
// types, so that the MySQL data files can be run against the real names.
class ShippedDataTest : public ::testing::Test
{
protected:
    // SetUp runs in three steps: create the tables, load the data, then build the indexes.
    // Building the indexes last means a unique index also checks the shipped records, and any
    // duplicate makes the index statement fail.
    void SetUp() override
    {
        // A missing description gives an empty one, which creates no tables here.
        description = ReadDatabaseDescription(QDir(ConfFolder()).filePath(kDatabaseDescriptionFileName));
        // The connection name is fixed, so TearDown must remove it before the next test adds it
        // again.
        db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("shipped_data_test"));
        db.setDatabaseName(QStringLiteral(":memory:"));
        ASSERT_TRUE(db.open()) << db.lastError().text().toStdString();
        for (const DescribedTable &table : description.tables) {
            QStringList columns;
            // Columns have quoted names and no types, so SQLite accepts any value and keeps each
            // literal as the data file writes it. from(1) lists every present field, so gaps in
            // the numbering do not cause errors.
            for (const QString &field : table.fields.from(1))
                columns.append(QLatin1Char('"') + ColumnName(field) + QLatin1Char('"'));
            run(QStringLiteral("CREATE TABLE \"%1\" (%2)").arg(table.name, columns.join(QStringLiteral(", "))));
        }
        for (const DescribedTable &table : description.tables) {
            if (!table.hasDataFile())
                continue;
            // Only the MySql data file is run. Each non-blank line is sent as one statement, so a
            // statement must not span lines.
            for (const QString &line :
                 ReadStatementFile(DataFilePath(ConfFolder(), table.name, DatabaseKind::MySql))) {
                // Blank lines are skipped because an empty statement would fail in run().
                if (!line.trimmed().isEmpty())
                    run(line);
            }
        }
        // The described indexes, after the records as the creation builds them.
        for (const IndexDescription &index : description.indexes)
            run(CreateIndexStatement(DatabaseKind::Access, index).join(QLatin1Char('\n')));
    }
    // The handle is reset before removeDatabase, because Qt cannot cleanly remove a connection
    // that a QSqlDatabase object still refers to.
    void TearDown() override
    {
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("shipped_data_test"));
    }
    // Executes one statement. If it fails, the test fails with both the statement and the driver's
    // error text.
    void run(const QString &statement)
    {
        QSqlQuery query(db);
        // A fatal assertion in this helper only ends this call; any remaining statements in SetUp
        // still run.
        ASSERT_TRUE(query.exec(statement)) << statement.toStdString() << "\n"
                                           << query.lastError().text().toStdString();
    }
    // Returns the first column of the first row of a query.
    QVariant single(const QString &select)
    {
        QSqlQuery query(db);
        // An error or an empty result records a failure and returns an invalid QVariant. That
        // reads as 0 or an empty string, so the calling EXPECT fails too.
        if (!query.exec(select) || !query.next()) {
            ADD_FAILURE() << select.toStdString() << ": " << query.lastError().text().toStdString();
            return {};
        }
        return query.value(0);
    }

    // Read in SetUp, with the tables in the order the description lists them.
    DatabaseDescription description;
    QSqlDatabase db;
};

} // namespace

TEST(ShippedSchemaTest, DatabaseDescriptionListsExactlyTheSharedTables)
{
    const DatabaseDescription description =
        ReadDatabaseDescription(QDir(ConfFolder()).filePath(kDatabaseDescriptionFileName));
    // Checking both the count and the parsed size against the map means no entry was dropped while
    // parsing.
    ASSERT_EQ(description.count, static_cast<int>(ExpectedSchema().size()));
    ASSERT_EQ(description.tables.size(), ExpectedSchema().size());

    QSet<QString> seen;
    for (const DescribedTable &table : description.tables) {
        SCOPED_TRACE(table.name.toStdString());
        // A repeated name would hit the same map entry twice, so duplicates are caught here.
        EXPECT_FALSE(seen.contains(table.name));
        seen.insert(table.name);
        const auto expected = ExpectedSchema().find(table.name);
        ASSERT_NE(expected, ExpectedSchema().end());
        EXPECT_EQ(table.key, expected->second.key);
        EXPECT_EQ(table.hasDataFile(), expected->second.hasData);
        // Equal counts mean no field number is missing or unreadable in the table's section.
        EXPECT_EQ(table.fields.count, static_cast<int>(table.fields.present.size()));
        EXPECT_EQ(table.fields.from(1), expected->second.fields);
    }
}

TEST(ShippedSchemaTest, EveryTableWithDataHasBothDataFiles)
{
    const DatabaseDescription description =
        ReadDatabaseDescription(QDir(ConfFolder()).filePath(kDatabaseDescriptionFileName));
    for (const DescribedTable &table : description.tables) {
        if (!table.hasDataFile())
            continue;
        // Both dialect files must exist, even though SetUp runs only the MySql one.
        for (DatabaseKind kind : {DatabaseKind::SqlServer, DatabaseKind::MySql}) {
            const QString path = DataFilePath(ConfFolder(), table.name, kind);
            ASSERT_TRUE(QFileInfo::exists(path)) << path.toStdString();
            const QStringList lines = ReadStatementFile(path);
            // The match is exact and case-sensitive, so each file needs at least one line that
            // begins with "INSERT INTO" with no indentation.
            EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                                    [](const QString &line) { return line.startsWith(QLatin1String("INSERT INTO")); }))
                << path.toStdString();
        }
    }
}

TEST(ShippedSchemaTest, UpdateFileAddsOnlyDescribedColumns)
{
    // The update for version 600 is read from the same conf folder.
    const SchemaUpdateFile update = ReadSchemaUpdateFile(QDir(ConfFolder()).filePath(SchemaUpdateFileName(600)));
    ASSERT_FALSE(update.tables.empty());
    for (const UpdateTable &table : update.tables) {
        SCOPED_TRACE(table.name.toStdString());
        const auto expected = ExpectedSchema().find(table.name);
        ASSERT_NE(expected, ExpectedSchema().end());
        EXPECT_EQ(table.fields.count, static_cast<int>(table.fields.present.size()));
        const QStringList fields = table.fields.from(1);
        // Any other table may add just some columns, but each one must match a described field
        // exactly, including its type and size.
        if (table.isNew()) {
            // A new table is created whole, with the key the description gives it.
            EXPECT_EQ(fields, expected->second.fields);
            EXPECT_EQ(table.key, expected->second.key);
        }
        for (const QString &field : fields)
            EXPECT_TRUE(expected->second.fields.contains(field)) << field.toStdString();
    }
    // An assignment must name a known table and one of its columns, compared with case.
    for (const FieldAssignment &assignment : update.assignments) {
        const auto expected = ExpectedSchema().find(assignment.table);
        ASSERT_NE(expected, ExpectedSchema().end()) << assignment.table.toStdString();
        const QStringList &fields = expected->second.fields;
        EXPECT_TRUE(std::any_of(fields.begin(), fields.end(),
                                [&](const QString &field) { return ColumnName(field) == assignment.column; }))
            << assignment.column.toStdString();
    }
}

TEST(ShippedSchemaTest, IndexesNameDescribedColumnsAndTheUpdateAddsTheSame)
{
    const DatabaseDescription description =
        ReadDatabaseDescription(QDir(ConfFolder()).filePath(kDatabaseDescriptionFileName));
    ASSERT_FALSE(description.indexes.empty());
    QSet<QString> names;
    for (const IndexDescription &index : description.indexes) {
        SCOPED_TRACE(index.name().toStdString());
        // Names are compared in lower case, so two indexes that differ only in case also count as
        // a clash.
        EXPECT_FALSE(names.contains(index.name().toLower()));
        names.insert(index.name().toLower());
        const auto table = ExpectedSchema().find(index.table);
        ASSERT_NE(table, ExpectedSchema().end());
        for (const QString &column : index.columns)
            EXPECT_TRUE(std::any_of(table->second.fields.begin(), table->second.fields.end(),
                                    [&](const QString &field) { return ColumnName(field) == column; }))
                << column.toStdString();
    }
    const SchemaUpdateFile update = ReadSchemaUpdateFile(QDir(ConfFolder()).filePath(SchemaUpdateFileName(600)));
    // Comparing the whole vectors also checks order, uniqueness and the duplicate rule, so both
    // files must list the same indexes in the same order.
    EXPECT_EQ(update.indexes, description.indexes);
}

TEST_F(ShippedDataTest, InitialRecordsFitTheSchemaAndReferToEachOther)
{
    // The administrator: no password stored, none expired yet, all groups.
    EXPECT_EQ(single("SELECT count(*) FROM Benutzer").toInt(), 1);
    // SQLite keeps the untyped values as inserted, so these compare the literals from the data
    // file.
    EXPECT_EQ(single("SELECT userid FROM Benutzer WHERE id=1").toString(), QStringLiteral("admin"));
    EXPECT_EQ(single("SELECT Rechte FROM Benutzer WHERE id=1").toInt(), 2);
    EXPECT_EQ(single("SELECT allgroups FROM Benutzer WHERE id=1").toInt(), 1);
    // coalesce turns NULL into an empty string, so the result is empty only if both columns are
    // NULL or empty.
    EXPECT_EQ(single("SELECT coalesce(newpass, '') || coalesce(password, '') FROM Benutzer WHERE id=1").toString(),
              QString());
    EXPECT_TRUE(single("SELECT PWDate FROM Benutzer WHERE id=1").isNull());

    // Every reference of the administrator and of the settings row resolves.
    const char *references[] = {
        "SELECT count(*) FROM Benutzer b JOIN Gruppen g ON g.ID=b.gruppe",
        "SELECT count(*) FROM Benutzer b JOIN Zeitdefinitionen z ON z.ID=b.arbeitszeitl",
        "SELECT count(*) FROM Benutzer b JOIN Aufschlagliste a ON a.ID=b.aufschlagl",
        "SELECT count(*) FROM Benutzer b JOIN FListen f ON f.ID=b.feiertagl",
        "SELECT count(*) FROM config c JOIN FListen f ON f.ID=c.standardbl",
    };
    // With one Benutzer row and one config row, a count of 1 means that row's reference matches
    // exactly one row in the referenced table.
    for (const char *select : references)
        EXPECT_EQ(single(select).toInt(), 1) << select;

    EXPECT_EQ(single("SELECT count(*) FROM config").toInt(), 1);
    EXPECT_EQ(single("SELECT authentication FROM config").toInt(), 2);
    // toInt turns the stored number into an integer for the comparison with 600.
    EXPECT_EQ(single("SELECT max(DBVersion) FROM DBVersion").toInt(), 600);
    EXPECT_EQ(single("SELECT max(ID) FROM rights").toInt(), 2);
    EXPECT_EQ(single("SELECT Bezeichnung FROM Zeitdefinitionen WHERE ID=1").toString(), QStringLiteral("Standard"));
}

TEST_F(ShippedDataTest, LogonNamesAreUnique)
{
    QSqlQuery duplicate(db);
    // The table itself has no constraints and the new id differs from the admin's id of 1. So this
    // insert fails only because of a unique index on userid from the shipped description.
    EXPECT_FALSE(duplicate.exec("INSERT INTO Benutzer (id, userid) VALUES (2, 'admin')"));
}

TEST_F(ShippedDataTest, AbsenceSlotsStartWithHolidayAndVacationAndUseEachLetterOnce)
{
    QSqlQuery query(db);
    ASSERT_TRUE(query.exec("SELECT * FROM Tastaturkuerzel"));
    // Exactly one row is expected: the next() call at the end of the test must find no second row.
    ASSERT_TRUE(query.next());
    EXPECT_EQ(query.value("1kuerzel").toString(), QStringLiteral("F"));
    EXPECT_EQ(query.value("2kuerzel").toString(), QStringLiteral("U"));
    QSet<QString> letters;
    for (int k = 1; k <= 14; ++k) {
        const QString slot = QString::number(k);
        // Letters are upper-cased before the check, so the same letter in a different case still
        // counts as used twice.
        const QString letter = query.value(slot + "kuerzel").toString().toUpper();
        const bool named = !query.value(slot + "bez").toString().isEmpty();
        // A slot has a letter exactly when it has a name.
        EXPECT_EQ(letter.isEmpty(), !named) << "slot " << k;
        if (k >= 3)
            EXPECT_EQ(query.value(slot + "anzeigepos").toInt(), named ? 1 : 0) << "slot " << k;
        if (!letter.isEmpty()) {
            EXPECT_EQ(letter.size(), 1) << "slot " << k;
            EXPECT_FALSE(letters.contains(letter)) << "slot " << k;
            letters.insert(letter);
        }
    }
    EXPECT_FALSE(query.next());
}

TEST_F(ShippedDataTest, StandardRuleFollowsTheStatutoryBreaks)
{
    QSqlQuery query(db);
    ASSERT_TRUE(query.exec("SELECT * FROM Zeitdefinitionen WHERE ID=1"));
    ASSERT_TRUE(query.next());
    const struct {
        const char *column;
        const char *value;
    } thresholds[] = {
        {"firstminsumme", "1899-12-30 06:00:00"},
        {"firstminpause", "1899-12-30 00:30:00"},
        {"secminsumme", "1899-12-30 09:00:00"},
        {"secminpause", "1899-12-30 00:45:00"},
    };
    // The thresholds are compared as the text the data file inserts, because the untyped column
    // stores that text unchanged.
    for (const auto &t : thresholds)
        EXPECT_EQ(query.value(t.column).toString(), QString::fromUtf8(t.value)) << t.column;
    // The result is "10.00" only if the file inserts it as quoted text. An unquoted number would
    // be stored as a number and read back without the trailing zeros.
    EXPECT_EQ(query.value("MaxTagesstunden").toString(), QStringLiteral("10.00"));
}
