/*
 * Wraps a named Qt SQL connection together with an engine object for its database kind. The engine
 * translates statements, names the driver, classifies errors and supplies session and lock
 * statements. Every statement runs through run, which retries lock conflicts outside transactions
 * after growing random pauses; fail turns other errors into AppError kinds. Transactions nest by a
 * depth counter: only the outermost begins and commits, an inner rollback condemns the whole, and
 * a process-wide counter tracks open outermost transactions. Prepared statements can be kept by
 * their text for reuse, and a driver-to-connection map lets execPrepared find a kept query's
 * connection.
 */
#include "store/sql_connection.h"

#include "store/file_access.h"

#include <QFileInfo>
#include <QHash>
#include <QRandomGenerator>
#include <QSqlDriver>
#include <QSqlError>
#include <QThread>
#include <algorithm>
#include <atomic>

namespace {

const QString kBusyText = QStringLiteral(
    "Die Daten werden gerade von einem anderen Programm bearbeitet. Die Aktion wurde abgebrochen und nicht "
    "gespeichert. Bitte versuchen Sie es in einem Moment noch einmal.");
const QString kTooLongText = QStringLiteral(
    "Ein Text ist zu lang für die Datenbank. Die Änderung wurde nicht gespeichert. Bitte kürzen Sie den Text und "
    "speichern Sie erneut.");
const QString kRestoreAdvice = QStringLiteral(
    "Bitte stellen Sie die Datei aus der letzten Datensicherung wieder her oder wenden Sie sich an Ihren "
    "Systemadministrator.");

// Counts the outermost transactions open on all connections of the process. transaction, commit,
// rollback and close change it exactly when a connection's depth leaves or returns to zero.
int g_openTransactions = 0;

// The connection a driver belongs to, for statements prepared on it.
QHash<const QSqlDriver *, SqlConnection *> &Owners()
{
    // Entries are added in open and removed in close. execPrepared uses them to apply the owning
    // connection's retry and error rules to a query it is given.
    static QHash<const QSqlDriver *, SqlConnection *> owners;
    return owners;
}

QString describe(const QSqlError &error)
{
    return error.text().trimmed();
}

QString WithDetail(const QString &text, const QSqlError &error)
{
    return text + QStringLiteral("\r\n\r\nMeldung der Datenbank: ") + describe(error);
}

// Two data modules in one program (a test, the database creation) must not
// share a connection by its name: each connection gets a name of its own.
QString UniqueConnectionName(const QString &name)
{
    static std::atomic<int> serial{0};
    // The atomic counter keeps names distinct across threads: "main" becomes "main#1", and the
    // next one "main#2".
    return name + QLatin1Char('#') + QString::number(++serial);
}

} // namespace

int OpenTransactionCount()
{
    return g_openTransactions;
}

AppError BusyError(const QString &detail, const QString &query)
{
    return AppError(AppError::Kind::Busy, kBusyText + QStringLiteral("\r\n\r\n") + detail, query);
}

