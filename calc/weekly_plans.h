#pragma once

#include "calc/absence_types.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

// Weekly plans and the target time of a day.
//
// Every array of seven days in this file starts with Monday: the index of a
// day is Qt::DayOfWeek - 1. A value that is std::nullopt has no value in the
// database (NULL); the empty text is a stored, empty value.

inline constexpr int kDaysPerWeek = 7;

using DayTexts = std::array<std::optional<QString>, kDaysPerWeek>;
using DayFlags = std::array<std::optional<bool>, kDaysPerWeek>;

// Column names, Monday first.
inline constexpr std::array<const char *, kDaysPerWeek> kPlanTargetColumns = {"MO", "DI", "MI", "DO",
                                                                             "FR", "SA", "SO"};
inline constexpr std::array<const char *, kDaysPerWeek> kPlanWorkingDayColumns = {"cMO", "cDI", "cMI", "cDO",
                                                                                 "cFR", "cSA", "cSO"};
inline constexpr std::array<const char *, kDaysPerWeek> kEmployeeTargetColumns = {"Mo", "Di", "Mi", "Do",
                                                                                 "Fr", "Sa", "So"};
inline constexpr std::array<const char *, kDaysPerWeek> kEmployeeWorkingDayColumns = {"cMo", "cDi", "cMi", "cDo",
                                                                                     "cFr", "CSa", "cSo"};

// Weekly time, day targets and working-day flags of one record: either the
// employee's standard plan (`Arbeitszeit`, `Mo`…`So`, `cMo`…`cSo` of
// `Benutzer`) or a named plan (`AZ`, `MO`…`SO`, `cMO`…`cSO` of `Wochenplaene`).
struct WeekSchedule {
    std::optional<QString> weeklyTime;
    DayTexts dayTargets;
    DayFlags workingDays;

    // The day's target time; the empty text when the day has none.
    QString dayTarget(Qt::DayOfWeek day) const;

    friend bool operator==(const WeekSchedule &, const WeekSchedule &) = default;
};

// One row of `Wochenplaene`.
struct WeeklyPlan {
    int id = 0;  // `ID`
    int uid = 0; // `UID`, the employee's id
    std::optional<QString> bezeichnung;
    WeekSchedule schedule;

    friend bool operator==(const WeeklyPlan &, const WeeklyPlan &) = default;
};

// --- Distribution of the weekly time ----------------------------------------

inline const QString kDistributionErrorTitle = QStringLiteral("Fehler:");
inline const QString kNoWorkingDayMessage =
    QStringLiteral("Die Arbeitszeit kann nicht auf die Tage verteilt werden, weil kein Arbeitstag ausgewählt ist.");

struct DistributionResult {
    WeekSchedule record;
    // Why the day targets were left as they were; empty when they were written
    // (or when there was no weekly time to distribute).
    QString refusal;
};

// Normalises the record's weekly time and divides it evenly over the checked
// working days: each checked day gets the share in whole minutes (the rest is
// dropped), each unchecked day an empty target. An empty weekly time changes
// no target. With no working day checked the targets stay as they are and the
// refusal says why. A weekly time that is no time text throws ConversionError.
DistributionResult DistributeWeeklyHours(const WeekSchedule &record);

// --- Day target rule ----------------------------------------------------------

// The target time of a day with the given weekday in a period whose plan box
// selection is `selection` (0 = "Standard", k = plan k of planList counted from
// 1, negative = nothing selected). Without a plan the employee's standard target
// applies.
QString DayTarget(Qt::DayOfWeek day, const WeekSchedule &standard, const QList<WeeklyPlan> &planList,
                  int selection);

// --- Plan editor ("Wochenplan:") and plan deletion -------------------------------

inline const QString kPlanEditorCaption = QStringLiteral("Wochenplan:");
inline const QString kNewPlanName = QStringLiteral("[Unbenannt]");
inline const QString kDeletePlanQuestion = QStringLiteral("Soll der ausgewählte Wochenplan wirklich gelöscht werden?");

// A new plan of the employee: a copy of the standard plan named "[Unbenannt]".
WeeklyPlan NewPlanFromStandard(int employeeId, const WeekSchedule &standard);

// Audit lines of a plan saved in edit mode; written even when nothing changed.
QStringList PlanEditedLines(const WeeklyPlan &before, const WeeklyPlan &after);
// Audit lines of a plan saved in new mode.
QStringList PlanAddedLines(const WeeklyPlan &plan);
// Audit lines of a deleted plan.
QStringList PlanDeletedLines(const WeeklyPlan &plan);

// The plan box of the employee dialog and of the main window: "Standard" with
// id 0 first, then the plans by name in list order.
struct PlanBox {
    QStringList names;
    QList<int> ids;

    friend bool operator==(const PlanBox &, const PlanBox &) = default;
};

inline const QString kStandardPlanName = QStringLiteral("Standard");

PlanBox PlanBoxFor(const QList<WeeklyPlan> &plans);

// After the plan editor saved `saved`: a plan that is not the selected entry
// is appended; otherwise the selected entry takes the saved name.
void UpdatePlanBoxAfterSave(PlanBox &box, int selectedIndex, const WeeklyPlan &saved);

// --- Plan of a settlement period (main window) ----------------------------------

// What switching the period's plan writes: `WP`, `Abrechnungszeit` and the
// audit lines.
struct PeriodPlanSwitch {
    int wp = 0;
    QString abrechnungszeit;
    QStringList auditLines;
};

// The switch to the plan with id `selectedId` (0 = "Standard") for a period
// whose stored `WP` is `storedWp` (nullopt when empty). Nothing (nullopt) when
// the period already uses that plan. `periodCaption` is the main window's
// caption of the period, e.g. "KW: 01".
std::optional<PeriodPlanSwitch> SwitchPeriodPlan(std::optional<int> storedWp, int selectedId,
                                                 const QString &periodCaption, const QList<WeeklyPlan> &planList,
                                                 const QString &employeeArbeitszeit);

// Whether a day row (not the event row) must be saved again after its period
// switched plans, so that the day computation credits it with the new target:
// a full-day absence code in the morning start or a half-day code in any block
// start while the new target is not empty, or the holiday marker on a day from
// Monday to Friday. Codes are compared without regard to case.
bool NeedsRecomputeAfterPlanSwitch(Qt::DayOfWeek day, const QString &vvon, const QString &nvon, const QString &avon,
                                   const QString &newTarget, const AbsenceTypes &absenceTypes);
