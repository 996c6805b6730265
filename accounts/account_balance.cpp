/*
 * Computes what closing, reopening and recalculating an employee's working-time account would
 * write, without touching the database. ClosePeriod and ReopenPeriod copy the period's settlement
 * row, change its time columns and attach audit lines and a user notice. RecalculateAccount runs
 * RunningBalanceOf over the year list. It then derives the phase and the carry-over from the final
 * balance and fills next year's year row and this year's year record. TimeToMinutes turns time
 * texts into minutes, and MinutesToTime turns minutes back into text.
 */
#include "accounts/account_balance.h"

#include "calc/time_values.h"

#include <algorithm>

namespace {

constexpr int kLogTypeTimeEntries = 3;
const QString kNoticeTitle = QStringLiteral("Zeitraum Abschluss!");

// Old values in audit lines: "00.00" stands for one that was empty.
QString OldValue(const QString &value)
{
    return value.isEmpty() ? QStringLiteral("00.00") : value;
}

QString Change(const QString &oldValue, const QString &newValue)
{
    return OldValue(oldValue) + QStringLiteral(" -> ") + newValue;
}

// The "Arbeitszeit" line shows the target as old -> new only when the actual time changed;
// otherwise it shows just the target after closing.
QStringList ClosingAuditLines(const SettlementRow &before, const SettlementRow &after, const QString &periodName)
{
    const bool actualChanged = before.getArbeitszeit != after.getArbeitszeit;
    return {QStringLiteral("Zeitraum \"") + periodName + QStringLiteral("\" wurde abgeschlossen."),
            QStringLiteral("IstZeit:     ") + Change(before.getArbeitszeit, after.getArbeitszeit),
            actualChanged ? QStringLiteral("Arbeitszeit: ") + Change(before.Abrechnungszeit, after.Abrechnungszeit)
                          : QStringLiteral("Arbeitszeit: ") + after.Abrechnungszeit,
            QStringLiteral("Übertrag:    ") + Change(before.Zeit, after.Zeit)};
}

// Shows the values the row held before reopening. An empty target stays empty here instead of
// becoming "00.00".
QStringList ReopeningAuditLines(const SettlementRow &before, const QString &periodName)
{
    return {QStringLiteral("Abschluss des Zeitraums \"") + periodName + QStringLiteral("\" wurde zurückgezogen."),
            QStringLiteral("IstZeit:     ") + OldValue(before.getArbeitszeit),
            QStringLiteral("Arbeitszeit: ") + before.Abrechnungszeit,
            QStringLiteral("Übertrag:    ") + OldValue(before.Zeit)};
}

// The paid-out row counts negatively. For example, 120 minutes in the paid-out row take 120
// minutes off the balance.
int SignedMinutesOf(const SettlementRow &row)
{
    const int minutes = TimeToMinutes(row.Zeit);
    return row.Woche == kPaidOutPosition ? -minutes : minutes;
}

} // namespace

PeriodTransition ClosePeriod(const SettlementRow &before, const ShownPeriodValues &shown)
{
    PeriodTransition transition;
    SettlementRow &row = transition.row;
    // The whole row is copied, including `ID`, so the result stands for the same stored row with
    // only the changed columns differing.
    row = before;
    row.Zeit = shown.difference;
    row.getArbeitszeit = shown.actual;
    // A target that is already recorded is kept; only an empty one takes the shown target.
    if (row.Abrechnungszeit.isEmpty())
        row.Abrechnungszeit = shown.target;
    row.erledigt = true;
    // The audit lines compare `before` with the finished row, so they show exactly the values that
    // will be posted.
    transition.audit = {kLogTypeTimeEntries, ClosingAuditLines(before, row, shown.periodName)};
    transition.notice = {kNoticeTitle, QStringLiteral("Die Daten wurden erfolgreich übertragen.")};
    return transition;
}

