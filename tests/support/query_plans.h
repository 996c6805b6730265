#pragma once

#include "tests/support/scratch_database.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class SqlConnection;

// One statement as the engine ran it, with the database it ran in: the file
// of the embedded engine, or the schema on the server.
struct RanStatement {
    QString database;
    QString sql;
    bool operator==(const RanStatement &) const = default;
};

// Records every statement that the engine runs while the capture lives, as
// the engine saw it, whichever code sent it: the embedded engine through its
// trace hook on every connection opened in this process, MariaDB through
// the server's general log, limited to the given connections.
class StatementCapture
{
public:
    StatementCapture(TestEngine engine, std::vector<SqlConnection *> connections);
    ~StatementCapture();
    StatementCapture(const StatementCapture &) = delete;
    StatementCapture &operator=(const StatementCapture &) = delete;

    // Empty when the capture runs; otherwise why not.
    const QString &unavailableReason() const { return m_unavailable; }
    // Stops recording and returns each distinct statement once, in the order first run.
    std::vector<RanStatement> finish();

private:
    TestEngine m_engine;
    std::vector<SqlConnection *> m_connections;
    QStringList m_threadIds;
    QString m_since;
    QString m_unavailable;
    bool m_finished = false;
};

// How the engine would run a statement on one table: a table read whole
// (or a whole index read row by row) is a scan.
struct TableAccess {
    QString table;
    bool scan = false;
    QString plan; // the engine's own words, for the failure message
};

// The plan of a SELECT, UPDATE or DELETE from EXPLAIN (QUERY PLAN) on the
// database it ran in. `connection` reaches that database (for SQLite the
// file is opened by the function itself).
std::vector<TableAccess> PlanOf(TestEngine engine, SqlConnection &connection, const RanStatement &statement);
