/*
 * Maps each logical employee table to its physical name for the database kind, and builds select,
 * update, delete and insert statements with named placeholders that reach only one employee's
 * rows. The constructor fixes kind and employee id. table() picks the name, needsUidCondition()
 * decides whether the kind needs a uid filter, and where() appends that filter to the caller's
 * condition and adds the id to the bound values. Free functions cover the kind-3 per-employee
 * tables (names, CREATE TABLE texts, mapping from shared names) and vet logon names that become
 * database file names.
 */
#include "store/employee_data.h"

#include "core/app_error.h"
#include "store/connection_settings.h"

namespace {

QString sharedTableName(EmployeeTable table)
{
    switch (table) {
    case EmployeeTable::DayEntries: return QStringLiteral("Eingabedaten");
    case EmployeeTable::Settlements: return QStringLiteral("Abrechnung");
    case EmployeeTable::YearData: return QStringLiteral("Daten");
    case EmployeeTable::Breaks: return QStringLiteral("Pausen");
    }
    return {};
}

// Breaks gets no suffix because table() keeps the shared name for it in every kind.
QString perEmployeeSuffix(EmployeeTable table)
{
    switch (table) {
    case EmployeeTable::DayEntries: return QStringLiteral("E");
    case EmployeeTable::Settlements: return QStringLiteral("A");
    case EmployeeTable::YearData: return QStringLiteral("D");
    case EmployeeTable::Breaks: return {};
    }
    return {};
}

// Every line ends in " ,", so the statement's last column must be written by hand without it
// before the closing parenthesis.
QString textColumn(const QString &name)
{
    return QStringLiteral("[%1] [nvarchar] (50) COLLATE Latin1_General_CI_AS NULL ,").arg(name);
}

QStringList textColumns(std::initializer_list<const char *> names)
{
    QStringList lines;
    for (const char *name : names)
        lines << textColumn(QString::fromLatin1(name));
    return lines;
}

} // namespace

EmployeeData::EmployeeData(DatabaseKind kind, int employeeId) : m_kind(kind), m_employeeId(employeeId)
{
    // A zero or negative id would otherwise yield names such as ID0E and bind uid=0.
    if (employeeId <= 0)
        throw AppError(AppError::Kind::General, QStringLiteral("Ungültige Mitarbeiternummer %1").arg(employeeId));
}

QString EmployeeData::table(EmployeeTable table) const
{
    // Example: kind 3, employee 17, Settlements gives "ID17A"; Breaks stays "Pausen".
    if (m_kind == DatabaseKind::SqlServerPerEmployee && table != EmployeeTable::Breaks)
        return QStringLiteral("ID") + QString::number(m_employeeId) + perEmployeeSuffix(table);
    return sharedTableName(table);
}

ConnectionRole EmployeeData::connection(EmployeeTable table) const
{
    // Only the year records live in the main database; the others follow the employee-data
    // connection.
    return table == EmployeeTable::YearData ? ConnectionRole::Main : ConnectionRole::EmployeeData;
}

bool EmployeeData::needsUidCondition(EmployeeTable table) const
{
    // Pausen is shared in every kind, so it always needs the filter. In kind 0 only Daten sits in
    // the shared main database, and in kind 3 the table name already separates employees. An
    // unlisted kind falls through to filtering.
    if (table == EmployeeTable::Breaks)
        return true;
    switch (m_kind) {
    case DatabaseKind::Access: return table == EmployeeTable::YearData;
    case DatabaseKind::SqlServer:
    case DatabaseKind::MySql: return true;
    case DatabaseKind::SqlServerPerEmployee: return false;
    }
    return true;
}

QString SharedEmployeeTable(DatabaseKind kind, EmployeeTable table)
{
    // The checks run in this order, so kind 3 yields "Pausen" for Breaks, while kind 0 yields only
    // "Daten", with Breaks among the empty results.
    if (kind == DatabaseKind::SqlServerPerEmployee && table != EmployeeTable::Breaks)
        return {};
    if (kind == DatabaseKind::Access && table != EmployeeTable::YearData)
        return {};
    return sharedTableName(table);
}

QString EmployeeData::where(EmployeeTable table, const QString &condition, QVariantMap &values) const
{
    // Example: "AJahr=:AJahr" becomes "AJahr=:AJahr and uid=:uid", and an empty condition becomes
    // "uid=:uid". The uid entry overwrites any value the caller bound under that name.
    QString text = condition;
    if (needsUidCondition(table)) {
        text += condition.isEmpty() ? QStringLiteral("uid=:uid") : QStringLiteral(" and uid=:uid");
        values.insert(QStringLiteral("uid"), m_employeeId);
    }
    // With neither a condition nor a uid filter, no where clause is written and the statement
    // covers the whole table, which in kind 3 is the employee's own.
    return text.isEmpty() ? QString() : QStringLiteral(" where ") + text;
}

BoundQuery EmployeeData::select(EmployeeTable table, const QString &condition, QVariantMap values,
                                const QString &tail) const
{
    return selectColumns(table, QStringLiteral("*"), condition, std::move(values), tail);
}

