#pragma once

#include "calc/breaks.h"
#include "calc/weekly_plans.h"
#include "calc/working_time_rules.h"

#include <QDate>
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>
#include <optional>

class SqlConnection;
class TDM;

// Reading and writing the rows of `Zeitdefinitionen`, `Pausen` and
// `Wochenplaene`, every value bound. A value that is NULL in the database is
// std::nullopt here.

// --- Date-time columns ------------------------------------------------------------

// A date-time column as a date-time value (days since 30 December 1899):
// accepts what the engines return (a QDateTime, an ISO text, a number).
// std::nullopt for NULL and for anything unreadable.
std::optional<double> DateTimeColumnValue(const QVariant &value);
// The bound value of a date-time column: a QDateTime, NULL for nullopt.
QVariant DateTimeParameter(const std::optional<double> &value);

// --- Zeitdefinitionen (main database) ------------------------------------------------

// The standard template: it cannot be deleted and keeps its name.
inline constexpr int kStandardTimeDefinitionId = 1;

// One row of `Zeitdefinitionen`.
struct TimeDefinition {
    int ID = 0;
    std::optional<QString> Bezeichnung;
    std::optional<QString> MinPause;
    std::optional<QString> MaxTagesstunden;
    std::optional<QString> MaxMinSchwanger;
    std::optional<QString> maxBlockeingabe;
    std::optional<QString> BeginnGrenzzeit;
    std::optional<QString> EndeGrenzzeit;
    std::optional<QString> MinPauseabends;
    std::optional<int> Grenzzeitaction;
    std::optional<int> MaxAction;
    std::optional<double> firstminsumme;
    std::optional<double> secminsumme;
    std::optional<double> firstminpause;
    std::optional<double> secminpause;
    std::optional<bool> Veranstaltungszeile;

    friend bool operator==(const TimeDefinition &, const TimeDefinition &) = default;
};

// The columns of a definition in table order (`ID` first), each with its
// value: texts as QString, integers as int, truth values as bool, date-times
// as QDateTime, and an invalid QVariant for a missing value.
QList<QPair<QString, QVariant>> TimeDefinitionColumns(const TimeDefinition &definition);

// The rule values the day computation applies for a definition.
WorkingTimeRules RulesOfDefinition(const TimeDefinition &definition);

// All definitions in `ID` order.
QList<TimeDefinition> ReadTimeDefinitions(SqlConnection &main);
std::optional<TimeDefinition> ReadTimeDefinition(SqlConnection &main, int id);
// Stores a new definition and returns the `ID` the database gave it.
int InsertTimeDefinition(SqlConnection &main, const TimeDefinition &definition);
void UpdateTimeDefinition(SqlConnection &main, const TimeDefinition &definition);
void DeleteTimeDefinition(SqlConnection &main, int id);

// --- Pausen (through the per-employee rule) ---------------------------------------------

// One stored break of an employee.
struct StoredBreak {
    int id = 0;
    QDate day;
    BreakRecord record;

    friend bool operator==(const StoredBreak &, const StoredBreak &) = default;
};

// The bound value of `PDatum`: the day at midnight. Every query on the
// breaks of a day binds the day this way.
QVariant BreakDayParameter(const QDate &day);

// The employee's breaks of the day in `ID` order.
QList<StoredBreak> ReadBreaksOfDay(TDM &tdm, int employeeId, const QDate &day);
// Stores a new break of the day and returns its `ID`.
int InsertBreak(TDM &tdm, int employeeId, const QDate &day, const BreakRecord &record);
void UpdateBreak(TDM &tdm, int employeeId, int breakId, const BreakRecord &record);
void DeleteBreak(TDM &tdm, int employeeId, int breakId);

// Writes the day's break total into `PDauer` of the employee's day row of
// that date (NULL for nullopt).
void WriteDayBreakTotal(TDM &tdm, int employeeId, const QDate &day, const std::optional<double> &pDauer);
// `PDauer` of the employee's day row of that date; nullopt when empty or
// when there is no such row.
std::optional<double> ReadDayBreakTotal(TDM &tdm, int employeeId, const QDate &day);

// --- Wochenplaene (main database) -----------------------------------------------------------

// The employee's plans in the order the database returns them.
QList<WeeklyPlan> ReadWeeklyPlans(SqlConnection &main, int employeeId);
std::optional<WeeklyPlan> ReadWeeklyPlan(SqlConnection &main, int planId);
// Stores a new plan and returns the `ID` the database gave it.
int InsertWeeklyPlan(SqlConnection &main, const WeeklyPlan &plan);
void UpdateWeeklyPlan(SqlConnection &main, const WeeklyPlan &plan);
void DeleteWeeklyPlan(SqlConnection &main, int planId);
