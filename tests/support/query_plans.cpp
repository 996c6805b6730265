/*
 * Records the SQL statements run during a test and asks the engine how it would execute each one.
 * On SQLite, an auto-extension puts a statement trace hook on every connection opened afterwards,
 * and the hook appends to one process-wide, mutex-guarded list while recording is on. On MariaDB,
 * the constructor notes the server time and switches on the general log, written to a table.
 * finish() switches it off and reads that connection's entries since then. PlanOf reduces EXPLAIN
 * output to one table access per row.
 */
#include "tests/support/query_plans.h"

#include "store/sql_connection.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <mutex>
#include <sqlite3.h>

namespace {

// ---- The embedded engine: a trace hook on every connection -----------------------

struct SqliteTrace {
    // Guards recording and statements, because connections on other threads call the hook too.
    std::mutex mutex;
    bool recording = false;
    std::vector<RanStatement> statements;
};

SqliteTrace &Trace()
{
    // A single trace for the whole process, shared by every StatementCapture on SQLite.
    static SqliteTrace trace;
    return trace;
}

// For SQLITE_TRACE_STMT, p is the prepared statement about to run. Its return value is ignored by
// SQLite.
int OnStatement(unsigned, void *, void *p, void *)
{
    auto *statement = static_cast<sqlite3_stmt *>(p);
    SqliteTrace &trace = Trace();
    std::lock_guard lock(trace.mutex);
    if (trace.recording) {
        // The filename can be null or empty for temporary and in-memory databases, so it falls
        // back to an empty string.
        const char *file = sqlite3_db_filename(sqlite3_db_handle(statement), "main");
        // sqlite3_sql gives the text as prepared, with the placeholders left unbound.
        trace.statements.push_back({QString::fromUtf8(file ? file : ""), QString::fromUtf8(sqlite3_sql(statement))});
    }
    return 0;
}

int TraceNewConnection(sqlite3 *db, const char **, const sqlite3_api_routines *)
{
    sqlite3_trace_v2(db, SQLITE_TRACE_STMT, OnStatement, nullptr);
    return SQLITE_OK;
}

// Connections opened before the capture started are not traced: the
// caller opens its connections after creating the capture.
void TraceEveryNewConnection()
{
    // The static makes the registration happen only once per process, however many captures are
    // created.
    static const int registered = sqlite3_auto_extension(reinterpret_cast<void (*)()>(&TraceNewConnection));
    (void)registered;
}

std::vector<RanStatement> Distinct(const std::vector<RanStatement> &statements)
{
    std::vector<RanStatement> distinct;
    for (const RanStatement &statement : statements) {
        // A linear search keeps the first occurrence of each statement, so the output follows
        // first-run order.
        if (std::find(distinct.begin(), distinct.end(), statement) == distinct.end())
            distinct.push_back(statement);
    }
    return distinct;
}

// ---- MariaDB: the server's general log ----------------------------------------------

bool RunOn(SqlConnection &connection, const QString &sql, QString &error)
{
    QSqlQuery query(connection.database());
    if (query.exec(sql))
        return true;
    error = query.lastError().text();
    return false;
}

QString ConnectionId(SqlConnection &connection)
{
    QSqlQuery query(connection.database());
    query.exec(QStringLiteral("SELECT CONNECTION_ID()"));
    // Gives an empty id when the query fails or returns no row.
    return query.next() ? query.value(0).toString() : QString();
}

bool IsPlannable(const QString &sql)
{
    // Matches with any leading whitespace and any letter case. For example, "  Update t ..." is
    // plannable, while INSERT or WITH statements are not.
    static const QRegularExpression head(QStringLiteral(R"(^\s*(select|update|delete)\b)"),
                                         QRegularExpression::CaseInsensitiveOption);
    return head.match(sql).hasMatch();
}

// The statement's placeholders stay unbound (NULL): the plan depends on
// the conditions, not on the values.
std::vector<TableAccess> SqlitePlanOf(const RanStatement &statement)
{
    sqlite3 *db = nullptr;
    // Opens a separate read-only connection on the recorded file. If open fails, SQLite can still
    // hand back a handle, so it is closed here as well.
    if (sqlite3_open_v2(statement.database.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        throw std::runtime_error("cannot open " + statement.database.toStdString());
    }
    sqlite3_stmt *plan = nullptr;
    const QByteArray sql = (QStringLiteral("EXPLAIN QUERY PLAN ") + statement.sql).toUtf8();
    if (sqlite3_prepare_v2(db, sql.constData(), -1, &plan, nullptr) != SQLITE_OK) {
        const std::string error = sqlite3_errmsg(db);
        sqlite3_close(db);
        throw std::runtime_error(error + " in " + sql.toStdString());
    }
    // Detail texts look like "SCAN t" or "SEARCH t USING INDEX i (a=?)". These give table t, with
    // scan true and false respectively.
    static const QRegularExpression access(QStringLiteral(R"(^(SCAN|SEARCH) (\S+))"));
    std::vector<TableAccess> accesses;
    while (sqlite3_step(plan) == SQLITE_ROW) {
        const QString detail = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(plan, 3)));
        const auto match = access.match(detail);
        if (match.hasMatch())
            accesses.push_back({match.captured(2), match.captured(1) == QLatin1String("SCAN"), detail});
    }
    sqlite3_finalize(plan);
    sqlite3_close(db);
    return accesses;
}

} // namespace

