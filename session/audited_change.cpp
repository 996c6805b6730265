/*
 * Pairs a write transaction on the rows' connection with a log transaction on the main connection,
 * which is opened when audit first writes an entry; commit commits the rows first and then the
 * log.
 */
#include "session/audited_change.h"

#include "session/audit_log.h"
#include "session/session.h"
#include "store/tdm.h"

AuditedChange::AuditedChange(Session &session, SqlConnection &rows)
    : m_session(session), m_rowsConnection(rows), m_rows(rows)
{
}

void AuditedChange::audit(AuditLogType type, const QStringList &lines, const AuditPerson &affected)
{
    // The log transaction begins only with the first entry, so a change without entries never
    // opens one.
    if (!m_log)
        m_log.emplace(m_session.tdm->verwcon());
    WriteLogEntry(m_session, type, lines, affected);
}

void AuditedChange::commit()
{
    m_rows.commit();
    if (m_log)
        m_log->commit();
}
