#pragma once

#include "accounts/account_row_store.h"
#include "accounts/year_layout.h"
#include "calc/absence_types.h"

#include <functional>

class SqlConnection;
class TDM;

// Creating and repairing an employee's account year, and the vacation and
// absence figures of its year record.

// Progress of a year creation or repair: `done` of `total` weeks written
// (the "Erstelle Jahresdaten" display).
using YearProgress = std::function<void(int done, int total)>;

// What a creation or repair did. The audit entry (log type 0) is written by
// the caller's YearAudit, with the logged-in user as acting user.
struct YearWriteResult {
    bool written = false; // false: the year was complete already, nothing written
    AuditLines audit;
    int dayRowsAppended = 0;
    int settlementRowsAppended = 0; // week and month rows
};

// Writes the audit entry of a year creation or repair. Called once the rows
// are written: inside their transaction where the log shares its
// connection (the servers), after their commit otherwise (the embedded kind).
using YearAudit = std::function<void(const AuditLines &audit)>;

// Creates the account year: every day, event, week and month row that the
// year lacks, the year row when missing, and `UAnspruch` of the year record.
// Two programs that open the same missing year at the same moment create it
// once: the creation holds the employee's account lock and looks at the
// year again inside it; a complete year is left as it is (`written` false,
// no audit). A year that is partly there gets only its missing rows. All or
// nothing on the servers; in the embedded kind the year record is committed
// before the rows, and a record without rows is completed by the next
// creation. A lock that stays taken is waited for and tried again (Busy).
YearWriteResult CreateYear(TDM &tdm, const YearCreationInput &input, const YearProgress &progress = {},
                           const YearAudit &audit = {});

// Creates the whole year of an employee being created, inside the caller's
// transactions: the rows on `rows` (the employee's file in kind 0, the
// database of the shared or per-employee tables otherwise) and the year
// record's entitlement on verwcon. Nothing is locked or committed here: the
// employee is not visible to anybody else yet.
YearWriteResult CreateYearOfNewEmployee(TDM &tdm, SqlConnection &rows, const YearCreationInput &input,
                                        const YearProgress &progress = {});

// Appends the rows of the year that do not exist, writes the year row when
// missing and `UAnspruch` of the year record; always written, with the same
// audit entry as a creation.
YearWriteResult RepairYear(TDM &tdm, const YearCreationInput &input, const YearProgress &progress = {},
                           const YearAudit &audit = {});

// What counting the absences of a year needs besides the stored rows.
struct AbsenceCountRequest {
    AccountEmployee employee;
    int year = 0; // calendar year counted (`KJahr`)
    AbsenceTypes absenceTypes;
    QString maximumVacationCarryOver; // config.umaxueber; "-1" = unlimited
};

struct AbsenceCountResult {
    AbsenceCounts counts{};
    VacationFigures vacation; // entitlement, taken and remaining after counting
    AbsenceYearUpdate update; // what is written into the year and the next year's record
};

// Counts without writing: reads the day rows of the calendar year and the
// year record. Throws ConversionError when the entitlement or the maximum
// vacation carry-over is no number (an empty maximum included).
AbsenceCountResult CountAbsencesOf(TDM &tdm, const AbsenceCountRequest &request);

// Writes `Urlaub`, `Abw3` … `Abw14` of the counted year and `VUrlaub`,
// `UAnspruch` of the next year (inserting records that do not exist). Runs
// inside the caller's transaction on verwcon.
void WriteAbsenceCounts(TDM &tdm, int employeeId, const AbsenceYearUpdate &update);

// Counts and writes in one transaction; nothing is written when counting
// fails.
AbsenceCountResult CountAbsences(TDM &tdm, const AbsenceCountRequest &request);
