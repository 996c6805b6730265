/*
 * Builds the printed reports and loads the data they print. Each loader first calls
 * RequireEmployeeOf, which checks print and account access and then opens the employee's data. It
 * then reads day or settlement rows through the connection of that employee's table, turns day
 * rows into ReportDayRow values and works out the sums. The layout functions turn a ReportHeader,
 * the rows and the sums into a ReportDocument of sections, each with columns, rows and summary
 * lines. DayRowSection and SumLine are shared by the day-row reports and must stay in step: the
 * sums land under the total columns only because SumLine pads with exactly as many blanks as
 * BlockColumns has columns.
 */
#include "reports/printed_reports.h"

#include "accounts/period_service.h"
#include "accounts/year_service.h"
#include "calc/day_computation.h"
#include "core/app_error.h"
#include "session/permissions.h"
#include "session/session.h"
#include "staff/employee_record.h"
#include "store/sql_connection.h"
#include "store/tdm.h"

#include <algorithm>

namespace {

constexpr Qt::Alignment kCentre = Qt::AlignHCenter;
constexpr Qt::Alignment kRight = Qt::AlignRight;

// Gives an empty cell only when both ends are empty; a block with one end reads e.g. "08.15 - ".
QString TimeRange(const QString &from, const QString &to)
{
    if (from.isEmpty() && to.isEmpty())
        return {};
    return from + QStringLiteral(" - ") + to;
}

QString PeriodKindWord(SettlementKind kind)
{
    return kind == SettlementKind::Monthly ? QStringLiteral("Monat") : QStringLiteral("Woche");
}

// Only the "Zeitraum:" field carries a third value, the period name; the date-range report passes
// an empty one.
QList<ReportField> PeriodHeaderFields(const ReportHeader &header, const QString &periodRange,
                                      const QString &periodName)
{
    return {{QStringLiteral("Name:"), header.Nachname, {}},
            {QStringLiteral("Vorname:"), header.Vorname, {}},
            {QStringLiteral("Arbeitszeitraum:"), header.Arbeitszeitraum, {}},
            {QStringLiteral("Arbeitszeit:"), header.Arbeitszeit, {}},
            {QStringLiteral("Zeitraum:"), periodRange, periodName}};
}

QList<ReportField> YearHeaderFields(const ReportHeader &header)
{
    return {{QStringLiteral("Nachname:"), header.Nachname, {}},
            {QStringLiteral("Vorname:"), header.Vorname, {}},
            {QStringLiteral("Arbeitszeitraum:"), header.Arbeitszeitraum, {}},
            {QStringLiteral("Arbeitszeit:"), header.Arbeitszeit, {}}};
}

// Datum, the three blocks with their sums; the day columns follow. A block
// ("08.15 - 12.25") keeps to one line also beside the two columns of the
// comparison.
QList<ReportColumn> BlockColumns()
{
    return {{QString(), QStringLiteral("Datum"), 2.1, Qt::AlignLeft},
            {QStringLiteral("Vormittags"), QString(), 2.1, kCentre},
            {QStringLiteral("Vormittags"), QStringLiteral("Gesamt"), 1.1, kRight},
            {QStringLiteral("Nachmittags"), QString(), 2.1, kCentre},
            {QStringLiteral("Nachmittags"), QStringLiteral("Gesamt"), 1.1, kRight},
            {QStringLiteral("Abends"), QString(), 2.1, kCentre},
            {QStringLiteral("Abends"), QStringLiteral("Gesamt"), 1.1, kRight}};
}

// Seven cells in the order of BlockColumns, so that each cell stays under its own header.
QStringList BlockCells(const ReportDayRow &row)
{
    return {row.Datum, TimeRange(row.vvon, row.vbis), row.vges, TimeRange(row.nvon, row.nbis), row.nges,
            TimeRange(row.avon, row.abis), row.ages};
}

ReportSection DayRowSection(const QString &title, const QList<ReportField> &headerFields,
                            const QList<ReportDayRow> &rows, bool compare)
{
    ReportSection section;
    section.title = title;
    section.headerCaption = QStringLiteral("Allgemeine Daten:");
    section.headerFields = headerFields;
    section.columns = BlockColumns();
    // With the comparison the row ends in two total columns ("Ist" from `tges`, "Soll" from
    // `Soll`), otherwise in one ("Tages-" from `tges`), so each row has 9 or 8 cells, matching the
    // columns.
    if (compare) {
        section.columns.append({QStringLiteral("Ist"), QStringLiteral("Gesamt"), 1.2, kRight});
        section.columns.append({QStringLiteral("Soll"), QStringLiteral("Gesamt"), 1.2, kRight});
    } else {
        section.columns.append({QStringLiteral("Tages-"), QStringLiteral("Gesamt"), 1.2, kRight});
    }
    for (const ReportDayRow &row : rows) {
        QStringList cells = BlockCells(row);
        cells << row.tges;
        if (compare)
            cells << row.Soll;
        section.rows.append(cells);
    }
    return section;
}

// A summary line of a day-row section: the sums under the total columns
// after the blocks ("Tages-", or "Ist" and "Soll").
ReportSummaryLine SumLine(const QString &label, const QStringList &sums)
{
    // Puts seven empty cells before the sums, so the first sum falls under the first total column.
    // For example, {actual, target} gives 9 cells with actual under "Ist" and target under "Soll".
    return {label, QStringList(BlockColumns().size()) + sums};
}

QList<ReportColumn> SettlementColumns(SettlementKind kind)
{
    return {{QString(), PeriodKindWord(kind), 0.8, kRight},
            {QString(), QStringLiteral("vereinb. Arbeitszeit"), 2.2, kRight},
            {QString(), QStringLiteral("eingetr. Arbeitszeit"), 2.2, kRight},
            {QString(), QStringLiteral("Abweichung"), 1.5, kRight},
            {QString(), QStringLiteral("Kontostand"), 1.5, kRight},
            {QString(), QStringLiteral("Begründung"), 2.6, Qt::AlignLeft},
            {QString(), QStringLiteral("Vermerk"), 2.6, Qt::AlignLeft}};
}

ReportSection SettlementSection(const ReportHeader &header, const QList<SettlementRow> &rows, SettlementKind kind)
{
    ReportSection section;
    section.title = QStringLiteral("Jahresübersicht");
    section.headerCaption = QStringLiteral("Allgemeine Daten:");
    section.headerFields = YearHeaderFields(header);
    section.columns = SettlementColumns(kind);
    for (const SettlementRow &row : rows) {
        // The period number comes from `Monat` for monthly settlement and from `Woche` for any
        // other kind, matching the header word from PeriodKindWord.
        const int position = kind == SettlementKind::Monthly ? row.Monat : row.Woche;
        section.rows.append({QString::number(position), AgreedTimeShown(row), row.getArbeitszeit, row.Zeit, row.KStand,
                             row.Begruendung, row.Vermerk});
    }
    return section;
}

// The access check runs before the employee's data is opened, so a denied user throws before
// anything of that employee is opened. The employee is returned unchanged, and the callers here
// ignore the result.
AccountEmployee RequireEmployeeOf(Session &session, const Permissions &permissions, const AccountEmployee &employee)
{
    RequireReportAccess(session, permissions, employee.id);
    session.tdm->openEmployeeData(employee.userid);
    return employee;
}

QList<DayRow> ReadRows(TDM &tdm, const AccountEmployee &employee, const BoundQuery &query)
{
    // The query must be built from the same employee's data, since the rows are read through that
    // employee's day-entries connection.
    const EmployeeData data = tdm.employeeData(employee.id);
    return ReadDayRows(ConnectionFor(tdm, data, EmployeeTable::DayEntries), query);
}

QList<ReportDayRow> ReportRowsOf(const QList<DayRow> &rows, const AccountEmployee &employee)
{
    QList<ReportDayRow> printed;
    printed.reserve(rows.size());
    for (const DayRow &row : rows)
        printed.append(ReportDayRowOf(row, employee));
    return printed;
}

// A grid column's share of the page: its longest text (header or cell), in
// characters, within bounds so that short columns stay readable and a long
// text wraps instead of crowding out the others.
double GridColumnWeight(const TextGrid &grid, qsizetype column)
{
    constexpr qsizetype kNarrowest = 4;
    constexpr qsizetype kWidest = 40;
    qsizetype longest = kNarrowest;
    // `grid.rows` still holds the header rows, so a long caption widens its column too; `value`
    // yields an empty string for a row shorter than the header, so ragged rows count as 0.
    for (const QStringList &row : grid.rows)
        longest = std::max(longest, row.value(column).size());
    // The minimum of 4 applies even to empty columns. For example, a longest text of 2 gives 4, 17
    // gives 17, and 55 gives 40.
    return double(std::min(longest, kWidest));
}

} // namespace

