/*
 * Turns field descriptions "name|TYPE|size" into column texts for the Access, SQL Server and MySQL
 * dialects, and wraps table, column, key and index changes into lists of lines that
 * SqlConnection::tryStatement joins and runs as one command. Each column builder splits the
 * description through parse and matches the upper-cased type; an unknown type yields only the name
 * part.
 */
#include "store/statements.h"

#include "store/sql_connection.h"
#include "store/token/token.h"

#include <QSqlError>

namespace {

struct FieldDescription {
    QString name;
    QString type;
    QString size;
};

FieldDescription parse(const QString &text)
{
    const QChar bar(QLatin1Char('|'));
    // Only the type is upper-cased, so "Name|string|50" matches STRING while the name and size
    // keep their case.
    return {Token(text, bar, 1), Token(text, bar, 2).toUpper(), Token(text, bar, 3)};
}

QString bracketed(const QString &name)
{
    // The trailing space separates the name from the type text appended to it: "[Name] varchar(50)
    // NULL".
    return QLatin1Char('[') + name + QLatin1String("] ");
}

} // namespace

QString AccessColumnText(const QString &fieldDescription)
{
    const FieldDescription f = parse(fieldDescription);
    const QString head = bracketed(f.name);
    if (f.type == QLatin1String("AUTO"))
        return head + QLatin1String(" AUTOINCREMENT ");
    if (f.type == QLatin1String("STRING"))
        return head + QLatin1String("varchar(") + f.size + QLatin1String(") NULL");
    if (f.type == QLatin1String("INTEGER"))
        return head + QLatin1String("int NULL");
    if (f.type == QLatin1String("BIT"))
        return head + QLatin1String("bit NULL");
    if (f.type == QLatin1String("DATETIME"))
        return head + QLatin1String("datetime NULL");
    if (f.type == QLatin1String("NTEXT"))
        return head + QLatin1String("MEMO NULL");
    if (f.type == QLatin1String("FLOAT"))
        return head + QLatin1String("float NULL");
    // A type no branch matches returns just "[name] ", with no type text.
    return head;
}

QString getfieldstring(const QString &vfield)
{
    const FieldDescription f = parse(vfield);
    if (f.type == QLatin1String("AUTO"))
        return QLatin1Char('[') + f.name + QLatin1String("] [int] IDENTITY(1,1) NOT NULL");
    const QString head = bracketed(f.name);
    if (f.type == QLatin1String("STRING"))
        return head + QLatin1String("[nvarchar](") + f.size + QLatin1String(") NULL");
    if (f.type == QLatin1String("INTEGER"))
        return head + QLatin1String("[int] NULL");
    if (f.type == QLatin1String("BIT"))
        return head + QLatin1String("[bit] NULL");
    if (f.type == QLatin1String("DATETIME"))
        return head + QLatin1String("[datetime] NULL");
    if (f.type == QLatin1String("NTEXT"))
        return head + QLatin1String("[nvarchar](max) NULL");
    if (f.type == QLatin1String("FLOAT"))
        return head + QLatin1String("[float] NULL");
    return head;
}

QString mySQLgetfieldstring(const QString &vfield)
{
    const FieldDescription f = parse(vfield);
    // MySQL column names are written unquoted: "Name|STRING|50" gives "Name varchar (50)".
    const QString head = f.name + QLatin1Char(' ');
    if (f.type == QLatin1String("AUTO"))
        return f.name + QLatin1String(" int primary key auto_increment");
    if (f.type == QLatin1String("STRING"))
        return head + QLatin1String("varchar (") + f.size + QLatin1Char(')');
    if (f.type == QLatin1String("INTEGER"))
        return head + QLatin1String("int");
    if (f.type == QLatin1String("BIT"))
        return head + QLatin1String("bool");
    if (f.type == QLatin1String("DATETIME"))
        return head + QLatin1String("datetime");
    if (f.type == QLatin1String("NTEXT"))
        return head + QLatin1String("Text");
    if (f.type == QLatin1String("FLOAT"))
        return head + QLatin1String("double");
    return head;
}

