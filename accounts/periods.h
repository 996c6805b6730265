#pragma once

#include "accounts/account_rows.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>

// The settlement period shown in the main window (an ISO week or a calendar
// month), its totals and the account summary of its year.

// Short date text of the period captions: 30.12.2024.
QString PeriodDateText(const QDate &date);

// The week or month that contains a date.
struct Period {
    SettlementKind kind = SettlementKind::Weekly;
    // Account year: the ISO week-numbering year of a week, the calendar year
    // of a month.
    int year = 0;
    int week = 0;  // ISO week number; 0 for a month
    int month = 0; // month of the selected date
    QDate firstDay; // Monday or first of the month; also the calendar's date
    QDate lastDay;  // Sunday or last of the month

    QString kindCaption() const; // "wöchentlich" / "monatlich"
    QString name() const;        // "KW: 1" / "Monat: 3"

    friend bool operator==(const Period &, const Period &) = default;
};

Period PeriodContaining(const QDate &date, SettlementKind kind);

// Date that the previous/next buttons select: the calendar date minus or
// plus 7 days (weekly) or one month (monthly); `step` is −1 or +1.
QDate NeighbourPeriodDate(const QDate &calendarDate, SettlementKind kind, int step);

// Date that a double click on a row of the year list selects: the first of
// the row's month (monthly) or the Tuesday of the row's ISO week in the
// row's year (weekly). None for the year row and the paid-out row.
std::optional<QDate> YearListRowDate(const SettlementRow &row, SettlementKind kind);

// Day rows of a period: a week by `AJahr` and `KWoche`, a month by `KJahr`
// and `KMonat`; event rows only when the employee's working-time rule
// shows them. The store binds these values into its query; rows come in
// `lfdnr` order.
struct DayRowSelection {
    QString yearColumn;   // "AJahr" / "KJahr"
    QString periodColumn; // "KWoche" / "KMonat"
    int year = 0;
    int period = 0;
    bool withEventRows = true;

    bool matches(const DayRow &row) const;
};
DayRowSelection DayRowsOfPeriod(const Period &period, bool eventRowsShown);

// True when a period's day rows are too few for a created year: fewer than 7
// (event rows shown) or 6 (hidden) for a week, fewer than 28 for a month.
bool PeriodRowsMissing(SettlementKind kind, int rowCount, bool eventRowsShown);

// The settlement row of a period: the week row (`Monat` 0) or month row
// (`Woche` 0) of the period's year.
bool IsSettlementRowOf(const SettlementRow &row, const Period &period);

// The year list of the settlement rows for the employee's settlement kind:
// weekly the rows with `Monat` 0 or 60 ordered by `Woche`, monthly the rows
// with `Woche` 0 or 60 ordered by `Monat`. It starts with the year row and
// ends with the paid-out row when they exist.
bool BelongsToYearList(const SettlementRow &row, SettlementKind kind);
QList<SettlementRow> YearListRows(const QList<SettlementRow> &rowsOfYear, SettlementKind kind);

// Whether a year list holds any week or month: a year that was never created
// may still hold its carry-over row, written when the year before was closed.
bool ListsAnyPeriod(const QList<SettlementRow> &yearList);

// Calculated fields of the year list.
// Period label: "Übertrag", "./. Ausb.", or the week or month number.
QString PeriodLabel(const SettlementRow &row, SettlementKind kind);
// Agreed time shown: the target time of a closed row, empty while open.
QString AgreedTimeShown(const SettlementRow &row);

// Hours and minutes of a period's actual time.
struct HoursMinutes {
    qint64 hours = 0;
    int minutes = 0;
};
// Rounds the minutes to the quarter hour: 0–7 → 0, 8–22 → 15, 23–37 → 30,
// 38–52 → 45, 53–59 → 0 of the next hour.
HoursMinutes RoundToQuarterHour(HoursMinutes time);

// Text of a date-time sum of day totals: whole days count 24 hours, the
// time of day is taken to the minute (seconds dropped), optionally rounded to
// the quarter hour, written as hours with at least two digits, ".", minutes.
QString DaySumText(double sum, bool roundToQuarterHour);

// Actual time, difference and changed-after-closing marker of a period.
struct PeriodTotals {
    QString actual;      // LBLIstZeit
    QString difference;  // LBLDifferenz
    bool differenceNegative = false;
    bool changedAfterClosing = false; // img_Differenz
};

// Sums the day totals (`tges`) of the period's rows as times of day, each
// `lfdnr` once, optionally rounds to the quarter hour, and compares with the
// target time and the deviation recorded at closing (empty while open).
// Throws ConversionError for a day total that is no time of day.
PeriodTotals ComputePeriodTotals(const QList<DayRow> &periodRows, const QString &targetTime,
                                 bool roundToQuarterHour, const QString &recordedDeviation);

// Marker shown when a closed period's recorded deviation differs from the
// recomputed one.
bool ChangedAfterClosing(const QString &recordedDeviation, const QString &difference);

// The weekly-plan choice of a week: "Standard" first (id "0"), then the
// employee's plans in the order read.
struct PlanName {
    int id = 0;
    QString name; // `Bezeichnung`
};
struct WeeklyPlanChoice {
    bool visible = false;
    QStringList names; // cbb_wochenplan
    QStringList ids;   // cbb_wochenplanid
    // Entry to select; none keeps the current selection (a `WP` that names
    // no plan of the employee).
    std::optional<int> selectedIndex;
};
WeeklyPlanChoice WeeklyPlanChoiceFor(const SettlementRow &weekRow, const QList<PlanName> &plans);

// What the period panel shows of the period's settlement row.
struct PeriodSettlementView {
    bool closed = false;         // reopen button visible
    QString recordedDeviation;   // Label8: `Zeit` of a closed row, else empty
    bool recordedDeviationNegative = false;
    QString targetTime;          // LBLSollZeit
};
PeriodSettlementView PeriodSettlementViewOf(const SettlementRow &row, const QString &employeePeriodTarget);

// Account summary of the year page.
struct AccountSummary {
    QString carryOverCaption;   // Label21: "Gen. Übertrag:" / "Übertrag:"
    QString carryOver;          // Label25
    bool carryOverNegative = false;
    QString paidOut;            // Label33
    bool paidOutHighlighted = false; // red when the year has a paid-out row
    QString yearResult;         // Label26: balance + paid out − carry-over
    bool yearResultNegative = false;
    QString subtotal;           // Label23: balance before the payout
    bool subtotalNegative = false;
    QString balance;            // Label35
    bool balanceNegative = false;
};
// `yearList` as ordered by YearListRows; `balance` is the shown balance
// (empty when none is known), `maximumCarryOver` the employee's `maxueber`.
AccountSummary AccountSummaryOf(const QList<SettlementRow> &yearList, const QString &balance,
                                const QString &maximumCarryOver);

// Colours of the balance button.
enum class BalanceColour { Lime, Yellow, Red, Black, White };
struct BalanceButtonColours {
    BalanceColour background;
    BalanceColour text;

    friend bool operator==(const BalanceButtonColours &, const BalanceButtonColours &) = default;
};
// With phases shown: lime (phase 1 and unknown values), yellow (2), red (3)
// on black text; without: white on black.
BalanceButtonColours PhaseColouring(int phase, bool showPhases);
