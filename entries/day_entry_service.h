#pragma once

#include "calc/day_computation.h"
#include "calc/weekly_plans.h"
#include "store/employee_data.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

class SqlConnection;
struct Session;

// Saving a day row of the entry grid, in this order: the day computation
// `EingabenDSUpdateData` → the field audit `EingabenBeforePost` → the write
// through the per-employee rule → `EingabenAfterPost`. Also the calculated
// columns of the grid and the reading of a period's rows.

// --- Calculated columns (`EingabenCalcFields`) --------------------------------

struct DayRowCalculatedColumns {
    QString Datum;    // "Mo-3.2.2014", "Veranst." for the event row, empty when `Tag` is 0
    QDate realdate;   // the row's calendar date; invalid for the event row
    QString Soll;     // the employee's standard target of the weekday; empty for the event row
    int PicNotiz = 0; // 1 when the row has a note

    bool operator==(const DayRowCalculatedColumns &) const = default;
};

// The calculated columns of a row; `standardPlan` is the shown employee's
// standard plan (the `Benutzer` columns `Mo` … `So`), whatever plan the
// period uses.
DayRowCalculatedColumns EingabenCalcFields(const DayRow &row, const WeekSchedule &standardPlan);

// --- Reading ------------------------------------------------------------------

// The shown employee's day rows of a settlement week (`AJahr`, `kwoche`) or a
// calendar month (`KJahr`, `kmonat`) in `lfdnr` order. Event rows are left
// out when the employee's working-time rule hides them. In kind 0 the data
// connection is first opened on the employee's file.
QList<DayRow> LoadDayRowsOfWeek(Session &session, int AJahr, int kwoche);
QList<DayRow> LoadDayRowsOfMonth(Session &session, int KJahr, int kmonat);

// One row of the shown employee as it is stored now. Throws AppError for an
// `lfdnr` that names no row of the employee.
DayRow LoadDayRow(Session &session, int lfdnr);

// The shown employee's breaks of one day (`Pausen`, `PDatum` = the day at
// 00:00) in `ID` order, with start, end and length as times of day.
QList<DayBreak> LoadDayBreaks(Session &session, const QDate &day);


// --- Bulk writing ------------------------------------------------------------------

// Writes the columns a save writes, without the day computation, the field
// audit and the after-save hook: the recalculations write computed rows.
void WriteComputedDayRow(SqlConnection &connection, const EmployeeData &data, const DayRow &row);

// --- The computation's context -------------------------------------------------

// What the day computation knows besides the row, taken from the session:
// the suspend flag, the shown employee's entry date, rules and surcharges,
// the settings `blockueber` and `autopause`, the absence types, the day's
// target by the plan rule for the period's plan selection (0 = "Standard",
// k = plan k of the employee's plan list) and the day's breaks. The event row
// has no target.
DayContext DayContextFor(const Session &session, const DayRow &row, int planSelection,
                         const QList<DayBreak> &breaks);

// --- Field audit (`EingabenBeforePost`) -------------------------------------------

// One column of the row before and after the save, rendered as audit text,
// in the table's column order.
struct DayColumnTexts {
    QString column; // the column name as the database reports it
    QString oldText;
    QString newText;
};

// "Zeiterfassung am " + date + " wurde durchgeführt." followed by one line per
// changed column: column + ": " + old + " -> " + new, or column + ": " + new
// when the old text is empty; the latter only when another user changes the
// employee's row (`ownRow` false). The entry is written only when the list
// has more than the first line.
QStringList DayRowAuditLines(const QDate &realdate, const QList<DayColumnTexts> &columns, bool ownRow);

// --- Saving ----------------------------------------------------------------------

// `EingabenAfterPost`: what runs after a row was written, unless the suspend
// flag is set. The main window recomputes the shown period's totals there.
using AfterDayRowPost = std::function<void()>;

struct DayRowSaveResult {
    DayRow written;             // the row as written
    QList<DayMessage> messages; // rule messages in the order they are shown
    bool computed = true;       // false when the suspend flag kept the computation from running
    bool audited = false;       // whether a field audit entry was written

    // `ShowEntryError` texts for the error panel, and the texts of the dialog
    // box "Eingabefehler:".
    QStringList entryErrors() const;
    QStringList dialogErrors() const;
};

// Saves the edited row of the shown employee. `shown` is the row as the
// person saw it before typing (as read); `edited` the row with what was
// typed. A rule violation never stops the save: its message is returned and
// the row is written with the affected sums emptied. Before anything is
// written, these throw:
//  - AccessDenied when the session's user may not act on the shown
//    employee's account or the row's period lies outside the user's edit
//    window;
//  - the ConversionError of the day computation for a start or end that is
//    no time of day (a DayConversionError with the messages shown before
//    it; the grid keeps the row in editing);
//  - Conflict when the stored row no longer holds what `shown` holds
//    (another program saved it meanwhile): nothing is overwritten, the
//    message says so and repeats what was typed;
//  - AppError for an `lfdnr` that names no row of the employee.
// The row and its audit entry are written in one transaction on the servers;
// in the embedded kind the row is committed first, the log after. A lock
// that stays taken is waited for and tried again, then thrown (Busy).
// The day's breaks are read only when the employee has surcharges, which are
// all they feed; the period's totals follow in the hook.
DayRowSaveResult SaveDayRow(Session &session, const DayRow &shown, const DayRow &edited,
                            int planSelection, const AfterDayRowPost &afterPost = {});

// --- Day note ("Notizen:") -----------------------------------------------------------

// "Tagesnotiz vom " + date + " wurde bearbeitet:", "Alt:", old note, "Neu:", new note.
QStringList DayNoteAuditLines(const QDate &day, const QString &oldNote, const QString &newNote);

// Saving the day-note dialog: `row` (the row as shown, with any edits not
// saved yet) is saved with the new note like SaveDayRow saves it, with one
// more audit entry of log type 3 naming the shown employee, with the note's
// old text (`shown.Notiz`) and new text, written before the field audit.
DayRowSaveResult SaveDayNote(Session &session, const DayRow &shown, const DayRow &row,
                             const QString &newNote, int planSelection, const AfterDayRowPost &afterPost = {});
