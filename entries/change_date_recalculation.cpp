/*
 * Recomputes an employee's stored figures from a change date onward after the weekly time, the day
 * targets or the holiday list changed. RecalculateFromChangeDate checks the date.
 * ChangeDateRecalculation's constructor loads the employee's context, account settings and data
 * connections and derives the first affected period. run() then works in a fixed order: period
 * targets, then day rows, then closed periods, then the yearly accounts. Each step re-reads the
 * rows the previous step wrote, and the counts go into ChangeDateResult.
 */
#include "entries/change_date_recalculation.h"

#include "accounts/account_row_store.h"
#include "accounts/closing_service.h"
#include "accounts/holiday_store.h"
#include "accounts/period_targets.h"
#include "accounts/periods.h"
#include "accounts/year_layout.h"
#include "core/app_error.h"
#include "entries/day_entry_service.h"
#include "entries/employee_context.h"
#include "session/session.h"
#include "store/sql_connection.h"
#include "store/tdm.h"

#include <QHash>
#include <algorithm>

namespace {

const QString kHolidayMarker = QStringLiteral("F");
const QChar kHalfDay(0x00BD); // "½"

bool SameIgnoringCase(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// An absence code (full or half day) in a block start; the holiday marker is none.
bool HoldsAbsenceCode(const DayRow &row, const AbsenceTypes &types)
{
    for (const AbsenceType &type : types.bySlot) {
        if (type.code.isEmpty() || SameIgnoringCase(type.code, kHolidayMarker))
            continue;
        const QString half = type.code + kHalfDay;
        if (SameIgnoringCase(row.vvon, type.code) || SameIgnoringCase(row.vvon, half) ||
            SameIgnoringCase(row.nvon, half) || SameIgnoringCase(row.avon, half))
            return true;
    }
    return false;
}

// The first period of the change: its account year and number.
struct PeriodKey {
    int year = 0;
    int number = 0;

    // Ordered by year, then number, inclusive, so {Y, 53} <= {Y+1, 1}.
    bool operator<=(const PeriodKey &other) const
    {
        return year < other.year || (year == other.year && number <= other.number);
    }
};

PeriodKey ChangePeriod(const QDate &changeDate, SettlementKind kind)
{
    PeriodKey key;
    // Weekly keys use the ISO week and its year, so a day in early January can fall in week 52 or
    // 53 of the previous year, which then becomes the key's year.
    if (kind == SettlementKind::Weekly)
        key.number = changeDate.weekNumber(&key.year);
    else
        key = {changeDate.year(), changeDate.month()};
    return key;
}

bool IsPeriodRowOf(const SettlementRow &row, SettlementKind kind)
{
    // Weekly period rows have Monat 0 and Woche 1 to 53; monthly rows have Woche 0 and Monat 1 to
    // 12. Callers skip every other row.
    return kind == SettlementKind::Weekly ? row.Monat == 0 && row.Woche >= 1 && row.Woche <= 53
                                          : row.Woche == 0 && row.Monat >= 1 && row.Monat <= 12;
}

PeriodKey KeyOf(const SettlementRow &row, SettlementKind kind)
{
    return {row.Jahr, kind == SettlementKind::Weekly ? row.Woche : row.Monat};
}

// One recalculation: the employee's saved values and the connections.
class ChangeDateRecalculation
{
public:
    ChangeDateRecalculation(Session &session, const ChangeDateRequest &request)
        : m_session(session), m_request(request), m_tdm(*session.tdm)
    {
        // An unknown employee throws before anything is opened or written.
        std::optional<ShownEmployee> employee = ReadEmployeeContextById(m_tdm.verwcon(), request.employeeId);
        if (!employee)
            throw AppError(AppError::Kind::General,
                           QStringLiteral("Der Mitarbeiter mit der Nummer %1 ist nicht vorhanden.")
                               .arg(request.employeeId));
        m_employee = std::move(*employee);
        m_account = ReadAccountEmployee(m_tdm, request.employeeId);
        // The employee's data must be opened before employeeData is taken for the connections used
        // later.
        m_tdm.openEmployeeData(m_employee.userid);
        m_data = std::make_unique<EmployeeData>(m_tdm.employeeData(m_employee.id));
        m_kind = m_account.settlementKind;
        m_first = ChangePeriod(request.changeDate, m_kind);
    }

    ChangeDateResult run()
    {
        // The order matters: closed periods are totalled from the day rows written just before,
        // and the account years depend on m_lastYear, which that step sets.
        if (m_request.changed.weeklyTime)
            changePeriodTargets();
        if (m_request.changed.dayTargets || m_request.changed.holidayList)
            recomputeDayRows();
        recomputeClosedPeriods();
        recalculateAccounts();
        return m_result;
    }

private:
    SqlConnection &settlements() { return ConnectionFor(m_tdm, *m_data, EmployeeTable::Settlements); }
    SqlConnection &dayEntries() { return ConnectionFor(m_tdm, *m_data, EmployeeTable::DayEntries); }

    QList<SettlementRow> settlementRowsFromFirstYear()
    {
        // Every call reads afresh from the first period's year, ordered by year, week and month,
        // so later steps see the targets written earlier.
        return ReadSettlementRows(settlements(),
                                  m_data->select(EmployeeTable::Settlements, QStringLiteral("Jahr>=:Jahr"),
                                                 {{QStringLiteral("Jahr"), m_first.year}},
                                                 QStringLiteral("order by Jahr, Woche, Monat")));
    }

    void changePeriodTargets()
    {
        const PeriodTargetChange change =
            ChangeDatePeriodTargets(m_request.changeDate, m_kind, m_request.before, m_employee.standardPlan);
        // Only the rows PeriodTargetsChanged returns are written, and only their Abrechnungszeit.
        for (const SettlementRow &row : PeriodTargetsChanged(settlementRowsFromFirstYear(), change)) {
            UpdateSettlementRow(settlements(), *m_data, row.ID, {{QStringLiteral("Abrechnungszeit"), row.Abrechnungszeit}});
            ++m_result.periodTargetsChanged;
        }
    }

    // The plan box selection of each week as the main window would make it
    // (0 "Standard", k the k-th of the employee's plans); months use the
    // standard plan.
    QHash<QPair<int, int>, int> planSelectionsOfWeeks()
    {
        QHash<QPair<int, int>, int> selections;
        if (m_kind != SettlementKind::Weekly || m_employee.weeklyPlans.isEmpty())
            return selections;
        for (const SettlementRow &row : settlementRowsFromFirstYear()) {
            // WP stores a plan id as text. An empty WP or "0" means the standard plan and gets no
            // entry, so the lookup later defaults to 0. With plans of ids 7 and 12, WP "12" gives
            // selection 2. A WP naming no current plan also gets no entry.
            if (!IsPeriodRowOf(row, m_kind) || row.WP.isEmpty() || row.WP == QLatin1String("0"))
                continue;
            for (qsizetype k = 0; k < m_employee.weeklyPlans.size(); ++k)
                if (QString::number(m_employee.weeklyPlans[k].id) == row.WP)
                    selections.insert({row.Jahr, row.Woche}, int(k) + 1);
        }
        return selections;
    }

    bool isHoliday(const QDate &date)
    {
        // The catalogue is read once, when first needed, into m_holidayDates; each year's holiday
        // set is then computed once and cached in m_holidays.
        auto it = m_holidays.find(date.year());
        if (it == m_holidays.end()) {
            if (!m_holidayDates)
                m_holidayDates = HolidayDatesOfList(LoadHolidayCatalogue(m_tdm.verwcon()), m_employee.feiertagl);
            it = m_holidays.insert(date.year(), m_holidayDates(date.year()));
        }
        return it->contains(date);
    }

    // What the change asks of the row before it is recomputed; false when the
    // row stays as it is.
    bool prepareRow(DayRow &row)
    {
        bool touched = false;
        // A holiday day gets the marker in vvon and loses vbis. A day still marked as a holiday
        // but no longer in the list loses the marker and its totals vges and tges. Days unaffected
        // by both cases are left alone.
        if (m_request.changed.holidayList) {
            const bool holiday = isHoliday(row.date());
            if (holiday) {
                row.vvon = kHolidayMarker;
                row.vbis.clear();
                touched = true;
            } else if (SameIgnoringCase(row.vvon, kHolidayMarker)) {
                row.vvon.clear();
                row.vges.clear();
                row.tges.clear();
                touched = true;
            }
        }
        // A day-target change matters only to rows carrying an absence code, which the day
        // computation credits with the target; rows with ordinary times stay untouched.
        if (m_request.changed.dayTargets && HoldsAbsenceCode(row, m_session.absenceTypes))
            touched = true;
        return touched;
    }

    void recomputeDayRows()
    {
        // KJahr narrows the read to the change date's calendar year onward; the date check in the
        // loop then drops the days before the change date itself.
        const QList<DayRow> rows = ReadDayRows(
            dayEntries(), m_data->select(EmployeeTable::DayEntries, QStringLiteral("KJahr>=:KJahr and Tag <> 500"),
                                         {{QStringLiteral("KJahr"), m_request.changeDate.year()}},
                                         QStringLiteral("Order by kjahr,kmonat,ktag")));
        const QHash<QPair<int, int>, int> plans = planSelectionsOfWeeks();
        // The day computation of a saved row, with this employee as the shown one.
        Session context = m_session;
        context.shown = m_employee;
        const QDate entry = m_employee.Eintrittsdatum.value_or(QDate());
        for (const DayRow &stored : rows) {
            const QDate date = stored.date();
            // Skips event rows, invalid dates, days before the change date, and days before the
            // entry date when one is known.
            if (stored.isEventRow() || !date.isValid() || date < m_request.changeDate ||
                (entry.isValid() && date < entry))
                continue;
            DayRow row = stored;
            if (!prepareRow(row))
                continue;
            // The plan selection is looked up by the row's account year and week. It is 0
            // (standard) for months and for weeks without a matching plan.
            DayContext day = DayContextFor(context, row, plans.value({stored.AJahr, stored.KWoche}, 0),
                                           LoadDayBreaks(context, date));
            // Forced to false so the computation is applied here whatever the context's flag says.
            day.suspended = false;
            row = EingabenDSUpdateData(row, day).row;
            // Only rows the computation actually changed are written and counted.
            if (row == stored)
                continue;
            WriteComputedDayRow(dayEntries(), *m_data, row);
            ++m_result.dayRowsRecomputed;
        }
    }

    void recomputeClosedPeriods()
    {
        for (const SettlementRow &row : settlementRowsFromFirstYear()) {
            // Only closed period rows at or after the first changed period are recomputed.
            if (!IsPeriodRowOf(row, m_kind) || !row.erledigt || !(m_first <= KeyOf(row, m_kind)))
                continue;
            // A period is located by a day inside it: the Monday of the ISO week, or the first of
            // the month.
            const QDate day = m_kind == SettlementKind::Weekly ? MondayOfIsoWeek(row.Jahr, row.Woche)
                                                               : QDate(row.Jahr, row.Monat, 1);
            const Period period = PeriodContaining(day, m_kind);
            const QList<DayRow> dayRows = ReadDayRows(
                dayEntries(), DayRowsQuery(*m_data, DayRowsOfPeriod(period, m_account.eventRowsShown)));
            const QString target = PeriodSettlementViewOf(row, m_account.Arbeitszeit).targetTime;
            const PeriodTotals totals = ComputePeriodTotals(dayRows, target, m_session.settings.rundungen, row.Zeit);
            // The year is noted and the period counted even when its totals turn out unchanged;
            // only the write is skipped.
            m_lastYear = std::max(m_lastYear, row.Jahr);
            ++m_result.closedPeriodsRecomputed;
            if (totals.difference == row.Zeit && totals.actual == row.getArbeitszeit)
                continue;
            UpdateSettlementRow(settlements(), *m_data, row.ID,
                                {{QStringLiteral("Zeit"), totals.difference},
                                 {QStringLiteral("getArbeitszeit"), totals.actual}});
        }
    }

    void recalculateAccounts()
    {
        const AccountSettings settings{{m_session.settings.yellowFromMinutes, m_session.settings.redFromMinutes},
                                       m_session.absenceTypes,
                                       m_session.settings.umaxueber};
        // The loop runs at least over the first year. If the latest recomputed closed period lies
        // in the following year, both years are recalculated. Only years for which the
        // recalculation reports true are listed.
        for (int year = m_first.year; year <= std::max(m_first.year, m_lastYear); ++year)
            if (RecalcShownAccountWithin(m_tdm, m_account, year, settings))
                m_result.yearsRecalculated.append(year);
    }

    Session &m_session;
    const ChangeDateRequest &m_request;
    TDM &m_tdm;
    ShownEmployee m_employee;
    AccountEmployee m_account;
    std::unique_ptr<EmployeeData> m_data;
    SettlementKind m_kind = SettlementKind::Weekly;
    PeriodKey m_first;
    int m_lastYear = 0;
    HolidayDatesOfYear m_holidayDates;
    QHash<int, QSet<QDate>> m_holidays;
    ChangeDateResult m_result;
};

} // namespace

ChangeDateResult RecalculateFromChangeDate(Session &session, const ChangeDateRequest &request)
{
    // An invalid date throws before any data is read.
    if (!request.changeDate.isValid())
        throw AppError(AppError::Kind::General, QStringLiteral("Es wurde kein gültiges Änderungsdatum angegeben."));
    return ChangeDateRecalculation(session, request).run();
}