BoundQuery EmployeeData::selectForUpdate(EmployeeTable table, const QString &condition, QVariantMap values,
                                         const QString &lockHint, const QString &lockTail) const
{
    // The hint sits between the table name and the where clause, as in "ID17E WITH (UPDLOCK,
    // ROWLOCK) where …". The tail comes last, as in "… FOR UPDATE", so this variant takes no
    // ordering tail.
    QString from = this->table(table);
    if (!lockHint.isEmpty())
        from += QLatin1Char(' ') + lockHint;
    QString sql = QStringLiteral("Select * from ") + from + where(table, condition, values);
    if (!lockTail.isEmpty())
        sql += QLatin1Char(' ') + lockTail;
    return {sql, values};
}

BoundQuery EmployeeData::selectColumns(EmployeeTable table, const QString &columns, const QString &condition,
                                       QVariantMap values, const QString &tail) const
{
    // The column list goes in verbatim, so it must be fixed program text.
    QString sql = QStringLiteral("Select ") + columns + QStringLiteral(" from ") + this->table(table) +
                  where(table, condition, values);
    if (!tail.isEmpty())
        sql += QLatin1Char(' ') + tail;
    return {sql, values};
}

BoundQuery EmployeeData::update(EmployeeTable table, const QString &assignments, const QString &condition,
                                QVariantMap values) const
{
    // Assignments, condition and uid share one value map, so a placeholder named :uid in the
    // assignments binds the employee id.
    const QString sql = QStringLiteral("Update ") + this->table(table) + QStringLiteral(" set ") + assignments +
                        where(table, condition, values);
    return {sql, values};
}

BoundQuery EmployeeData::remove(EmployeeTable table, const QString &condition, QVariantMap values) const
{
    const QString sql = QStringLiteral("Delete from ") + this->table(table) + where(table, condition, values);
    return {sql, values};
}

BoundQuery EmployeeData::insert(EmployeeTable table, QVariantMap values) const
{
    // The column list comes from the map's keys, which QVariantMap keeps sorted. Example: {tag,
    // kjahr} gives "(kjahr, tag, uid) values (:kjahr, :tag, :uid)".
    values.insert(QStringLiteral("uid"), m_employeeId);
    QStringList columns;
    QStringList placeholders;
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        columns << it.key();
        placeholders << QLatin1Char(':') + it.key();
    }
    const QString sql = QStringLiteral("Insert into ") + this->table(table) + QStringLiteral(" (") +
                        columns.join(QStringLiteral(", ")) + QStringLiteral(") values (") +
                        placeholders.join(QStringLiteral(", ")) + QLatin1Char(')');
    return {sql, values};
}

BoundBatch EmployeeData::insertMany(EmployeeTable table, QList<QVariantMap> rows) const
{
    // An empty batch has empty sql and table, so callers must not run it.
    if (rows.isEmpty())
        return {};
    for (QVariantMap &row : rows)
        row.insert(QStringLiteral("uid"), m_employeeId);
    // The keys are read after uid is added, so the column list includes uid. Rows with other keys
    // still get only these columns.
    const QStringList columns = rows.front().keys();
    // The statement text is built from the first row alone; every row is kept for binding.
    return {insert(table, rows.front()).sql, std::move(rows), this->table(table), columns};
}

QStringList PerEmployeeTableNames(int employeeId)
{
    const QString id = QString::number(employeeId);
    // The U table has no EmployeeTable member, so table() never names it; only this list and the
    // CREATE statements know it.
    return {QStringLiteral("ID") + id + QLatin1Char('E'), QStringLiteral("ID") + id + QLatin1Char('U'),
            QStringLiteral("ID") + id + QLatin1Char('D'), QStringLiteral("ID") + id + QLatin1Char('A')};
}

