/*
 * Computes what the main window shows of a settlement period: the ISO week or calendar month
 * around a date and the account year it belongs to. It also provides the day-row selection and
 * missing-row check, the ordered year list of settlement rows, the actual and difference totals,
 * and the account summary. Day totals are summed as a number of days, split into whole hours and
 * minutes by SplitDaySum, optionally rounded to the quarter hour, and compared in minutes with the
 * target. The functions keep no state: callers pass the rows read from the store and get plain
 * values back.
 */
#include "accounts/periods.h"

#include "accounts/year_layout.h"
#include "calc/time_values.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr qint64 kMillisecondsPerDay = 86'400'000;
constexpr qint64 kMillisecondsPerHour = 3'600'000;
constexpr qint64 kMillisecondsPerMinute = 60'000;

const QString kZeroTime = QStringLiteral("00.00");

QString TwoDigits(qint64 value)
{
    // Pads 0 to 9 to two digits; larger hour counts such as 125 keep all their digits.
    return value < 10 ? QLatin1Char('0') + QString::number(value) : QString::number(value);
}

bool IsNegativeText(const QString &text)
{
    // A minus sign anywhere in the text marks it as negative.
    return text.contains(QLatin1Char('-'));
}

// The year date decides a week's account year: the Monday, but the Sunday
// for a week 1 that begins in December.
int AccountYearOfWeek(const QDate &monday, const QDate &sunday, int week)
{
    // The week from Monday 30 December 2024 to Sunday 5 January 2025 is week 1, so it goes to
    // 2025. A week 53 spanning the new year, such as 28 December 2020 to 3 January 2021, keeps the
    // Monday's year, 2020.
    const bool spansNewYear = monday.year() != sunday.year();
    return spansNewYear && week == 1 ? sunday.year() : monday.year();
}

Period WeekContaining(const QDate &date)
{
    Period period;
    period.kind = SettlementKind::Weekly;
    period.week = date.weekNumber();
    // `month` comes from the selected date, so in a week spanning two months it follows the date
    // rather than the Monday.
    period.month = date.month();
    // dayOfWeek is 1 for Monday, so going back dayOfWeek − 1 days reaches the week's Monday; a
    // Sunday goes back 6 days.
    period.firstDay = date.addDays(1 - date.dayOfWeek());
    period.lastDay = period.firstDay.addDays(6);
    period.year = AccountYearOfWeek(period.firstDay, period.lastDay, period.week);
    return period;
}

Period MonthContaining(const QDate &date)
{
    Period period;
    period.kind = SettlementKind::Monthly;
    period.week = 0;
    period.month = date.month();
    period.year = date.year();
    period.firstDay = QDate(date.year(), date.month(), 1);
    // The month's length comes from the date, e.g. 29 days for February 2024, giving 29 February
    // as the last day.
    period.lastDay = period.firstDay.addDays(date.daysInMonth() - 1);
    return period;
}

// A sum of times of day as whole hours and minutes: the time of day rounded
// to the millisecond with the seconds dropped, each whole day 24 hours.
HoursMinutes SplitDaySum(double sum)
{
    // The sum is in days and is rounded to the millisecond. Example: 1.75 days gives 151200000 ms,
    // which is 1 day and 64800000 ms, so 18 + 24 = 42 hours and 0 minutes; leftover seconds fall
    // away in the integer division.
    const qint64 milliseconds = std::llround(sum * kMillisecondsPerDay);
    const qint64 days = milliseconds / kMillisecondsPerDay;
    const qint64 ofDay = milliseconds % kMillisecondsPerDay;
    return {ofDay / kMillisecondsPerHour + 24 * days, int((ofDay % kMillisecondsPerHour) / kMillisecondsPerMinute)};
}

double SumOfDayTotals(const QList<DayRow> &rows)
{
    double sum = 0;
    std::optional<int> lastCounted;
    for (const DayRow &row : rows) {
        // Neighbouring rows with the same `lfdnr` count once. A row with an empty total is skipped
        // without resetting `lastCounted`, so a duplicate after it is still skipped.
        if (row.tges.isEmpty() || row.lfdnr == lastCounted)
            continue;
        sum += TimeTextToDateTime(row.tges);
        lastCounted = row.lfdnr;
    }
    return sum;
}

QString ActualTimeText(HoursMinutes time)
{
    // Builds the hours.minutes text, e.g. 42 hours 5 minutes as 42.05, before NormalizeTimeInput
    // formats it.
    return NormalizeTimeInput(TwoDigits(time.hours) + QLatin1Char('.') + TwoDigits(time.minutes), true);
}

} // namespace

QString PeriodDateText(const QDate &date)
{
    return date.toString(QStringLiteral("dd.MM.yyyy"));
}

QString Period::kindCaption() const
{
    return kind == SettlementKind::Weekly ? QStringLiteral("wöchentlich") : QStringLiteral("monatlich");
}

QString Period::name() const
{
    return kind == SettlementKind::Weekly ? QStringLiteral("KW: ") + QString::number(week)
                                          : QStringLiteral("Monat: ") + QString::number(month);
}

