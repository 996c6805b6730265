/*
 * Keeps an employee's weekly plans. Each plan holds a weekly time plus per-day targets and
 * working-day flags, and an empty optional stands for a value missing from the database.
 * DistributeWeeklyHours spreads the weekly time over the checked days. PlanBoxFor and
 * UpdatePlanBoxAfterSave keep the names and ids for a selection box whose index 0 is the standard
 * plan, which is the numbering DayTarget also uses. The audit functions build their lines through
 * lineOf, and NeedsRecomputeAfterPlanSwitch decides from vvon, nvon and avon whether a day needs
 * recomputing.
 */
#include "calc/weekly_plans.h"

#include "calc/time_values.h"
#include "core/app_error.h"

#include <algorithm>
#include <initializer_list>

namespace {

using Piece = std::optional<QString>;

constexpr int dayIndex(Qt::DayOfWeek day)
{
    // Qt numbers the days from Monday as 1 to Sunday as 7; the arrays run from Monday at index 0.
    return static_cast<int>(day) - 1;
}

const std::array<QString, kDaysPerWeek> &dayLabels()
{
    // Padded so that the values of the audit lines line up.
    static const std::array<QString, kDaysPerWeek> labels = {
        QStringLiteral("Montag:      "),  QStringLiteral("Dienstag:    "), QStringLiteral("Mittwoch:    "),
        QStringLiteral("Donnerstag:  "), QStringLiteral("Freitag:     "), QStringLiteral("Samstag:     "),
        QStringLiteral("Sonntag:     ")};
    return labels;
}

// Joins the pieces of an audit line. A line that would show a value missing
// in the database stays empty.
QString lineOf(std::initializer_list<Piece> pieces)
{
    QString line;
    for (const Piece &piece : pieces) {
        // Every caller still adds the empty line, so a list keeps its length.
        if (!piece)
            return {};
        line += *piece;
    }
    return line;
}

Piece flagText(const std::optional<bool> &flag)
{
    if (!flag)
        return std::nullopt;
    return *flag ? QStringLiteral("-1") : QStringLiteral("0");
}

QString dayLine(const WeekSchedule &schedule, int index)
{
    // A checked Monday with target 07.42 gives "Montag:      07.42(-1)".
    return lineOf({dayLabels()[index], schedule.dayTargets[index], QStringLiteral("("),
                   flagText(schedule.workingDays[index]), QStringLiteral(")")});
}

QString changedDayLine(const WeekSchedule &before, const WeekSchedule &after, int index)
{
    return lineOf({dayLabels()[index], before.dayTargets[index], QStringLiteral("("),
                   flagText(before.workingDays[index]), QStringLiteral(") -> "), after.dayTargets[index],
                   QStringLiteral("("), flagText(after.workingDays[index]), QStringLiteral(")")});
}

QString weeklyTimeLine(const WeekSchedule &schedule)
{
    return lineOf({QStringLiteral("Arbeitszeit: "), schedule.weeklyTime});
}

// "Arbeitszeit: …" and the seven day lines of a plan shown as it stands.
QStringList planValueLines(const WeekSchedule &schedule)
{
    QStringList lines{weeklyTimeLine(schedule)};
    for (int index = 0; index < kDaysPerWeek; ++index)
        lines << dayLine(schedule, index);
    return lines;
}

int checkedDayCount(const DayFlags &workingDays)
{
    // A flag missing from the database counts as unchecked.
    return static_cast<int>(
        std::count_if(workingDays.begin(), workingDays.end(), [](const auto &flag) { return flag.value_or(false); }));
}

const WeeklyPlan *findPlan(const QList<WeeklyPlan> &planList, int id)
{
    const auto found = std::find_if(planList.begin(), planList.end(), [id](const WeeklyPlan &p) { return p.id == id; });
    // The pointer points into planList and stays valid only while that list is unchanged.
    return found == planList.end() ? nullptr : &*found;
}

// Name of a plan in the audit line of a plan switch. 0 or an empty `WP` is the
// standard plan; an id no longer among the employee's plans is named by its id.
QString planNameForSwitch(std::optional<int> id, const QList<WeeklyPlan> &planList)
{
    if (!id || *id == 0)
        return kStandardPlanName;
    if (const WeeklyPlan *plan = findPlan(planList, *id))
        return plan->bezeichnung.value_or(QString());
    return QStringLiteral("[unbekannter Wochenplan, ID %1]").arg(*id);
}

bool equalsIgnoringCase(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// True when some absence type's code, followed by `suffix`, is the whole text.
bool holdsAbsenceCode(const QString &blockStart, const AbsenceTypes &absenceTypes, const QString &suffix)
{
    return std::any_of(absenceTypes.bySlot.begin(), absenceTypes.bySlot.end(), [&](const AbsenceType &type) {
        // Empty codes are skipped so that an empty start cannot match. Case is ignored, so with a
        // code "U" both "u" and "U½" match.
        return !type.code.isEmpty() && equalsIgnoringCase(blockStart, type.code + suffix);
    });
}

bool holdsHalfDayCode(const QString &blockStart, const AbsenceTypes &absenceTypes)
{
    return holdsAbsenceCode(blockStart, absenceTypes, QString(QChar(0x00BD))); // "½"
}

bool holdsFullDayCode(const QString &morningStart, const AbsenceTypes &absenceTypes)
{
    return holdsAbsenceCode(morningStart, absenceTypes, QString());
}

} // namespace

QString WeekSchedule::dayTarget(Qt::DayOfWeek day) const
{
    return dayTargets[dayIndex(day)].value_or(QString());
}

DistributionResult DistributeWeeklyHours(const WeekSchedule &record)
{
    DistributionResult result{record, {}};
    if (!record.weeklyTime)
        return result;
    // Validation is off, so a weekly time over 23 hours, such as 38.30, is kept and no message
    // shows. The normalised text is stored even when a refusal follows.
    const QString weeklyTime = NormalizeTimeInput(*record.weeklyTime, true);
    result.record.weeklyTime = weeklyTime;
    if (weeklyTime.isEmpty())
        return result;

    const int dayCount = checkedDayCount(record.workingDays);
    // Without a checked day, the targets stay as they were.
    if (dayCount == 0) {
        result.refusal = kNoWorkingDayMessage;
        return result;
    }
    // Whole minutes per day, the rest dropped; MinutesToTime writes the
    // normalised form (38.30 over five days gives 07.42).
    const QString dayShare = MinutesToTime(TimeToMinutes(weeklyTime) / dayCount);
    // Unchecked days and days with a missing flag get the empty target.
    for (int index = 0; index < kDaysPerWeek; ++index)
        result.record.dayTargets[index] = record.workingDays[index].value_or(false) ? dayShare : QString();
    return result;
}

QString DayTarget(Qt::DayOfWeek day, const WeekSchedule &standard, const QList<WeeklyPlan> &planList, int selection)
{
    // 0 is the standard plan and n is planList[n − 1], as in the plan box; any other value also
    // falls back to the standard plan.
    if (selection > 0 && selection <= planList.size())
        return planList[selection - 1].schedule.dayTarget(day);
    return standard.dayTarget(day);
}

WeeklyPlan NewPlanFromStandard(int employeeId, const WeekSchedule &standard)
{
    WeeklyPlan plan;
    // The id stays at its default; only the owner, name and schedule are set.
    plan.uid = employeeId;
    plan.bezeichnung = kNewPlanName;
    plan.schedule = standard;
    return plan;
}

QStringList PlanEditedLines(const WeeklyPlan &before, const WeeklyPlan &after)
{
    // The heading names the plan by its old name and is empty when that name is missing.
    QStringList lines{lineOf({QStringLiteral("Wochenplan \""), before.bezeichnung, QStringLiteral("\" angepasst.")})};
    if (before.bezeichnung != after.bezeichnung)
        lines << lineOf(
            {QStringLiteral("Bezeichnung: "), before.bezeichnung, QStringLiteral(" -> "), after.bezeichnung});

    const WeekSchedule &old = before.schedule;
    const WeekSchedule &now = after.schedule;
    // An unchanged weekly time still gets a line showing its current value.
    if (old.weeklyTime != now.weeklyTime)
        lines << lineOf({QStringLiteral("Arbeitszeit: "), old.weeklyTime, QStringLiteral(" -> "), now.weeklyTime});
    else
        lines << weeklyTimeLine(now);

    for (int index = 0; index < kDaysPerWeek; ++index) {
        // Only a changed target shows the old value; a changed flag alone
        // shows the current one.
        if (old.dayTargets[index] != now.dayTargets[index])
            lines << changedDayLine(old, now, index);
        else
            lines << dayLine(now, index);
    }
    return lines;
}

QStringList PlanAddedLines(const WeeklyPlan &plan)
{
    QStringList lines{lineOf({QStringLiteral("Wochenplan \""), plan.bezeichnung, QStringLiteral("\" hinzugefügt.")})};
    // Eight value lines follow the heading, and any of them may be empty.
    return lines + planValueLines(plan.schedule);
}

QStringList PlanDeletedLines(const WeeklyPlan &plan)
{
    QStringList lines{
        lineOf({QStringLiteral("Wochenplan \""), plan.bezeichnung, QStringLiteral("\" wurden gelöscht.")})};
    return lines + planValueLines(plan.schedule);
}

PlanBox PlanBoxFor(const QList<WeeklyPlan> &plans)
{
    // names and ids are parallel lists: index 0 is the standard plan with id 0, followed by the
    // plans in list order.
    PlanBox box{{kStandardPlanName}, {0}};
    for (const WeeklyPlan &plan : plans) {
        box.names << plan.bezeichnung.value_or(QString());
        box.ids << plan.id;
    }
    return box;
}

void UpdatePlanBoxAfterSave(PlanBox &box, int selectedIndex, const WeeklyPlan &saved)
{
    const QString name = saved.bezeichnung.value_or(QString());
    // If the selected entry is the saved plan, it is renamed in place; otherwise, including when
    // the index is out of range, an entry is appended.
    const bool selectedIsSaved =
        selectedIndex >= 0 && selectedIndex < box.ids.size() && box.ids[selectedIndex] == saved.id;
    if (selectedIsSaved) {
        box.names[selectedIndex] = name;
        return;
    }
    box.names << name;
    box.ids << saved.id;
}

std::optional<PeriodPlanSwitch> SwitchPeriodPlan(std::optional<int> storedWp, int selectedId,
                                                 const QString &periodCaption, const QList<WeeklyPlan> &planList,
                                                 const QString &employeeArbeitszeit)
{
    // A missing stored plan counts as 0, the standard plan, so choosing the plan already stored
    // gives no change and no audit lines.
    if (storedWp.value_or(0) == selectedId)
        return std::nullopt;

    PeriodPlanSwitch change;
    change.wp = selectedId;
    // abrechnungszeit comes from employeeArbeitszeit for the standard plan and from the chosen
    // plan's weekly time otherwise; it is empty when that weekly time is missing.
    if (selectedId == 0) {
        change.abrechnungszeit = employeeArbeitszeit;
    } else {
        const WeeklyPlan *plan = findPlan(planList, selectedId);
        if (!plan)
            throw AppError(AppError::Kind::General,
                           QStringLiteral("Der Wochenplan mit der ID %1 ist nicht geladen.").arg(selectedId));
        change.abrechnungszeit = plan->schedule.weeklyTime.value_or(QString());
    }
    change.auditLines
        << QStringLiteral("Wochenplan im Zeitraum \"") + periodCaption + QStringLiteral("\" wurde geändert.")
        << QStringLiteral("Wochenplan: ") + planNameForSwitch(storedWp, planList) + QStringLiteral(" -> ")
               + planNameForSwitch(selectedId, planList);
    return change;
}

bool NeedsRecomputeAfterPlanSwitch(Qt::DayOfWeek day, const QString &vvon, const QString &nvon, const QString &avon,
                                   const QString &newTarget, const AbsenceTypes &absenceTypes)
{
    // Absence is a full-day code in vvon or a half-day code in vvon, nvon or avon; it forces a
    // recompute only when the new plan gives the day a target.
    const bool holdsAbsence = holdsFullDayCode(vvon, absenceTypes) || holdsHalfDayCode(vvon, absenceTypes)
        || holdsHalfDayCode(nvon, absenceTypes) || holdsHalfDayCode(avon, absenceTypes);
    if (holdsAbsence && !newTarget.isEmpty())
        return true;
    const bool weekend = day == Qt::Saturday || day == Qt::Sunday;
    // Otherwise, only an exact, case-sensitive "F" in vvon forces a recompute (the codes are
    // compared ignoring case), and only from Monday to Friday.
    return vvon == QLatin1String("F") && !weekend;
}