StatementCapture::StatementCapture(TestEngine engine, std::vector<SqlConnection *> connections)
    : m_engine(engine), m_connections(std::move(connections))
{
    if (engine == TestEngine::Sqlite) {
        TraceEveryNewConnection();
        std::lock_guard lock(Trace().mutex);
        // Statements left by an earlier capture are dropped before recording starts.
        Trace().statements.clear();
        Trace().recording = true;
        return;
    }
    // On MariaDB at least one connection is required. The first one is used for all server-side
    // commands.
    SqlConnection &first = *m_connections.front();
    QSqlQuery now(first.database());
    now.exec(QStringLiteral("SELECT NOW(6)"));
    // Formatted to match event_time in mysql.general_log. If the query fails, m_since stays empty.
    m_since = now.next() ? now.value(0).toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")) : QString();
    QString error;
    // Both settings are global. If either fails, the reason is kept, and finish() then returns
    // nothing.
    if (!RunOn(first, QStringLiteral("SET GLOBAL log_output='TABLE'"), error) ||
        !RunOn(first, QStringLiteral("SET GLOBAL general_log=1"), error))
        m_unavailable = QStringLiteral("The server's general log cannot be switched on: ") + error;
}

StatementCapture::~StatementCapture()
{
    // Stops recording, or switches off the general log, even when a test never calls finish().
    if (!m_finished)
        finish();
}

std::vector<RanStatement> StatementCapture::finish()
{
    // Set first so that the destructor does not run finish() a second time.
    m_finished = true;
    if (m_engine == TestEngine::Sqlite) {
        std::lock_guard lock(Trace().mutex);
        Trace().recording = false;
        return Distinct(Trace().statements);
    }
    if (!m_unavailable.isEmpty())
        return {};
    SqlConnection &first = *m_connections.front();
    QString error;
    // Any failure to switch the log off is ignored. Reading the log below still runs.
    RunOn(first, QStringLiteral("SET GLOBAL general_log=0"), error);
    QStringList threads;
    // Connection ids are read at finish time, so connections that are closed by then are left out.
    for (SqlConnection *connection : m_connections) {
        if (connection->isOpen())
            threads << ConnectionId(*connection);
    }
    QSqlQuery log(first.database());
    log.exec(QStringLiteral("SELECT argument FROM mysql.general_log WHERE command_type IN ('Query', 'Execute') "
                            "AND event_time >= '%1' AND thread_id IN (%2) ORDER BY event_time")
                 .arg(m_since, threads.join(QLatin1Char(','))));
    std::vector<RanStatement> statements;
    // Every statement is tagged with the first connection's schema, whichever connection ran it.
    const QString schema = first.database().databaseName();
    while (log.next())
        statements.push_back({schema, log.value(0).toString()});
    return Distinct(statements);
}

std::vector<TableAccess> PlanOf(TestEngine engine, SqlConnection &connection, const RanStatement &statement)
{
    std::vector<TableAccess> accesses;
    if (!IsPlannable(statement.sql))
        return accesses;
    if (engine == TestEngine::Sqlite)
        return SqlitePlanOf(statement);
    QSqlQuery plan(connection.database());
    if (!plan.exec(QStringLiteral("EXPLAIN ") + statement.sql))
        throw std::runtime_error(plan.lastError().text().toStdString());
    while (plan.next()) {
        const QSqlRecord row = plan.record();
        const QString table = row.value(QStringLiteral("table")).toString();
        const QString type = row.value(QStringLiteral("type")).toString();
        if (table.isEmpty())
            continue;
        // MariaDB's "ALL" reads the whole table and "index" reads a whole index; both count as
        // scans. Types such as "ref" or "eq_ref" do not.
        const bool scan = type == QLatin1String("ALL") || type == QLatin1String("index");
        accesses.push_back({table, scan,
                            QStringLiteral("type=%1 key=%2 rows=%3 %4")
                                .arg(type, row.value(QStringLiteral("key")).toString(),
                                     row.value(QStringLiteral("rows")).toString(),
                                     row.value(QStringLiteral("Extra")).toString())});
    }
    return accesses;
}
