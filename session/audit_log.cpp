#include "session/audit_log.h"

#include "session/session.h"
#include "store/tdm.h"

void WriteLogEntry(SqlConnection &main, int logType, int actingUserId, const QString &actingUserName,
                   const QStringList &lines, int changedUserId, const QString &changedUserName, const QDateTime &now)
{
    main.execKept(QStringLiteral("Insert into Log (LogType, LogDateTime, loguserid, logusername, logchanges, "
                             "changeduserid, changedusername) values (?, ?, ?, ?, ?, ?, ?)"),
              {logType, now, actingUserId, actingUserName, AuditChangesText(lines), changedUserId, changedUserName});
}

void WriteLogEntry(Session &session, AuditLogType type, const QStringList &lines, const AuditPerson &affectedEmployee)
{
    WriteLogEntry(session.tdm->verwcon(), static_cast<int>(type), session.user.id, session.user.fullName(), lines,
                  affectedEmployee.id, affectedEmployee.name, session.now());
}