QList<QStringList> PerEmployeeCreateStatements(int employeeId)
{
    const QString n = QString::number(employeeId);
    // Each statement is one list entry per line; lfdnr here and id in the D and A tables are
    // identity columns the server numbers.
    QStringList dayEntries{QStringLiteral("CREATE TABLE [ID") + n + QStringLiteral("E] ("),
                           QStringLiteral("[MAID] [int] NULL ,"),
                           QStringLiteral("[lfdnr] [int] IDENTITY (1, 1) NOT NULL ,"),
                           QStringLiteral("[tag] [smallint] NULL ,"),
                           QStringLiteral("[ktag] [tinyint] NULL ,"),
                           QStringLiteral("[kwoche] [tinyint] NULL ,"),
                           QStringLiteral("[kmonat] [tinyint] NULL ,"),
                           QStringLiteral("[kjahr] [smallint] NULL ,"),
                           QStringLiteral("[ajahr] [smallint] NULL ,")};
    // Each of these is an nvarchar(50) case-insensitive column.
    dayEntries << textColumns({"vvon", "vbis", "vges", "nvon", "nbis", "nges", "avon", "abis", "ages", "tges"});
    dayEntries << QStringLiteral("[notiz] [ntext] COLLATE Latin1_General_CI_AS NULL ,");
    dayEntries << textColumns({"sonntag", "feiertag", "rdvon", "rdbis", "rdges"});
    dayEntries << QStringLiteral("[uid] [int] NULL,") << QStringLiteral("[PDauer] [datetime] NULL")
               << QStringLiteral(") ON [PRIMARY] TEXTIMAGE_ON [PRIMARY]");

    QStringList vacation{QStringLiteral("CREATE TABLE [ID") + n + QStringLiteral("U] ("),
                         QStringLiteral("[MAID] [int] NULL ,"), QStringLiteral("[jahr] [smallint] NULL ,")};
    vacation << textColumns({"rurlaub"});
    vacation << QStringLiteral("[uid] [int] NULL") << QStringLiteral(") ON [PRIMARY]");

    QStringList yearData{QStringLiteral("CREATE TABLE [ID") + n + QStringLiteral("D] ("),
                         QStringLiteral("[MAID] [int] NULL ,"), QStringLiteral("[jahr] [smallint] NULL ,")};
    yearData << textColumns({"uebertrag", "gesamt"});
    yearData << QStringLiteral("[phase] [tinyint] NULL ,");
    yearData << textColumns({"urlaub", "vurlaub", "uanspruch", "GenUeber"});
    yearData << QStringLiteral("[Bemerkung] [ntext] COLLATE Latin1_General_CI_AS NULL ,")
             << QStringLiteral("[id] [int] IDENTITY (1, 1) NOT NULL ,");
    yearData << textColumns({"abw3", "abw4", "abw5", "abw6", "abw7", "abw8", "abw9", "abw10", "abw11", "abw12",
                             "abw13", "abw14"});
    yearData << QStringLiteral("[uid] [int] NULL") << QStringLiteral(") ON [PRIMARY]");

    QStringList settlements{QStringLiteral("CREATE TABLE [ID") + n + QStringLiteral("A] ("),
                            QStringLiteral("[MAID] [int] NULL ,"), QStringLiteral("[Woche] [tinyint] NULL ,"),
                            QStringLiteral("[Monat] [tinyint] NULL ,"), QStringLiteral("[Jahr] [smallint] NULL ,")};
    settlements << textColumns({"zeit", "kstand"});
    settlements << QStringLiteral("[erledigt] [bit] NULL ,");
    settlements << textColumns({"begruendung", "vermerk", "sonzeit", "ksson", "feizeit", "ksfei", "rdzeit", "ksrd"});
    settlements << QStringLiteral("[id] [int] IDENTITY (1, 1) NOT NULL ,");
    settlements << textColumns({"Abrechnungszeit", "GetArbeitszeit"});
    settlements << QStringLiteral("[WP] [int] NULL ,") << QStringLiteral("[uid] [int] NULL")
                << QStringLiteral(") ON [PRIMARY]");

    // Same order as PerEmployeeTableNames: E, U, D, A.
    return {dayEntries, vacation, yearData, settlements};
}

QString PerEmployeeTableOf(int employeeId, const QString &sharedTable)
{
    // The constructor throws for an id of zero or below, so such ids raise an AppError rather than
    // giving an empty name.
    const EmployeeData perEmployee(DatabaseKind::SqlServerPerEmployee, employeeId);
    // Breaks is left out because kind 3 shares Pausen, and unknown names also give empty text.
    // Example: employee 5 and "abrechnung" give "ID5A".
    for (EmployeeTable table : {EmployeeTable::DayEntries, EmployeeTable::Settlements, EmployeeTable::YearData}) {
        if (sharedTableName(table).compare(sharedTable, Qt::CaseInsensitive) == 0)
            return perEmployee.table(table);
    }
    return {};
}

QString LogonNameFileProblem(const QString &logonName)
{
    const QString refused =
        QStringLiteral("Der Anmeldename \"%1\" kann nicht als Name einer Datenbankdatei verwendet werden. "
                       "Er darf nicht leer sein, weder Schrägstriche, \"..\" noch Steuerzeichen enthalten und nicht "
                       "\"leer\" oder \"verwaltung\" lauten, wie die Dateien des Programms heißen.");
    // The trimmed test refuses whitespace-only names, and the ".." test also refuses names such as
    // "a..b".
    if (logonName.trimmed().isEmpty() || logonName == QLatin1String(".") || logonName.contains(QLatin1String("..")))
        return refused.arg(logonName);
    // The template and the main file, also where the file system folds case.
    for (const char *file : {kTemplateFileName, kMainDatabaseFileName}) {
        // The text before the first dot is compared, so a file "name.ext" refuses "name" in any
        // letter case.
        const QString name = QString::fromLatin1(file).section(QLatin1Char('.'), 0, 0);
        if (logonName.compare(name, Qt::CaseInsensitive) == 0)
            return refused.arg(logonName);
    }
    for (QChar c : logonName) {
        // Both slash kinds are refused so the name cannot reach a subfolder on any platform.
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.category() == QChar::Other_Control ||
            c == QChar::Null)
            return refused.arg(logonName);
    }
    // Empty text means the name may be used as a file name.
    return {};
}