Period PeriodContaining(const QDate &date, SettlementKind kind)
{
    return kind == SettlementKind::Weekly ? WeekContaining(date) : MonthContaining(date);
}

QDate NeighbourPeriodDate(const QDate &calendarDate, SettlementKind kind, int step)
{
    // addMonths keeps the date within the target month, so 31 January 2024 plus one month gives 29
    // February 2024.
    return kind == SettlementKind::Weekly ? calendarDate.addDays(7 * step) : calendarDate.addMonths(step);
}

std::optional<QDate> YearListRowDate(const SettlementRow &row, SettlementKind kind)
{
    if (row.isYearRow() || row.isPaidOutRow())
        return std::nullopt;
    if (kind == SettlementKind::Monthly)
        return QDate(row.Jahr, row.Monat, 1);
    // The Tuesday lies inside the row's ISO week, so PeriodContaining maps it back to that same
    // week.
    return MondayOfIsoWeek(row.Jahr, row.Woche).addDays(1);
}

bool DayRowSelection::matches(const DayRow &row) const
{
    // The period column alone decides the kind: weeks are matched on the account year `AJahr`,
    // months on the calendar year `KJahr`.
    const bool byWeek = periodColumn == QLatin1String("KWoche");
    const bool inPeriod = byWeek ? row.AJahr == year && row.KWoche == period
                                 : row.KJahr == year && row.KMonat == period;
    return inPeriod && (withEventRows || !row.isEventRow());
}

DayRowSelection DayRowsOfPeriod(const Period &period, bool eventRowsShown)
{
    if (period.kind == SettlementKind::Weekly)
        return {QStringLiteral("AJahr"), QStringLiteral("KWoche"), period.year, period.week, eventRowsShown};
    return {QStringLiteral("KJahr"), QStringLiteral("KMonat"), period.year, period.month, eventRowsShown};
}

bool PeriodRowsMissing(SettlementKind kind, int rowCount, bool eventRowsShown)
{
    if (kind == SettlementKind::Monthly)
        return rowCount < 28;
    return rowCount < (eventRowsShown ? 7 : 6);
}

bool IsSettlementRowOf(const SettlementRow &row, const Period &period)
{
    if (row.Jahr != period.year)
        return false;
    if (period.kind == SettlementKind::Weekly)
        return row.Woche == period.week && row.Monat == 0;
    return row.Monat == period.month && row.Woche == 0;
}

bool BelongsToYearList(const SettlementRow &row, SettlementKind kind)
{
    const int other = kind == SettlementKind::Weekly ? row.Monat : row.Woche;
    // A row whose other position is 0 belongs to this settlement kind, and one at kPaidOutPosition
    // is the paid-out row; rows of the other kind drop out.
    return other == 0 || other == kPaidOutPosition;
}

QList<SettlementRow> YearListRows(const QList<SettlementRow> &rowsOfYear, SettlementKind kind)
{
    QList<SettlementRow> list;
    std::copy_if(rowsOfYear.begin(), rowsOfYear.end(), std::back_inserter(list),
                 [kind](const SettlementRow &row) { return BelongsToYearList(row, kind); });
    const auto position = [kind](const SettlementRow &row) {
        return kind == SettlementKind::Weekly ? row.Woche : row.Monat;
    };
    // A stable sort keeps rows with an equal position in the order they were read.
    std::stable_sort(list.begin(), list.end(),
                     [&](const SettlementRow &a, const SettlementRow &b) { return position(a) < position(b); });
    return list;
}

QString PeriodLabel(const SettlementRow &row, SettlementKind kind)
{
    if (row.isYearRow())
        return QStringLiteral("Übertrag");
    if (row.isPaidOutRow())
        return QStringLiteral("./. Ausb.");
    return QString::number(kind == SettlementKind::Monthly ? row.Monat : row.Woche);
}

QString AgreedTimeShown(const SettlementRow &row)
{
    return row.erledigt ? row.Abrechnungszeit : QString();
}

HoursMinutes RoundToQuarterHour(HoursMinutes time)
{
    const int m = time.minutes;
    if (m <= 7)
        return {time.hours, 0};
    if (m <= 22)
        return {time.hours, 15};
    if (m <= 37)
        return {time.hours, 30};
    if (m <= 52)
        return {time.hours, 45};
    // Minutes 53 to 59 carry into the next hour, e.g. 7 h 55 becomes 8 h 0; hours are not capped
    // at 23.
    return {time.hours + 1, 0};
}

QString DaySumText(double sum, bool roundToQuarterHour)
{
    HoursMinutes time = SplitDaySum(sum);
    if (roundToQuarterHour)
        time = RoundToQuarterHour(time);
    return ActualTimeText(time);
}

PeriodTotals ComputePeriodTotals(const QList<DayRow> &periodRows, const QString &targetTime,
                                 bool roundToQuarterHour, const QString &recordedDeviation)
{
    PeriodTotals totals;
    totals.actual = DaySumText(SumOfDayTotals(periodRows), roundToQuarterHour);
    // The difference is taken in whole minutes: an actual time of 2295 minutes against a target of
    // 2400 gives −105 minutes, which MinutesToTime then writes as text.
    totals.difference = MinutesToTime(TimeToMinutes(totals.actual) - TimeToMinutes(targetTime));
    totals.differenceNegative = IsNegativeText(totals.difference);
    totals.changedAfterClosing = ChangedAfterClosing(recordedDeviation, totals.difference);
    return totals;
}

