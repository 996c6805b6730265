#pragma once

#include "accounts/holidays.h"

#include <QList>

// The holidays and holiday lists delivered with a new database: the standard
// holidays 1 … 41 by name, the fixed-date holidays that no rule covers, and
// one built-in list per German federal state holding that state's statewide
// public holidays. The initial-record files conf/Feiertage.*, conf/FListen.*
// and conf/Feiertagzuordnung.* hold the same rows.

// The federal states in the order of the employee's "Bundesland:" list
// (`Benutzer.Bundesland` is this index).
enum class FederalState {
    BadenWuerttemberg,
    Bayern,
    Berlin,
    Brandenburg,
    Bremen,
    Hamburg,
    Hessen,
    MecklenburgVorpommern,
    Niedersachsen,
    NordrheinWestfalen,
    RheinlandPfalz,
    Saarland,
    Sachsen,
    SachsenAnhalt,
    SchleswigHolstein,
    Thueringen,
};
constexpr int kFederalStateCount = 16;

// Holiday ids of the fixed-date rows that follow the standard holidays.
constexpr int kInternationalerFrauentagId = 42; // 8 March
constexpr int kWeltkindertagId = 43;            // 20 September

// A built-in holiday list of one federal state.
struct FederalStateHolidayList {
    FederalState state;
    HolidayListRow list;
    QList<int> holidayIds; // `Feiertage.ID` of the assigned holidays
};

// Rows of `Feiertage`: the standard holidays 1 … 41, then the fixed-date rows.
const QList<HolidayRow> &BuiltInHolidays();

// The sixteen built-in lists in the order of `FederalState`; list ids 1 … 16.
const QList<FederalStateHolidayList> &FederalStateHolidayLists();

int FederalStateHolidayListId(FederalState state);

// The list a fresh database names in `config.standardbl` (the list a new
// employee receives): Baden-Württemberg, the first state of the employee's
// "Bundesland:" list. conf/config.* must name the same id.
constexpr int kDefaultHolidayListId = 1;

// All built-in rows of the three holiday tables; assignment ids run from 1
// in list order.
HolidayCatalogue BuiltInHolidayCatalogue();
