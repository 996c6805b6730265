#pragma once

#include "calc/time_values.h"

#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <optional>

// The midday minimum as the gap rule reads it: `MinPause` with ".00"
// appended, parsed as hours.minutes.seconds, so that "00.30" is half an hour
// and a stored "1" one hour. Nothing when `MinPause` is empty or gives no
// time that way.
std::optional<int> MiddayMinimumSeconds(QStringView MinPause);

// A midday minimum text read once when set (value(): its MiddayMinimumSeconds).
using MiddayMinimumText = ParsedText<&MiddayMinimumSeconds>;

// The rule values of one `Zeitdefinitionen` row as the day
// computation applies them to the shown employee. The
// members carry the column names; their initial values are the defaults the
// system uses for an empty column.
struct WorkingTimeRules {
    bool Veranstaltungszeile = true; // event row shown and counted (true when empty)
    TimeOfDayText MaxTagesstunden;   // maximum day hours, time text; empty = no maximum
    int MaxAction = 2;               // 1 message only, 2 day total emptied, 3 total cut to the maximum
    MiddayMinimumText MinPause;      // minimum midday gap, time text; also the `autopause` deduction
    double MinPauseabends = 0;       // minimum evening gap as a date-time value (0 when empty)
    QString MaxMinSchwanger;         // maximum for minors and pregnant employees: stored, applied by no rule
    TimeOfDayText maxBlockeingabe;   // maximum length of one block, time text
    TimeOfDayText BeginnGrenzzeit;   // release window start, time of day
    TimeOfDayText EndeGrenzzeit;     // release window end, time of day
    int Grenzzeitaction = 2;         // 1 message only, 2 sums emptied, 3 times moved into the window
    double firstminsumme = 0;        // first threshold of worked time (date-time value)
    double firstminpause = 0;        // minimum break total from the first threshold on
    double secminsumme = 0;          // second threshold
    double secminpause = 0;          // minimum break total from the second threshold on

    // The row read from the database, keyed by column name (any case). A
    // missing or null column, an empty text and a value that cannot be read
    // give the default above. Date-time columns accept a QDateTime, a QTime,
    // a number of days, or a time text; `MinPauseabends` is a time text.
    static WorkingTimeRules fromColumns(const QVariantMap &columns);

    // The start-up values from the settings row of `config`, used
    // until an employee is opened: `mittag`, `maxh`, `mszeit`, `maxblock`.
    static WorkingTimeRules fromSettings(const QString &mittag, const QString &maxh, const QString &mszeit,
                                         const QString &maxblock);

    bool operator==(const WorkingTimeRules &) const = default;
};


// The dialog labels (without colon) of the time texts of `rules` that the day
// computation parses but could not: an empty or invalid release window limit or
// block maximum, a midday minimum that is set but gives no time (see
// MiddayMinimumSeconds), and maximum day hours that are set but no time. Empty when the definition is complete.
QStringList UnusableRuleValues(const WorkingTimeRules &rules);

// The one message the day computation shows (through `ShowEntryError`) when it
// needs a rule value listed by UnusableRuleValues. The rules concerned are then
// not applied for that save, instead of every save failing on a conversion error.
QString UnusableRuleValuesMessage(const QStringList &labels);
