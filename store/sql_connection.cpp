#include "store/sql_connection.h"

#include "core/app_error.h"

#include <QFileInfo>
#include <algorithm>
#include <atomic>
#include <QSqlDriver>
#include <QSqlError>

namespace {

QString describe(const QSqlError &error)
{
    return error.text().trimmed();
}

[[noreturn]] void throwDatabaseError(const QSqlError &error, const QString &sql)
{
    throw AppError(AppError::Kind::Database, describe(error), sql);
}

} // namespace

namespace {

// Two data modules in one program (a test, the database creation) must not
// share a connection by its name: each connection gets a name of its own.
QString UniqueConnectionName(const QString &name)
{
    static std::atomic<int> serial{0};
    return name + QLatin1Char('#') + QString::number(++serial);
}

} // namespace

SqlConnection::SqlConnection(QString name)
    : m_name(UniqueConnectionName(name)), m_engine(EngineForKind(DatabaseKind::Access))
{
}

SqlConnection::~SqlConnection()
{
    close();
}

void SqlConnection::open(const ConnectionSettings &settings, const QString &file, bool createFile)
{
    close();
    m_kind = settings.kind;
    m_engine = EngineForKind(settings.kind);
    m_file = settings.kind == DatabaseKind::Access ? file : QString();
    if (settings.kind == DatabaseKind::Access && !createFile && !QFileInfo::exists(file))
        throw AppError(AppError::Kind::Connection,
                       QStringLiteral("ConnectionOpen: Die Datenbankdatei \"%1\" wurde nicht gefunden.").arg(file));

    QSqlDatabase db = QSqlDatabase::addDatabase(m_engine->qtDriverName(), m_name);
    if (!db.isValid())
        throw AppError(AppError::Kind::Connection,
                       QStringLiteral("ConnectionOpen: Der Datenbanktreiber %1 ist nicht installiert.")
                           .arg(m_engine->qtDriverName()));
    m_engine->configure(db, settings, file);
    if (!db.open()) {
        const QSqlError error = db.lastError();
        const bool logon = m_engine->reportsLogonFailure(error);
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_name);
        if (logon)
            throw AppError(AppError::Kind::DatabaseLogon,
                           QStringLiteral("Fehler bei der Anmeldung für den Benutzer \"%1\": %2")
                               .arg(settings.user, describe(error)));
        throw AppError(AppError::Kind::Connection, QStringLiteral("ConnectionOpen: ") + describe(error));
    }
    if (settings.kind == DatabaseKind::Access)
        exec(QStringLiteral("PRAGMA foreign_keys = OFF"));
}

void SqlConnection::close()
{
    m_kept.clear();
    if (!QSqlDatabase::contains(m_name))
        return;
    {
        QSqlDatabase db = QSqlDatabase::database(m_name, false);
        if (db.isOpen())
            db.close();
    }
    QSqlDatabase::removeDatabase(m_name);
}

bool SqlConnection::isOpen() const
{
    return QSqlDatabase::contains(m_name) && QSqlDatabase::database(m_name, false).isOpen();
}

QSqlDatabase SqlConnection::database() const
{
    return QSqlDatabase::database(m_name, false);
}

QSqlQuery SqlConnection::exec(const QString &sql, const QVariantList &values)
{
    QSqlQuery query(database());
    const QString text = m_engine->translate(sql);
    if (!query.prepare(text))
        throwDatabaseError(query.lastError(), text);
    for (const QVariant &value : values)
        query.addBindValue(value);
    execPrepared(query);
    return query;
}

QSqlQuery SqlConnection::exec(const QString &sql, const QVariantMap &namedValues)
{
    QSqlQuery query(database());
    return execNamed(query, sql, namedValues);
}

QSqlQuery SqlConnection::execForwardOnly(const QString &sql, const QVariantMap &namedValues)
{
    QSqlQuery query(database());
    query.setForwardOnly(true);
    return execNamed(query, sql, namedValues);
}

QSqlQuery SqlConnection::execNamed(QSqlQuery &query, const QString &sql, const QVariantMap &namedValues)
{
    const QString text = m_engine->translate(sql);
    if (!query.prepare(text))
        throwDatabaseError(query.lastError(), text);
    for (auto it = namedValues.cbegin(); it != namedValues.cend(); ++it)
        query.bindValue(QLatin1Char(':') + it.key(), it.value());
    execPrepared(query);
    return query;
}

void SqlConnection::execBatch(const BoundBatch &batch)
{
    if (batch.rows.isEmpty())
        return;
    if (!batch.table.isEmpty() && !batch.columns.isEmpty()) {
        insertManyPerStatement(batch);
        return;
    }
    QSqlQuery query = prepare(batch.sql);
    for (const QVariantMap &row : batch.rows) {
        for (auto it = row.cbegin(); it != row.cend(); ++it)
            query.bindValue(QLatin1Char(':') + it.key(), it.value());
        execPrepared(query);
    }
}