// ---------------------------------------------------------------- values

ReportHeader ReportHeaderOf(const AccountEmployee &employee, const Period &shownPeriod)
{
    ReportHeader header;
    header.Nachname = employee.nachname;
    header.Vorname = employee.vorname;
    // Any kind other than Monthly is printed as weekly.
    header.Arbeitszeitraum =
        employee.settlementKind == SettlementKind::Monthly ? QStringLiteral("monatlich") : QStringLiteral("wöchentlich");
    header.Arbeitszeit = employee.Arbeitszeit;
    header.AnzeigeAbrechnung = PeriodKindWord(employee.settlementKind);
    header.Datumszeitraum = DateRangeText(shownPeriod.firstDay, shownPeriod.lastDay);
    header.Zeitraum = shownPeriod.name();
    return header;
}

QString DateRangeText(const QDate &from, const QDate &to)
{
    return QStringLiteral("Von: ") + PeriodDateText(from) + QStringLiteral("     Bis:") + PeriodDateText(to);
}

ReportDayRow ReportDayRowOf(const DayRow &row, const AccountEmployee &employee)
{
    ReportDayRow printed;
    printed.lfdnr = row.lfdnr;
    printed.Datum = EntryDateLabel(row);
    printed.vvon = row.vvon;
    printed.vbis = row.vbis;
    printed.vges = row.vges;
    printed.nvon = row.nvon;
    printed.nbis = row.nbis;
    printed.nges = row.nges;
    printed.avon = row.avon;
    printed.abis = row.abis;
    printed.ages = row.ages;
    printed.tges = row.tges;
    // Soll stays empty for the event row and for a row without a valid date.
    const QDate date = row.date();
    if (!row.isEventRow() && date.isValid())
        printed.Soll = employee.weekdayTargets[std::size_t(date.dayOfWeek() % 7)];
    return printed;
}

