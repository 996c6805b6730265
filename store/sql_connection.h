#pragma once

#include "core/app_error.h"
#include "store/connection_settings.h"
#include "store/employee_data.h"
#include "store/engine.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <unordered_map>

// One named connection of the data module (verwcon, DataCon, con_calc,
// con_1) with the engine of its database kind. Every value enters SQL as a
// bound parameter: statements use ":name" or "?" placeholders.
class SqlConnection
{
public:
    explicit SqlConnection(QString name);
    ~SqlConnection();
    SqlConnection(const SqlConnection &) = delete;
    SqlConnection &operator=(const SqlConnection &) = delete;

    const QString &name() const { return m_name; }

    // Opens on the server of the settings, or on `file` for the embedded
    // engine (which must exist unless `createFile` is set). Throws AppError
    // of kind Connection or DatabaseLogon; for a missing employee file
    // DamagedFile (a missing main file is a Connection failure).
    void open(const ConnectionSettings &settings, const QString &file = {}, bool createFile = false);
    // The embedded engine's file must be a database with tables: an empty
    // file, one that is no database and one without a single table throw
    // DamagedFile (DamagedMainFile for "verwaltung.mdb") naming the file.
    void requireTables();
    void close();
    bool isOpen() const;

    DatabaseKind kind() const { return m_kind; }
    const Engine &engine() const { return *m_engine; }
    QSqlDatabase database() const;
    // The file of the embedded engine; empty for servers.
    const QString &file() const { return m_file; }

    // Runs one statement with positional ("?") or named (":x") values. On
    // error it throws AppError with the engine's message and the statement:
    // Busy for a lock not granted in time, a deadlock or a row another
    // program inserted at the same moment (a statement outside a transaction
    // is tried again first), Refused for a value too long for its column,
    // DamagedFile/DamagedMainFile for a damaged file, Connection for a
    // broken connection, Database for everything else.
    QSqlQuery exec(const QString &sql, const QVariantList &values = {});
    QSqlQuery exec(const QString &sql, const QVariantMap &namedValues);
    // The same for a query whose rows are read once from first to last: the
    // driver keeps no copy of the rows read (for long lists).
    QSqlQuery execForwardOnly(const QString &sql, const QVariantMap &namedValues);
    // Runs the batch: an insert that names its table and columns writes many
    // rows per statement ("values (…), (…), …"; the statements are kept like
    // execKept's), any other batch runs its statement once per row, prepared
    // once.
    void execBatch(const BoundBatch &batch);
    // A prepared statement to execute many times with different values.
    QSqlQuery prepare(const QString &sql);
    // Executes a statement prepared on an open SqlConnection, with its errors
    // as exec() throws them.
    static void execPrepared(QSqlQuery &query);
    // Runs a statement with positional values on a statement this connection
    // prepared the first time it met the text and keeps until it closes: for
    // the statements that run again and again (a saved day row, the audit
    // entry, a period's totals). Read a result completely, then finish() it,
    // before the same text runs again.
    QSqlQuery &execKept(const QString &sql, const QVariantList &values = {});
    QSqlQuery &execKept(const QString &sql, const QVariantMap &namedValues);

    // Statement lines joined by line breaks and run as one command; false
    // with the engine's message on error, nothing thrown.
    bool tryStatement(const QStringList &lines, QString &errorText, QSqlError *error = nullptr);

    // Write transactions. The outermost level begins the engine's write
    // transaction (the embedded engine takes the file's write lock at once,
    // waiting for it up to the busy timeout); a level begun while one is
    // open joins it, so that a change and everything it calls commit
    // together. Only the outermost commit commits; a rollback at any level
    // rolls back the whole transaction (an outer commit then throws).
    void transaction();
    void commit();
    void rollback();
    bool inTransaction() const { return m_depth > 0; }

    QStringList tables() const;

private:
    void run(QSqlQuery &query);
    [[noreturn]] void fail(const QSqlError &error, const QString &sql) const;
    AppError damagedFileError(const QString &what) const;
    void beginOutermost();
    QSqlQuery &kept(const QString &sql);
    void insertManyPerStatement(const BoundBatch &batch);
    QSqlQuery execNamed(QSqlQuery &query, const QString &sql, const QVariantMap &namedValues);

    QString m_name;
    DatabaseKind m_kind = DatabaseKind::Access;
    std::unique_ptr<Engine> m_engine;
    QString m_file;
    int m_depth = 0;
    bool m_rollbackOnly = false;
    std::unordered_map<QString, QSqlQuery> m_kept; // execKept's statements by their text
};

// Transactions open in this process on any connection.
int OpenTransactionCount();

// The failure of kind Busy: another program holds the data; nothing of the
// action was stored. `detail` names what waited in vain.
AppError BusyError(const QString &detail, const QString &query = {});

// A lock named by a text that is held by the connection's session until it
// is released (the servers); the embedded engine's write transaction locks
// its whole file and needs none, so there nothing is taken. Taken again by
// the same session it is counted, and released as often. Waits up to
// `waitSeconds`, then throws BusyError.
class NamedLock
{
public:
    NamedLock(SqlConnection &connection, QString name, int waitSeconds = 30);
    ~NamedLock();
    NamedLock(const NamedLock &) = delete;
    NamedLock &operator=(const NamedLock &) = delete;

private:
    SqlConnection &m_connection;
    QString m_name;
    bool m_locked = false;
};

// How often RetryWhenBusy runs a unit of work at most.
inline constexpr int kBusyAttempts = 4;
// The pause before the given retry (1, 2, …): a little longer each time,
// with a random part so that two programs do not meet again.
void PauseBeforeRetry(int retry);

// Runs `work`, one unit of reading and writing. When it fails with
// AppError(Busy) and no transaction was open before, the unit's
// transactions have been rolled back (its guards are gone) and it runs
// again, up to kBusyAttempts times; then the error passes on. Inside an
// open transaction nothing is retried here: the outermost unit does it.
template <class Work>
auto RetryWhenBusy(Work &&work) -> decltype(work())
{
    const bool outermost = OpenTransactionCount() == 0;
    for (int attempt = 1;; ++attempt) {
        try {
            return work();
        } catch (const AppError &error) {
            if (error.kind() != AppError::Kind::Busy || !outermost || attempt >= kBusyAttempts)
                throw;
        }
        PauseBeforeRetry(attempt);
    }
}

// Commits when asked, rolls back when left without commit: bulk writers are
// all or nothing.
class TransactionGuard
{
public:
    explicit TransactionGuard(SqlConnection &connection);
    ~TransactionGuard();
    TransactionGuard(const TransactionGuard &) = delete;
    TransactionGuard &operator=(const TransactionGuard &) = delete;
    void commit();

private:
    SqlConnection &m_connection;
    bool m_done = false;
};

// First value of the first row, or an invalid QVariant for no row.
QVariant FirstValue(QSqlQuery &query);

// The id the database gave the row that `insert` just wrote. Drivers that
// cannot tell it (ODBC) fall back to the highest id, which `highestIdQuery`
// ("Select max(ID) from <table>") reads.
int InsertedId(QSqlQuery &insert, SqlConnection &connection, const QString &highestIdQuery);