void SqlConnection::insertManyPerStatement(const BoundBatch &batch)
{
    // Every engine takes 999 values in one statement (the embedded engine's
    // oldest limit; SQL Server takes at most 1000 rows and 2100 values).
    constexpr qsizetype kMostValues = 999;
    const qsizetype columns = batch.columns.size();
    const qsizetype perStatement = std::max<qsizetype>(1, kMostValues / columns);
    const QString head = QStringLiteral("Insert into ") + batch.table + QStringLiteral(" (") +
                         batch.columns.join(QStringLiteral(", ")) + QStringLiteral(") values ");
    const QString group = QLatin1Char('(') + QStringList(columns, QStringLiteral("?")).join(QStringLiteral(", ")) +
                          QLatin1Char(')');
    for (qsizetype first = 0; first < batch.rows.size(); first += perStatement) {
        const qsizetype count = std::min(perStatement, batch.rows.size() - first);
        QSqlQuery &query = kept(head + QStringList(count, group).join(QStringLiteral(", ")));
        int position = 0;
        for (qsizetype row = first; row < first + count; ++row)
            for (const QString &column : batch.columns)
                query.bindValue(position++, batch.rows[row].value(column));
        execPrepared(query);
    }
}

QSqlQuery SqlConnection::prepare(const QString &sql)
{
    QSqlQuery query(database());
    const QString text = m_engine->translate(sql);
    if (!query.prepare(text))
        throwDatabaseError(query.lastError(), text);
    return query;
}

QSqlQuery &SqlConnection::kept(const QString &sql)
{
    constexpr std::size_t kMostKept = 64; // per-employee table names make texts of their own
    auto found = m_kept.find(sql);
    if (found == m_kept.end()) {
        if (m_kept.size() >= kMostKept)
            m_kept.clear();
        found = m_kept.emplace(sql, prepare(sql)).first;
    }
    return found->second;
}

QSqlQuery &SqlConnection::execKept(const QString &sql, const QVariantList &values)
{
    QSqlQuery &query = kept(sql);
    for (int i = 0; i < values.size(); ++i)
        query.bindValue(i, values[i]);
    execPrepared(query);
    return query;
}

QSqlQuery &SqlConnection::execKept(const QString &sql, const QVariantMap &namedValues)
{
    QSqlQuery &query = kept(sql);
    for (auto it = namedValues.cbegin(); it != namedValues.cend(); ++it)
        query.bindValue(QLatin1Char(':') + it.key(), it.value());
    execPrepared(query);
    return query;
}

void SqlConnection::execPrepared(QSqlQuery &query)
{
    if (!query.exec())
        throwDatabaseError(query.lastError(), query.lastQuery());
}

bool SqlConnection::tryStatement(const QStringList &lines, QString &errorText, QSqlError *error)
{
    QSqlQuery query(database());
    const QString text = m_engine->translate(lines.join(QLatin1Char('\n')));
    if (query.exec(text)) {
        errorText.clear();
        return true;
    }
    errorText = describe(query.lastError());
    if (error)
        *error = query.lastError();
    return false;
}

void SqlConnection::transaction()
{
    if (!database().transaction())
        throwDatabaseError(database().lastError(), QStringLiteral("BEGIN"));
}

void SqlConnection::commit()
{
    if (!database().commit())
        throwDatabaseError(database().lastError(), QStringLiteral("COMMIT"));
}

void SqlConnection::rollback()
{
    // A rollback aborts the statements still open on the embedded engine,
    // which leaves the kept ones unusable: they are prepared again.
    m_kept.clear();
    database().rollback();
}

QStringList SqlConnection::tables() const
{
    QStringList tables = database().tables(QSql::Tables);
    // The embedded engine's own bookkeeping is no table of ours.
    tables.removeIf([](const QString &name) { return name.startsWith(QLatin1String("sqlite_")); });
    return tables;
}

TransactionGuard::TransactionGuard(SqlConnection &connection) : m_connection(connection)
{
    m_connection.transaction();
}

TransactionGuard::~TransactionGuard()
{
    if (!m_done)
        m_connection.rollback();
}

void TransactionGuard::commit()
{
    m_connection.commit();
    m_done = true;
}

QVariant FirstValue(QSqlQuery &query)
{
    return query.next() ? query.value(0) : QVariant();
}

int InsertedId(QSqlQuery &insert, SqlConnection &connection, const QString &highestIdQuery)
{
    const QVariant id = insert.lastInsertId();
    if (id.isValid() && !id.isNull())
        return id.toInt();
    QSqlQuery highest = connection.exec(highestIdQuery);
    return FirstValue(highest).toInt();
}
