#pragma once

#include "accounts/absence_list.h"
#include "accounts/account_row_store.h"
#include "accounts/periods.h"
#include "accounts/range_totals.h"
#include "reports/grid_export.h"
#include "reports/group_overview.h"
#include "reports/report_document.h"

#include <QDate>
#include <QList>
#include <QString>

class Permissions;
struct Session;

// The six printed reports: the period overview of the shown period, the same
// for a chosen date range (optionally as a target–actual comparison), the
// year overview with its absence page, the year overview of a range of weeks
// or months, and the group overview; their data and their layouts.

// ---------------------------------------------------------------- values

// The header fields of a report about one employee and the shown period.
struct ReportHeader {
    QString Nachname;
    QString Vorname;
    QString Arbeitszeitraum;    // "wöchentlich" / "monatlich"
    QString Arbeitszeit;        // the employee's period target
    QString AnzeigeAbrechnung;  // "Woche" / "Monat"
    QString Datumszeitraum;     // "Von: " + first day + "     Bis:" + last day
    QString Zeitraum;           // the period name, e.g. "KW: 12"
};
ReportHeader ReportHeaderOf(const AccountEmployee &employee, const Period &shownPeriod);
// "Von: " + from + "     Bis:" + to, both as short date texts.
QString DateRangeText(const QDate &from, const QDate &to);

// A day row as the period reports print it, with its calculated `Datum`
// ("Mo-3.2.2014", "Veranst.") and `Soll` (the employee's standard target of
// the weekday; empty for the event row).
struct ReportDayRow {
    int lfdnr = 0;
    QString Datum;
    QString vvon, vbis, vges;
    QString nvon, nbis, nges;
    QString avon, abis, ages;
    QString tges;
    QString Soll;
};
ReportDayRow ReportDayRowOf(const DayRow &row, const AccountEmployee &employee);

// The sums of the shown period as the main window shows them: actual time,
// target time and difference.
struct PeriodSums {
    QString actual;
    QString target;
    QString difference;
};

// A range of weeks or months of the range mode: from period p1 of year y1 to
// period p2 of year y2.
struct PeriodRange {
    int fromPeriod = 0;
    int fromYear = 0;
    int toPeriod = 0;
    int toYear = 0;
};

// ---------------------------------------------------------------- layouts

// `rpt_Zeitraumuebersicht`: A4 portrait, the shown period's day rows with
// "Gesamt:", "./. vereinb. Arbeitszeit:" and "Abweichung:". The line of the
// agreed time shows the period's target (the one the difference is taken
// against).
ReportDocument PeriodOverviewReport(const ReportHeader &header, const QList<ReportDayRow> &rows, const PeriodSums &sums);

// `rpt_varZeitraumuebersicht` (sum "Gesamt:") or, with the comparison,
// `rpt_Vergeich` ("Ist" and "Soll" columns, "Gesamt:" with both sums and
// "Abweichung vom Soll:"). The "Zeitraum:" line names the chosen dates.
ReportDocument VariablePeriodReport(const ReportHeader &header, const QDate &from, const QDate &to,
                                    const QList<ReportDayRow> &rows, const RangeSums &sums, bool compare);

// `RPT_Jahresuebersicht`: A4 landscape, the settlement rows with the period
// number (`Woche` or `Monat` by settlement kind, under "Woche" or "Monat"),
// and a second page "Abwesenheiten" with the absence list (no rows when the
// list is off). `rpt_varJahresuebersicht` is the first page alone, for the
// rows of a chosen range.
ReportDocument YearOverviewReport(const ReportHeader &header, const QList<SettlementRow> &rows, SettlementKind kind,
                                  const QList<AbsenceListLine> &absences);
ReportDocument VariableYearOverviewReport(const ReportHeader &header, const QList<SettlementRow> &rows,
                                          SettlementKind kind);

// `RPT_Gruppenuebersicht`: A4 portrait, "Gruppe:" with the group ("Alle"
// for all groups), one row per employee: "Name" (`Fullname`), "Gruppe",
// "Arbeitszeit", "Kontostand" (`KStand`), "Phase" (`Phasenbezeichnung`).
ReportDocument GroupOverviewReport(const QString &group, const QList<OlderOverviewEmployee> &employees,
                                   bool showPhases);
// The group name of the report: "Alle" for no choice or the first entry.
QString ReportGroupName(const QString &chosen, int chosenIndex);

// A grid printed as it is shown (the export grid of the group overview):
// its header row as captions, portrait up to six columns, landscape above.
ReportDocument GridReport(const QString &title, const TextGrid &grid);

// ---------------------------------------------------------------- services

// Throws AppError(AccessDenied) unless the logged-on user may print and may
// see the employee's account: his own always, another's with the group
// overview or the employee display and, unless an administrator or a user
// with `allgroups`, only in one of his groups.
void RequireReportAccess(Session &session, const Permissions &permissions, int employeeId);

// The shown period's day rows and sums.
struct PeriodReportData {
    QList<ReportDayRow> rows;
    PeriodSums sums;
};
PeriodReportData LoadPeriodReport(Session &session, const Permissions &permissions, const AccountEmployee &employee,
                                  const Period &period);

// The day rows of a date range, selected by date (a first or last day
// without a row still gives the days between), and their sums.
struct DateRangeReportData {
    QList<ReportDayRow> rows;
    RangeSums sums;
};
DateRangeReportData LoadDateRangeReport(Session &session, const Permissions &permissions,
                                        const AccountEmployee &employee, const QDate &from, const QDate &to);

// The statement of the range mode: weekly rows of one year from week p1 to
// p2; across years the rows of p1 onwards in y1, every row with `Monat` 0 of
// the years between and the rows up to p2 in y2; monthly alike with the
// roles of `Woche` and `Monat` exchanged. The employee condition covers the
// whole selection.
BoundQuery SettlementRangeQuery(const EmployeeData &employee, SettlementKind kind, const PeriodRange &range);
QList<SettlementRow> LoadSettlementRange(Session &session, const Permissions &permissions,
                                         const AccountEmployee &employee, const PeriodRange &range);

// The year overview: the year's settlement list and, when the absence list
// is on, the counted absences (counting writes the counts, as the year page
// does).
struct YearReportData {
    QList<SettlementRow> rows;
    QList<AbsenceListLine> absences;
};
YearReportData LoadYearReport(Session &session, const Permissions &permissions, const AccountEmployee &employee,
                              int year);
