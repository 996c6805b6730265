#pragma once

#include "session/session.h"

#include <optional>

class RecordReader;
class SqlConnection;

// What the day computation knows of an employee: the values of the
// employee's row of `Benutzer`, the rules of the employee's time definition
// (defaults for empty columns), the items of the employee's surcharge list
// and the employee's weekly plans. The logon loads it for the shown
// employee; the change-date recalculation for the employee it recomputes.

// The standard plan of a row of `Benutzer`: `Arbeitszeit`, `Mo` … `So`,
// `cMo` … `cSo` (NULL stays without value).
WeekSchedule StandardPlanOfRow(const RecordReader &row);

// From a row of `Benutzer`.
ShownEmployee ReadEmployeeContext(SqlConnection &main, const RecordReader &row);
// The employee with this id; none when there is no such employee.
std::optional<ShownEmployee> ReadEmployeeContextById(SqlConnection &main, int employeeId);
