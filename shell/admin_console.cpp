/*
 * Backs the database administration page: a table or log choice becomes either a generated query
 * over one table or a log query, and a typed or generated text is run as an editable table model
 * or as a read-only query model. chooseTable and chooseEmployee set m_choice, m_source and
 * m_queryText, and refresh compares a text with the source's generated text to pick openTable or
 * runQuery. showLog fills the separate log model. ConsoleTableModel writes edited and inserted
 * rows and adds an AdminConsole audit entry built by ConsoleEditLines, inside one transaction when
 * the table is on the main connection. The operations that run or change data call requirePage
 * first.
 */
#include "shell/admin_console.h"

#include "core/app_error.h"
#include "session/audit_log.h"
#include "session/permissions.h"
#include "session/session.h"
#include "store/schema_description.h"
#include "store/sql_connection.h"
#include "store/tdm.h"

#include <QSqlError>
#include <QSqlField>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QSqlTableModel>

namespace {

// The value of a stored column as the audit lines write it.
QString ColumnText(const QVariant &value, bool truthValue)
{
    // A null becomes an empty text, which ConsoleEditLines reads as no old or no new value.
    if (value.isNull())
        return {};
    // BIT columns read the same on every engine: 1 and true both give "True".
    if (truthValue)
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    return AuditValueText(value);
}

// Loads every row so that rowCount covers the whole result; tableRowCount and the row checks in
// deleteRow rely on this.
void FetchAll(QSqlQueryModel &model)
{
    while (model.canFetchMore())
        model.fetchMore();
}

// Any choice that is not one of the four per-employee tables falls to DayEntries;
// ConsoleTableSourceFor only calls this after ChoiceIsEmployeeTable is true.
EmployeeTable EmployeeTableOf(ConsoleChoice choice)
{
    switch (choice) {
    case ConsoleChoice::YearData: return EmployeeTable::YearData;
    case ConsoleChoice::Settlements: return EmployeeTable::Settlements;
    case ConsoleChoice::Breaks: return EmployeeTable::Breaks;
    default: return EmployeeTable::DayEntries;
    }
}

// Lets a generated text whose line breaks became "\r\n" in the field, or that gained surrounding
// blanks, still count as the generated text in refresh.
QString TextWithUnixLineBreaks(QString text)
{
    return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).trimmed();
}

} // namespace

// The table grid's model for a generated choice: the table with the employee
// condition and the order of the choice. Every row it stores with a changed
// column writes a type-99 audit entry, in the same transaction where the
// table lives in the main database.
class ConsoleTableModel : public QSqlTableModel
{
public:
    // With OnRowChange a row is written when the grid leaves it or on submitAll; truthColumns
    // holds the lowercased names of the table's BIT columns.
    ConsoleTableModel(Session &session, SqlConnection &connection, const ConsoleTableSource &source,
                      QSet<QString> truthColumns)
        : QSqlTableModel(nullptr, connection.database()), m_session(session), m_connection(connection),
          m_source(source), m_truthColumns(std::move(truthColumns))
    {
        setEditStrategy(QSqlTableModel::OnRowChange);
        setTable(source.table);
        // The employee's id comes from the program's own list of employees.
        if (source.uid)
            setFilter(QStringLiteral("uid=") + QString::number(*source.uid));
    }

    // The first edit of a row keeps the row as it was read.
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override
    {
        // Only the first edit of a row keeps a copy, so after several edits the audit still shows
        // the value as read against the final value; a cell that is already dirty is not copied
        // again.
        if (index.isValid() && role == Qt::EditRole && !m_unedited.contains(index.row()) && !isDirty(index))
            m_unedited.insert(index.row(), record(index.row()));
        return QSqlTableModel::setData(index, value, role);
    }

    bool select() override
    {
        // The copies are keyed by row number of the old result, so they are dropped before
        // rereading.
        m_unedited.clear();
        return QSqlTableModel::select();
    }

protected:
    // Replaces the model's own order clause with the source's, e.g. "ORDER BY Nachname, Vorname"
    // for the employee table.
    QString orderByClause() const override { return QStringLiteral("ORDER BY ") + m_source.orderBy; }

    // take removes the copy, so the next edit of this row starts a fresh one; without a copy,
    // before is an empty record and every old value is null. Only generated fields, the ones set
    // in this row, are compared.
    bool updateRowInTable(int row, const QSqlRecord &values) override
    {
        const QSqlRecord before = m_unedited.take(row);
        QList<ConsoleColumnChange> changes;
        for (int i = 0; i < values.count(); ++i) {
            if (values.isGenerated(i))
                changes << change(values.fieldName(i), before.value(values.fieldName(i)), values.value(i));
        }
        return storeWithAudit(changes, [&] { return QSqlTableModel::updateRowInTable(row, values); });
    }