PeriodTransition ReopenPeriod(const SettlementRow &before, const QString &periodName)
{
    PeriodTransition transition;
    SettlementRow &row = transition.row;
    row = before;
    row.Zeit.clear();
    row.KStand.clear();
    row.getArbeitszeit.clear();
    row.erledigt = false;
    transition.audit = {kLogTypeTimeEntries, ReopeningAuditLines(before, periodName)};
    transition.notice = {kNoticeTitle, QStringLiteral("Der Abschluss wurde erfolgreich zurückgezogen.")};
    return transition;
}

int PhaseOfBalance(int balanceMinutes, const PhaseThresholds &thresholds)
{
    // The value is widened to 64 bits so that tripling a large negative int cannot overflow. For
    // example, with yellow at 480 and red at 960, a balance of 500 compares as 500 and is yellow,
    // while -200 compares as -600.
    const qint64 compared = balanceMinutes >= 0 ? qint64(balanceMinutes) : 3 * qint64(balanceMinutes);
    if (compared >= thresholds.red)
        return kPhaseRed;
    if (compared >= thresholds.yellow)
        return kPhaseYellow;
    return kPhaseGreen;
}

int CarryOverMinutes(int balanceMinutes, const CarryOverRule &rule)
{
    // The approval raises the cap of a maximum; without a maximum there is
    // no cap to raise, and an approval never lowers what is carried.
    int cap = TimeToMinutes(rule.maximumCarryOver);
    if (cap > 0 && !rule.approvedCarryOver.isEmpty())
        cap = std::max(cap, TimeToMinutes(rule.approvedCarryOver));
    // With a maximum of 600 minutes, an approval of 900 and a balance of 1000, the cap becomes 900
    // and 900 is carried. A balance of -50 is never above the cap, so it is carried unchanged.
    const int carried = cap > 0 && balanceMinutes > cap ? cap : balanceMinutes;
    return carried + TimeToMinutes(rule.automaticCarryOver);
}

RunningBalance RunningBalanceOf(const QList<SettlementRow> &yearList)
{
    RunningBalance running;
    // The rows are copied so that writing new `KStand` values never alters the caller's list.
    running.rows = yearList;
    int balance = 0;
    for (int index = 0; index < running.rows.size(); ++index) {
        SettlementRow &row = running.rows[index];
        // Open periods leave both the balance and their own `KStand` untouched.
        if (row.Zeit.isEmpty())
            continue;
        // For example, the rows 60, empty, 30 and paid-out 50 get `KStand` 60, nothing, 90 and 40,
        // and the final balance is 40.
        balance += SignedMinutesOf(row);
        const QString text = MinutesToTime(balance);
        // Only rows whose stored text differs are listed, so unchanged rows need no write.
        if (row.KStand != text) {
            row.KStand = text;
            running.changedRows.append(index);
        }
    }
    running.balanceMinutes = balance;
    running.balance = MinutesToTime(balance);
    return running;
}

AccountRecalculation RecalculateAccount(int employeeId, int year, const QList<SettlementRow> &yearList,
                                        const PhaseThresholds &thresholds, const CarryOverRule &rule)
{
    AccountRecalculation result;
    result.running = RunningBalanceOf(yearList);
    result.phase = PhaseOfBalance(result.running.balanceMinutes, thresholds);
    result.carryOver = MinutesToTime(CarryOverMinutes(result.running.balanceMinutes, rule));

    SettlementRow &next = result.nextYearRow;
    next.uid = employeeId;
    next.Woche = 0;
    next.Monat = 0;
    next.Jahr = year + 1;
    next.Zeit = result.carryOver;
    next.KStand = result.carryOver;
    next.erledigt = true;

    YearRecord &record = result.yearRecord;
    record.uid = employeeId;
    record.Jahr = year;
    record.Gesamt = result.running.balance;
    record.Phase = result.phase;
    record.Uebertrag = result.carryOver;
    return result;
}

bool RecalculatesShownYear(int shownYear, const std::optional<QDate> &entryDate)
{
    // An invalid entry date counts as none. For example, with an entry in 2021, a shown year of
    // 2020 is not recalculated.
    return !entryDate || !entryDate->isValid() || shownYear >= entryDate->year();
}
