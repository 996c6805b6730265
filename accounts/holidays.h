#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

// Holiday lists and the holiday calendar: the rows of the holiday tables as
// values, the date rules of the standard holidays, the holiday table of one
// year, and the checks and audit lines of the holiday dialogs. No SQL and no
// widgets here; services load the rows and dialogs show the texts.

// A row of `Feiertage`. A standard holiday (`STD`) takes its date from the
// rule whose number is its `ID`; any other holiday falls on `Tag`.`Monat`.
struct HolidayRow {
    int id = 0;
    QString bezeichnung;
    bool std = false;
    int tag = 0;
    int monat = 0;

    bool operator==(const HolidayRow &) const = default;
};

// A row of `FListen`. A built-in list (`Standard`) can be neither edited nor
// deleted.
struct HolidayListRow {
    int id = 0;
    QString bezeichnung;
    bool standard = false;

    bool operator==(const HolidayListRow &) const = default;
};

// A row of `Feiertagzuordnung`: holiday `Feiertag` belongs to list `Fliste`.
struct HolidayAssignmentRow {
    int id = 0;
    int fliste = 0;
    int feiertag = 0;

    bool operator==(const HolidayAssignmentRow &) const = default;
};

// The contents of the three holiday tables.
struct HolidayCatalogue {
    QList<HolidayListRow> lists;
    QList<HolidayRow> holidays;
    QList<HolidayAssignmentRow> assignments;
};

// Standard holiday rules are numbered 1 to 41.
constexpr int kFirstStandardHolidayRule = 1;
constexpr int kLastStandardHolidayRule = 41;

// The mark a holiday with a fixed day and month leaves in the holiday table
// (standard holidays leave their rule number).
constexpr int kFixedDateHolidayMark = -1;

// One mark per day of one year, indexed by day of the year (1 January = 1,
// up to 366). 0 means no holiday.
class HolidayTable
{
public:
    static constexpr int kDays = 366;

    explicit HolidayTable(int year = 0) : m_year(year) {}

    int year() const { return m_year; }
    void clear();
    // Days outside 1 … 366 are ignored.
    void mark(int dayOfYear, int mark);
    int markOf(int dayOfYear) const;
    bool isMarked(int dayOfYear) const { return markOf(dayOfYear) != 0; }
    // True for a marked day of the table's year.
    bool isHoliday(const QDate &date) const;
    QList<int> markedDays() const;

private:
    int m_year;
    std::array<int, kDays + 1> m_marks{};
};

// Day number within the date's year, 1 for 1 January; 0 for an invalid date.
int DayOfYear(const QDate &date);

// Easter Sunday by Gauss's rule with the constants of the years 1900–2099
// (other years get the same arithmetic, which drifts from the church date
// outside that range). Invalid for years that form no date (below 1, above
// 9999).
QDate EasterSunday(int year);

// The date of standard holiday rule `ruleNumber` in `year`; invalid for
// rule numbers outside 1 … 41.
QDate StandardHolidayDate(int ruleNumber, int year);

// Marks the date of rule `ruleNumber` in `year` with the rule number;
// numbers outside 1 … 41 mark nothing.
void MarkStandardHoliday(HolidayTable &table, int ruleNumber, int year);

// The date of a fixed-date holiday in `year`. Throws ConversionError when day
// and month form no date of that year (day 0, 31 April, 29 February of a
// common year).
QDate FixedHolidayDate(int year, int monat, int tag);

// The holiday table of `year` for list `listId`: every holiday assigned to
// the list is marked. A list without assignments, or an id that names no
// list, gives a table without marks. Assignments whose holiday no longer
// exists are passed over. Throws ConversionError for a fixed-date holiday
// whose day and month form no date of the year.
HolidayTable BuildHolidayTable(int year, int listId, const HolidayCatalogue &catalogue);

// The holiday with this id, or nullptr.
const HolidayRow *FindHoliday(const HolidayCatalogue &catalogue, int holidayId);

// ---------------------------------------------------------------------------
// Dialog "Feiertage", holiday editor "Feiertag:" and the list-name dialog.

// The title and text of a message box.
struct HolidayMessage {
    QString title;
    QString text;

    bool operator==(const HolidayMessage &) const = default;
};

// Whether a dialog saves a new row or a change of an existing one.
enum class EntryMode { NewEntry, Change };

// The refusal to change a built-in list or standard holiday, or nothing when
// the row may be changed.
std::optional<HolidayMessage> RefuseHolidayListEdit(const HolidayListRow &list);
std::optional<HolidayMessage> RefuseHolidayListDelete(const HolidayListRow &list);
std::optional<HolidayMessage> RefuseHolidayEdit(const HolidayRow &holiday);
std::optional<HolidayMessage> RefuseHolidayDelete(const HolidayRow &holiday);

// The refusal to save a fixed-date holiday whose day and month do not form a
// date in every year (day 0, 31 April, 30 February, 29 February), or nothing.
std::optional<HolidayMessage> RefuseImpossibleHolidayDate(int tag, int monat);

// The Yes/No questions before deleting.
HolidayMessage ConfirmHolidayListDelete(const QString &listName);
HolidayMessage ConfirmHolidayDelete(const QString &holidayName);

// Audit lines (log type 1) of the dialog "Feiertage".
QStringList HolidayListDeletedLines(const QString &listName);
QStringList HolidayAssignedLines(const QString &holidayName, const QString &listName);
QStringList HolidayUnassignedLines(const QString &holidayName, const QString &listName);
QStringList DefaultHolidayListLines(const QString &listName);
QStringList HolidayDeletedLines(const QString &holidayName);

// The caption of `Label3`.
QString DefaultHolidayListCaption(const QString &listName);

// The row the list grid moves to on showing: the default list, or the last
// row when no list has the default id; -1 for no lists. `listsInGridOrder` is
// the grid's order ("Standard DESC,ID").
int DefaultHolidayListPosition(const QList<HolidayListRow> &listsInGridOrder, int defaultListId);

// Audit lines of "&Speichern" in the holiday editor "Feiertag:". A change
// names the holiday by its new name and lists each changed field.
QStringList HolidaySavedLines(EntryMode mode, const HolidayRow &before, const HolidayRow &after);

// The two kinds of list the list-name dialog edits, chosen by its caption.
enum class NamedListKind { HolidayList, SurchargeList };

QString ListNameDialogCaption(NamedListKind kind);
std::optional<NamedListKind> ListKindOfCaption(const QString &caption);

// Audit lines of "&Speichern" in the list-name dialog.
QStringList ListNameSavedLines(NamedListKind kind, EntryMode mode, const QString &oldName, const QString &newName);