    // A new row has no old values, so each set column gives a line "column: new".
    bool insertRowIntoTable(const QSqlRecord &values) override
    {
        QList<ConsoleColumnChange> changes;
        for (int i = 0; i < values.count(); ++i) {
            if (values.isGenerated(i))
                changes << change(values.fieldName(i), QVariant(), values.value(i));
        }
        return storeWithAudit(changes, [&] { return QSqlTableModel::insertRowIntoTable(values); });
    }

private:
    // Lowercased to match the set filled by ReadConsoleTruthColumns.
    ConsoleColumnChange change(const QString &column, const QVariant &before, const QVariant &after) const
    {
        return {column, before, after, m_truthColumns.contains(column.toLower())};
    }

    // The row is stored in any case; the audit entry only when a column
    // line came about. A failure of either is the store's failure.
    bool storeWithAudit(const QList<ConsoleColumnChange> &changes, const std::function<bool()> &store)
    {
        // When every compared column kept its text, lines is empty and the row is stored without
        // an audit entry.
        const QStringList lines = ConsoleEditLines(m_source.caption, changes);
        if (lines.isEmpty())
            return store();
        SqlConnection &main = m_session.tdm->verwcon();
        try {
            // Only a table on the main connection shares a transaction with the log entry; a table
            // on another connection is stored and logged separately.
            const bool oneDatabase = &m_connection == &main;
            std::optional<TransactionGuard> transaction;
            if (oneDatabase)
                transaction.emplace(main);
            // A refused row returns false with the model's own lastError already set.
            if (!store())
                return false;
            // commit is reached only after both the row and the log entry were written.
            WriteLogEntry(m_session, AuditLogType::AdminConsole, lines);
            if (transaction)
                transaction->commit();
            return true;
        } catch (const AppError &error) {
            // The AppError text becomes the model's lastError, so storeError shows it to the user.
            setLastError(QSqlError(error.message(), QString(), QSqlError::TransactionError));
            return false;
        }
    }

    Session &m_session;
    SqlConnection &m_connection;
    ConsoleTableSource m_source;
    QSet<QString> m_truthColumns;
    // Row number to the record as it was read before its first edit in this selection.
    QHash<int, QSqlRecord> m_unedited;
};

// ---------------------------------------------------------------------------
// Choices and texts

const QStringList &ConsoleChoiceCaptions()
{
    // The order must follow ConsoleChoice: the index of a caption is the enum's value.
    static const QStringList captions = {
        QStringLiteral("Mitarbeiter"),        QStringLiteral("Jahresdaten"),      QStringLiteral("Abrechnung"),
        QStringLiteral("Eingabedaten"),       QStringLiteral("Pausen"),           QStringLiteral("Logs System"),
        QStringLiteral("Logs Einstellungen"), QStringLiteral("Logs Mitarbeiter"), QStringLiteral("Logs Zeiteingaben"),
        QStringLiteral("Logs Adminconsole"),
    };
    return captions;
}

bool ChoiceIsEmployeeTable(ConsoleChoice choice)
{
    return choice == ConsoleChoice::YearData || choice == ConsoleChoice::Settlements ||
           choice == ConsoleChoice::DayEntries || choice == ConsoleChoice::Breaks;
}

bool ChoiceShowsLog(ConsoleChoice choice)
{
    // Relies on the enum order: SystemLog and every choice after it are log views.
    return choice >= ConsoleChoice::SystemLog;
}

bool ChoiceNeedsEmployee(ConsoleChoice choice)
{
    // The per-employee tables and the employee and time-entry logs wait for an employee; the
    // system, settings and console logs do not.
    return ChoiceIsEmployeeTable(choice) || choice == ConsoleChoice::EmployeeLog || choice == ConsoleChoice::TimeEntryLog;
}

QList<ConsoleEmployee> ReadConsoleEmployees(SqlConnection &main)
{
    // Employees without a userid are left out of the list; the shown name is "Nachname, Vorname".
    QSqlQuery query = main.exec(QStringLiteral("Select id, userid, Nachname, Vorname From Benutzer order by Nachname"));
    QList<ConsoleEmployee> employees;
    while (query.next()) {
        const QString userid = query.value(1).toString();
        if (!userid.isEmpty())
            employees.append({query.value(0).toInt(), userid,
                              query.value(2).toString() + QStringLiteral(", ") + query.value(3).toString()});
    }
    return employees;
}

