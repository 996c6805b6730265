/*
 * Loads the three holiday tables into a HolidayCatalogue and turns one list of it into a function
 * from calendar year to that year's set of holiday dates. Each Read function copies all rows of
 * one table in ID order. The returned function builds that year's HolidayTable anew on every call
 * and converts its marked day numbers into dates.
 */
#include "accounts/holiday_store.h"

#include "store/sql_connection.h"

#include <QSqlQuery>

namespace {

QList<HolidayListRow> ReadLists(SqlConnection &verwcon)
{
    QList<HolidayListRow> lists;
    QSqlQuery query = verwcon.exec(QStringLiteral("Select ID, Bezeichnung, Standard from FListen order by ID"));
    while (query.next())
        lists.append({query.value(0).toInt(), query.value(1).toString(), query.value(2).toBool()});
    return lists;
}

QList<HolidayRow> ReadHolidays(SqlConnection &verwcon)
{
    QList<HolidayRow> holidays;
    QSqlQuery query = verwcon.exec(QStringLiteral("Select ID, Bezeichnung, STD, Tag, Monat from Feiertage order by ID"));
    while (query.next())
        holidays.append({query.value(0).toInt(), query.value(1).toString(), query.value(2).toBool(),
                         query.value(3).toInt(), query.value(4).toInt()});
    return holidays;
}

QList<HolidayAssignmentRow> ReadAssignments(SqlConnection &verwcon)
{
    QList<HolidayAssignmentRow> assignments;
    QSqlQuery query = verwcon.exec(QStringLiteral("Select ID, Fliste, Feiertag from Feiertagzuordnung order by ID"));
    while (query.next())
        assignments.append({query.value(0).toInt(), query.value(1).toInt(), query.value(2).toInt()});
    return assignments;
}

} // namespace

HolidayCatalogue LoadHolidayCatalogue(SqlConnection &verwcon)
{
    // The braces fill the members in the order lists, holidays, assignments, using three separate
    // queries with no transaction around them.
    return {ReadLists(verwcon), ReadHolidays(verwcon), ReadAssignments(verwcon)};
}

HolidayDatesOfYear HolidayDatesOfList(HolidayCatalogue catalogue, int listId)
{
    // The catalogue is moved into the closure, so the function works on its own catalogue, never
    // reads the database again, and rebuilds the table on each call.
    return [catalogue = std::move(catalogue), listId](int calendarYear) {
        const HolidayTable table = BuildHolidayTable(calendarYear, listId, catalogue);
        QSet<QDate> dates;
        const QDate newYear(calendarYear, 1, 1);
        for (int day : table.markedDays()) {
            // Day numbers start at 1, so day 1 is 1 January; for example, day 32 of 2024 gives 1
            // February.
            const QDate date = newYear.addDays(day - 1);
            if (date.year() == calendarYear) // day 366 of a common year is no date of it
                dates.insert(date);
        }
        return dates;
    };
}
