#pragma once

#include "store/database_kind.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// Readers of the two schema description files shipped in conf/:
// the update file "Update<version>.ini" that brings an older database up to
// date, and "database.ini" from which the setup tool builds a new database.
// Both are read into plain values; nothing here touches a database.

// A small ini reader: "[section]" lines, "key=value" lines, ";" comments.
// Section and key names are matched without regard to case, keys and values
// are trimmed, the first occurrence of a key wins, lines outside a section are
// ignored. Values are taken as written: commas, quotes, '|' and '%' carry no
// meaning here (QSettings would turn them into lists and escapes).
class IniFile
{
public:
    static IniFile fromText(const QString &text);
    // UTF-8 (a byte-order mark is skipped). A file that does not exist or
    // cannot be read gives an empty document, so every entry reads as missing.
    static IniFile fromPath(const QString &path);

    std::optional<QString> value(const QString &section, const QString &key) const;
    // Decimal integer of the entry; -1 when it is missing or no number.
    int number(const QString &section, const QString &key) const;

private:
    QHash<QString, QString> m_values; // "section\nkey" in lower case -> value
};

// An entry of a numbered list ("Field1", "Field2", ...) that is present.
struct NumberedEntry {
    int position = 0;
    QString text;
    bool operator==(const NumberedEntry &) const = default;
};

// The field descriptions "name|TYPE|size" of one table as numbered in its
// section. Missing entries are left out; their positions stay visible.
struct FieldEntries {
    int count = -1; // as read; -1 when the section has no count
    std::vector<NumberedEntry> present;

    std::optional<QString> at(int position) const;
    // Descriptions at position `first` and after, in order.
    QStringList from(int first) const;
};

// ---- Indexes, declared in both files ----

// One entry of section Indexes: table|columns|options|duplicates. The
// columns are separated by commas; the options field is empty or "UNIQUE" (in
// any case): no two rows may hold the same values in those columns. Text
// columns compare without regard to the case of a-z on every engine, so a
// unique logon name is unique in that sense, and a lookup by it is served by
// its index. The duplicates field of a unique index says what becomes of rows
// that an older database holds twice before the index is built: empty, they
// stay and building the index fails; "KEEP FIRST" keeps the first row of each
// key in the order the table returns them (insertion order), "KEEP FIRST BY
// <column>" the one with the lowest value of that column, and the others are
// deleted (any case).
struct IndexDescription {
    QString table;
    QStringList columns;
    bool unique = false;
    bool mergesDuplicates = false; // KEEP FIRST given on a unique index
    QString keptFirstBy;           // the column of KEEP FIRST BY; empty: the table's own order

    // "IX_" (or "UX_" when unique) + table + "_" + the columns joined by "_".
    QString name() const;
    // The index on a table of an embedded employee file, where every row
    // belongs to the one employee and the queries name no uid: the uid
    // column is left out. No columns remain when uid was the only one.
    IndexDescription withoutEmployeeColumn() const;
    bool operator==(const IndexDescription &) const = default;
};

// ---- The update file "Update<version>.ini" ----

// One entry of section TABLES: name|state|key|placement.
struct UpdateTable {
    QString name;
    QString state;
    QString key;
    QString placement;
    FieldEntries fields; // section named like the table

    // State "NEU" in any case: the table is created.
    bool isNew() const;
    // Key other than "NoPK" (exact case) on a new table: a primary key is added.
    bool addsPrimaryKey() const;
    // Placement "YES" (exact case): the table lives in the employee files of
    // kind 0 and in their template.
    bool livesInEmployeeFiles() const;
    // A new table is created with field 1, so adding columns starts at 2.
    int firstColumnToAdd() const;
};

// One entry of section UpdateFields: table|column|(ignored)|value.
struct FieldAssignment {
    QString table;
    QString column;
    QString value;

    // "TRUE" and "FALSE" (exact case) set a bit column; otherwise empty and
    // the value is stored as text.
    std::optional<bool> bitValue() const;
};

// One record of section NewRecords: table, column list and value list as
// written inside the parentheses of an INSERT.
struct NewRecord {
    QString table;
    QString fields;
    QString values;

    // "Insert Into <table>", "(<fields>)", "VALUES", "(<values>)".
    QStringList insertStatement() const;
};

struct SchemaUpdateFile {
    std::vector<UpdateTable> tables;
    std::vector<FieldAssignment> assignments;
    std::vector<NewRecord> newRecords;
    std::vector<IndexDescription> indexes; // created after the tables, in every kind
};

// "Update" + version + ".ini".
QString SchemaUpdateFileName(int version);
SchemaUpdateFile ReadSchemaUpdateFile(const IniFile &ini);
SchemaUpdateFile ReadSchemaUpdateFile(const QString &path);

// ---- The database description "database.ini" ----

// Entry "Name<position>" of section Tables: name|key|data, with the fields of
// section "FieldsTable<position>".
struct DescribedTable {
    int position = 0;
    QString name;
    QString key;
    QString data;
    FieldEntries fields;

    // Key other than "NoPK" (exact case).
    bool hasPrimaryKey() const;
    // Data "YES" in any case: the table has a data file with initial records.
    bool hasDataFile() const;
};

struct DatabaseDescription {
    int count = -1; // Tables/count as read
    std::vector<DescribedTable> tables;
    std::vector<IndexDescription> indexes;

    // No Tables/count at all: the description is empty or missing.
    bool isEmpty() const { return count == -1; }
};

inline constexpr auto kDatabaseDescriptionFileName = "database.ini";
DatabaseDescription ReadDatabaseDescription(const IniFile &ini);
DatabaseDescription ReadDatabaseDescription(const QString &path);

// ---- Data files with the initial records of a table ----

// "<table>.sql" for the SQL Server kinds, "<table>.mysql" for MySQL and for
// the embedded kind 0, whose engine runs the MySQL files unchanged.
QString DataFileName(const QString &table, DatabaseKind kind);
QString DataFilePath(const QString &confFolder, const QString &table, DatabaseKind kind);
// The lines of a data file (UTF-8), one statement. Throws AppError when the
// file cannot be read: a table marked for data must not stay silently empty.
QStringList ReadStatementFile(const QString &path);
