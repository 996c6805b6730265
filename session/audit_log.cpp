/*
 * Writes rows of the Log table with one fixed INSERT of seven positional values. The single-entry
 * form fits the change text to the engine's memo capacity and runs the statement with execKept.
 * The session form fills in the main connection, the acting user and the clock from the Session.
 * The bulk form binds each entry in turn to one prepared query.
 */
#include "session/audit_log.h"

#include "session/session.h"
#include "store/tdm.h"

namespace {

const QString kInsertLogEntry = QStringLiteral("Insert into Log (LogType, LogDateTime, loguserid, logusername, logchanges, "
                                               "changeduserid, changedusername) values (?, ?, ?, ?, ?, ?, ?)");

} // namespace

void WriteLogEntry(SqlConnection &main, int logType, int actingUserId, const QString &actingUserName,
                   const QStringList &lines, int changedUserId, const QString &changedUserName, const QDateTime &now)
{
    // The changes are cut to the engine's memo capacity in bytes before they are inserted.
    const QString changes = FittedAuditChangesText(lines, main.engine().memoCapacityBytes());
    main.execKept(kInsertLogEntry, {logType, now, actingUserId, actingUserName, changes, changedUserId, changedUserName});
}

void WriteLogEntry(Session &session, AuditLogType type, const QStringList &lines, const AuditPerson &affectedEmployee)
{
    WriteLogEntry(session.tdm->verwcon(), static_cast<int>(type), session.user.id, session.user.fullName(), lines,
                  affectedEmployee.id, affectedEmployee.name, session.now());
}

void WriteLogEntries(SqlConnection &main, const QList<AuditEntry> &entries, const QDateTime &now)
{
    if (entries.isEmpty())
        return;
    // Entries are stored with their logchanges as given, without fitting.
    QSqlQuery insert = main.prepare(kInsertLogEntry);
    for (const AuditEntry &entry : entries) {
        const QVariantList values{entry.logType,      now, entry.loguserid, entry.logusername, entry.logchanges,
                                  entry.changeduserid, entry.changedusername};
        // Bound by position, in the column order of kInsertLogEntry.
        for (int i = 0; i < values.size(); ++i)
            insert.bindValue(i, values[i]);
        SqlConnection::execPrepared(insert);
    }
}