void PauseBeforeRetry(int retry)
{
    // The base doubles per retry and stops growing at retry 6, and the pause is the base plus a
    // random part below it. Retry 1 sleeps 80 to 159 ms; retry 6 and later sleep 2560 to 5119 ms.
    const int base = 40 << std::min(retry, 6);
    QThread::msleep(ulong(base + int(QRandomGenerator::global()->bounded(base))));
}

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
    // Opening again first closes the old connection, which also settles any transaction count it
    // held.
    close();
    m_kind = settings.kind;
    m_engine = EngineForKind(settings.kind);
    // Only the embedded kind has a file. It is used by requireTables and in the messages about
    // damaged files.
    m_file = settings.kind == DatabaseKind::Access ? file : QString();
    const bool embedded = settings.kind == DatabaseKind::Access;
    // With createFile the check is skipped so that a new file can be made. A missing main file is
    // a connection error; any other missing file is reported as damaged, with the restore advice.
    if (embedded && !createFile && !QFileInfo::exists(file)) {
        if (QFileInfo(file).fileName().compare(QLatin1String(kMainDatabaseFileName), Qt::CaseInsensitive) == 0)
            throw AppError(AppError::Kind::Connection,
                           QStringLiteral("ConnectionOpen: Die Datenbankdatei \"%1\" wurde nicht gefunden.").arg(file));
        throw damagedFileError(QStringLiteral("Die Datenbankdatei \"%1\" fehlt.").arg(file));
    }

    QSqlDatabase db = QSqlDatabase::addDatabase(m_engine->qtDriverName(), m_name);
    if (!db.isValid())
        throw AppError(AppError::Kind::Connection,
                       QStringLiteral("ConnectionOpen: Der Datenbanktreiber %1 ist nicht installiert.")
                           .arg(m_engine->qtDriverName()));
    m_engine->configure(db, settings, file);
    if (!db.open()) {
        const QSqlError error = db.lastError();
        const bool logon = m_engine->reportsLogonFailure(error);
        // The local handle is released before removeDatabase, as Qt expects no handle to be in use
        // when a connection is removed.
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_name);
        if (logon)
            throw AppError(AppError::Kind::DatabaseLogon,
                           QStringLiteral("Fehler bei der Anmeldung für den Benutzer \"%1\": %2")
                               .arg(settings.user, describe(error)));
        throw AppError(AppError::Kind::Connection, QStringLiteral("ConnectionOpen: ") + describe(error));
    }
    // The connection is registered only after a successful open, so close can remove it again.
    Owners().insert(db.driver(), this);
    // If restricting the file or a session statement fails, the connection is closed and
    // unregistered, then the error is rethrown.
    try {
        if (embedded && createFile)
            RestrictDatabaseFile(file);
        for (const QString &statement : m_engine->sessionStatements())
            exec(statement);
        if (embedded)
            exec(QStringLiteral("PRAGMA foreign_keys = OFF"));
    } catch (...) {
        close();
        throw;
    }
}

void SqlConnection::requireTables()
{
    if (m_kind != DatabaseKind::Access)
        return;
    // The size is checked before any query, so an empty file gets a message of its own.
    if (QFileInfo(m_file).size() == 0)
        throw damagedFileError(QStringLiteral("Die Datenbankdatei \"%1\" ist leer.").arg(m_file));
    QSqlQuery tables = exec(QStringLiteral("Select count(*) from sqlite_master where type='table'"));
    if (FirstValue(tables).toInt() == 0)
        throw damagedFileError(QStringLiteral("Die Datenbankdatei \"%1\" enthält keine Tabellen.").arg(m_file));
}

AppError SqlConnection::damagedFileError(const QString &what) const
{
    // The file name is compared without regard to case to decide whether the main file or another
    // one is damaged.
    const bool main =
        QFileInfo(m_file).fileName().compare(QLatin1String(kMainDatabaseFileName), Qt::CaseInsensitive) == 0;
    return AppError(main ? AppError::Kind::DamagedMainFile : AppError::Kind::DamagedFile,
                    what + QLatin1Char(' ') + kRestoreAdvice, m_file);
}

