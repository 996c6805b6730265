#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <functional>

struct Session;
class TDM;

// Attaches `session` to `tdm` with user `id` ("nachname, vorname") logged on
// and the session's clock at `now` (standing still, or the given clock).
void LogOnTestSession(Session &session, TDM &tdm, int id, const QString &nachname, const QString &vorname,
                      const QDateTime &now);
void LogOnTestSession(Session &session, TDM &tdm, int id, const QString &nachname, const QString &vorname,
                      std::function<QDateTime()> clock);

// The logged-on user becomes an administrator (role 2) with every right.
void GiveAdministratorRights(Session &session);

// Shows the administrator's account (id 1, "admin", "Administrator, Jörg").
void ShowTheAdministrator(Session &session);

// One row of `Log` as the audit writer leaves it.
struct LogRow {
    int LogType = 0;
    QDateTime LogDateTime;
    int loguserid = 0;
    QString logusername;
    QString logchanges;
    int changeduserid = 0;
    QString changedusername;
};

// Every row of `Log` in `id` order.
QList<LogRow> ReadLogRows(TDM &tdm);
