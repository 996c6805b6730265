#pragma once

#include "calc/absence_types.h"
#include "calc/day_messages.h"
#include "calc/day_total.h"
#include "calc/surcharges.h"
#include "calc/working_time_rules.h"

#include <QDate>
#include <QList>
#include <QString>

// The day computation `EingabenDSUpdateData` (continued by the day
// total) as a pure function: the day row and the employee context
// in, the row as it is to be written and the messages it would show out.

// The columns of one day row (`Eingabedaten`) that the computation reads or writes.
struct DayEntryRow {
    static constexpr int kEventRowTag = 500; // `Tag` of the week's event row

    int Tag = 0;     // running number within the year; kEventRowTag marks the week's event row
    int KTag = 0;    // calendar day
    int KMonat = 0;  // calendar month
    int KJahr = 0;   // calendar year
    QString vvon, vbis, vges; // morning start, end, sum
    QString nvon, nbis, nges; // afternoon start, end, sum
    QString avon, abis, ages; // evening start, end, sum
    QString tges;             // day total
    QString sonntag, feiertag;
    double PDauer = 0; // sum of the day's booked breaks, date-time value; 0 when empty

    bool isEventRow() const { return Tag == kEventRowTag; }
    // The row's date D from `KTag`, `KMonat`, `KJahr` (invalid for the event row's zeros).
    QDate date() const { return QDate(KJahr, KMonat, KTag); }

    bool operator==(const DayEntryRow &) const = default;
};

// What the computation knows besides the row: the shown employee's values,
// the session settings and the day's break list.
struct DayContext {
    // Set by bulk operations while they write day rows: the computation does nothing.
    bool suspended = false;
    // `Benutzer`.`Eintrittsdatum`; an invalid date means not set.
    QDate Eintrittsdatum;
    // The day's target time T: the value of the selected weekly plan for the
    // row's weekday, or the employee's standard target for it.
    QString target;
    AbsenceTypes absenceTypes;
    // The rule values of the employee's time definition. Until an employee is
    // opened, WorkingTimeRules::fromSettings gives the start-up values of
    // `mittag`, `maxh`, `mszeit` and `maxblock`.
    WorkingTimeRules rules;
    bool blockueber = false; // entries may span blocks
    bool autopause = false;  // deduct the midday minimum in spanning entries
    QList<SurchargeItem> surcharges;
    // The rows of `Pausen` for the employee and the row's date, in `ID` order
    // (empty for the event row, whose date is the zero date).
    QList<DayBreak> breaks;
};

struct DayComputationResult {
    DayEntryRow row;                 // the row as it is to be written
    QList<DayMessage> messages; // in the order they are shown
    bool ran = true;            // false when the suspend flag kept the computation from running

    const QString &tges() const { return row.tges; }
    // The texts of one channel, in order.
    QStringList entryErrors() const;  // `ShowEntryError`: the error panel
    QStringList dialogErrors() const; // the dialog box "Eingabefehler:"
};

// `EingabenDSUpdateData`. Rule violations never fail the save: they add their
// message and empty the affected sums. A start or end that is no time of day
// after normalisation throws the ConversionError of calc/time_values.h (the row
// is then left as it was); so does a surcharge percentage that is no whole
// number. A release window limit or block maximum that is empty or
// invalid, or a midday minimum or maximum day hours that are set but no time,
// give one message (UnusableRuleValuesMessage) the first time a step needs
// them, and that rule is not applied.
DayComputationResult EingabenDSUpdateData(const DayEntryRow &row, const DayContext &context);

// The calculated column `Datum`: weekday prefix ("So-" … "Sa-") and the date as
// day.month.year without leading zeros (Mo-3.2.2014); "Veranst." for the event
// row; empty when `Tag` is 0.
QString EntryDateLabel(const DayEntryRow &row);

// Half of a target time: `DateTimeToTimeText` of half the parsed time (07.45 →
// 03.52). Throws ConversionError when the target is no time of day.
QString HalfTargetTime(const QString &target);