// ---------------------------------------------------------------- layouts

ReportDocument PeriodOverviewReport(const ReportHeader &header, const QList<ReportDayRow> &rows, const PeriodSums &sums)
{
    // The shown period's date text fills the "Zeitraum:" line, and its name sits beside it.
    ReportSection section =
        DayRowSection(QStringLiteral("Zeitraumübersicht"),
                      PeriodHeaderFields(header, header.Datumszeitraum, header.Zeitraum), rows, false);
    // Each line has one sum, printed under the single "Tages-" column.
    section.summary = {SumLine(QStringLiteral("Gesamt:"), {sums.actual}),
                       SumLine(QStringLiteral("./. vereinb. Arbeitszeit:"), {sums.target}),
                       SumLine(QStringLiteral("Abweichung:"), {sums.difference})};
    return {QStringLiteral("rpt_Zeitraumuebersicht"), QPageLayout::Portrait, {section}};
}

ReportDocument VariablePeriodReport(const ReportHeader &header, const QDate &from, const QDate &to,
                                    const QList<ReportDayRow> &rows, const RangeSums &sums, bool compare)
{
    const QString title =
        compare ? QStringLiteral("Zeitraumübersicht Soll - Ist Vergleich") : QStringLiteral("Zeitraumübersicht");
    ReportSection section = DayRowSection(title, PeriodHeaderFields(header, DateRangeText(from, to), {}), rows, compare);
    if (compare) {
        section.summary = {SumLine(QStringLiteral("Gesamt:"), {sums.actual, sums.target}),
                           SumLine(QStringLiteral("Abweichung vom Soll:"), {QString(), sums.deviation})};
        // The comparison is printed under the document name `rpt_Vergeich`, as it stands.
        return {QStringLiteral("rpt_Vergeich"), QPageLayout::Portrait, {section}};
    }
    section.summary = {SumLine(QStringLiteral("Gesamt:"), {sums.actual})};
    return {QStringLiteral("rpt_varZeitraumuebersicht"), QPageLayout::Portrait, {section}};
}