bool ChangedAfterClosing(const QString &recordedDeviation, const QString &difference)
{
    // An empty recorded deviation means the period is still open, so there is no marker. Otherwise
    // any difference between the two texts sets the marker.
    return !recordedDeviation.isEmpty() && recordedDeviation != difference;
}

WeeklyPlanChoice WeeklyPlanChoiceFor(const SettlementRow &weekRow, const QList<PlanName> &plans)
{
    WeeklyPlanChoice choice;
    // Without plans the choice stays hidden, with no entries and no selection.
    if (plans.isEmpty())
        return choice;
    choice.visible = true;
    choice.names << QStringLiteral("Standard");
    choice.ids << QStringLiteral("0");
    for (const PlanName &plan : plans) {
        choice.names << plan.name;
        choice.ids << QString::number(plan.id);
    }
    // An empty `WP` or "0" selects "Standard". A `WP` that matches no id leaves `selectedIndex`
    // unset, so the current selection stays.
    if (weekRow.WP.isEmpty() || weekRow.WP == QLatin1String("0")) {
        choice.selectedIndex = 0;
        return choice;
    }
    const qsizetype index = choice.ids.indexOf(weekRow.WP);
    if (index >= 0)
        choice.selectedIndex = int(index);
    return choice;
}

PeriodSettlementView PeriodSettlementViewOf(const SettlementRow &row, const QString &employeePeriodTarget)
{
    PeriodSettlementView view;
    view.closed = row.erledigt;
    if (row.erledigt) {
        view.recordedDeviation = row.Zeit;
        view.recordedDeviationNegative = IsNegativeText(row.Zeit);
    }
    // An empty stored target falls back to the employee's period target, whether the row is open
    // or closed.
    view.targetTime = row.Abrechnungszeit.isEmpty() ? employeePeriodTarget : row.Abrechnungszeit;
    return view;
}

AccountSummary AccountSummaryOf(const QList<SettlementRow> &yearList, const QString &balance,
                                const QString &maximumCarryOver)
{
    AccountSummary summary;
    // This relies on YearListRows ordering: the year row is looked for only first and the paid-out
    // row only last.
    const bool hasYearRow = !yearList.isEmpty() && yearList.first().isYearRow();
    const bool hasPaidOutRow = !yearList.isEmpty() && yearList.last().isPaidOutRow();
    summary.carryOver = hasYearRow ? yearList.first().Zeit : kZeroTime;
    summary.paidOut = hasPaidOutRow ? yearList.last().Zeit : kZeroTime;
    summary.paidOutHighlighted = hasPaidOutRow;
    // The caption changes when the carry-over exceeds the employee's maximum carry-over, compared
    // in minutes.
    summary.carryOverCaption = TimeToMinutes(maximumCarryOver) < TimeToMinutes(summary.carryOver)
                                   ? QStringLiteral("Gen. Übertrag:")
                                   : QStringLiteral("Übertrag:");
    summary.carryOverNegative = IsNegativeText(summary.carryOver);
    // Without a known balance, year result, subtotal and balance stay 00.00 and only the
    // carry-over and paid-out fields are filled.
    summary.yearResult = summary.subtotal = summary.balance = kZeroTime;
    if (balance.isEmpty())
        return summary;

    const int b = TimeToMinutes(balance);
    const int p = TimeToMinutes(summary.paidOut);
    const int c = TimeToMinutes(summary.carryOver);
    // The subtotal is set only when something was paid out. Example: balance 600, paid out 300 and
    // carry-over 180 minutes give a subtotal of 900 and a year result of 720 minutes.
    if (!summary.paidOut.isEmpty() && summary.paidOut != kZeroTime)
        summary.subtotal = MinutesToTime(b + p);
    summary.yearResult = MinutesToTime(b + p - c);
    summary.balance = balance;
    summary.subtotalNegative = IsNegativeText(summary.subtotal);
    // This flag comes from the minute sum; the other negative flags come from their texts.
    summary.yearResultNegative = b + p - c < 0;
    summary.balanceNegative = IsNegativeText(summary.balance);
    return summary;
}

BalanceButtonColours PhaseColouring(int phase, bool showPhases)
{
    if (!showPhases)
        return {BalanceColour::Black, BalanceColour::White};
    switch (phase) {
    case 2:
        return {BalanceColour::Yellow, BalanceColour::Black};
    case 3:
        return {BalanceColour::Red, BalanceColour::Black};
    default:
        return {BalanceColour::Lime, BalanceColour::Black};
    }
}

bool ListsAnyPeriod(const QList<SettlementRow> &yearList)
{
    // True as soon as one row is neither the year row nor the paid-out row; an empty list gives
    // false.
    return std::any_of(yearList.cbegin(), yearList.cend(),
                       [](const SettlementRow &row) { return !row.isYearRow() && !row.isPaidOutRow(); });
}
