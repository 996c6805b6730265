/*
 * Manages surcharge definitions (`Aufschlaege`), surcharge lists (`Aufschlagliste`) and their
 * assignments (`Aufschlagzuordnung`) on the main connection. Reads are single queries. Every
 * change goes through InOneTransaction, which checks the Surcharges permission, opens a
 * transaction, writes the audit entry and runs the change, committing only after both have
 * returned. LoadSurchargeItems turns one list into the items the day computation uses, and
 * RefreshShownEmployeeSurcharges reloads those items into the session for the shown employee.
 */
#include "entries/surcharge_service.h"

#include "session/audit_log.h"
#include "session/permissions.h"
#include "session/session.h"
#include "store/sql_connection.h"
#include "store/tdm.h"

#include <QSqlQuery>

namespace {

// DefinitionAt reads by position, so this column order must match its offsets.
const QString kDefinitionColumns =
    QStringLiteral("ID, Bezeichnung, Mo, Di, Mi, Do, Fr, Sa, So, Feier, Ganz, Von, Bis, Aufschlag");

// A row read with kDefinitionColumns, starting at `first`.
SurchargeDefinition DefinitionAt(const QSqlQuery &query, int first)
{
    // The offsets from `first` are Id 0, Name 1, Mo to So at 2 to 8, Feier 9, Ganz 10, Von 11, Bis
    // 12 and Percentage 13. In LoadSurchargeItems, `first` is 2, so a.Aufschlag is read at 15.
    enum { Id, Name, FirstDay, Feier = FirstDay + 7, Ganz, Von, Bis, Percentage };
    SurchargeDefinition definition;
    definition.id = query.value(first + Id).toInt();
    definition.Bezeichnung = query.value(first + Name).toString();
    for (int day = 0; day < 7; ++day)
        definition.days[std::size_t(day)] = query.value(first + FirstDay + day).toBool();
    definition.Feier = query.value(first + Feier).toBool();
    definition.Ganz = query.value(first + Ganz).toBool();
    definition.Von = query.value(first + Von).toString();
    definition.Bis = query.value(first + Bis).toString();
    definition.Aufschlag = query.value(first + Percentage).toString();
    return definition;
}

// The values of every column but `ID`, in the order of kDefinitionColumns.
QVariantList ValuesOf(const SurchargeDefinition &definition)
{
    // Gives 13 values: Bezeichnung, seven day flags, Feier, Ganz, Von, Bis and Aufschlag. These
    // fill the 13 placeholders of the insert and the first 13 of the update.
    QVariantList values{definition.Bezeichnung};
    for (bool day : definition.days)
        values << day;
    values << definition.Feier << definition.Ganz << definition.Von << definition.Bis << definition.Aufschlag;
    return values;
}

// Checks the right and runs `change` with its audit lines in one transaction.
template <class Change>
auto InOneTransaction(Session &session, const Permissions &permissions, const QStringList &lines, Change change)
{
    // The permission check comes before the transaction is opened or anything is logged.
    RequirePermission(permissions, Command::Surcharges);
    SqlConnection &main = session.tdm->verwcon();
    // The audit entry and the change share this transaction; commit is reached only after both
    // have returned.
    TransactionGuard transaction(main);
    WriteLogEntry(session, AuditLogType::Settings, lines);
    // The branches are split because a void result cannot be stored in `result`; the non-void
    // branch returns what `change` returned.
    if constexpr (std::is_void_v<decltype(change(main))>) {
        change(main);
        transaction.commit();
    } else {
        auto result = change(main);
        transaction.commit();
        return result;
    }
}

int CountAssignments(SqlConnection &main, int listId)
{
    // Counts every assignment of the list; the count is the only input to
    // RefuseSurchargeAssignment.
    QSqlQuery count = main.exec(QStringLiteral("Select count(*) from Aufschlagzuordnung where Aufliste=?"), {listId});
    return FirstValue(count).toInt();
}

} // namespace

QList<SurchargeList> ReadSurchargeLists(SqlConnection &main)
{
    QSqlQuery query = main.exec(QStringLiteral("Select ID, Bezeichnung from Aufschlagliste order by ID"));
    QList<SurchargeList> lists;
    while (query.next())
        lists.append({query.value(0).toInt(), query.value(1).toString()});
    return lists;
}

QList<SurchargeDefinition> ReadSurchargeDefinitions(SqlConnection &main)
{
    QSqlQuery query = main.exec(QStringLiteral("Select ") + kDefinitionColumns + QStringLiteral(" from Aufschlaege order by ID"));
    QList<SurchargeDefinition> definitions;
    while (query.next())
        definitions.append(DefinitionAt(query, 0));
    return definitions;
}

QList<SurchargeAssignment> ReadSurchargeAssignments(SqlConnection &main, int listId)
{
    // The left join keeps an assignment whose surcharge row no longer exists; its `Bezeichnung`
    // then comes back NULL and toString gives an empty string.
    QSqlQuery query = main.exec(QStringLiteral("Select z.ID, z.Aufliste, z.Aufschlag, a.Bezeichnung from Aufschlagzuordnung z "
                                               "left join Aufschlaege a on a.ID=z.Aufschlag where z.Aufliste=? order by z.ID"),
                                {listId});
    QList<SurchargeAssignment> assignments;
    while (query.next())
        assignments.append({query.value(0).toInt(), query.value(1).toInt(), query.value(2).toInt(), query.value(3).toString()});
    return assignments;
}

