/*
 * Computes holiday dates and yearly holiday tables, and builds the German texts that the holiday
 * dialogs show and log. EasterSunday anchors the movable rules, and StandardHolidayDate maps each
 * rule number 1…41 to a fixed day or to an offset from Easter, carnival Monday or the fourth
 * Advent Sunday. BuildHolidayTable walks one list's assignments in a HolidayCatalogue and marks
 * each holiday's day of year in a HolidayTable: standard holidays with their rule number,
 * fixed-date ones with kFixedDateHolidayMark. The remaining functions return refusals,
 * confirmations and audit lines; the refusals depend only on the built-in flag or on the date.
 */
#include "accounts/holidays.h"

#include "core/app_error.h"

#include <algorithm>

namespace {

QString quoted(const QString &name)
{
    return QLatin1Char('"') + name + QLatin1Char('"');
}

// R: the Monday 48 days before Easter Sunday (carnival Monday).
QDate CarnivalMonday(const QDate &easter)
{
    // Example: Easter on 31 March 2024 gives 12 February 2024.
    return easter.addDays(-48);
}

// A: the last Sunday before 25 December (fourth Sunday of Advent). Counting
// Monday = 1 … Sunday = 7, that Sunday lies as many days back as the weekday
// number of 25 December.
QDate FourthAdventSunday(int year)
{
    const QDate christmas(year, 12, 25);
    // Example: in 2024, 25 December is a Wednesday (3), giving 22 December; when 25 December is a
    // Sunday (7), the result is 18 December.
    return christmas.addDays(-christmas.dayOfWeek());
}

std::optional<HolidayMessage> refuseWhenBuiltIn(bool builtIn, const char *title, const char *text)
{
    // A user row passes; only a built-in list or holiday is refused, with the given caption and
    // text.
    if (!builtIn)
        return std::nullopt;
    return HolidayMessage{QString::fromUtf8(title), QString::fromUtf8(text)};
}

QString changeLine(const char *label, const QString &oldValue, const QString &newValue)
{
    return QString::fromUtf8(label) + oldValue + QStringLiteral(" -> ") + newValue;
}

QString listKindName(NamedListKind kind)
{
    return kind == NamedListKind::HolidayList ? QStringLiteral("Feiertagsliste") : QStringLiteral("Aufschlagsliste");
}

bool listExists(const HolidayCatalogue &catalogue, int listId)
{
    return std::any_of(catalogue.lists.begin(), catalogue.lists.end(),
                       [listId](const HolidayListRow &list) { return list.id == listId; });
}

void markHoliday(HolidayTable &table, const HolidayRow &holiday, int year)
{
    // A standard row's id doubles as its rule number. A fixed row goes through FixedHolidayDate,
    // which throws ConversionError when the day and month do not exist in `year`, e.g. 29 February
    // 2023.
    if (holiday.std)
        MarkStandardHoliday(table, holiday.id, year);
    else
        table.mark(DayOfYear(FixedHolidayDate(year, holiday.monat, holiday.tag)), kFixedDateHolidayMark);
}

} // namespace

void HolidayTable::clear()
{
    m_marks.fill(0);
}

void HolidayTable::mark(int dayOfYear, int mark)
{
    // Days outside 1…kDays are ignored, which covers the 0 that DayOfYear returns for an invalid
    // date; a later mark on the same day overwrites the earlier one.
    if (dayOfYear >= 1 && dayOfYear <= kDays)
        m_marks[dayOfYear] = mark;
}

int HolidayTable::markOf(int dayOfYear) const
{
    // Out-of-range days read as 0, that is, unmarked.
    return dayOfYear >= 1 && dayOfYear <= kDays ? m_marks[dayOfYear] : 0;
}

bool HolidayTable::isHoliday(const QDate &date) const
{
    // A date from another year is never a holiday of this table, even if its day number is marked.
    return date.isValid() && date.year() == m_year && isMarked(DayOfYear(date));
}

