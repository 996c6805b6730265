#pragma once

#include "session/audit_log_text.h"
#include "store/sql_connection.h"

#include <QStringList>
#include <optional>

struct Session;

// One change of data and its audit entries. Where the changed rows and the
// log share one connection (the servers), both are written in one
// transaction. Where the rows lie in another file than the log (an
// employee's file in the embedded kind), the rows are committed first and
// the log after, so that no entry ever records a change that did not
// happen. Rolls back what is not committed when it goes.
class AuditedChange
{
public:
    // Begins the write transaction on the connection of the rows.
    AuditedChange(Session &session, SqlConnection &rows);
    AuditedChange(const AuditedChange &) = delete;
    AuditedChange &operator=(const AuditedChange &) = delete;

    SqlConnection &rows() { return m_rowsConnection; }

    // One entry with the session's user acting (WriteLogEntry), in the log's
    // transaction.
    void audit(AuditLogType type, const QStringList &lines, const AuditPerson &affected = {});

    // The rows first, then the log.
    void commit();

private:
    Session &m_session;
    SqlConnection &m_rowsConnection;
    TransactionGuard m_rows;
    std::optional<TransactionGuard> m_log;
};
