/*
 * Carries out the holiday dialogs' reads and changes on the main database, which is reached
 * through the session's TDM. Each Read function runs one ordered query and copies every row into a
 * plain struct. InDateOrder re-sorts an assignment list in memory without touching the database.
 * Every change goes through ChangeSettings, which checks the command's permission and then runs
 * the SQL and writes the audit lines in one transaction. The inserting changes return the new
 * row's id through insertedId, and both kinds of named list share one code path that picks its SQL
 * texts and its command by NamedListKind.
 */
#include "accounts/holiday_maintenance.h"

#include "session/audit_log.h"
#include "session/permissions.h"
#include "session/session.h"
#include "store/sql_connection.h"
#include "store/tdm.h"

#include <QSqlQuery>

#include <algorithm>

namespace {

// Every statement of this file runs on the connection verwcon() returns, and ChangeSettings opens
// its TransactionGuard on that same connection.
SqlConnection &mainConnection(Session &session)
{
    return session.tdm->verwcon();
}

void writeSettingsEntry(Session &session, const QStringList &lines)
{
    WriteLogEntry(session, AuditLogType::Settings, lines);
}

// Holiday lists need the holidays right; every other kind, here surcharge lists, needs the
// surcharges right.
Command CommandOf(NamedListKind kind)
{
    return kind == NamedListKind::HolidayList ? Command::Holidays : Command::Surcharges;
}

// The session's user must be allowed to run `command`; the change and its
// entry (log type 1) are written in one transaction on the main database.
template <class Change>
auto ChangeSettings(Session &session, Command command, const QStringList &lines, Change change)
{
    // Checked before the transaction and outside the lambda, so a refused user causes no statement
    // at all, and the check runs once even if the lambda runs again.
    RequirePermission(session.permissions, command);
    return RetryWhenBusy([&] {
        TransactionGuard transaction(mainConnection(session));
        // The change runs first and the audit entry second, and commit() is reached only when
        // neither threw. `change` must return a value because `result` is declared from its call,
        // so the operations that return nothing return true.
        const auto result = change();
        writeSettingsEntry(session, lines);
        transaction.commit();
        return result;
    });
}

// The id the database gave the row just inserted by `insert`. Drivers that
// cannot tell it (ODBC) fall back to the highest id of the table.
int insertedId(SqlConnection &main, QSqlQuery &insert, const QString &highestIdQuery)
{
    // Used when the driver reports the id of the insert.
    const QVariant id = insert.lastInsertId();
    if (id.isValid())
        return id.toInt();
    // Fallback: the highest ID, read on the same connection inside the still uncommitted
    // transaction, is taken as the row just inserted.
    QSqlQuery highest = main.exec(highestIdQuery);
    return FirstValue(highest).toInt();
}

// The three SQL texts that differ between holiday lists and surcharge lists; rename binds the name
// first, then the id.
struct NamedListStatements {
    QString insert;
    QString highestId;
    QString rename;
};

const NamedListStatements &statementsFor(NamedListKind kind)
{
    // Built once, on the first call. A new holiday list gets Standard 0, so it is never a built-in
    // list and stays editable.
    static const NamedListStatements holidayLists{
        QStringLiteral("Insert into FListen (Bezeichnung, Standard) values (?, 0)"),
        QStringLiteral("Select max(ID) from FListen"),
        QStringLiteral("Update FListen set Bezeichnung=? where ID=?")};
    static const NamedListStatements surchargeLists{
        QStringLiteral("Insert into Aufschlagliste (Bezeichnung) values (?)"),
        QStringLiteral("Select max(ID) from Aufschlagliste"),
        QStringLiteral("Update Aufschlagliste set Bezeichnung=? where ID=?")};
    return kind == NamedListKind::HolidayList ? holidayLists : surchargeLists;
}

} // namespace