QList<int> HolidayTable::markedDays() const
{
    QList<int> days;
    for (int day = 1; day <= kDays; ++day)
        if (isMarked(day))
            days.append(day);
    return days;
}

int DayOfYear(const QDate &date)
{
    // Returns 0 for an invalid date, which mark and markOf treat as out of range.
    return date.isValid() ? date.dayOfYear() : 0;
}

QDate EasterSunday(int year)
{
    // Outside 1…9999 the result is an invalid date, and StandardHolidayDate then returns an
    // invalid date for every rule.
    if (year < 1 || year > 9999)
        return {};
    // Worked example for 2024: a = 10, b = 0, c = 1, d = 214 % 30 = 4, e = 33 % 7 = 5, day = 22 +
    // 4 + 5 = 31, giving 31 March.
    const int a = year % 19;
    const int b = year % 4;
    const int c = year % 7;
    const int d = (19 * a + 24) % 30;
    const int e = (2 * b + 4 * c + 6 * d + 5) % 7;
    int day = 22 + d + e;
    int month = 3;
    // Past 31 March the day is counted in April. For 2025, d = 23 and e = 6, so 22 + 29 = 51 > 31,
    // and the date becomes 23 + 6 − 9 = 20 April.
    if (day > 31) {
        day = d + e - 9;
        month = 4;
    }
    // The two exceptions move 26 April to 19 April and, when d = 28, e = 6 and a > 10, move 25
    // April to 18 April.
    if (month == 4 && day == 26)
        day = 19;
    else if (month == 4 && day == 25 && d == 28 && e == 6 && a > 10)
        day = 18;
    return QDate(year, month, day);
}

QDate StandardHolidayDate(int ruleNumber, int year)
{
    // Easter is computed first for every rule, so even a fixed-day rule gives an invalid date when
    // the year is outside Easter's range.
    const QDate e = EasterSunday(year);
    if (!e.isValid())
        return {};
    // With 2024 (e = 31 March, a = 22 December): rule 7 is 9 May, rule 11 is 24 November, rule 16
    // is 20 November, and rule 17 is 17 November.
    const QDate r = CarnivalMonday(e);
    const QDate a = FourthAdventSunday(year);
    switch (ruleNumber) {
    case 1: return QDate(year, 1, 1);
    case 2: return QDate(year, 1, 6);
    case 3: return e.addDays(-2);
    case 4: return e;
    case 5: return e.addDays(1);
    case 6: return QDate(year, 5, 1);
    case 7: return e.addDays(39);
    case 8: return e.addDays(49);
    case 9: return e.addDays(50);
    case 10: return e.addDays(60);
    case 11: return a.addDays(-28);
    case 12: return QDate(year, 8, 15);
    case 13: return QDate(year, 10, 3);
    case 14: return QDate(year, 10, 31);
    case 15: return QDate(year, 11, 1);
    case 16: return a.addDays(-32);
    case 17: return a.addDays(-35);
    case 18: return QDate(year, 12, 24);
    case 19: return QDate(year, 12, 25);
    case 20: return QDate(year, 12, 26);
    case 21: return QDate(year, 12, 31);
    case 22: return QDate(year, 8, 8);
    case 23: return QDate(year, 8, 1);
    case 24: return QDate(year, 12, 25);
    case 25: return QDate(year, 12, 26);
    case 26: return QDate(year, 1, 6);
    case 27: return QDate(year, 5, 1);
    case 28: return QDate(year, 10, 26);
    case 29: return QDate(year, 12, 8);
    case 30: return QDate(year, 12, 25);
    case 31: return QDate(year, 12, 26);
    case 32: return QDate(year, 2, 2);
    case 33: return r.addDays(-4);
    case 34: return r.addDays(1);
    case 35: return r;
    case 36: return r.addDays(2);
    case 37: return QDate(year, 3, 25);
    case 38: return e.addDays(-7);
    case 39: return e.addDays(-3);
    case 40: return QDate(year, 9, 8);
    case 41: return QDate(year, 12, 8);
    // Any other number, 0 included, gives an invalid date, which marks nothing.
    default: return {};
    }
}

