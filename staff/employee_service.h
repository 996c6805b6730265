#pragma once

#include "accounts/year_service.h"
#include "entries/change_date_recalculation.h"
#include "staff/employee_record.h"
#include "staff/groups.h"

#include <QDate>
#include <functional>
#include <optional>

class Permissions;
class SqlConnection;
class TDM;
struct Session;

// Creating and changing an employee (the dialog "Mitarbeiter").

// An entry of a lookup list: `ID` and `Bezeichnung`.
struct NamedId {
    int id = 0;
    QString name;

    friend bool operator==(const NamedId &, const NamedId &) = default;
};

// The lists of the dialog.
struct EmployeeLookups {
    QList<GroupRow> groups;          // "zugeordnete Arbeitszeitgruppe:", by name
    QList<NamedId> timeDefinitions;  // "Arbeitszeitdefinition:" (`Zeitdefinitionen`)
    QList<NamedId> surchargeLists;   // "Aufschlagsliste:" (`Aufschlagliste`)
    QList<NamedId> holidayLists;     // "Feiertagsliste:" (`FListen`)
    QList<RoleChoice> roles;         // "Rechte:"
};
EmployeeLookups LoadEmployeeLookups(SqlConnection &main);

// What the dialog shows of a stored employee: the record, the managed groups
// and the year values of the display year.
struct StoredEmployee {
    EmployeeRecord record;
    QList<GroupRow> managedGroups;
    QString vacationThisYear;      // `Daten.UAnspruch` of the display year
    QString vacationPreviousYear;  // `Daten.UAnspruch` of the year before
    QString carryOverPreviousYear; // `Zeit` of the display year's year row
};
// Nothing when no employee has this logon name. In kind 0 the data
// connection is opened on the employee's file.
std::optional<StoredEmployee> LoadStoredEmployee(TDM &tdm, const QString &userid, int displayYear);

// Turns a password into the value stored in `newpass`.
using PasswordHasher = std::function<QString(const QString &password)>;

struct EmployeeSaveRequest {
    EmployeeForm form;
    // The record as it was read when the dialog opened; none for a new employee.
    std::optional<EmployeeRecord> before;
    // Asked when the weekly time, a day target or the holiday list changed.
    std::optional<QDate> changeDate;
    int displayYear = 0;
    PasswordHasher hashPassword; // needed when the security panel is shown
    YearProgress progress;       // while the first year is created
};

struct EmployeeSaveResult {
    // The first check the form failed (nothing was stored then).
    std::optional<EmployeeFormRefusal> refusal;
    int employeeId = 0;
    std::optional<ChangeDateResult> recalculation;
};

// The save of "&Speichern" after the checks of the dialog (which it repeats).
// A user who is no administrator creates plain employees only and keeps an
// employee's role and groups as they are. A new employee is created whole or
// not at all: the row, its groups, the audit entries, the storage of the
// database kind, the first year (kinds 0 and 3), the year values and the
// targets of the periods from the entry date on; a failure removes what was
// written and throws AppError with the German message to show. A change
// writes the row, its audit entry, the groups and year values and runs the
// change-date recalculation when a change date is given, all together.
// Needs "&Neuer MA" or "Daten ändern" (AppError AccessDenied).
EmployeeSaveResult SaveEmployee(Session &session, const Permissions &permissions, const EmployeeSaveRequest &request);
