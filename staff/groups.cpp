/*
 * Reads, creates, renames and deletes staff groups in the Gruppen table, and builds the German
 * audit lines and dialog texts for them. Each change checks its command, opens a transaction on
 * the session's main connection, writes the change and its audit entry, and commits only after
 * both. The change and its entry are therefore stored together. ListGroups and ManagedGroupsOf
 * only read, on the connection they are given.
 */
#include "staff/groups.h"

#include "core/app_error.h"
#include "session/audit_log.h"
#include "session/permissions.h"
#include "session/session.h"
#include "store/sql_connection.h"
#include "store/tdm.h"

#include <QSqlQuery>

namespace {

QString Quoted(const QString &name)
{
    // Quoted("Lager") gives Gruppe "Lager", the opening of each audit line below.
    return QStringLiteral("Gruppe \"") + name + QLatin1Char('"');
}

int LastInsertedGroupId(SqlConnection &main, const QSqlQuery &insert, const QString &name)
{
    // When the driver reports no usable id (invalid, or not above zero), the row is looked up by
    // name inside the same transaction; with duplicate names the highest ID among them is
    // returned.
    const QVariant id = insert.lastInsertId();
    if (id.isValid() && id.toInt() > 0)
        return id.toInt();
    QSqlQuery query = main.exec(QStringLiteral("Select max(ID) from Gruppen where Bezeichnung=?"), {name});
    return FirstValue(query).toInt();
}

} // namespace

QList<GroupRow> ListGroups(SqlConnection &main, GroupScope scope)
{
    // Changeable binds kFixedGroupId, so groups with ID 1 or lower are left out; All binds nothing
    // because its statement has no placeholder.
    QSqlQuery query = main.exec(scope == GroupScope::All
                                    ? QStringLiteral("Select ID, Bezeichnung From Gruppen order by Bezeichnung")
                                    : QStringLiteral("Select ID, Bezeichnung From Gruppen where ID>? order by Bezeichnung"),
                                scope == GroupScope::All ? QVariantList{} : QVariantList{kFixedGroupId});
    QList<GroupRow> groups;
    while (query.next())
        groups.append({query.value(0).toInt(), query.value(1).toString()});
    return groups;
}

QList<GroupRow> ManagedGroupsOf(SqlConnection &main, int employeeId)
{
    // The left join keeps assignments whose group row is gone; the missing name reads as an empty
    // string.
    QSqlQuery query = main.exec(QStringLiteral("Select z.GRPID, g.Bezeichnung from Gruppenzuordnung z left join "
                                               "Gruppen g on g.ID=z.GRPID where z.UserID=? order by z.ID"),
                                {employeeId});
    QList<GroupRow> groups;
    while (query.next())
        groups.append({query.value(0).toInt(), query.value(1).toString()});
    return groups;
}

QStringList GroupCreatedLines(const QString &name)
{
    return {Quoted(name) + QStringLiteral(" wurde neu erstellt.")};
}

QStringList GroupRenamedLines(const QString &oldName, const QString &newName)
{
    return {Quoted(oldName) + QStringLiteral(" wurde geändert."),
            QStringLiteral("Bezeichung: ") + oldName + QStringLiteral(" -> ") + newName};
}

QStringList GroupDeletedLines(const QString &name)
{
    return {Quoted(name) + QStringLiteral(" wurde gelöscht.")};
}

QString DeleteGroupQuestion(const QString &name)
{
    return QStringLiteral("Soll die Gruppe \"") + name + QStringLiteral("\" wirklich gelöscht werden?");
}

QString GroupInUseMessage(const QString &name)
{
    return QStringLiteral("Die Gruppe \"") + name + QStringLiteral("\" kann nicht gelöscht werden, ") +
           QStringLiteral("da noch Mitarbeiter dieser Gruppe zugeordnet sind.");
}

int CreateGroup(Session &session, const Permissions &permissions, const QString &name)
{
    RequirePermission(permissions, Command::CreateGroup);
    SqlConnection &main = session.tdm->verwcon();
    TransactionGuard transaction(main);
    QSqlQuery insert = main.exec(QStringLiteral("Insert into Gruppen (Bezeichnung) values (?)"), {name});
    const int id = LastInsertedGroupId(main, insert, name);
    WriteLogEntry(session, AuditLogType::Settings, GroupCreatedLines(name));
    transaction.commit();
    return id;
}

void RenameGroup(Session &session, const Permissions &permissions, const GroupRow &group, const QString &newName)
{
    RequirePermission(permissions, Command::EditGroups);
    SqlConnection &main = session.tdm->verwcon();
    TransactionGuard transaction(main);
    QSqlQuery update = main.exec(QStringLiteral("Update Gruppen set Bezeichnung=? where ID=?"), {newName, group.ID});
    // Zero affected rows alone does not prove the group is gone, so the rename is refused only
    // when the count for the ID is zero; otherwise it is logged as asked.
    if (update.numRowsAffected() < 1) {
        QSqlQuery exists = main.exec(QStringLiteral("Select count(*) from Gruppen where ID=?"), {group.ID});
        if (FirstValue(exists).toInt() == 0)
            throw AppError(AppError::Kind::General,
                           Quoted(group.Bezeichnung) + QStringLiteral(" besteht nicht mehr."));
    }
    // The audit line uses the name the caller held, not one reread from the table.
    WriteLogEntry(session, AuditLogType::Settings, GroupRenamedLines(group.Bezeichnung, newName));
    transaction.commit();
}

std::optional<QString> DeleteGroup(Session &session, const Permissions &permissions, const GroupRow &group)
{
    RequirePermission(permissions, Command::DeleteGroups);
    SqlConnection &main = session.tdm->verwcon();
    TransactionGuard transaction(main);
    // Rows whose userid is NULL or empty do not count as members, so such rows do not block the
    // delete.
    QSqlQuery members = main.exec(
        QStringLiteral("Select count(*) From Benutzer where gruppe=? and userid is not null and userid<>?"),
        {group.ID, QStringLiteral("")});
    // Returning here skips the commit; nothing has been written yet.
    if (FirstValue(members).toInt() > 0)
        return GroupInUseMessage(group.Bezeichnung);
    // The entry is logged before the delete, and both fall into the transaction committed next.
    WriteLogEntry(session, AuditLogType::Settings, GroupDeletedLines(group.Bezeichnung));
    main.exec(QStringLiteral("Delete from Gruppen where ID=?"), {group.ID});
    transaction.commit();
    return std::nullopt;
}
