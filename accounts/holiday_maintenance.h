#pragma once

#include "accounts/holidays.h"

#include <QList>
#include <QString>

class SqlConnection;
struct Session;

// Reading and writing the holiday tables `FListen`, `Feiertage` and
// `Feiertagzuordnung` (and the name of a surcharge list in `Aufschlagliste`)
// for the holiday dialogs. Every value is bound; table names come from fixed
// texts. The operations that change data need the session's right for
// "&Feiertage" (surcharge lists: "A&ufschläge"; AppError(AccessDenied)
// otherwise, nothing written) and write their audit entry (log type 1, the
// session's user as acting user, no affected employee) with the lines of
// accounts/holidays.h in the change's transaction. Database errors are
// thrown as AppError.

// An assignment of `Feiertagzuordnung` with the lookup fields of its holiday.
// A holiday that no longer exists leaves the lookup fields empty.
struct AssignedHoliday {
    int id = 0;
    int fliste = 0;
    int feiertag = 0;
    QString Feiertagbezeichnung;
    int tag = 0;
    int monat = 0;
    bool std = false;

    bool operator==(const AssignedHoliday &) const = default;
};

// The lists in the order of the list grid: built-in lists first, then by id.
QList<HolidayListRow> ReadHolidayLists(SqlConnection &main);
// All holidays: standard holidays first, then by id.
QList<HolidayRow> ReadHolidays(SqlConnection &main);
// The assignments of one list in the order they were made.
QList<AssignedHoliday> ReadAssignedHolidays(SqlConnection &main, int listId);

// The assignments in the order of their dates in `year` (a standard holiday
// by its rule, a fixed one by day and month); assignments whose holiday no
// longer exists come last. Equal dates keep their order.
QList<AssignedHoliday> InDateOrder(QList<AssignedHoliday> assigned, int year);

// A new list of the kind with this name; returns its id. Holiday lists are
// stored as not built in.
int AddNamedList(Session &session, NamedListKind kind, const QString &name);
void RenameNamedList(Session &session, NamedListKind kind, int listId, const QString &oldName, const QString &newName);

// Deletes the list row; its assignments stay in `Feiertagzuordnung`.
void DeleteHolidayList(Session &session, const HolidayListRow &list);

// Assigns the holiday to the list (a holiday may be assigned more than once);
// returns the assignment id.
int AssignHoliday(Session &session, const HolidayListRow &list, const HolidayRow &holiday);
void UnassignHoliday(Session &session, const HolidayListRow &list, const AssignedHoliday &assignment);

// `config.standardbl` and the session's default list become the list's id.
void MakeDefaultHolidayList(Session &session, const HolidayListRow &list);

// A new fixed-date holiday (never a standard holiday); returns its id.
int AddHoliday(Session &session, const HolidayRow &holiday);
// Stores name, day and month of `after` in the row of `before.id`.
void ChangeHoliday(Session &session, const HolidayRow &before, const HolidayRow &after);
// Deletes the holiday row; its assignments stay in `Feiertagzuordnung`.
void DeleteHoliday(Session &session, const HolidayRow &holiday);
