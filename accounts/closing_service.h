#pragma once

#include "accounts/account_balance.h"
#include "accounts/account_row_store.h"
#include "accounts/periods.h"
#include "accounts/year_service.h"
#include "calc/weekly_plans.h"
#include "store/sql_connection.h"

#include <optional>

class TDM;
struct Session;

// Closing and reopening the shown period ("&Abschließen", "&Zurückziehen")
// and the recalculation of the working-time account. Each operation holds
// the employee's account lock and writes in one transaction (the servers),
// or in one on the employee's file and one on the main database (the
// embedded kind); there the settlement rows are committed first, so that a
// failure afterwards leaves only derived values behind that the next
// recalculation writes again.

// The employee's account lock, then one transaction on the connection of the
// employee's settlement rows and one on the main database (one and the same
// on the servers), committed in that order; both roll back when left
// uncommitted. In kind 0 the data connection must be open on the employee's
// file before.
class AccountTransaction
{
public:
    AccountTransaction(TDM &tdm, const EmployeeData &employee);
    void commit();

private:
    AccountLock m_lock;
    TransactionGuard m_settlements;
    TransactionGuard m_main;
};

// Settings the recalculation of the shown account reads.
struct AccountSettings {
    PhaseThresholds thresholds;       // config.gelb, config.rot in minutes
    AbsenceTypes absenceTypes;        // for counting the absences
    QString maximumVacationCarryOver; // config.umaxueber
};

// What `RecalcShownAccount` computed and wrote.
struct ShownAccountRecalculation {
    AccountRecalculation account; // balance, phase, carry-over and the rows written
    AbsenceCountResult absences;
};

// `RecalcAccount` for employee `employeeId` (read from `Benutzer`) and
// `year`: the running `KStand` of the year's settlement rows, the year
// record (`Gesamt`, `Phase`, `Uebertrag`), `Benutzer.KStand` and `Phase`,
// and the next year's year row with the carry-over.
AccountRecalculation RecalcAccount(TDM &tdm, int employeeId, int year, const PhaseThresholds &thresholds);
// The same inside the caller's AccountTransaction.
AccountRecalculation RecalcAccountWithin(TDM &tdm, int employeeId, int year, const PhaseThresholds &thresholds);

// The same for the shown employee and year, followed by counting the
// absences of the year; nothing happens for a year before the employee's
// entry year (none returned).
std::optional<ShownAccountRecalculation> RecalcShownAccount(TDM &tdm, const AccountEmployee &employee, int year,
                                                            const AccountSettings &settings);
// The same inside the caller's AccountTransaction.
std::optional<ShownAccountRecalculation> RecalcShownAccountWithin(TDM &tdm, const AccountEmployee &employee, int year,
                                                                  const AccountSettings &settings);

// Closing or reopening the shown period.
struct PeriodClosingRequest {
    AccountEmployee employee;
    Period period;
    ShownPeriodValues shown; // the labels at the moment of the click; reopening reads only the period name
    AccountSettings settings;
    // The period's settlement row as the caller read and showed it. When
    // set and the stored row differs in what the period shows (deviation,
    // actual and target time, closed flag, weekly plan), another program
    // changed it meanwhile: nothing is written and AppError(Conflict) thrown.
    std::optional<SettlementRow> shownRow;
};

struct PeriodClosingResult {
    // Set when the period has no settlement row (a damaged year): the error
    // to show; nothing was written.
    std::optional<UserNotice> refusal;
    SettlementRow row;       // the settlement row as written
    AuditLines audit;        // log type 3; the caller writes it with acting and affected user
    UserNotice notice;       // the confirmation to show
    std::optional<ShownAccountRecalculation> recalculation;
};

// The row is changed and the account recalculated under the employee's
// account lock; a lock that stays taken is waited for and tried again
// (Busy). The audit entry is the caller's to write.
PeriodClosingResult CloseShownPeriod(TDM &tdm, const PeriodClosingRequest &request);
PeriodClosingResult ReopenShownPeriod(TDM &tdm, const PeriodClosingRequest &request);

// The same for the session's user, who must be allowed to act on the
// employee's account (AccessDenied). The audit entry (log type 3, the user
// acting, the employee affected) is written with the change: in its
// transaction on the servers, after the settlement rows in the embedded kind.
PeriodClosingResult CloseShownPeriod(Session &session, const PeriodClosingRequest &request);
PeriodClosingResult ReopenShownPeriod(Session &session, const PeriodClosingRequest &request);

// Stores the weekly plan chosen for the shown week (`WP`, `Abrechnungszeit`
// of its settlement row) with its audit entry (log type 2, the session's
// user acting, the employee affected) as one change under the employee's
// account lock. The user must be allowed to act on the account
// (AccessDenied); when the row no longer holds what `shownRow` held,
// another program changed it: nothing is written (Conflict).
void StorePeriodWeeklyPlan(Session &session, const AccountEmployee &employee, const Period &period,
                           const SettlementRow &shownRow, const PeriodPlanSwitch &change);
