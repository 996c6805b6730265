#pragma once

#include "session/audit_log_text.h"

#include <QDateTime>
#include <QStringList>

class SqlConnection;
struct Session;

// Appends one row to Log at once. Entries without an affected employee pass
// 0 and an empty name. Database errors are thrown; nothing is retried.
void WriteLogEntry(SqlConnection &main, int logType, int actingUserId, const QString &actingUserName,
                   const QStringList &lines, int changedUserId, const QString &changedUserName,
                   const QDateTime &now = QDateTime::currentDateTime());

// The same with the session's user as the acting user and its clock.
void WriteLogEntry(Session &session, AuditLogType type, const QStringList &lines,
                   const AuditPerson &affectedEmployee = {});

// Many rows with one prepared statement (bulk writers).
void WriteLogEntries(SqlConnection &main, const QList<AuditEntry> &entries,
                     const QDateTime &now = QDateTime::currentDateTime());