QList<HolidayListRow> ReadHolidayLists(SqlConnection &main)
{
    // Standard DESC puts built-in lists (Standard true) before user lists, and ID orders each
    // group.
    QSqlQuery query = main.exec(QStringLiteral("Select ID, Bezeichnung, Standard From FListen order by Standard DESC,ID"));
    QList<HolidayListRow> lists;
    while (query.next())
        lists.append({query.value(0).toInt(), query.value(1).toString(), query.value(2).toBool()});
    return lists;
}

QList<HolidayRow> ReadHolidays(SqlConnection &main)
{
    QSqlQuery query = main.exec(QStringLiteral("Select ID, Bezeichnung, STD, Tag, Monat From Feiertage order by STD DESC,ID"));
    QList<HolidayRow> holidays;
    while (query.next())
        holidays.append({query.value(0).toInt(), query.value(1).toString(), query.value(2).toBool(),
                         query.value(3).toInt(), query.value(4).toInt()});
    return holidays;
}

QList<AssignedHoliday> ReadAssignedHolidays(SqlConnection &main, int listId)
{
    // The left join keeps assignments whose holiday row was deleted. Their f.* columns are NULL
    // and become an empty name, 0 for day and month, and false for STD, so InDateOrder sorts them
    // last.
    QSqlQuery query = main.exec(QStringLiteral("Select z.ID, z.Fliste, z.Feiertag, f.Bezeichnung, f.Tag, f.Monat, f.STD "
                                               "From Feiertagzuordnung z left join Feiertage f on f.ID=z.Feiertag "
                                               "where z.Fliste=? order by z.ID"),
                                {listId});
    QList<AssignedHoliday> assigned;
    while (query.next())
        assigned.append({query.value(0).toInt(), query.value(1).toInt(), query.value(2).toInt(),
                         query.value(3).toString(), query.value(4).toInt(), query.value(5).toInt(),
                         query.value(6).toBool()});
    return assigned;
}

QList<AssignedHoliday> InDateOrder(QList<AssignedHoliday> assigned, int year)
{
    // Month and day as one number; no date sorts last.
    const auto dayOfYear = [year](const AssignedHoliday &holiday) {
        // 10000 lies above any month*100+day, since the highest possible key is 1231.
        constexpr int kNoDate = 10000;
        if (holiday.std) {
            // For a standard holiday the assigned id is its rule number. An unknown rule, or a
            // year outside 1…9999, gives an invalid date and so kNoDate. Example: 3 October
            // becomes 1003 and 1 May becomes 501.
            const QDate date = StandardHolidayDate(holiday.feiertag, year);
            return date.isValid() ? date.month() * 100 + date.day() : kNoDate;
        }
        // A fixed holiday with day or month 0, as left by a deleted holiday, also sorts last.
        return holiday.monat > 0 && holiday.tag > 0 ? holiday.monat * 100 + holiday.tag : kNoDate;
    };
    // stable_sort keeps the assignment-id order of ReadAssignedHolidays among equal keys, for
    // example two assignments of the same holiday.
    std::stable_sort(assigned.begin(), assigned.end(), [&](const AssignedHoliday &a, const AssignedHoliday &b) {
        return dayOfYear(a) < dayOfYear(b);
    });
    return assigned;
}

int AddNamedList(Session &session, NamedListKind kind, const QString &name)
{
    // The audit lines are built from the new name before the insert runs, with an empty old name.
    return ChangeSettings(session, CommandOf(kind), ListNameSavedLines(kind, EntryMode::NewEntry, QString(), name), [&] {
        const NamedListStatements &statements = statementsFor(kind);
        QSqlQuery insert = mainConnection(session).exec(statements.insert, {name});
        // Both calls go through mainConnection, so the id is read on the connection and in the
        // transaction of the insert.
        return insertedId(mainConnection(session), insert, statements.highestId);
    });
}

void RenameNamedList(Session &session, NamedListKind kind, int listId, const QString &oldName, const QString &newName)
{
    ChangeSettings(session, CommandOf(kind), ListNameSavedLines(kind, EntryMode::Change, oldName, newName), [&] {
        // The values are bound as newName, then listId, matching "Bezeichnung=? where ID=?".
        mainConnection(session).exec(statementsFor(kind).rename, {newName, listId});
        return true;
    });
}

