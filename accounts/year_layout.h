#pragma once

#include "accounts/account_rows.h"
#include "calc/absence_types.h"

#include <QDate>
#include <QSet>
#include <array>
#include <functional>

// The rows of one employee's account year and the vacation and absence
// figures of its year record.
//
// An account year is the ISO 8601 week-numbering year: every week has five
// weekday rows, the week's event row and the two weekend rows, numbered by a
// running `Tag` over the whole year (the event row carries 500 instead).

// Number of ISO weeks of a year: 53 when 1 January is a Thursday, or a
// Wednesday in a leap year; otherwise 52.
int IsoWeeksInYear(int year);

// Monday of ISO week `week` of the week-numbering year `year`.
QDate MondayOfIsoWeek(int year, int week);

// Holiday dates of one calendar year of the employee's holiday list.
using HolidayDatesOfYear = std::function<QSet<QDate>(int calendarYear)>;

// What year creation and repair work with, all of the employee concerned.
struct YearCreationInput {
    QString logonName;           // `Benutzer.userid`
    int employeeId = 0;          // `Benutzer.id`
    int year = 0;                // account year to create
    QString periodTarget;        // `Benutzer.Arbeitszeit`
    int holidayListId = 0;       // `Benutzer.feiertagl`
    std::array<QString, 7> weekdayTargets; // Sunday first: So, Mo, Di, Mi, Do, Fr, Sa
    QString vacationEntitlement; // `Benutzer.Urlaubstage`
};

// Every row that creating a year writes, in writing order: the audit entry,
// the day and event rows (their order is the `lfdnr` order), the year row,
// the week rows 1 … W and month rows 1 … 12, the year record.
struct YearLayout {
    AuditLines audit;
    QList<DayRow> dayRows;
    // Key values of the year row. An existing year row is kept with its
    // `Zeit`, `KStand` and `erledigt` (a carry-over written before the year
    // existed); a new one gets just these values.
    SettlementRow yearRow;
    QList<SettlementRow> periodRows;
    // Only `uid`, `Jahr` and `UAnspruch` are written; the other columns of an
    // existing record stay.
    YearRecord yearRecord;
};

// The complete layout of a year. A holiday date's day row gets the holiday
// marker "F" in `vvon` and the weekday's target as `vges` and `tges`; each
// date is looked up in the holiday dates of its own calendar year, which are
// requested once per calendar year.
YearLayout LayOutYear(const YearCreationInput &input, const HolidayDatesOfYear &holidayDates);

// What repairing a year appends: of a full layout, the day rows whose key
// (`Tag`, `KWoche`, `AJahr`) and the week and month rows whose (`Woche`,
// `Jahr`) or (`Monat`, `Jahr`) have no match among the employee's existing
// rows. Audit, year row and year record are written as on creation.
YearLayout PlanYearRepair(const YearLayout &full, const QList<DayRow> &existingDayRows,
                          const QList<SettlementRow> &existingSettlementRows);

// Absence counters of types 1 … 14 (index 0 is type 1; type 2 is vacation).
using AbsenceCounts = std::array<double, 14>;

// Counts the absences in the start fields `vvon`, `nvon`, `avon` of the day
// rows (event rows are skipped): a start field that is no time and begins
// with a type's shortcut (compared without case) counts 1, or 0.5 when it
// holds "½". An empty shortcut never matches.
AbsenceCounts CountAbsences(const QList<DayRow> &dayRows, const AbsenceTypes &types);

// Vacation figures of a year as shown: entitlement = `UAnspruch` +
// `VUrlaub`, taken = `Urlaub`, remaining = entitlement − taken; empty
// columns count as 0. Throws ConversionError for texts that are no numbers.
struct VacationFigures {
    QString entitlement;
    QString taken;
    QString remaining;
};
VacationFigures ShownVacationFigures(const YearRecord &record);

// Decimal text with the point and without trailing zeros: 12.5, 30.
QString DecimalText(double value);
// Number of a decimal text with the point; "" is 0 only where a caller says
// so. Throws ConversionError for anything that is no number, "inf" and "nan"
// included.
double DecimalFromText(const QString &text);

// Vacation carried into the next year: nothing when the remaining vacation is
// not above 0; all of it when the maximum is "-1"; else at most the maximum.
// Throws ConversionError when the maximum is no number (also when empty).
double CarriedVacation(double remainingVacation, const QString &maximumVacationCarryOver);

// What counting the absences writes.
struct AbsenceYearUpdate {
    // `uid`, `Jahr`, `Urlaub` and `Abw3` … `Abw14` of the counted year.
    YearRecord countedYear;
    QString remainingVacation;
    // `uid`, `Jahr` = year + 1, `VUrlaub` = carried vacation, `UAnspruch` =
    // the employee's yearly entitlement, of the next year's record.
    YearRecord nextYear;
};
AbsenceYearUpdate AbsenceYearValues(const AbsenceCounts &counts, int employeeId, int year,
                                    const QString &shownEntitlement, const QString &maximumVacationCarryOver,
                                    const QString &employeeVacationDays);

// One line of the absence list of the year page and the printed year
// overview.
struct AbsenceListEntry {
    QString caption;
    QString value;
    bool bold = false;

    friend bool operator==(const AbsenceListEntry &, const AbsenceListEntry &) = default;
};

// The absence list: "Urlaubsanspruch:" with the entitlement, "gen. Urlaub:"
// with the vacation count, "Resturlaub" (bold) with the remaining vacation,
// then each absence type 3 … 14 whose display position is not 0 with its
// name and count. `displayPositions` is indexed like the counts (type 1
// first); the positions of types 1 and 2 are not read.
QList<AbsenceListEntry> AbsenceList(const QString &entitlement, const QString &remainingVacation,
                                    const AbsenceCounts &counts, const AbsenceTypes &types,
                                    const std::array<int, 14> &displayPositions);