QString ColumnDefinition(DatabaseKind kind, const QString &fieldDescription)
{
    switch (kind) {
    case DatabaseKind::Access: return AccessColumnText(fieldDescription);
    case DatabaseKind::SqlServer: return getfieldstring(fieldDescription);
    case DatabaseKind::MySql: return mySQLgetfieldstring(fieldDescription);
    // Kind 3 gets no text here; the return after the switch covers a value outside its cases.
    case DatabaseKind::SqlServerPerEmployee: return {};
    }
    return {};
}

QStringList CreateTableStatement(const QString &table, const QString &firstColumnText)
{
    // Two lines: the header and the parenthesised single column. Joined by a line break, they form
    // one CREATE TABLE.
    return {QStringLiteral("CREATE TABLE ") + table, QLatin1Char('(') + firstColumnText + QLatin1Char(')')};
}

QStringList SqlServerSetupCreateTableStatement(const QString &database, const QString &table,
                                               const QString &firstColumnText)
{
    // The USE line switches the session to the named database before the CREATE TABLE in the same
    // command.
    return QStringList{QStringLiteral("USE [") + database + QLatin1Char(']')} +
           CreateTableStatement(table, firstColumnText);
}

QStringList MySqlSetupCreateTableStatement(const QString &database, const QString &table,
                                           const QStringList &columnTexts)
{
    QStringList lines{QStringLiteral("CREATE TABLE ") + database + QLatin1Char('.') + table + QLatin1String(" (")};
    for (qsizetype i = 0; i < columnTexts.size(); ++i)
        lines << (i + 1 < columnTexts.size() ? columnTexts[i] + QLatin1Char(',') : columnTexts[i]);
    lines << QStringLiteral(");");
    return lines;
}

QStringList AddColumnStatement(const QString &table, const QString &columnText)
{
    // Joined, the lines read "ALTER TABLE t", "ADD", then the column text, so each statement adds
    // one column.
    return {QStringLiteral("ALTER TABLE ") + table, QStringLiteral("ADD"), columnText};
}

QStringList AddPrimaryKeyStatement(const QString &table, const QString &keyColumns)
{
    return {QStringLiteral("ALTER TABLE ") + table + QStringLiteral(" ADD PRIMARY KEY (") + keyColumns +
            QStringLiteral(");")};
}

QStringList CreateIndexStatement(DatabaseKind kind, const IndexDescription &index)
{
    // Only MySQL leaves index and column names bare; the table name is never bracketed.
    const bool brackets = kind != DatabaseKind::MySql;
    const auto quoted = [brackets](const QString &name) {
        return brackets ? QLatin1Char('[') + name + QLatin1Char(']') : name;
    };
    QStringList columns;
    for (const QString &column : index.columns)
        columns << quoted(column);
    // For SQL Server, a unique index whose name() is "ix" on t(a, b) gives "CREATE UNIQUE INDEX
    // [ix] ON t ([a], [b])"; a non-unique one leaves %1 empty.
    return {QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)")
                .arg(index.unique ? QStringLiteral("UNIQUE ") : QString(), quoted(index.name()), index.table,
                     columns.join(QStringLiteral(", ")))};
}

bool ExecDDL(SqlConnection &connection, const QStringList &statement, QString &errorText)
{
    QSqlError error;
    if (connection.tryStatement(statement, errorText, &error))
        return true;
    // An existing table, column or key counts as done, so setup can run again. The message is
    // cleared so that callers see no error text.
    if (connection.engine().reportsExistingObject(error)) {
        errorText.clear();
        return true;
    }
    return false;
}

bool execSQL(SqlConnection &connection, const QStringList &sl_sql, QString &sqlerrormsg)
{
    return connection.tryStatement(sl_sql, sqlerrormsg);
}