void DeleteHolidayList(Session &session, const HolidayListRow &list)
{
    ChangeSettings(session, Command::Holidays, HolidayListDeletedLines(list.bezeichnung), [&] {
        mainConnection(session).exec(QStringLiteral("Delete From FListen where ID=?"), {list.id});
        return true;
    });
}

int AssignHoliday(Session &session, const HolidayListRow &list, const HolidayRow &holiday)
{
    return ChangeSettings(session, Command::Holidays, HolidayAssignedLines(holiday.bezeichnung, list.bezeichnung), [&] {
        // Nothing checks for an existing assignment: assigning the same holiday twice inserts a
        // second row with its own id.
        QSqlQuery insert = mainConnection(session).exec(
            QStringLiteral("Insert into Feiertagzuordnung (Fliste, Feiertag) values (?, ?)"), {list.id, holiday.id});
        return insertedId(mainConnection(session), insert, QStringLiteral("Select max(ID) from Feiertagzuordnung"));
    });
}

void UnassignHoliday(Session &session, const HolidayListRow &list, const AssignedHoliday &assignment)
{
    ChangeSettings(session, Command::Holidays,
                   HolidayUnassignedLines(assignment.Feiertagbezeichnung, list.bezeichnung), [&] {
                       // Deletes by assignment id, so when a holiday is assigned twice only this
                       // one assignment goes.
                       mainConnection(session).exec(QStringLiteral("Delete From Feiertagzuordnung where id=?"),
                                                    {assignment.id});
                       return true;
                   });
}

void MakeDefaultHolidayList(Session &session, const HolidayListRow &list)
{
    ChangeSettings(session, Command::Holidays, DefaultHolidayListLines(list.bezeichnung), [&] {
        SqlConnection &main = mainConnection(session);
        // The engine supplies the statement that updates standardbl in the first config row; the
        // single bound value is the list id.
        main.exec(main.engine().updateFirstRowStatement(QStringLiteral("config"), QStringLiteral("standardbl")),
                  {list.id});
        return true;
    });
    // The session copy changes only after ChangeSettings has returned, that is after commit; if
    // anything throws, the session keeps the old id.
    session.settings.standardbl = list.id;
}

int AddHoliday(Session &session, const HolidayRow &holiday)
{
    // The log lines use an empty before-row, since NewEntry mode reads only `after`.
    return ChangeSettings(session, Command::Holidays, HolidaySavedLines(EntryMode::NewEntry, HolidayRow{}, holiday), [&] {
        QSqlQuery insert = mainConnection(session).exec(
            QStringLiteral("Insert into Feiertage (Bezeichnung, STD, Tag, Monat) values (?, 0, ?, ?)"),
            {holiday.bezeichnung, holiday.tag, holiday.monat});
        return insertedId(mainConnection(session), insert, QStringLiteral("Select max(ID) from Feiertage"));
    });
}

void ChangeHoliday(Session &session, const HolidayRow &before, const HolidayRow &after)
{
    ChangeSettings(session, Command::Holidays, HolidaySavedLines(EntryMode::Change, before, after), [&] {
        // `before.id` selects the row; STD is not written, so a row's kind never changes here.
        mainConnection(session).exec(QStringLiteral("Update Feiertage set Bezeichnung=?, Tag=?, Monat=? where ID=?"),
                                     {after.bezeichnung, after.tag, after.monat, before.id});
        return true;
    });
}

void DeleteHoliday(Session &session, const HolidayRow &holiday)
{
    ChangeSettings(session, Command::Holidays, HolidayDeletedLines(holiday.bezeichnung), [&] {
        // Assignments that still point to this id then show empty fields in ReadAssignedHolidays,
        // and BuildHolidayTable skips them.
        mainConnection(session).exec(QStringLiteral("Delete From Feiertage where ID=?"), {holiday.id});
        return true;
    });
}
