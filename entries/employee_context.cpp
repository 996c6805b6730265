/*
 * Builds the ShownEmployee the day computation uses for one employee. ShownEmployeeFromRow copies
 * the `Benutzer` row's columns, and ReadEmployeeContext then uses three of those values
 * (`arbeitszeitl`, `aufschlagl`, `id`) as keys to load the time definition's rules, the surcharge
 * items and the weekly plans through the same main connection. The row must therefore be read
 * before any of the three loads. ReadEmployeeContextById first fetches that row by id and ends its
 * query before the dependent loads run.
 */
#include "entries/employee_context.h"

#include "entries/rule_and_plan_store.h"
#include "entries/surcharge_service.h"
#include "store/record_reader.h"
#include "store/sql_connection.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace {

QString Column(const char *name)
{
    return QString::fromLatin1(name);
}

ShownEmployee ShownEmployeeFromRow(const RecordReader &row)
{
    ShownEmployee shown;
    shown.id = row.number(QStringLiteral("id"));
    shown.userid = row.text(QStringLiteral("userid"));
    shown.nachname = row.text(QStringLiteral("nachname"));
    shown.vorname = row.text(QStringLiteral("vorname"));
    shown.Arbeitszeit = row.text(QStringLiteral("Arbeitszeit"));
    shown.Abrechnungsart = row.number(QStringLiteral("Abrechnungsart"));
    // The standard plan comes from this same row, through the helper that is also public in the
    // header.
    shown.standardPlan = StandardPlanOfRow(row);
    // Only the date part is kept; when the reader gives no date-time, `Eintrittsdatum` keeps its
    // default value.
    if (const auto entry = row.dateTime(QStringLiteral("Eintrittsdatum")))
        shown.Eintrittsdatum = entry->date();
    shown.Bundesland = row.number(QStringLiteral("Bundesland"), -1);
    shown.feiertagl = row.number(QStringLiteral("feiertagl"));
    shown.arbeitszeitl = row.number(QStringLiteral("arbeitszeitl"));
    shown.aufschlagl = row.number(QStringLiteral("aufschlagl"));
    shown.Urlaubstage = row.text(QStringLiteral("Urlaubstage"));
    shown.maxueber = row.text(QStringLiteral("maxueber"));
    shown.autoueber = row.text(QStringLiteral("autoueber"));
    shown.aufsonn = row.number(QStringLiteral("aufsonn"));
    shown.aufsam = row.number(QStringLiteral("aufsam"));
    shown.auffeier = row.number(QStringLiteral("auffeier"));
    return shown;
}

// The definition's rules; a definition that does not exist gives the
// defaults of empty columns.
WorkingTimeRules LoadTimeDefinition(SqlConnection &main, int arbeitszeitl)
{
    // Only the first returned row is used. When there is no row, an empty map is passed, so
    // fromColumns applies its defaults to every column.
    QSqlQuery query = main.exec(QStringLiteral("Select * from Zeitdefinitionen where ID=?"), {arbeitszeitl});
    return WorkingTimeRules::fromColumns(query.next() ? RecordReader(query.record()).columns() : QVariantMap());
}

// The employee's plans in the order the database returns them; a row
// without an `ID` is no plan.
QList<WeeklyPlan> LoadWeeklyPlans(SqlConnection &main, int employeeId)
{
    QList<WeeklyPlan> plans = ReadWeeklyPlans(main, employeeId);
    // `plan.id` is read with QVariant::toInt, so an `ID` that is NULL or not numeric arrives here
    // as 0 and the plan is dropped.
    plans.removeIf([](const WeeklyPlan &plan) { return plan.id == 0; });
    return plans;
}

} // namespace

WeekSchedule StandardPlanOfRow(const RecordReader &row)
{
    WeekSchedule plan;
    plan.weeklyTime = row.optionalText(QStringLiteral("Arbeitszeit"));
    for (int day = 0; day < kDaysPerWeek; ++day) {
        // Day index 0 to 6 picks the employee table's column name for that weekday from the two
        // parallel column-name arrays.
        plan.dayTargets[day] = row.optionalText(Column(kEmployeeTargetColumns[day]));
        plan.workingDays[day] = row.optionalFlag(Column(kEmployeeWorkingDayColumns[day]));
    }
    return plan;
}

ShownEmployee ReadEmployeeContext(SqlConnection &main, const RecordReader &row)
{
    ShownEmployee shown = ShownEmployeeFromRow(row);
    // Each of these three loads is keyed by a value just copied from the row, so they must follow
    // ShownEmployeeFromRow.
    shown.rules = LoadTimeDefinition(main, shown.arbeitszeitl);
    shown.surcharges = LoadSurchargeItems(main, shown.aufschlagl);
    shown.weeklyPlans = LoadWeeklyPlans(main, shown.id);
    return shown;
}

std::optional<ShownEmployee> ReadEmployeeContextById(SqlConnection &main, int employeeId)
{
    QSqlQuery query = main.exec(QStringLiteral("Select * from Benutzer where id=?"), {employeeId});
    if (!query.next())
        return std::nullopt;
    const RecordReader row(query.record());
    // The current record has already been read into `row`, so the `Benutzer` query is finished
    // before the loads issue further queries on `main`.
    query.finish();
    return ReadEmployeeContext(main, row);
}