ReportDocument YearOverviewReport(const ReportHeader &header, const QList<SettlementRow> &rows, SettlementKind kind,
                                  const QList<AbsenceListLine> &absences)
{
    // The absence page has no header fields, and with an empty list it prints only its two
    // captions.
    ReportSection absencePage;
    absencePage.title = QStringLiteral("Abwesenheiten");
    absencePage.columns = {{QString(), QStringLiteral("Bezeichnung"), 3, Qt::AlignLeft},
                           {QString(), QStringLiteral("Tage"), 1, kRight}};
    for (const AbsenceListLine &line : absences)
        absencePage.rows.append({line.caption, line.value});
    // The settlement section comes first and the absence page second, both in landscape.
    return {QStringLiteral("RPT_Jahresuebersicht"), QPageLayout::Landscape,
            {SettlementSection(header, rows, kind), absencePage}};
}

ReportDocument VariableYearOverviewReport(const ReportHeader &header, const QList<SettlementRow> &rows,
                                          SettlementKind kind)
{
    return {QStringLiteral("rpt_varJahresuebersicht"), QPageLayout::Landscape, {SettlementSection(header, rows, kind)}};
}

ReportDocument GroupOverviewReport(const QString &group, const QList<OlderOverviewEmployee> &employees,
                                   bool showPhases)
{
    ReportSection section;
    section.title = QStringLiteral("Gruppenübersicht");
    section.headerFields = {{QStringLiteral("Gruppe:"), group, {}}};
    section.columns = {{QString(), QStringLiteral("Name"), 3, Qt::AlignLeft},
                       {QString(), QStringLiteral("Gruppe"), 2, Qt::AlignLeft},
                       {QString(), QStringLiteral("Arbeitszeit"), 1.2, kRight},
                       {QString(), QStringLiteral("Kontostand"), 1.2, kRight},
                       {QString(), QStringLiteral("Phase"), 1, Qt::AlignLeft}};
    for (const OlderOverviewEmployee &employee : employees)
        section.rows.append({EmployeeFullNameField(employee.nachname, employee.vorname, employee.Rechte),
                             employee.GruppenBezeichnung, employee.Arbeitszeit, employee.KStand,
                             PhaseNameField(employee.Phase, showPhases)});
    return {QStringLiteral("RPT_Gruppenuebersicht"), QPageLayout::Portrait, {section}};
}

QString ReportGroupName(const QString &chosen, int chosenIndex)
{
    // An index of 0 (the first entry) or below (no selection, e.g. -1) prints "Alle"; any other
    // index prints the chosen text.
    return chosenIndex <= 0 ? QStringLiteral("Alle") : chosen;
}

