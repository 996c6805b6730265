#include "accounts/federal_state_holidays.h"

namespace {

// Rule numbers of the standard holidays the German lists use.
enum StandardHoliday : int {
    Neujahr = 1,
    HeiligeDreiKoenige = 2,
    Karfreitag = 3,
    Ostersonntag = 4,
    Ostermontag = 5,
    ErsterMai = 6,
    ChristiHimmelfahrt = 7,
    Pfingstsonntag = 8,
    Pfingstmontag = 9,
    Fronleichnam = 10,
    MariaeHimmelfahrt = 12,
    TagDerDeutschenEinheit = 13,
    Reformationstag = 14,
    Allerheiligen = 15,
    BussUndBettag = 16,
    ErsterWeihnachtstag = 19,
    ZweiterWeihnachtstag = 20,
};

HolidayRow standardHoliday(int rule, const char *name)
{
    return HolidayRow{rule, QString::fromUtf8(name), true, 0, 0};
}

HolidayRow fixedDateHoliday(int id, const char *name, int tag, int monat)
{
    return HolidayRow{id, QString::fromUtf8(name), false, tag, monat};
}

QList<HolidayRow> makeBuiltInHolidays()
{
    return {
        standardHoliday(1, "Neujahr"),
        standardHoliday(2, "Heilige Drei Könige"),
        standardHoliday(3, "Karfreitag"),
        standardHoliday(4, "Ostersonntag"),
        standardHoliday(5, "Ostermontag"),
        standardHoliday(6, "Tag der Arbeit"),
        standardHoliday(7, "Christi Himmelfahrt"),
        standardHoliday(8, "Pfingstsonntag"),
        standardHoliday(9, "Pfingstmontag"),
        standardHoliday(10, "Fronleichnam"),
        standardHoliday(11, "Totensonntag"),
        standardHoliday(12, "Mariä Himmelfahrt"),
        standardHoliday(13, "Tag der Deutschen Einheit"),
        standardHoliday(14, "Reformationstag"),
        standardHoliday(15, "Allerheiligen"),
        standardHoliday(16, "Buß- und Bettag"),
        standardHoliday(17, "Volkstrauertag"),
        standardHoliday(18, "Heiligabend"),
        standardHoliday(19, "1. Weihnachtstag"),
        standardHoliday(20, "2. Weihnachtstag"),
        standardHoliday(21, "Silvester"),
        standardHoliday(22, "Augsburger Friedensfest"),
        standardHoliday(23, "Bundesfeiertag (Schweiz)"),
        standardHoliday(24, "Christtag (Österreich)"),
        standardHoliday(25, "Stefanitag (Österreich)"),
        standardHoliday(26, "Heilige Drei Könige (Österreich)"),
        standardHoliday(27, "Staatsfeiertag (Österreich)"),
        standardHoliday(28, "Nationalfeiertag (Österreich)"),
        standardHoliday(29, "Mariä Empfängnis (Österreich)"),
        standardHoliday(30, "Weihnachtstag (Schweiz)"),
        standardHoliday(31, "Stephanstag (Schweiz)"),
        standardHoliday(32, "Mariä Lichtmess"),
        standardHoliday(33, "Weiberfastnacht"),
        standardHoliday(34, "Fastnachtsdienstag"),
        standardHoliday(35, "Rosenmontag"),
        standardHoliday(36, "Aschermittwoch"),
        standardHoliday(37, "Mariä Verkündigung"),
        standardHoliday(38, "Palmsonntag"),
        standardHoliday(39, "Gründonnerstag"),
        standardHoliday(40, "Mariä Geburt"),
        standardHoliday(41, "Mariä Empfängnis (Schweiz)"),
        fixedDateHoliday(kInternationalerFrauentagId, "Internationaler Frauentag", 8, 3),
        fixedDateHoliday(kWeltkindertagId, "Weltkindertag", 20, 9),
    };
}

// The nine holidays every state keeps (3 October by the Unification Treaty,
// the others by every state's holiday law).
QList<int> withNationwideHolidays(const QList<int> &stateHolidays)
{
    QList<int> ids{Neujahr, Karfreitag, Ostermontag, ErsterMai, ChristiHimmelfahrt, Pfingstmontag,
                   TagDerDeutschenEinheit, ErsterWeihnachtstag, ZweiterWeihnachtstag};
    ids.append(stateHolidays);
    return ids;
}

FederalStateHolidayList stateList(FederalState state, const char *name, const QList<int> &stateHolidays)
{
    return {state, HolidayListRow{FederalStateHolidayListId(state), QString::fromUtf8(name), true},
            withNationwideHolidays(stateHolidays)};
}

// Statewide public holidays only: days kept in some communities alone
// (Mariä Himmelfahrt in Bavaria, Fronleichnam in parts of Saxony and
// Thuringia, Augsburger Friedensfest) are left to lists of their own, and
// one-off holidays (Berlin, 8 May 2025) cannot be expressed by a yearly list.
QList<FederalStateHolidayList> makeFederalStateLists()
{
    return {
        // Gesetz über die Sonntage und Feiertage (Feiertagsgesetz – FTG) Baden-Württemberg, § 1
        stateList(FederalState::BadenWuerttemberg, "Baden-Württemberg",
                  {HeiligeDreiKoenige, Fronleichnam, Allerheiligen}),
        // Gesetz über den Schutz der Sonn- und Feiertage (Feiertagsgesetz – FTG) Bayern, Art. 1
        stateList(FederalState::Bayern, "Bayern", {HeiligeDreiKoenige, Fronleichnam, Allerheiligen}),
        // Gesetz über die Sonn- und Feiertage (Feiertagsgesetz) Berlin, § 1: Frauentag since 2019
        stateList(FederalState::Berlin, "Berlin", {kInternationalerFrauentagId}),
        // Gesetz über die Sonn- und Feiertage (Feiertagsgesetz – FTG) Brandenburg, § 2
        stateList(FederalState::Brandenburg, "Brandenburg", {Ostersonntag, Pfingstsonntag, Reformationstag}),
        // Gesetz über die Sonn- und Feiertage (Feiertagsgesetz) Bremen, § 1: Reformationstag since 2018
        stateList(FederalState::Bremen, "Bremen", {Reformationstag}),
        // Gesetz über Sonntage und Feiertage (Feiertagsgesetz) Hamburg, § 1: Reformationstag since 2018
        stateList(FederalState::Hamburg, "Hamburg", {Reformationstag}),
        // Hessisches Feiertagsgesetz (HFeiertagsG), § 1
        stateList(FederalState::Hessen, "Hessen", {Fronleichnam}),
        // Gesetz über Sonn- und Feiertage (Feiertagsgesetz Mecklenburg-Vorpommern – FTG M-V), § 2:
        // Frauentag since 2023
        stateList(FederalState::MecklenburgVorpommern, "Mecklenburg-Vorpommern",
                  {kInternationalerFrauentagId, Reformationstag}),
        // Niedersächsisches Gesetz über die Feiertage (NFeiertagsG), § 2: Reformationstag since 2018
        stateList(FederalState::Niedersachsen, "Niedersachsen", {Reformationstag}),
        // Gesetz über die Sonn- und Feiertage (Feiertagsgesetz NW), § 2
        stateList(FederalState::NordrheinWestfalen, "Nordrhein-Westfalen", {Fronleichnam, Allerheiligen}),
        // Landesgesetz über den Schutz der Sonn- und Feiertage (Feiertagsgesetz – LFtG) Rheinland-Pfalz, § 2
        stateList(FederalState::RheinlandPfalz, "Rheinland-Pfalz", {Fronleichnam, Allerheiligen}),
        // Gesetz Nr. 1003 über die Sonn- und Feiertage (Feiertagsgesetz – SFG) Saarland, § 2
        stateList(FederalState::Saarland, "Saarland", {Fronleichnam, MariaeHimmelfahrt, Allerheiligen}),
        // Gesetz über Sonn- und Feiertage im Freistaat Sachsen (SächsSFG), § 1
        stateList(FederalState::Sachsen, "Sachsen", {Reformationstag, BussUndBettag}),
        // Gesetz über die Sonn- und Feiertage (Feiertagsgesetz) Sachsen-Anhalt (FeiertG LSA), § 2
        stateList(FederalState::SachsenAnhalt, "Sachsen-Anhalt", {HeiligeDreiKoenige, Reformationstag}),
        // Gesetz über Sonn- und Feiertage (Sonn- und Feiertagsgesetz – SFTG) Schleswig-Holstein, § 2:
        // Reformationstag since 2018
        stateList(FederalState::SchleswigHolstein, "Schleswig-Holstein", {Reformationstag}),
        // Thüringer Feiertagsgesetz (ThürFtG), § 2: Weltkindertag since 2019
        stateList(FederalState::Thueringen, "Thüringen", {kWeltkindertagId, Reformationstag}),
    };
}

} // namespace

const QList<HolidayRow> &BuiltInHolidays()
{
    static const QList<HolidayRow> holidays = makeBuiltInHolidays();
    return holidays;
}

const QList<FederalStateHolidayList> &FederalStateHolidayLists()
{
    static const QList<FederalStateHolidayList> lists = makeFederalStateLists();
    return lists;
}

int FederalStateHolidayListId(FederalState state)
{
    return static_cast<int>(state) + 1;
}

HolidayCatalogue BuiltInHolidayCatalogue()
{
    HolidayCatalogue catalogue;
    catalogue.holidays = BuiltInHolidays();
    int assignmentId = 0;
    for (const FederalStateHolidayList &stateList : FederalStateHolidayLists()) {
        catalogue.lists.append(stateList.list);
        for (int holidayId : stateList.holidayIds)
            catalogue.assignments.append(HolidayAssignmentRow{++assignmentId, stateList.list.id, holidayId});
    }
    return catalogue;
}
