#pragma once

#include <QDate>
#include <QString>
#include <optional>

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

    friend bool operator==(const DayRow &, const DayRow &) = default;
};