ReportDocument GridReport(const QString &title, const TextGrid &grid)
{
    // With at most 6 headers the page is portrait; for example, 7 headers turn it to landscape.
    constexpr int kPortraitColumns = 6;
    ReportSection section;
    section.title = title;
    // The first row gives the captions, and all rows before `headerRows` are left out of the body.
    // An empty grid gives no columns, no rows and portrait.
    const QStringList headers = grid.rows.value(0);
    for (qsizetype c = 0; c < headers.size(); ++c)
        section.columns.append({QString(), headers[c], GridColumnWeight(grid, c), Qt::AlignLeft});
    for (qsizetype r = grid.headerRows; r < grid.rows.size(); ++r)
        section.rows.append(grid.rows[r]);
    return {QStringLiteral("grid_export"),
            headers.size() > kPortraitColumns ? QPageLayout::Landscape : QPageLayout::Portrait,
            {section}};
}

// ---------------------------------------------------------------- services

void RequireReportAccess(Session &session, const Permissions &permissions, int employeeId)
{
    // Either Print or PrintView is enough; only when both are missing is the Print requirement
    // applied. The account check follows in every case.
    if (!permissions.allows(Command::Print) && !permissions.allows(Command::PrintView))
        RequirePermission(permissions, Command::Print);
    RequireAccountView(session, permissions, employeeId);
}

PeriodReportData LoadPeriodReport(Session &session, const Permissions &permissions, const AccountEmployee &employee,
                                  const Period &period)
{
    RequireEmployeeOf(session, permissions, employee);
    TDM &tdm = *session.tdm;
    const EmployeeData data = tdm.employeeData(employee.id);
    // Event rows are included only when the employee shows them.
    const QList<DayRow> rows = ReadRows(tdm, employee, DayRowsQuery(data, DayRowsOfPeriod(period, employee.eventRowsShown)));
    const QList<SettlementRow> settlement =
        ReadSettlementRows(ConnectionFor(tdm, data, EmployeeTable::Settlements), PeriodSettlementRowQuery(data, period));
    // Without a settlement row for the period, both flags are false and the employee's Arbeitszeit
    // serves as the target. Otherwise the view is taken from the first row read.
    const PeriodSettlementView shown = settlement.isEmpty()
                                           ? PeriodSettlementView{false, {}, false, employee.Arbeitszeit}
                                           : PeriodSettlementViewOf(settlement.first(), employee.Arbeitszeit);
    // The totals use the session's rounding setting and any deviation already recorded in the
    // settlement.
    const PeriodTotals totals =
        ComputePeriodTotals(rows, shown.targetTime, session.settings.rundungen, shown.recordedDeviation);
    // The target sum is the same target the difference was computed against.
    return {ReportRowsOf(rows, employee), {totals.actual, shown.targetTime, totals.difference}};
}

DateRangeReportData LoadDateRangeReport(Session &session, const Permissions &permissions,
                                        const AccountEmployee &employee, const QDate &from, const QDate &to)
{
    RequireEmployeeOf(session, permissions, employee);
    // The dates are checked only after access is granted, so a denied user sees the access error
    // first.
    if (!from.isValid() || !to.isValid())
        throw AppError(AppError::Kind::General, QStringLiteral("Bitte ein gültiges Von- und Bis-Datum angeben."));
    TDM &tdm = *session.tdm;
    // The query narrows only to whole `KJahr` years. For example, 20.12. of one year to 10.1. of
    // the next selects both years, and DayRowsInDateRange then keeps the exact days.
    QString condition = QStringLiteral("KJahr>=:von and KJahr<=:bis");
    if (!employee.eventRowsShown)
        condition += QStringLiteral(" and Tag <> 500");
    const BoundQuery query = tdm.employeeData(employee.id).select(
        EmployeeTable::DayEntries, condition,
        {{QStringLiteral("von"), from.year()}, {QStringLiteral("bis"), to.year()}}, QStringLiteral("Order by lfdnr"));
    const QList<DayRow> rows = DayRowsInDateRange(ReadRows(tdm, employee, query), from, to);
    DateRangeReportData data;
    data.rows = ReportRowsOf(rows, employee);
    // The target sum is built from the `Soll` set by ReportDayRowOf, so the rows must be converted
    // before summing.
    QList<RangeDayTotals> totals;
    totals.reserve(data.rows.size());
    for (const ReportDayRow &row : data.rows)
        totals.append({row.lfdnr, row.tges, row.Soll});
    data.sums = CompareRangeSums(totals, session.settings.rundungen);
    return data;
}

