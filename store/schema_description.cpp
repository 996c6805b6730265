/*
 * Parses the two ini-style schema files into plain structs. IniFile turns the text into a map
 * keyed by lower-cased section and key. The readers then walk numbered entries, a count plus
 * prefix1 to prefixN, and split each '|'-separated value into fields with Token. Both files share
 * the numbering and index logic but use different texts to mark a missing entry. Member functions
 * of the resulting structs interpret markers such as NEU, NoPK and YES, and the data-file helpers
 * locate and split the per-table statement files.
 */
#include "store/schema_description.h"

#include "core/app_error.h"
#include "store/token/token.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace {

// Default texts that stand for a missing entry: the update file's reader
// uses "error", the database description's reader "Fehler". An entry that
// holds exactly that text counts as missing, too.
const QString kUpdateFileMissing = QStringLiteral("error");
const QString kDescriptionMissing = QStringLiteral("Fehler");

QString IniKey(const QString &section, const QString &key)
{
    // A trimmed single line cannot hold a newline, so the separator never occurs inside a section
    // or key. For example, section "Tables" with key " Count " maps to "tables\ncount".
    return section.trimmed().toLower() + QLatin1Char('\n') + key.trimmed().toLower();
}

// Lines as a text editor shows them: LF or CR LF ends a line, a final line
// break adds no empty line, a leading byte-order mark is dropped.
QStringList SplitLines(QString text)
{
    // Without this, the first line would not start with '[' after trimming, and the entries of the
    // first section would be ignored.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    QStringList lines = text.split(QLatin1Char('\n'));
    // "a\nb\n" splits into a, b and an empty string, and only that one trailing empty element is
    // dropped. So "a\n\n" still gives a and one empty line.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    for (QString &line : lines) {
        // CR is stripped after splitting on LF, so CR LF and LF files give the same lines.
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    }
    return lines;
}