QString ConsoleTableSource::queryText() const
{
    // The employee table has no employee condition, e.g. "Select * From Benutzer\nOrder by
    // Nachname, Vorname".
    if (table == QLatin1String("Benutzer"))
        return QStringLiteral("Select * From Benutzer\nOrder by ") + orderBy;
    const QString from = table == QLatin1String("Pausen") && uid ? QStringLiteral("Select * from ") : QStringLiteral("Select * from  ");
    const QString condition = uid ? QStringLiteral(" where UID=") + QString::number(*uid) : QString();
    // Example: table Pausen, uid 7, order ID gives "Select * from Pausen where UID=7\nOrder by
    // ID". refresh compares a text against this output, so both sides come from this function.
    return from + table + condition + QStringLiteral("\nOrder by ") + orderBy;
}

ConsoleTableSource ConsoleTableSourceFor(ConsoleChoice choice, DatabaseKind kind, const ConsoleEmployee &employee)
{
    // Only the employee choice reaches here from chooseTable; it uses the employee table on the
    // main connection.
    if (!ChoiceIsEmployeeTable(choice))
        return {QStringLiteral("Benutzer"), std::nullopt, QStringLiteral("Nachname, Vorname"), ConnectionRole::Main,
                QStringLiteral("Benutzer"), QStringLiteral("Benutzer")};
    const EmployeeTable logical = EmployeeTableOf(choice);
    // EmployeeData decides, for the database kind and employee, the real table name, whether a uid
    // condition is needed and which connection holds it.
    const EmployeeData data(kind, employee.id);
    // Shared table name and order column of each per-employee table.
    static const QHash<EmployeeTable, std::pair<QString, QString>> shared = {
        {EmployeeTable::YearData, {QStringLiteral("Daten"), QStringLiteral("Jahr")}},
        {EmployeeTable::Settlements, {QStringLiteral("Abrechnung"), QStringLiteral("ID")}},
        {EmployeeTable::DayEntries, {QStringLiteral("Eingabedaten"), QStringLiteral("lfdnr")}},
        {EmployeeTable::Breaks, {QStringLiteral("Pausen"), QStringLiteral("ID")}},
    };
    const auto &[sharedName, order] = shared.value(logical);
    ConsoleTableSource source;
    source.table = data.table(logical);
    if (data.needsUidCondition(logical))
        source.uid = employee.id;
    source.orderBy = order;
    source.connection = data.connection(logical);
    const QString ofEmployee = sharedName + QStringLiteral(" von ") + employee.name;
    // When the real table is the shared one the caption is e.g. "Pausen von <name>"; otherwise the
    // real name leads, as "<table> (Pausen von <name>)".
    source.caption = source.table == sharedName ? ofEmployee : source.table + QStringLiteral(" (") + ofEmployee + QLatin1Char(')');
    // Picks the BIT column set for this table in openTable.
    source.describedTable = sharedName;
    return source;
}

ConsoleLogQuery ConsoleLogQueryFor(ConsoleChoice choice, const ConsoleEmployee &employee)
{
    // Log types: settings 1, employee 2 and time entries 3 (both for the chosen employee), console
    // 99, the system log and anything else 0.
    switch (choice) {
    case ConsoleChoice::SettingsLog: return {1, std::nullopt};
    case ConsoleChoice::EmployeeLog: return {2, employee.id};
    case ConsoleChoice::TimeEntryLog: return {3, employee.id};
    case ConsoleChoice::ConsoleLog: return {99, std::nullopt};
    default: return {0, std::nullopt};
    }
}

QStringList ConsoleEditLines(const QString &caption, const QList<ConsoleColumnChange> &changes)
{
    QStringList lines;
    for (const ConsoleColumnChange &change : changes) {
        const QString oldText = ColumnText(change.oldValue, change.truthValue);
        const QString newText = ColumnText(change.newValue, change.truthValue);
        // Also skips a change between null and an empty value, since both read as empty.
        if (oldText == newText || (oldText.isEmpty() && newText.isEmpty()))
            continue;
        // Example: "Urlaub: 20 -> 25", or "Urlaub: 25" when there was no old text.
        lines << (oldText.isEmpty() ? change.column + QStringLiteral(": ") + newText
                                    : change.column + QStringLiteral(": ") + oldText + QStringLiteral(" -> ") + newText);
    }
    if (lines.isEmpty())
        return {};
    // The two heading lines are added only when at least one column line exists.
    return QStringList{QStringLiteral("Änderung über Administrations Console!"),
                       QStringLiteral("Geänderte Tabelle: ") + caption} +
           lines;
}

