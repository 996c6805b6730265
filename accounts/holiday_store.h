#pragma once

#include "accounts/holidays.h"
#include "accounts/year_layout.h"

class SqlConnection;

// Reads the three holiday tables (`FListen`, `Feiertage`,
// `Feiertagzuordnung`) of the main database, each ordered by `ID`.
HolidayCatalogue LoadHolidayCatalogue(SqlConnection &verwcon);

// The holiday dates of one list, computed per calendar year from the holiday
// table of that year, as the year layout asks for them.
HolidayDatesOfYear HolidayDatesOfList(HolidayCatalogue catalogue, int listId);
