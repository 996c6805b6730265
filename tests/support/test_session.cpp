/*
 * Puts a Session into a logged-on state for tests without a real log-on, grants or shows fixed
 * accounts, and reads the audit table back. The fixed-time overload wraps its time in a lambda and
 * forwards to the clock overload, so both set the same fields. ReadLogRows returns Log rows in id
 * order, so callers can slice off rows that existed before.
 */
#include "tests/support/test_session.h"

#include "session/session.h"
#include "store/tdm.h"

#include <QSqlQuery>

void LogOnTestSession(Session &session, TDM &tdm, int id, const QString &nachname, const QString &vorname,
                      const QDateTime &now)
{
    LogOnTestSession(session, tdm, id, nachname, vorname, [now] { return now; });
}

void LogOnTestSession(Session &session, TDM &tdm, int id, const QString &nachname, const QString &vorname,
                      std::function<QDateTime()> clock)
{
    session.tdm = &tdm;
    session.user.id = id;
    session.user.nachname = nachname;
    session.user.vorname = vorname;
    session.now = std::move(clock);
}

void GiveAdministratorRights(Session &session)
{
    session.user.Rechte = 2;
    // The role in Rechte and the permission set are changed together, so code that reads either
    // one sees an administrator.
    session.permissions = Permissions::ForSession({2, false}, std::nullopt, {});
}

void ShowTheAdministrator(Session &session)
{
    session.shown.id = 1;
    session.shown.userid = QStringLiteral("admin");
    session.shown.nachname = QStringLiteral("Administrator");
    session.shown.vorname = QStringLiteral("Jörg");
}

QList<LogRow> ReadLogRows(TDM &tdm)
{
    QSqlQuery query = tdm.verwcon().exec(QStringLiteral(
        "Select LogType, LogDateTime, loguserid, logusername, logchanges, changeduserid, changedusername from Log "
        "order by id"));
    QList<LogRow> rows;
    while (query.next())
        rows.append({query.value(0).toInt(), query.value(1).toDateTime(), query.value(2).toInt(),
                     query.value(3).toString(), query.value(4).toString(), query.value(5).toInt(),
                     query.value(6).toString()});
    return rows;
}