ConsoleTruthColumns ReadConsoleTruthColumns(const QString &confFolder)
{
    ConsoleTruthColumns columns;
    // Each described field reads "name|TYPE"; "aktiv|BIT" adds "aktiv" to its table's set.
    const DatabaseDescription description =
        ReadDatabaseDescription(confFolder + QLatin1String(kDatabaseDescriptionFileName));
    for (const DescribedTable &table : description.tables) {
        for (const NumberedEntry &field : table.fields.present) {
            const QStringList parts = field.text.split(QLatin1Char('|'));
            if (parts.size() >= 2 && parts[1].trimmed().compare(QLatin1String("BIT"), Qt::CaseInsensitive) == 0)
                columns[table.name].insert(parts[0].trimmed().toLower());
        }
    }
    return columns;
}

// ---------------------------------------------------------------------------
// AdminConsole

AdminConsole::AdminConsole(Session &session, const Permissions &permissions, ConsoleTruthColumns truthColumns,
                           QObject *parent)
    : QObject(parent), m_session(session), m_permissions(permissions), m_truthColumns(std::move(truthColumns))
{
}

// Defined here because ConsoleTableModel is a complete type only in this file, which the
// unique_ptr member's destructor needs.
AdminConsole::~AdminConsole() = default;

void AdminConsole::requirePage() const
{
    RequirePage(m_permissions, PermissionPage::DatabaseAdministration);
}

void AdminConsole::chooseTable(ConsoleChoice choice)
{
    // Checked before any state of the page changes.
    requirePage();
    m_choice = choice;
    // A new choice drops the old employee list and query text, so neither is shown for the wrong
    // choice.
    m_employees.clear();
    m_queryText.clear();
    if (ChoiceNeedsEmployee(choice)) {
        // Clears the grid that will show this choice, so the previous rows are not shown while the
        // employee is still unchosen.
        if (ChoiceShowsLog(choice))
            m_log.reset();
        else
            m_source.reset();
        m_employees = ReadConsoleEmployees(m_session.tdm->verwcon());
        return;
    }
    if (ChoiceShowsLog(choice)) {
        // Logs that need no employee run at once with an empty employee.
        showLog(ConsoleLogQueryFor(choice, {}));
        return;
    }
    // Only the employee table reaches here; it runs at once.
    m_source = ConsoleTableSourceFor(choice, m_session.tdm->kind(), {});
    m_queryText = m_source->queryText();
    refresh(m_queryText);
}

void AdminConsole::chooseEmployee(int index)
{
    requirePage();
    // An index outside the list, or a choice that takes no employee, does nothing.
    if (index < 0 || index >= m_employees.size() || !ChoiceNeedsEmployee(m_choice))
        return;
    const ConsoleEmployee &employee = m_employees[index];
    if (ChoiceShowsLog(m_choice)) {
        showLog(ConsoleLogQueryFor(m_choice, employee));
        return;
    }
    // For Access, openAdminEmployeeFile is called with the userid before the source is built, and
    // connectionOf then hands out con_1 for the employee's tables.
    if (m_session.tdm->kind() == DatabaseKind::Access)
        m_session.tdm->openAdminEmployeeFile(employee.userid);
    m_source = ConsoleTableSourceFor(m_choice, m_session.tdm->kind(), employee);
    m_queryText = m_source->queryText();
    refresh(m_queryText);
}

SqlConnection &AdminConsole::connectionOf(ConnectionRole role)
{
    // Only Access keeps employee tables on con_1; for other kinds they are on the main connection.
    if (role == ConnectionRole::EmployeeData && m_session.tdm->kind() == DatabaseKind::Access)
        return m_session.tdm->con_1();
    return m_session.tdm->verwcon();
}

void AdminConsole::refresh(const QString &text)
{
    requirePage();
    // An empty or blank-only text does nothing.
    if (TextWithUnixLineBreaks(text).isEmpty())
        return;
    // The current generated text opens its table for editing; any other text runs as typed.
    if (m_source && TextWithUnixLineBreaks(text) == TextWithUnixLineBreaks(m_source->queryText()))
        openTable(*m_source);
    else
        runQuery(text);
}

void AdminConsole::openTable(const ConsoleTableSource &source)
{
    SqlConnection &connection = connectionOf(source.connection);
    auto table =
        std::make_unique<ConsoleTableModel>(m_session, connection, source, m_truthColumns.value(source.describedTable));
    // The new model replaces the shown one only after a successful select, so a failure leaves the
    // grid as it was.
    if (!table->select())
        throw AppError(AppError::Kind::Database, table->lastError().text(), source.queryText());
    FetchAll(*table);
    // At most one of m_table and m_queryResult is set; tableModel shows whichever exists.
    m_queryResult.reset();
    m_table = std::move(table);
    emit tableModelChanged();
}