std::optional<QByteArray> ReadFileBytes(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

std::optional<QString> PresentEntry(const IniFile &ini, const QString &section, const QString &key,
                                    const QString &missingText)
{
    std::optional<QString> text = ini.value(section, key);
    // An entry whose trimmed text equals the marker, e.g. "Table3=error" in the update file, is
    // treated exactly like an absent key.
    if (!text || *text == missingText)
        return std::nullopt;
    return text;
}

// Entries prefix1 ... prefix<count> of a section; missing ones are left out.
std::vector<NumberedEntry> NumberedEntries(const IniFile &ini, const QString &section,
                                           const QString &prefix, int count,
                                           const QString &missingText)
{
    std::vector<NumberedEntry> entries;
    // A count of -1 (missing or not a number) runs no iterations and gives an empty list. Gaps in
    // the numbering just skip that position.
    for (int i = 1; i <= count; ++i) {
        if (auto text = PresentEntry(ini, section, prefix + QString::number(i), missingText))
            entries.push_back({i, *text});
    }
    return entries;
}

FieldEntries ReadFieldEntries(const IniFile &ini, const QString &section, const QString &missingText)
{
    FieldEntries fields;
    // The count is kept even when it is -1, so callers can tell a missing count from zero and can
    // ignore entries numbered above it.
    fields.count = ini.number(section, QStringLiteral("count"));
    fields.present = NumberedEntries(ini, section, QStringLiteral("Field"), fields.count, missingText);
    return fields;
}

QString Field(const QString &entry, int n)
{
    return Token(entry, QLatin1Char('|'), n);
}

UpdateTable ReadUpdateTable(const IniFile &ini, const QString &entry)
{
    UpdateTable table;
    table.name = Field(entry, 1);
    table.state = Field(entry, 2);
    table.key = Field(entry, 3);
    table.placement = Field(entry, 4);
    // The field list comes from the section named by the table itself: entry "Orders|NEU|id|YES"
    // reads its fields from section [Orders].
    table.fields = ReadFieldEntries(ini, table.name, kUpdateFileMissing);
    return table;
}

std::vector<UpdateTable> ReadUpdateTables(const IniFile &ini)
{
    const QString section = QStringLiteral("TABLES");
    std::vector<UpdateTable> tables;
    for (const NumberedEntry &entry :
         NumberedEntries(ini, section, QStringLiteral("Table"), ini.number(section, QStringLiteral("count")),
                         kUpdateFileMissing))
        tables.push_back(ReadUpdateTable(ini, entry.text));
    return tables;
}

std::vector<FieldAssignment> ReadAssignments(const IniFile &ini)
{
    const QString section = QStringLiteral("UpdateFields");
    std::vector<FieldAssignment> assignments;
    for (const NumberedEntry &entry :
         NumberedEntries(ini, section, QStringLiteral("Field"), ini.number(section, QStringLiteral("count")),
                         kUpdateFileMissing))
        assignments.push_back({Field(entry.text, 1), Field(entry.text, 2), Field(entry.text, 4)});
    return assignments;
}

std::vector<NewRecord> ReadNewRecords(const IniFile &ini)
{
    const QString section = QStringLiteral("NewRecords");
    const int count = ini.number(section, QStringLiteral("count"));
    std::vector<NewRecord> records;
    // Three keys share each number here, so NumberedEntries does not fit. A record is kept only
    // when its Table, Fields and Values entries are all present; one missing entry drops the whole
    // record.
    for (int m = 1; m <= count; ++m) {
        const QString n = QString::number(m);
        const auto table = PresentEntry(ini, section, QStringLiteral("Table") + n, kUpdateFileMissing);
        const auto fields = PresentEntry(ini, section, QStringLiteral("Fields") + n, kUpdateFileMissing);
        const auto values = PresentEntry(ini, section, QStringLiteral("Values") + n, kUpdateFileMissing);
        if (table && fields && values)
            records.push_back({*table, *fields, *values});
    }
    return records;
}

IndexDescription ReadIndex(const QString &entry)
{
    IndexDescription index;
    index.table = Field(entry, 1).trimmed();
    // SkipEmptyParts and the trim check together drop blanks, so "a, ,b" gives the columns a and
    // b.
    for (const QString &column : Field(entry, 2).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        if (!column.trimmed().isEmpty())
            index.columns << column.trimmed();
    }
    index.unique = Field(entry, 3).trimmed().compare(QLatin1String("UNIQUE"), Qt::CaseInsensitive) == 0;
    // Matches "KEEP FIRST" or "KEEP FIRST BY col" in any case and with any whitespace between the
    // words. Group 1 captures the column and is empty when BY is absent.
    static const QRegularExpression keepFirst(QStringLiteral("^KEEP\\s+FIRST(?:\\s+BY\\s+(\\w+))?$"),
                                              QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch duplicates = keepFirst.match(Field(entry, 4).trimmed());
    // KEEP FIRST on a non-unique index is ignored, since only a unique index requires one row per
    // key.
    if (index.unique && duplicates.hasMatch()) {
        index.mergesDuplicates = true;
        index.keptFirstBy = duplicates.captured(1);
    }
    return index;
}

// Section Indexes of either file; entries without a table or a column are skipped.
std::vector<IndexDescription> ReadIndexes(const IniFile &ini, const QString &missingText)
{
    const QString section = QStringLiteral("Indexes");
    std::vector<IndexDescription> indexes;
    for (const NumberedEntry &entry : NumberedEntries(ini, section, QStringLiteral("Index"),
                                                      ini.number(section, QStringLiteral("count")), missingText)) {
        IndexDescription index = ReadIndex(entry.text);
        if (!index.table.isEmpty() && !index.columns.isEmpty())
            indexes.push_back(std::move(index));
    }
    return indexes;
}

DescribedTable ReadDescribedTable(const IniFile &ini, const NumberedEntry &entry)
{
    DescribedTable table;
    table.position = entry.position;
    table.name = Field(entry.text, 1);
    table.key = Field(entry.text, 2);
    table.data = Field(entry.text, 3);
    // The fields of Name3 come from section FieldsTable3. The entry's number is used, not its
    // place in the list, so gaps in the numbering keep each table with its own fields.
    table.fields = ReadFieldEntries(ini, QStringLiteral("FieldsTable") + QString::number(entry.position),
                                    kDescriptionMissing);
    return table;
}

} // namespace

// ---- IniFile ----

IniFile IniFile::fromText(const QString &text)
{
    IniFile ini;
    std::optional<QString> section;
    for (const QString &rawLine : SplitLines(text)) {
        const QString line = rawLine.trimmed();
        // Only lines that start with ';' are comments; in "key=a;b" the semicolon stays part of
        // the value.
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')))
            continue;
        if (line.startsWith(QLatin1Char('['))) {
            const qsizetype close = line.indexOf(QLatin1Char(']'));
            // "[Tables]" gives close 7 and mid(1, 6), i.e. "Tables". With no ']', the rest of the
            // line is used, so "[Tables" also opens a section.
            section = line.mid(1, close < 0 ? -1 : close - 1).trimmed();
            continue;
        }
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        // Skipped here are lines before the first section, lines without '=', and lines starting
        // with '=', whose key would be empty.
        if (!section || equals <= 0)
            continue;
        const QString key = IniKey(*section, line.left(equals));
        // Keys are lower-cased before this check, so "Count" and "count" in one section collide
        // and the later one is dropped.
        if (!ini.m_values.contains(key))
            ini.m_values.insert(key, line.mid(equals + 1).trimmed());
    }
    return ini;
}

IniFile IniFile::fromPath(const QString &path)
{
    const std::optional<QByteArray> bytes = ReadFileBytes(path);
    return bytes ? fromText(QString::fromUtf8(*bytes)) : IniFile{};
}

std::optional<QString> IniFile::value(const QString &section, const QString &key) const
{
    const auto it = m_values.constFind(IniKey(section, key));
    if (it == m_values.constEnd())
        return std::nullopt;
    return *it;
}

int IniFile::number(const QString &section, const QString &key) const
{
    const std::optional<QString> text = value(section, key);
    if (!text)
        return -1;
    bool ok = false;
    // After trimming, text such as "3a" or an empty value fails to convert and yields -1, exactly
    // like a missing key, so callers see no count.
    const int result = text->toInt(&ok, 10);
    return ok ? result : -1;
}

// ---- FieldEntries ----

std::optional<QString> FieldEntries::at(int position) const
{
    // Linear search; NumberedEntries fills the present list in ascending position order.
    for (const NumberedEntry &entry : present) {
        if (entry.position == position)
            return entry.text;
    }
    return std::nullopt;
}

QStringList FieldEntries::from(int first) const
{
    QStringList descriptions;
    for (const NumberedEntry &entry : present) {
        // Positions ascend, so the result keeps file order: positions 1, 2 and 4 with first = 2
        // give the texts of 2 and 4.
        if (entry.position >= first)
            descriptions.append(entry.text);
    }
    return descriptions;
}

// ---- Indexes ----

QString IndexDescription::name() const
{
    // A unique index on table Users with columns name and uid is named "UX_Users_name_uid".
    return (unique ? QStringLiteral("UX_") : QStringLiteral("IX_")) + table + QLatin1Char('_') +
           columns.join(QLatin1Char('_'));
}

IndexDescription IndexDescription::withoutEmployeeColumn() const
{
    IndexDescription inFile = *this;
    // The match ignores case, so UID and Uid are removed too. The copy's name changes with it:
    // IX_T_uid_a becomes IX_T_a.
    inFile.columns.removeIf([](const QString &column) { return column.compare(QLatin1String("uid"), Qt::CaseInsensitive) == 0; });
    return inFile;
}

// ---- Update file ----

bool UpdateTable::isNew() const
{
    return state.compare(QLatin1String("NEU"), Qt::CaseInsensitive) == 0;
}

bool UpdateTable::addsPrimaryKey() const
{
    // A new table with key NoPK gets no primary key. An existing table never gets one here,
    // whatever its key field holds.
    return isNew() && key != QLatin1String("NoPK");
}

bool UpdateTable::livesInEmployeeFiles() const
{
    return placement == QLatin1String("YES");
}

int UpdateTable::firstColumnToAdd() const
{
    return isNew() ? 2 : 1;
}

std::optional<bool> FieldAssignment::bitValue() const
{
    if (value == QLatin1String("TRUE"))
        return true;
    if (value == QLatin1String("FALSE"))
        return false;
    return std::nullopt;
}

QStringList NewRecord::insertStatement() const
{
    // The caller joins the four parts. Fields and values are copied as written, with no quoting
    // added.
    return {QStringLiteral("Insert Into ") + table, QLatin1Char('(') + fields + QLatin1Char(')'),
            QStringLiteral("VALUES"), QLatin1Char('(') + values + QLatin1Char(')')};
}

QString SchemaUpdateFileName(int version)
{
    // Version 42 gives "Update42.ini".
    return QStringLiteral("Update") + QString::number(version) + QStringLiteral(".ini");
}

SchemaUpdateFile ReadSchemaUpdateFile(const IniFile &ini)
{
    // The update file's index section uses the same missing marker, "error", as its other
    // sections.
    return {ReadUpdateTables(ini), ReadAssignments(ini), ReadNewRecords(ini), ReadIndexes(ini, kUpdateFileMissing)};
}

SchemaUpdateFile ReadSchemaUpdateFile(const QString &path)
{
    return ReadSchemaUpdateFile(IniFile::fromPath(path));
}

// ---- Database description ----

bool DescribedTable::hasPrimaryKey() const
{
    return key != QLatin1String("NoPK");
}

bool DescribedTable::hasDataFile() const
{
    return data.compare(QLatin1String("YES"), Qt::CaseInsensitive) == 0;
}

DatabaseDescription ReadDatabaseDescription(const IniFile &ini)
{
    const QString section = QStringLiteral("Tables");
    DatabaseDescription description;
    // The count is stored even when it is -1, which isEmpty then reports as a missing description.
    description.count = ini.number(section, QStringLiteral("count"));
    for (const NumberedEntry &entry :
         NumberedEntries(ini, section, QStringLiteral("Name"), description.count, kDescriptionMissing))
        description.tables.push_back(ReadDescribedTable(ini, entry));
    // Same index section format as the update file, but with "Fehler" as the missing marker.
    description.indexes = ReadIndexes(ini, kDescriptionMissing);
    return description;
}

DatabaseDescription ReadDatabaseDescription(const QString &path)
{
    return ReadDatabaseDescription(IniFile::fromPath(path));
}

// ---- Data files ----

QString DataFileName(const QString &table, DatabaseKind kind)
{
    // Every kind other than the two SQL Server kinds gets the .mysql file, Access included.
    const bool sqlServer = kind == DatabaseKind::SqlServer || kind == DatabaseKind::SqlServerPerEmployee;
    return table + (sqlServer ? QStringLiteral(".sql") : QStringLiteral(".mysql"));
}

QString DataFilePath(const QString &confFolder, const QString &table, DatabaseKind kind)
{
    // QDir::filePath inserts the separator whether or not confFolder already ends with one.
    return QDir(confFolder).filePath(DataFileName(table, kind));
}

QStringList ReadStatementFile(const QString &path)
{
    const std::optional<QByteArray> bytes = ReadFileBytes(path);
    // An unreadable file throws instead of returning no lines, so a table marked for data is not
    // left empty without notice.
    if (!bytes)
        throw AppError(AppError::Kind::General,
                       QStringLiteral("Die Datei \"%1\" kann nicht gelesen werden.").arg(path));
    // Lines are split as for ini text, so a CR LF data file yields the same statement lines as an
    // LF one.
    return SplitLines(QString::fromUtf8(*bytes));
}