void SqlConnection::close()
{
    // Closing with a transaction open resets the depth and takes it off the process-wide count.
    if (m_depth > 0) {
        g_openTransactions -= 1;
        m_depth = 0;
    }
    // Kept queries are dropped before the connection is removed.
    m_kept.clear();
    if (!QSqlDatabase::contains(m_name))
        return;
    {
        QSqlDatabase db = QSqlDatabase::database(m_name, false);
        Owners().remove(db.driver());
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

void SqlConnection::fail(const QSqlError &error, const QString &sql) const
{
    // Every path throws. Busy and Duplicate both become BusyError, so a duplicate key is presented
    // as a conflict worth trying again.
    switch (m_engine->classify(error)) {
    case DatabaseFailure::Busy:
    case DatabaseFailure::Duplicate:
        throw BusyError(QStringLiteral("Meldung der Datenbank: ") + describe(error), sql);
    case DatabaseFailure::TooLong:
        throw AppError(AppError::Kind::Refused, WithDetail(kTooLongText, error), sql);
    case DatabaseFailure::Damaged:
        throw damagedFileError(QStringLiteral("Die Datenbankdatei \"%1\" ist beschädigt oder keine Datenbank (%2).")
                                   .arg(m_file, error.databaseText()));
    case DatabaseFailure::Connection:
        throw AppError(AppError::Kind::Connection, QStringLiteral("ConnectionOpen: ") + describe(error), sql);
    case DatabaseFailure::Other:
        break;
    }
    throw AppError(AppError::Kind::Database, describe(error), sql);
}

// A statement outside a transaction that met a lock is tried again by
// itself; inside one, the unit of work as a whole is.
void SqlConnection::run(QSqlQuery &query)
{
    // Only busy errors outside a transaction are retried, up to kBusyAttempts attempts in all.
    // Inside a transaction the first failure is thrown, so the guard's rollback undoes the whole
    // unit.
    for (int attempt = 1;; ++attempt) {
        if (query.exec())
            return;
        const QSqlError error = query.lastError();
        if (m_depth > 0 || attempt >= kBusyAttempts || m_engine->classify(error) != DatabaseFailure::Busy)
            fail(error, query.lastQuery());
        PauseBeforeRetry(attempt);
    }
}

QSqlQuery SqlConnection::exec(const QString &sql, const QVariantList &values)
{
    QSqlQuery query(database());
    // Statements are written once and translated into the engine's dialect; fail reports the
    // translated text.
    const QString text = m_engine->translate(sql);
    if (!query.prepare(text))
        fail(query.lastError(), text);
    // Values are bound by position, in list order.
    for (const QVariant &value : values)
        query.addBindValue(value);
    run(query);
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
    // Forward-only suits large results that are read through once.
    query.setForwardOnly(true);
    return execNamed(query, sql, namedValues);
}

QSqlQuery SqlConnection::execNamed(QSqlQuery &query, const QString &sql, const QVariantMap &namedValues)
{
    const QString text = m_engine->translate(sql);
    if (!query.prepare(text))
        fail(query.lastError(), text);
    for (auto it = namedValues.cbegin(); it != namedValues.cend(); ++it)
        query.bindValue(QLatin1Char(':') + it.key(), it.value());
    run(query);
    return query;
}

void SqlConnection::execBatch(const BoundBatch &batch)
{
    if (batch.rows.isEmpty())
        return;
    // With a table and columns, rows go in as multi-row inserts. Otherwise the statement is
    // prepared once and run for each row with that row's named values.
    if (!batch.table.isEmpty() && !batch.columns.isEmpty()) {
        insertManyPerStatement(batch);
        return;
    }
    QSqlQuery query = prepare(batch.sql);
    for (const QVariantMap &row : batch.rows) {
        for (auto it = row.cbegin(); it != row.cend(); ++it)
            query.bindValue(QLatin1Char(':') + it.key(), it.value());
        run(query);
    }
}

void SqlConnection::insertManyPerStatement(const BoundBatch &batch)
{
    const qsizetype columns = batch.columns.size();
    // Rows per statement are bounded by the engine's limit on values. With a limit of 999 and 7
    // columns, that is 142 rows, so 300 rows go as 142, 142 and 16. More columns than the limit
    // still gives one row per statement.
    const qsizetype perStatement = std::max<qsizetype>(1, m_engine->mostValuesPerInsert() / columns);
    const QString head = QStringLiteral("Insert into ") + batch.table + QStringLiteral(" (") +
                         batch.columns.join(QStringLiteral(", ")) + QStringLiteral(") values ");
    const QString group = QLatin1Char('(') + QStringList(columns, QStringLiteral("?")).join(QStringLiteral(", ")) +
                          QLatin1Char(')');
    for (qsizetype first = 0; first < batch.rows.size(); first += perStatement) {
        const qsizetype count = std::min(perStatement, batch.rows.size() - first);
        // Full groups share one kept text; a shorter last group gets a text of its own.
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
        fail(query.lastError(), text);
    return query;
}

QSqlQuery &SqlConnection::kept(const QString &sql)
{
    // When 64 texts are held, the whole cache is dropped, and any text seen again is prepared
    // anew.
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
    // Values are bound by index, starting at 0.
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
    // A query whose driver belongs to no open SqlConnection runs once, without retries, and any
    // failure becomes a plain database error.
    if (SqlConnection *owner = Owners().value(query.driver())) {
        owner->run(query);
        return;
    }
    if (!query.exec())
        throw AppError(AppError::Kind::Database, describe(query.lastError()), query.lastQuery());
}

// Runs unprepared and reports failure through errorText and the optional error instead of
// throwing. errorText is cleared on success.
bool SqlConnection::tryStatement(const QStringList &lines, QString &errorText, QSqlError *error)
{
    QSqlQuery query(database());
    // The lines are joined with newlines into one statement.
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

void SqlConnection::beginOutermost()
{
    // An engine that supplies its own begin text runs it as a statement; otherwise the driver's
    // transaction() is used.
    const QString begin = m_engine->beginWriteStatement();
    if (!begin.isEmpty()) {
        QSqlQuery query(database());
        if (!query.exec(begin))
            fail(query.lastError(), begin);
    } else if (!database().transaction()) {
        fail(database().lastError(), QStringLiteral("BEGIN"));
    }
}

void SqlConnection::transaction()
{
    // Only the outermost call begins and clears the rollback mark. Two calls give depth 2, and the
    // first commit only lowers it to 1.
    if (m_depth == 0) {
        beginOutermost();
        m_rollbackOnly = false;
        g_openTransactions += 1;
    }
    m_depth += 1;
}

void SqlConnection::commit()
{
    if (m_depth == 0)
        throw AppError(AppError::Kind::Database, QStringLiteral("Es ist keine Transaktion offen."),
                       QStringLiteral("COMMIT"));
    if (m_depth > 1) {
        m_depth -= 1;
        return;
    }
    // A rollback at an inner level condemns the outer commit: everything is undone and an error is
    // thrown.
    if (m_rollbackOnly) {
        rollback();
        throw AppError(AppError::Kind::Database,
                       QStringLiteral("Ein Teil der Transaktion ist fehlgeschlagen; sie wurde zurückgenommen."),
                       QStringLiteral("COMMIT"));
    }
    // A commit the engine refuses leaves the transaction open for the
    // rollback of the guard.
    if (!database().commit())
        fail(database().lastError(), QStringLiteral("COMMIT"));
    // Depth and counter are reset only after the commit succeeds, since fail throws before
    // reaching them.
    m_depth = 0;
    g_openTransactions -= 1;
}

void SqlConnection::rollback()
{
    if (m_depth == 0)
        return;
    // An inner rollback only lowers the depth and marks the transaction; the real rollback waits
    // for the outermost level.
    if (m_depth > 1) {
        m_depth -= 1;
        m_rollbackOnly = true;
        return;
    }
    // A rollback aborts the statements still open on the embedded engine,
    // which leaves the kept ones unusable: they are prepared again.
    m_kept.clear();
    // The result is not checked; the depth and the counter are reset either way.
    database().rollback();
    m_depth = 0;
    g_openTransactions -= 1;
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
    // m_done is set only after commit returns, so a commit that threw is rolled back here.
    if (!m_done)
        m_connection.rollback();
}

void TransactionGuard::commit()
{
    m_connection.commit();
    m_done = true;
}

NamedLock::NamedLock(SqlConnection &connection, QString name, int waitSeconds)
    : m_connection(connection), m_name(std::move(name))
{
    const QString acquire = connection.engine().acquireNamedLockStatement(waitSeconds);
    // An engine without named locks gives an empty statement. The lock then does nothing, and
    // m_locked stays false.
    if (acquire.isEmpty())
        return;
    QSqlQuery query = connection.exec(acquire, QVariantList{m_name});
    // Only a first value of 1 counts as acquired; a timeout, a null or no row at all raises
    // BusyError.
    if (FirstValue(query).toInt() != 1)
        throw BusyError(QStringLiteral("Die Sperre \"%1\" wurde nicht innerhalb von %2 Sekunden frei.")
                            .arg(m_name)
                            .arg(waitSeconds),
                        acquire);
    m_locked = true;
}

NamedLock::~NamedLock()
{
    if (!m_locked)
        return;
    // The destructor must not throw, so errors on release are swallowed.
    try {
        m_connection.exec(m_connection.engine().releaseNamedLockStatement(), QVariantList{m_name});
    } catch (const std::exception &) {
        // The server drops a session's locks with the session.
    }
}

QVariant FirstValue(QSqlQuery &query)
{
    // The first column of the next row, or an invalid QVariant when there is none.
    return query.next() ? query.value(0) : QVariant();
}

int InsertedId(QSqlQuery &insert, SqlConnection &connection, const QString &highestIdQuery)
{
    const QVariant id = insert.lastInsertId();
    // When the driver gives no id, the highest id from the query is taken; without a row that is
    // 0.
    if (id.isValid() && !id.isNull())
        return id.toInt();
    QSqlQuery highest = connection.exec(highestIdQuery);
    return FirstValue(highest).toInt();
}
