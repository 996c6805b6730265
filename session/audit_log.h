#pragma once

#include "session/audit_log_text.h"

#include <QDateTime>
#include <QStringList>

class SqlConnection;
struct Session;

// Appends one row to Log at once. Entries without an affected employee pass
// 0 and an empty name. Lines too long for the engine's memo column are
// shortened with a marker (FittedAuditChangesText). Database errors are
// thrown; inside a transaction nothing is retried here.
void WriteLogEntry(SqlConnection &main, int logType, int actingUserId, const QString &actingUserName,
                   const QStringList &lines, int changedUserId, const QString &changedUserName,
                   const QDateTime &now = QDateTime::currentDateTime());

// The same with the session's user as the acting user and its clock.
void WriteLogEntry(Session &session, AuditLogType type, const QStringList &lines,
                   const AuditPerson &affectedEmployee = {});

// Many rows with one prepared statement (bulk writers).
void WriteLogEntries(SqlConnection &main, const QList<AuditEntry> &entries,
                     const QDateTime &now = QDateTime::currentDateTime());
