#pragma once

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
    // of kind Connection or DatabaseLogon.
    void open(const ConnectionSettings &settings, const QString &file = {}, bool createFile = false);
    void close();
    bool isOpen() const;

    DatabaseKind kind() const { return m_kind; }
    const Engine &engine() const { return *m_engine; }
    QSqlDatabase database() const;
    // The file of the embedded engine; empty for servers.
    const QString &file() const { return m_file; }

    // Runs one statement with positional ("?") or named (":x") values; throws
    // AppError(Database) with the engine's message and the statement on error.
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

    void transaction();
    void commit();
    void rollback();

    QStringList tables() const;

private:
    QSqlQuery &kept(const QString &sql);
    void insertManyPerStatement(const BoundBatch &batch);
    QSqlQuery execNamed(QSqlQuery &query, const QString &sql, const QVariantMap &namedValues);

    QString m_name;
    DatabaseKind m_kind = DatabaseKind::Access;
    std::unique_ptr<Engine> m_engine;
    QString m_file;
    std::unordered_map<QString, QSqlQuery> m_kept; // execKept's statements by their text
};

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