void AdminConsole::runQuery(const QString &text)
{
    // A typed query runs on the current source's connection, so the Access employee tables can be
    // queried; with no source it runs on the main one.
    SqlConnection &connection = connectionOf(m_source ? m_source->connection : ConnectionRole::Main);
    QSqlQuery query(connection.database());
    // The administrator's own text, run as it was typed.
    if (!query.exec(text))
        throw AppError(AppError::Kind::Database, query.lastError().text(), text);
    auto result = std::make_unique<QSqlQueryModel>();
    result->setQuery(std::move(query));
    FetchAll(*result);
    m_table.reset();
    m_queryResult = std::move(result);
    emit tableModelChanged();
}

void AdminConsole::showLog(const ConsoleLogQuery &logQuery)
{
    // Logs always come from the main connection; type and employee id are bound values.
    QSqlQuery query(m_session.tdm->verwcon().database());
    query.prepare(logQuery.changedUserId
                      ? QStringLiteral("Select * From Log where logtype=? and changeduserid=? order by logdatetime desc")
                      : QStringLiteral("Select * From Log where logtype=? order by logdatetime desc"));
    query.addBindValue(logQuery.logType);
    if (logQuery.changedUserId)
        query.addBindValue(*logQuery.changedUserId);
    if (!query.exec())
        throw AppError(AppError::Kind::Database, query.lastError().text(), query.lastQuery());
    auto log = std::make_unique<QSqlQueryModel>();
    log->setQuery(std::move(query));
    FetchAll(*log);
    // Unlike the table grid, no signal is sent; the caller reads logModel again.
    m_log = std::move(log);
}

QAbstractItemModel *AdminConsole::tableModel() const
{
    if (m_table)
        return m_table.get();
    return m_queryResult.get();
}

QAbstractItemModel *AdminConsole::logModel() const
{
    return m_log.get();
}

QList<int> AdminConsole::LogColumnsShown(const QAbstractItemModel &logModel)
{
    static const QStringList shown = {QStringLiteral("logdatetime"), QStringLiteral("logusername"),
                                      QStringLiteral("changedusername"), QStringLiteral("logchanges")};
    // One entry per shown name, in the order of shown, holding the model column or -1 when the log
    // has no such column; e.g. header "LogDateTime" at column 3 sets entry 0 to 3.
    QList<int> columns(shown.size(), -1);
    for (int column = 0; column < logModel.columnCount(); ++column) {
        const qsizetype at = shown.indexOf(logModel.headerData(column, Qt::Horizontal).toString().toLower());
        if (at >= 0)
            columns[at] = column;
    }
    return columns;
}

int AdminConsole::tableRowCount() const
{
    const QAbstractItemModel *model = tableModel();
    return model ? model->rowCount() : 0;
}

bool AdminConsole::tableIsEditable() const
{
    // Only a generated table is editable; typed query results are read-only.
    return m_table != nullptr;
}

bool AdminConsole::hasPendingRow() const
{
    return m_table && m_table->isDirty();
}

QString AdminConsole::storeError() const
{
    return m_table ? m_table->lastError().text() : QString();
}

bool AdminConsole::storePendingRow()
{
    requirePage();
    // Nothing pending counts as stored.
    if (!m_table || !m_table->isDirty())
        return true;
    if (m_table->submitAll()) {
        // Fetches all rows again in case the store reread the model.
        FetchAll(*m_table);
        return true;
    }
    // The edit stays in the grid; storeError holds the database's text.
    return false;
}

void AdminConsole::deleteRow(int row)
{
    requirePage();
    if (!m_table || row < 0 || row >= m_table->rowCount())
        return;
    // The row is removed, written and reread in one step; the message is read before revertAll
    // drops the pending change.
    if (!m_table->removeRow(row) || !m_table->submitAll() || !m_table->select()) {
        const QString message = m_table->lastError().text();
        m_table->revertAll();
        throw AppError(AppError::Kind::Database, message);
    }
    FetchAll(*m_table);
}

int AdminConsole::appendRow()
{
    requirePage();
    if (!m_table)
        return -1;
    const int row = m_table->rowCount();
    // The row is only pending; it is written, and audited by insertRowIntoTable, when the grid
    // leaves it or storePendingRow runs.
    m_table->insertRow(row);
    return row;
}
