#pragma once

#include <QDate>
#include <QString>
#include <QStringView>
#include <array>
#include <optional>

// The ISO day of the week (1 = Monday … 7 = Sunday) of a date of the
// proleptic Gregorian calendar, as QDate counts years (no year 0); 0 for a
// date QDate would refuse. Worked out in place: the day computation needs it
// for every row, and a QDate would be built only to be asked this.
constexpr int DayOfWeekOf(int year, int month, int day)
{
    if (year == 0 || month < 1 || month > 12 || day < 1)
        return 0;
    const long long y = year < 0 ? year + 1 : year; // astronomical numbering: 1 BC is year 0
    const bool leap = y % 4 == 0 && (y % 100 != 0 || y % 400 == 0);
    constexpr int kLengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (day > kLengths[month - 1] + (month == 2 && leap ? 1 : 0))
        return 0;
    // Days since 1 March of year 0, counted in 400-year eras, then since 1970-01-01 (a Thursday).
    const long long shifted = y - (month <= 2 ? 1 : 0);
    const long long era = (shifted >= 0 ? shifted : shifted - 399) / 400;
    const long long yearOfEra = shifted - era * 400;
    const long long dayOfYear = (153 * ((month + 9) % 12) + 2) / 5 + day - 1;
    const long long dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    const long long sinceEpoch = era * 146097 + dayOfEra - 719468;
    return int(((sinceEpoch + 3) % 7 + 7) % 7) + 1;
}

// The weekday keys of the rows' `Datum` labels, Monday first, then "Ve" of
// the event row; surcharge items name their days with the same keys.
inline constexpr std::array<QStringView, 8> kWeekdayKeys = {u"Mo", u"Di", u"Mi", u"Do", u"Fr", u"Sa", u"So", u"Ve"};
inline constexpr std::size_t kEventRowKey = 7;

// `Tag` of the one event row of every week.
inline constexpr int kEventRowTag = 500;

// One row of `Eingabedaten` (or `ID<n>E`), as the day computation, the entry
// grid, the day-entry service and the account services read and write it.
// Members carry the column names, in the table's order; `rdvon`, `rdbis`,
// `rdges` and `MAID` are neither read nor written.
struct DayRow {
    int lfdnr = 0;           // key, assigned by the database; 0 for a row not yet written
    int Tag = 0;             // running number within the year; kEventRowTag marks the week's event row
    std::optional<int> KTag; // calendar day; empty on the event row, which has no date
    int KWoche = 0;          // week number
    int KMonat = 0;          // calendar month
    int KJahr = 0;           // calendar year
    int AJahr = 0;           // settlement year
    QString vvon, vbis, vges; // morning start, end, sum
    QString nvon, nbis, nges; // afternoon start, end, sum
    QString avon, abis, ages; // evening start, end, sum
    QString tges;             // day total
    QString Notiz;            // day note
    QString sonntag, feiertag;
    double PDauer = 0; // sum of the day's booked breaks, date-time value; 0 when empty
    int uid = 0;

    bool isEventRow() const { return Tag == kEventRowTag; }
    // The row's date from `KTag`, `KMonat`, `KJahr`; invalid for the event row.
    QDate date() const { return KTag ? QDate(KJahr, KMonat, *KTag) : QDate(); }
    // The ISO day of the week of that date; 0 when it has none.
    int dayOfWeek() const { return KTag ? DayOfWeekOf(KJahr, KMonat, *KTag) : 0; }

    friend bool operator==(const DayRow &, const DayRow &) = default;
};
