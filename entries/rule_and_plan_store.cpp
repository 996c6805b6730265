/*
 * Maps rows of three tables to structs and back. Reading turns each column into an optional, where
 * NULL or an unparsable value becomes nullopt. Writing builds bound statements from ordered lists
 * of column and value pairs. Time definitions and weekly plans use SQL written here on the main
 * connection. Breaks and day-row break totals go through TDM, whose per-employee EmployeeData
 * builds the statements and picks the connection for each table. A new row's ID comes from
 * lastInsertId, or else from a max(ID) query on the same connection. Date-time columns are held as
 * double values and bound as QDateTime.
 */
#include "entries/rule_and_plan_store.h"

#include "calc/time_values.h"
#include "store/sql_connection.h"
#include "store/tdm.h"

#include <QDateTime>
#include <QSqlQuery>
#include <QStringList>

namespace {

// --- Column values -------------------------------------------------------------------

std::optional<QString> textValue(const QVariant &value)
{
    // Both an invalid QVariant (as QSqlQuery::value returns for an unknown column name) and a NULL
    // value give nullopt.
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    return value.toString();
}

std::optional<int> integerValue(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    bool ok = false;
    // The value is parsed through its trimmed text, so " 3 " gives 3, a stored 3.0 prints as "3"
    // and gives 3, and "3.5" fails and gives nullopt.
    const int number = value.toString().trimmed().toInt(&ok);
    return ok ? std::optional<int>(number) : std::nullopt;
}

std::optional<bool> truthValue(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    const QString text = value.toString().trimmed();
    // "TRUE" and "false" are matched in any case; otherwise an integer decides, so "2" gives true,
    // "0" gives false and "yes" gives nullopt.
    if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    if (text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return false;
    bool ok = false;
    const int number = text.toInt(&ok);
    return ok ? std::optional<bool>(number != 0) : std::nullopt;
}

template <typename T>
QVariant parameter(const std::optional<T> &value)
{
    // nullopt binds as an invalid QVariant; any present value is wrapped as it is.
    return value ? QVariant::fromValue(*value) : QVariant();
}

// An empty text is stored as such; only a missing one becomes NULL (the
// drivers bind a null QString as NULL).
QVariant parameter(const std::optional<QString> &value)
{
    if (!value)
        return QVariant();
    // For example, std::optional<QString>(QString()) binds "", while std::nullopt binds NULL.
    return value->isNull() ? QVariant(QString(QLatin1String(""))) : QVariant(*value);
}

// The ID the database gave the row just inserted; drivers that cannot tell
// it fall back to the highest ID that `highestId` finds.
int insertedId(QSqlQuery &insert, SqlConnection &connection, const QString &highestId,
               const QVariantMap &highestIdValues = {})
{
    // The driver's own answer is preferred; the max(ID) query runs only when it yields nothing.
    const QVariant id = insert.lastInsertId();
    if (id.isValid() && !id.isNull())
        return id.toInt();
    // The fallback query runs with its own bound values on the connection that did the insert.
    QSqlQuery highest = connection.exec(highestId, highestIdValues);
    return FirstValue(highest).toInt();
}

// "Insert into <table> (a, b) values (?, ?)" with the values in column order.
QSqlQuery insertRow(SqlConnection &connection, const QString &table, const QList<QPair<QString, QVariant>> &columns)
{
    // Names, placeholders and values grow in step, so the i-th ? binds the i-th value; for
    // example, {UID,5},{AZ,"40"} gives "Insert into Wochenplaene (UID, AZ) values (?, ?)" bound to
    // [5, "40"].
    QStringList names;
    QStringList placeholders;
    QVariantList values;
    for (const auto &[name, value] : columns) {
        names << name;
        placeholders << QStringLiteral("?");
        values << value;
    }
    return connection.exec(QStringLiteral("Insert into ") + table + QStringLiteral(" (") + names.join(QStringLiteral(", "))
                               + QStringLiteral(") values (") + placeholders.join(QStringLiteral(", ")) + QLatin1Char(')'),
                           values);
}

// "Update <table> set a=?, b=? where ID=?".
void updateRow(SqlConnection &connection, const QString &table, const QList<QPair<QString, QVariant>> &columns, int id)
{
    QStringList assignments;
    QVariantList values;
    for (const auto &[name, value] : columns) {
        assignments << name + QStringLiteral("=?");
        values << value;
    }
    // The id goes last because it binds to the trailing "where ID=?" after every assignment.
    values << id;
    connection.exec(QStringLiteral("Update ") + table + QStringLiteral(" set ") + assignments.join(QStringLiteral(", "))
                        + QStringLiteral(" where ID=?"),
                    values);
}

QList<QPair<QString, QVariant>> withoutId(QList<QPair<QString, QVariant>> columns)
{
    // Assumes the `ID` pair comes first, as TimeDefinitionColumns puts it; the caller must pass a
    // non-empty list.
    columns.removeFirst();
    return columns;
}

// --- Zeitdefinitionen ------------------------------------------------------------------

TimeDefinition timeDefinitionOf(const QSqlQuery &row)
{
    TimeDefinition definition;
    // `ID` is read with toInt, so NULL gives 0; every other column keeps NULL as nullopt.
    definition.ID = row.value(QStringLiteral("ID")).toInt();
    definition.Bezeichnung = textValue(row.value(QStringLiteral("Bezeichnung")));
    definition.MinPause = textValue(row.value(QStringLiteral("MinPause")));
    definition.MaxTagesstunden = textValue(row.value(QStringLiteral("MaxTagesstunden")));
    definition.MaxMinSchwanger = textValue(row.value(QStringLiteral("MaxMinSchwanger")));
    definition.maxBlockeingabe = textValue(row.value(QStringLiteral("maxBlockeingabe")));
    definition.BeginnGrenzzeit = textValue(row.value(QStringLiteral("BeginnGrenzzeit")));
    definition.EndeGrenzzeit = textValue(row.value(QStringLiteral("EndeGrenzzeit")));
    definition.MinPauseabends = textValue(row.value(QStringLiteral("MinPauseabends")));
    definition.Grenzzeitaction = integerValue(row.value(QStringLiteral("Grenzzeitaction")));
    definition.MaxAction = integerValue(row.value(QStringLiteral("MaxAction")));
    definition.firstminsumme = DateTimeColumnValue(row.value(QStringLiteral("firstminsumme")));
    definition.secminsumme = DateTimeColumnValue(row.value(QStringLiteral("secminsumme")));
    definition.firstminpause = DateTimeColumnValue(row.value(QStringLiteral("firstminpause")));
    definition.secminpause = DateTimeColumnValue(row.value(QStringLiteral("secminpause")));
    definition.Veranstaltungszeile = truthValue(row.value(QStringLiteral("Veranstaltungszeile")));
    return definition;
}

const QString kTimeDefinitionsTable = QStringLiteral("Zeitdefinitionen");

// --- Pausen ------------------------------------------------------------------------------

QVariantMap breakValues(const BreakRecord &record)
{
    // Only the four columns a break record carries are set here; callers add `PDatum` or `ID` as
    // their statement needs.
    return {{QStringLiteral("PVon"), DateTimeParameter(record.pVon)},
            {QStringLiteral("PBis"), DateTimeParameter(record.pBis)},
            {QStringLiteral("PGesamt"), DateTimeParameter(record.pGesamt)},
            {QStringLiteral("Bemerkung"), parameter(record.bemerkung)}};
}

StoredBreak storedBreakOf(const QSqlQuery &row)
{
    StoredBreak stored;
    stored.id = row.value(QStringLiteral("ID")).toInt();
    // When `PDatum` is NULL or unreadable, `day` stays a null QDate.
    if (const auto day = DateTimeColumnValue(row.value(QStringLiteral("PDatum"))))
        stored.day = DateTimeValueToDate(*day);
    stored.record.pVon = DateTimeColumnValue(row.value(QStringLiteral("PVon")));
    stored.record.pBis = DateTimeColumnValue(row.value(QStringLiteral("PBis")));
    stored.record.pGesamt = DateTimeColumnValue(row.value(QStringLiteral("PGesamt")));
    stored.record.bemerkung = textValue(row.value(QStringLiteral("Bemerkung")));
    return stored;
}

QVariantMap dayRowKey(const QDate &day)
{
    // Day rows are keyed by three separate columns; a day with day 5 and month 3 binds KTag=5,
    // KMonat=3 and its year to KJahr.
    return {{QStringLiteral("KTag"), day.day()}, {QStringLiteral("KMonat"), day.month()},
            {QStringLiteral("KJahr"), day.year()}};
}

// The placeholder names match the keys of dayRowKey, so the two are always used together.
const QString kDayRowCondition = QStringLiteral("KTag=:KTag and KMonat=:KMonat and KJahr=:KJahr");

SqlConnection &connectionOf(TDM &tdm, EmployeeTable table, const EmployeeData &data)
{
    // The connection is picked per table through the employee's data, so breaks and day rows are
    // each run on the connection their table names.
    return tdm.connectionFor(data.connection(table));
}

QSqlQuery run(TDM &tdm, EmployeeTable table, const EmployeeData &data, const BoundQuery &query)
{
    return connectionOf(tdm, table, data).exec(query.sql, query.values);
}

// --- Wochenplaene --------------------------------------------------------------------------

const QString kWeeklyPlansTable = QStringLiteral("Wochenplaene");

WeeklyPlan weeklyPlanOf(const QSqlQuery &row)
{
    WeeklyPlan plan;
    plan.id = row.value(QStringLiteral("ID")).toInt();
    plan.uid = row.value(QStringLiteral("UID")).toInt();
    plan.bezeichnung = textValue(row.value(QStringLiteral("Bezeichnung")));
    plan.schedule.weeklyTime = textValue(row.value(QStringLiteral("AZ")));
    for (int day = 0; day < kDaysPerWeek; ++day) {
        // `kPlanTargetColumns` and `kPlanWorkingDayColumns` give the plan table's column names,
        // indexed 0 to 6 by weekday.
        plan.schedule.dayTargets[day] = textValue(row.value(QString::fromLatin1(kPlanTargetColumns[day])));
        plan.schedule.workingDays[day] = truthValue(row.value(QString::fromLatin1(kPlanWorkingDayColumns[day])));
    }
    return plan;
}

// The stored columns of a plan apart from `ID`.
QList<QPair<QString, QVariant>> weeklyPlanColumns(const WeeklyPlan &plan)
{
    // No `ID` is listed: an insert leaves it to the database, and an update binds it separately in
    // the where clause.
    QList<QPair<QString, QVariant>> columns{{QStringLiteral("UID"), plan.uid},
                                            {QStringLiteral("Bezeichnung"), parameter(plan.bezeichnung)},
                                            {QStringLiteral("AZ"), parameter(plan.schedule.weeklyTime)}};
    // All seven targets come first, then all seven working-day flags; the order only affects the
    // statement text, since each value travels with its name.
    for (int day = 0; day < kDaysPerWeek; ++day)
        columns.append({QString::fromLatin1(kPlanTargetColumns[day]), parameter(plan.schedule.dayTargets[day])});
    for (int day = 0; day < kDaysPerWeek; ++day)
        columns.append({QString::fromLatin1(kPlanWorkingDayColumns[day]), parameter(plan.schedule.workingDays[day])});
    return columns;
}

} // namespace

// --- Date-time columns ---------------------------------------------------------------------

std::optional<double> DateTimeColumnValue(const QVariant &value)
{
    return StoredDateTimeValue(value);
}

QVariant DateTimeParameter(const std::optional<double> &value)
{
    // nullopt binds a null QVariant of type QDateTime rather than an invalid QVariant.
    return value ? QVariant(DateTimeValueToDateTime(*value)) : QVariant(QMetaType(QMetaType::QDateTime));
}

// --- Zeitdefinitionen ------------------------------------------------------------------------

QList<QPair<QString, QVariant>> TimeDefinitionColumns(const TimeDefinition &d)
{
    const auto dateTime = DateTimeParameter;
    // `ID` must stay first: InsertTimeDefinition and UpdateTimeDefinition strip it with withoutId.
    return {{QStringLiteral("ID"), d.ID},
            {QStringLiteral("Bezeichnung"), parameter(d.Bezeichnung)},
            {QStringLiteral("MinPause"), parameter(d.MinPause)},
            {QStringLiteral("MaxTagesstunden"), parameter(d.MaxTagesstunden)},
            {QStringLiteral("MaxMinSchwanger"), parameter(d.MaxMinSchwanger)},
            {QStringLiteral("maxBlockeingabe"), parameter(d.maxBlockeingabe)},
            {QStringLiteral("BeginnGrenzzeit"), parameter(d.BeginnGrenzzeit)},
            {QStringLiteral("EndeGrenzzeit"), parameter(d.EndeGrenzzeit)},
            {QStringLiteral("MinPauseabends"), parameter(d.MinPauseabends)},
            {QStringLiteral("Grenzzeitaction"), parameter(d.Grenzzeitaction)},
            {QStringLiteral("MaxAction"), parameter(d.MaxAction)},
            {QStringLiteral("firstminsumme"), dateTime(d.firstminsumme)},
            {QStringLiteral("secminsumme"), dateTime(d.secminsumme)},
            {QStringLiteral("firstminpause"), dateTime(d.firstminpause)},
            {QStringLiteral("secminpause"), dateTime(d.secminpause)},
            {QStringLiteral("Veranstaltungszeile"), parameter(d.Veranstaltungszeile)}};
}

WorkingTimeRules RulesOfDefinition(const TimeDefinition &definition)
{
    // The map, `ID` included, is passed to WorkingTimeRules::fromColumns, the same entry point
    // that LoadTimeDefinition in employee_context uses for a database row.
    QVariantMap columns;
    for (const auto &[name, value] : TimeDefinitionColumns(definition))
        columns.insert(name, value);
    return WorkingTimeRules::fromColumns(columns);
}

QList<TimeDefinition> ReadTimeDefinitions(SqlConnection &main)
{
    QSqlQuery rows = main.exec(QStringLiteral("Select * from Zeitdefinitionen order by ID"));
    QList<TimeDefinition> definitions;
    while (rows.next())
        definitions.append(timeDefinitionOf(rows));
    return definitions;
}

std::optional<TimeDefinition> ReadTimeDefinition(SqlConnection &main, int id)
{
    QSqlQuery row = main.exec(QStringLiteral("Select * from Zeitdefinitionen where ID=?"), {id});
    // An unknown id gives nullopt; only the first row is read.
    if (!row.next())
        return std::nullopt;
    return timeDefinitionOf(row);
}

int InsertTimeDefinition(SqlConnection &main, const TimeDefinition &definition)
{
    // The `ID` column is stripped, so the database assigns it.
    QSqlQuery insert = insertRow(main, kTimeDefinitionsTable, withoutId(TimeDefinitionColumns(definition)));
    return insertedId(insert, main, QStringLiteral("Select max(ID) from Zeitdefinitionen"));
}

void UpdateTimeDefinition(SqlConnection &main, const TimeDefinition &definition)
{
    // The definition's `ID` is used only in the where clause and is never rewritten.
    updateRow(main, kTimeDefinitionsTable, withoutId(TimeDefinitionColumns(definition)), definition.ID);
}

void DeleteTimeDefinition(SqlConnection &main, int id)
{
    main.exec(QStringLiteral("Delete from Zeitdefinitionen where ID=?"), {id});
}

// --- Pausen -------------------------------------------------------------------------------------

QVariant BreakDayParameter(const QDate &day)
{
    // Every break query binds the day as midnight of that date, so lookups match only rows whose
    // `PDatum` equals that exact value.
    return QDateTime(day, QTime(0, 0));
}

QList<StoredBreak> ReadBreaksOfDay(TDM &tdm, int employeeId, const QDate &day)
{
    // The employee's data is fetched again on each call; it decides both the statement and the
    // connection.
    const EmployeeData data = tdm.employeeData(employeeId);
    const BoundQuery query = data.select(EmployeeTable::Breaks, QStringLiteral("PDatum=:datum"),
                                         {{QStringLiteral("datum"), BreakDayParameter(day)}}, QStringLiteral("order by id"));
    QSqlQuery rows = run(tdm, EmployeeTable::Breaks, data, query);
    QList<StoredBreak> breaks;
    while (rows.next())
        breaks.append(storedBreakOf(rows));
    return breaks;
}

int InsertBreak(TDM &tdm, int employeeId, const QDate &day, const BreakRecord &record)
{
    const EmployeeData data = tdm.employeeData(employeeId);
    QVariantMap values = breakValues(record);
    values.insert(QStringLiteral("PDatum"), BreakDayParameter(day));
    QSqlQuery insert = run(tdm, EmployeeTable::Breaks, data, data.insert(EmployeeTable::Breaks, values));
    // The fallback max(ID) query comes from the same employee data, with no condition, and runs on
    // the breaks connection.
    const BoundQuery highest = data.selectColumns(EmployeeTable::Breaks, QStringLiteral("max(ID)"), QString(), {});
    return insertedId(insert, connectionOf(tdm, EmployeeTable::Breaks, data), highest.sql, highest.values);
}

void UpdateBreak(TDM &tdm, int employeeId, int breakId, const BreakRecord &record)
{
    const EmployeeData data = tdm.employeeData(employeeId);
    QVariantMap values = breakValues(record);
    // The break id joins the values under "ID" to bind the `:ID` in the condition.
    values.insert(QStringLiteral("ID"), breakId);
    // `PDatum` is not in the set list, so an update never moves a break to another day.
    run(tdm, EmployeeTable::Breaks, data,
        data.update(EmployeeTable::Breaks, QStringLiteral("PVon=:PVon, PBis=:PBis, PGesamt=:PGesamt, Bemerkung=:Bemerkung"),
                    QStringLiteral("ID=:ID"), values));
}

void DeleteBreak(TDM &tdm, int employeeId, int breakId)
{
    const EmployeeData data = tdm.employeeData(employeeId);
    run(tdm, EmployeeTable::Breaks, data,
        data.remove(EmployeeTable::Breaks, QStringLiteral("ID=:ID"), {{QStringLiteral("ID"), breakId}}));
}

void WriteDayBreakTotal(TDM &tdm, int employeeId, const QDate &day, const std::optional<double> &pDauer)
{
    const EmployeeData data = tdm.employeeData(employeeId);
    QVariantMap values = dayRowKey(day);
    // A nullopt total binds NULL and clears `PDauer`.
    values.insert(QStringLiteral("PDauer"), DateTimeParameter(pDauer));
    // This is an update only: if no day row exists for that date, the statement matches nothing
    // and no total is stored.
    run(tdm, EmployeeTable::DayEntries, data,
        data.update(EmployeeTable::DayEntries, QStringLiteral("PDauer=:PDauer"), kDayRowCondition, values));
}

std::optional<double> ReadDayBreakTotal(TDM &tdm, int employeeId, const QDate &day)
{
    const EmployeeData data = tdm.employeeData(employeeId);
    QSqlQuery row = run(tdm, EmployeeTable::DayEntries, data,
                        data.selectColumns(EmployeeTable::DayEntries, QStringLiteral("PDauer"), kDayRowCondition,
                                           dayRowKey(day)));
    // Only the first matching row's single column is read.
    if (!row.next())
        return std::nullopt;
    return DateTimeColumnValue(row.value(0));
}

// --- Wochenplaene ---------------------------------------------------------------------------------

QList<WeeklyPlan> ReadWeeklyPlans(SqlConnection &main, int employeeId)
{
    // There is no order clause; ReadEmployeeContext later drops plans whose `ID` reads as 0.
    QSqlQuery rows = main.exec(QStringLiteral("Select * from Wochenplaene where uid=?"), {employeeId});
    QList<WeeklyPlan> plans;
    while (rows.next())
        plans.append(weeklyPlanOf(rows));
    return plans;
}

std::optional<WeeklyPlan> ReadWeeklyPlan(SqlConnection &main, int planId)
{
    QSqlQuery row = main.exec(QStringLiteral("Select * From Wochenplaene where ID=?"), {planId});
    if (!row.next())
        return std::nullopt;
    return weeklyPlanOf(row);
}

int InsertWeeklyPlan(SqlConnection &main, const WeeklyPlan &plan)
{
    // The plan's columns contain no `ID`, so the database assigns it.
    QSqlQuery insert = insertRow(main, kWeeklyPlansTable, weeklyPlanColumns(plan));
    return insertedId(insert, main, QStringLiteral("Select max(ID) from Wochenplaene"));
}

void UpdateWeeklyPlan(SqlConnection &main, const WeeklyPlan &plan)
{
    // The row is chosen by `plan.id`, and every other column, `UID` included, is rewritten.
    updateRow(main, kWeeklyPlansTable, weeklyPlanColumns(plan), plan.id);
}

void DeleteWeeklyPlan(SqlConnection &main, int planId)
{
    main.exec(QStringLiteral("Delete from Wochenplaene where ID=?"), {planId});
}