void MarkStandardHoliday(HolidayTable &table, int ruleNumber, int year)
{
    const QDate date = StandardHolidayDate(ruleNumber, year);
    // A valid date is marked with the rule number itself.
    if (date.isValid())
        table.mark(DayOfYear(date), ruleNumber);
}

QDate FixedHolidayDate(int year, int monat, int tag)
{
    const QDate date(year, monat, tag);
    // Throws instead of returning an invalid date, so a single impossible fixed holiday aborts
    // building the whole table.
    if (!date.isValid())
        throw ConversionError(QStringLiteral("Ungültiges Datum: Tag %1, Monat %2, Jahr %3").arg(tag).arg(monat).arg(year));
    return date;
}

const HolidayRow *FindHoliday(const HolidayCatalogue &catalogue, int holidayId)
{
    const auto found = std::find_if(catalogue.holidays.begin(), catalogue.holidays.end(),
                                    [holidayId](const HolidayRow &holiday) { return holiday.id == holidayId; });
    // Linear search; a missing id gives nullptr, which BuildHolidayTable skips.
    return found == catalogue.holidays.end() ? nullptr : &*found;
}

HolidayTable BuildHolidayTable(int year, int listId, const HolidayCatalogue &catalogue)
{
    HolidayTable table(year);
    // An unknown list id gives an empty table rather than an error.
    if (!listExists(catalogue, listId))
        return table;
    // Assignments are marked in catalogue order, so when two holidays fall on one day the later
    // assignment's mark wins.
    for (const HolidayAssignmentRow &assignment : catalogue.assignments) {
        if (assignment.fliste != listId)
            continue;
        // A deleted holiday leaves its assignments behind; they mark nothing.
        if (const HolidayRow *holiday = FindHoliday(catalogue, assignment.feiertag))
            markHoliday(table, *holiday, year);
    }
    return table;
}

std::optional<HolidayMessage> RefuseHolidayListEdit(const HolidayListRow &list)
{
    return refuseWhenBuiltIn(list.standard, "Bearbeitungsfehler:", "Eine Standardliste kann nicht bearbeitet werden!");
}

std::optional<HolidayMessage> RefuseHolidayListDelete(const HolidayListRow &list)
{
    return refuseWhenBuiltIn(list.standard, "Bearbeitungsfehler:", "Eine Standardliste kann nicht gelöscht werden!");
}

std::optional<HolidayMessage> RefuseHolidayEdit(const HolidayRow &holiday)
{
    return refuseWhenBuiltIn(holiday.std, "Fehler:", "Eine Standardfeiertag kann nicht bearbeitet werden!");
}

std::optional<HolidayMessage> RefuseHolidayDelete(const HolidayRow &holiday)
{
    return refuseWhenBuiltIn(holiday.std, "Fehler:", "Eine Standardfeiertag kann nicht gelöscht werden!");
}

std::optional<HolidayMessage> RefuseImpossibleHolidayDate(int tag, int monat)
{
    // A common year: a day that exists only in leap years would stop the
    // year creation of every other year.
    constexpr int kCommonYear = 2001;
    // Example: 29 February fails in 2001 and is refused; 31 April fails in every year.
    if (QDate(kCommonYear, monat, tag).isValid())
        return std::nullopt;
    return HolidayMessage{QStringLiteral("Fehler:"), QStringLiteral("Tag und Monat ergeben kein gültiges Datum!")};
}

HolidayMessage ConfirmHolidayListDelete(const QString &listName)
{
    return {QStringLiteral("Bestätigung:"),
            QStringLiteral("Soll die Feiertagsliste ") + quoted(listName) + QStringLiteral(" wirklich gelöscht werden?\"")};
}

HolidayMessage ConfirmHolidayDelete(const QString &holidayName)
{
    return {QStringLiteral("Bestätigung:"),
            QStringLiteral("Soll der Feiertag ") + quoted(holidayName) + QStringLiteral(" wirklich gelöscht werden?\"")};
}