QList<SurchargeItem> LoadSurchargeItems(SqlConnection &main, int aufschlagl)
{
    // An unknown list id, or a list without assignments, gives no rows and so an empty item list.
    QSqlQuery query = main.exec(
        QStringLiteral("Select z.ID, z.Aufschlag, a.ID, a.Bezeichnung, a.Mo, a.Di, a.Mi, a.Do, a.Fr, a.Sa, a.So, a.Feier, "
                       "a.Ganz, a.Von, a.Bis, a.Aufschlag from Aufschlagliste l join Aufschlagzuordnung z on z.Aufliste=l.ID "
                       "left join Aufschlaege a on a.ID=z.Aufschlag where l.ID=? order by z.ID"),
        {aufschlagl});
    // AssignmentId is column 0, SurchargeId is column 1, and the definition's columns start at 2.
    enum { AssignmentId, SurchargeId, Definition };
    QList<SurchargeItem> items;
    while (query.next()) {
        // Rows without an assignment ID are skipped.
        if (query.value(AssignmentId).isNull())
            continue;
        SurchargeDefinition definition = DefinitionAt(query, Definition);
        // The id is taken from the assignment's `Aufschlag`, so it is set even when the left join
        // found no definition row and a.ID is NULL.
        definition.id = query.value(SurchargeId).toInt();
        items.append(SurchargeItemOf(definition));
    }
    return items;
}

void RefreshShownEmployeeSurcharges(Session &session)
{
    // When no employee is shown, the session is left unchanged.
    if (session.shown.isShown())
        session.shown.surcharges = LoadSurchargeItems(session.tdm->verwcon(), session.shown.aufschlagl);
}

int AddSurcharge(Session &session, const Permissions &permissions, const SurchargeDefinition &added)
{
    // Returns the new definition's ID, which is read inside the transaction.
    return InOneTransaction(session, permissions, SurchargeAddedLines(added), [&](SqlConnection &main) {
        QSqlQuery insert = main.exec(QStringLiteral("Insert into Aufschlaege (Bezeichnung, Mo, Di, Mi, Do, Fr, Sa, So, Feier, "
                                                    "Ganz, Von, Bis, Aufschlag) values (?,?,?,?,?,?,?,?,?,?,?,?,?)"),
                                     ValuesOf(added));
        return InsertedId(insert, main, QStringLiteral("Select max(ID) from Aufschlaege"));
    });
}

void ChangeSurcharge(Session &session, const Permissions &permissions, const SurchargeDefinition &before,
                     const SurchargeDefinition &after)
{
    InOneTransaction(session, permissions, SurchargeChangedLines(before, after), [&](SqlConnection &main) {
        main.exec(QStringLiteral("Update Aufschlaege set Bezeichnung=?, Mo=?, Di=?, Mi=?, Do=?, Fr=?, Sa=?, So=?, Feier=?, "
                                 "Ganz=?, Von=?, Bis=?, Aufschlag=? where ID=?"),
                  ValuesOf(after) << before.id);
    });
}

void DeleteSurcharge(Session &session, const Permissions &permissions, const SurchargeDefinition &surcharge)
{
    InOneTransaction(session, permissions, SurchargeDeletedLines(surcharge.Bezeichnung), [&](SqlConnection &main) {
        // Assignments that refer to the definition are deleted first, then the definition itself,
        // both in the same transaction.
        main.exec(QStringLiteral("Delete from Aufschlagzuordnung where Aufschlag=?"), {surcharge.id});
        main.exec(QStringLiteral("Delete from Aufschlaege where ID=?"), {surcharge.id});
    });
}

void DeleteSurchargeList(Session &session, const Permissions &permissions, const SurchargeList &list)
{
    InOneTransaction(session, permissions, SurchargeListDeletedLines(list.bezeichnung), [&](SqlConnection &main) {
        main.exec(QStringLiteral("Delete from Aufschlagliste where ID=?"), {list.id});
    });
}

SurchargeAssignmentResult AssignSurcharge(Session &session, const Permissions &permissions, const SurchargeList &list,
                                          const SurchargeDefinition &surcharge)
{
    // The permission is checked before the count so that a user without the right gets no count
    // query; InOneTransaction checks it again.
    RequirePermission(permissions, Command::Surcharges);
    // The count is read outside the transaction. When RefuseSurchargeAssignment returns a refusal,
    // it goes back with no ID, and nothing is written or logged.
    if (auto refusal = RefuseSurchargeAssignment(CountAssignments(session.tdm->verwcon(), list.id)))
        return {std::nullopt, std::move(refusal)};
    const int id = InOneTransaction(session, permissions, SurchargeAssignedLines(surcharge.Bezeichnung, list.bezeichnung),
                                    [&](SqlConnection &main) {
                                        QSqlQuery insert = main.exec(
                                            QStringLiteral("Insert into Aufschlagzuordnung (Aufliste, Aufschlag) values (?, ?)"),
                                            {list.id, surcharge.id});
                                        return InsertedId(insert, main, QStringLiteral("Select max(ID) from Aufschlagzuordnung"));
                                    });
    // On success, the result holds the new assignment's ID and no refusal.
    return {id, std::nullopt};
}

void UnassignSurcharge(Session &session, const Permissions &permissions, const SurchargeList &list,
                       const SurchargeAssignment &assignment)
{
    InOneTransaction(session, permissions, SurchargeUnassignedLines(assignment.Bezeichnung, list.bezeichnung),
                     [&](SqlConnection &main) {
                         // Removes only this one assignment row; the definition and the list stay.
                         main.exec(QStringLiteral("Delete from Aufschlagzuordnung where ID=?"), {assignment.id});
                     });
}
