#pragma once

#include "calc/absence_types.h"
#include "calc/day_messages.h"
#include "calc/day_row.h"
#include "calc/day_total.h"
#include "calc/surcharges.h"
#include "calc/working_time_rules.h"
#include "core/app_error.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringView>

// The day computation `EingabenDSUpdateData` (continued by the day
// total) as a pure function: the day row and the employee context
// in, the row as it is to be written and the messages it would show out.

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
    DayRow row;                 // the row as it is to be written
    QList<DayMessage> messages; // in the order they are shown
    bool ran = true;            // false when the suspend flag kept the computation from running

    const QString &tges() const { return row.tges; }
    // The texts of one channel, in order.
    QStringList entryErrors() const;  // `ShowEntryError`: the error panel
    QStringList dialogErrors() const; // the dialog box "Eingabefehler:"
};

// The conversion error that aborted a day computation, with the rule
// messages the computation showed before it, in order: they are shown first,
// then the conversion error.
class DayConversionError : public ConversionError
{
public:
    DayConversionError(const QString &message, QList<DayMessage> shownBefore);
    const QList<DayMessage> &shownBefore() const { return m_shownBefore; }

private:
    QList<DayMessage> m_shownBefore;
};

// `EingabenDSUpdateData`. Rule violations never fail the save: they add their
// message and empty the affected sums. A start or end that is no time of day
// after normalisation throws a DayConversionError (the message of
// calc/time_values.h; the row is then left as it was); so does a surcharge
// percentage that is no whole number. A release window limit or block maximum that is empty or
// invalid, or a midday minimum or maximum day hours that are set but no time,
// give one message (UnusableRuleValuesMessage) the first time a step needs
// them, and that rule is not applied.
DayComputationResult EingabenDSUpdateData(const DayRow &row, const DayContext &context);

// The weekday key of a row: the first two characters of its `Datum` label
// ("Mo" … "So", "Ve" for the event row, empty when `Tag` is 0).
QStringView EntryWeekdayKey(const DayRow &row);

// The calculated column `Datum`: weekday prefix ("So-" … "Sa-") and the date as
// day.month.year without leading zeros (Mo-3.2.2014); "Veranst." for the event
// row; empty when `Tag` is 0.
QString EntryDateLabel(const DayRow &row);

// Half of a target time: `DateTimeToTimeText` of half the parsed time (07.45 →
// 03.52). Throws ConversionError when the target is no time of day.
QString HalfTargetTime(const QString &target);