QStringList HolidayListDeletedLines(const QString &listName)
{
    return {QStringLiteral("Feiertagsliste ") + quoted(listName) + QStringLiteral(" wurde gelöscht.")};
}

QStringList HolidayAssignedLines(const QString &holidayName, const QString &listName)
{
    return {QStringLiteral("Feiertagszuordnung"),
            QStringLiteral("Der Feiertag ") + quoted(holidayName) + QStringLiteral(" wurde der Feiertagsliste ") +
                quoted(listName) + QStringLiteral(" zugeordnet.")};
}

QStringList HolidayUnassignedLines(const QString &holidayName, const QString &listName)
{
    return {QStringLiteral("Löschung Feiertagszuordnung"),
            QStringLiteral("Der Feiertag ") + quoted(holidayName) + QStringLiteral(" wurde aus der Feiertagsliste ") +
                quoted(listName) + QStringLiteral(" entfernt.")};
}

QStringList DefaultHolidayListLines(const QString &listName)
{
    return {QStringLiteral("Die Feiertagsliste ") + quoted(listName) + QStringLiteral(" wurde als Standard definiert.")};
}

QStringList HolidayDeletedLines(const QString &holidayName)
{
    return {QStringLiteral("Feiertag ") + quoted(holidayName) + QStringLiteral(" wurde gelöscht.")};
}

QString DefaultHolidayListCaption(const QString &listName)
{
    return QStringLiteral("Standardliste: ") + listName;
}

int DefaultHolidayListPosition(const QList<HolidayListRow> &listsInGridOrder, int defaultListId)
{
    for (qsizetype row = 0; row < listsInGridOrder.size(); ++row)
        if (listsInGridOrder[row].id == defaultListId)
            return int(row);
    // When the id is not found, the last row is chosen; an empty list gives −1.
    return int(listsInGridOrder.size()) - 1;
}

QStringList HolidaySavedLines(EntryMode mode, const HolidayRow &before, const HolidayRow &after)
{
    // A new entry logs only its name. A change logs a header plus one "old -> new" line for each
    // field that differs; for example, day 8 changed to 9 adds "Tag: 8 -> 9".
    if (mode == EntryMode::NewEntry)
        return {QStringLiteral("Feiertag ") + quoted(after.bezeichnung) + QStringLiteral(" wurde hinzugefügt.")};
    QStringList lines{QStringLiteral("Feiertag ") + quoted(after.bezeichnung) + QStringLiteral(" angepasst.")};
    if (before.bezeichnung != after.bezeichnung)
        lines << changeLine("Bezeichung: ", before.bezeichnung, after.bezeichnung);
    if (before.tag != after.tag)
        lines << changeLine("Tag: ", QString::number(before.tag), QString::number(after.tag));
    if (before.monat != after.monat)
        lines << changeLine("Monat: ", QString::number(before.monat), QString::number(after.monat));
    return lines;
}

QString ListNameDialogCaption(NamedListKind kind)
{
    return listKindName(kind) + QLatin1Char(':');
}

std::optional<NamedListKind> ListKindOfCaption(const QString &caption)
{
    // The inverse of ListNameDialogCaption: "Feiertagsliste:" gives HolidayList, and any caption
    // that matches no kind gives nullopt.
    for (NamedListKind kind : {NamedListKind::HolidayList, NamedListKind::SurchargeList})
        if (caption == ListNameDialogCaption(kind))
            return kind;
    return std::nullopt;
}

QStringList ListNameSavedLines(NamedListKind kind, EntryMode mode, const QString &oldName, const QString &newName)
{
    const QString object = listKindName(kind) + QLatin1Char(' ') + quoted(newName);
    if (mode == EntryMode::NewEntry)
        return {object + QStringLiteral(" wurde hinzugefügt.")};
    // In change mode the name line is written even when the old and new names are equal.
    return {object + QStringLiteral(" angepasst."), changeLine("Bezeichung: ", oldName, newName)};
}