BoundQuery SettlementRangeQuery(const EmployeeData &employee, SettlementKind kind, const PeriodRange &range)
{
    const bool weekly = kind == SettlementKind::Weekly;
    const QString position = weekly ? QStringLiteral("Woche") : QStringLiteral("Monat");
    const QString order = QStringLiteral("Order by Jahr, ") + position;
    QVariantMap values{{QStringLiteral("y1"), range.fromYear},
                       {QStringLiteral("p1"), range.fromPeriod},
                       {QStringLiteral("p2"), range.toPeriod}};
    // Within one year both bounds apply to that year alone, and no condition is placed on the
    // other period column.
    if (range.fromYear == range.toYear) {
        return employee.select(EmployeeTable::Settlements,
                               QStringLiteral("Jahr=:y1 and %1>=:p1\nand %1<=:p2").arg(position), values, order);
    }
    values.insert(QStringLiteral("y2"), range.toYear);
    // Across years the condition is an or-chain in an outer parenthesis that is closed only at the
    // end of the chain.
    QString condition = QStringLiteral("((Jahr=:y1 and %1>=:p1)").arg(position);
    // Each year strictly between the two gets its own placeholder `between<year>`. For example,
    // weeks from 2020 to 2023 give (Jahr=:y1 and Woche>=:p1) or Jahr=:between2021 or
    // Jahr=:between2022 or (Jahr=:y2 and woche<=:p2).
    for (int year = range.fromYear + 1; year < range.toYear; ++year) {
        const QString name = QStringLiteral("between%1").arg(year);
        condition += QStringLiteral("\nor (Jahr=:") + name + QLatin1Char(')');
        values.insert(name, year);
    }
    condition += QStringLiteral("\nor (Jahr=:y2 and %1<=:p2))").arg(weekly ? QStringLiteral("woche") : position);
    // This term is joined by "and" to the whole parenthesised chain, so it filters the rows of
    // every year in the range: weekly keeps only rows with `Monat` 0, and monthly only rows with
    // `Woche` 0.
    condition += weekly ? QStringLiteral("\nand (Monat=0)") : QStringLiteral("\nand (Woche=0)");
    return employee.select(EmployeeTable::Settlements, condition, values, order);
}

QList<SettlementRow> LoadSettlementRange(Session &session, const Permissions &permissions,
                                         const AccountEmployee &employee, const PeriodRange &range)
{
    RequireEmployeeOf(session, permissions, employee);
    TDM &tdm = *session.tdm;
    // The same employee data supplies both the connection and the query, so the query reads the
    // table it was built for.
    const EmployeeData data = tdm.employeeData(employee.id);
    return ReadSettlementRows(ConnectionFor(tdm, data, EmployeeTable::Settlements),
                              SettlementRangeQuery(data, employee.settlementKind, range));
}

YearReportData LoadYearReport(Session &session, const Permissions &permissions, const AccountEmployee &employee,
                              int year)
{
    RequireEmployeeOf(session, permissions, employee);
    YearReportData data;
    // Without the absence list, `absences` stays empty, and the year report's absence page then
    // has no rows.
    if (session.settings.showabwesenheiten) {
        AbsenceCountRequest request;
        request.employee = employee;
        request.year = year;
        request.absenceTypes = session.absenceTypes;
        request.maximumVacationCarryOver = session.settings.umaxueber;
        data.absences = AbsenceListLines(CountAbsences(*session.tdm, request), session.absenceTypes);
    }
    // The rows are the year's settlement list, read after the absences have been counted.
    data.rows = LoadYearSettlements(*session.tdm, employee, year, QString()).rows;
    return data;
}
