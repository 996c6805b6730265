#pragma once

#include "accounts/account_rows.h"
#include "accounts/closing_service.h"
#include "accounts/year_layout.h"

#include <QDate>
#include <QList>
#include <QRandomGenerator>
#include <functional>

class TDM;

// Fills a database with demonstration data: employees in a few groups, each
// with a created account year, plausible working times, vacation and sick
// days, and closed periods up to a date. Used by the benchmarks and the
// program's demo-data switch.
//
// Every row ends as the account services would leave it had a person
// created the year, typed the rows and closed each period in turn: the
// account is computed in memory with the same rules and each row is written
// once, batch by batch (one transaction per batch of employees; each
// employee file of the embedded kind in a transaction of its own).
//
// Generation can be resumed: the logon names of the series that exist in a
// demo group already count as done and are passed over, so running the same
// request again after an interruption completes it. The employees get no
// password: an administrator sets one before they can log on.
struct DemoAudit {
    int employeeId = 0;
    AuditLines lines;
};

struct DemoDataRequest {
    int employees = 10;
    int groups = 3;
    int year = 0;       // account year to fill
    QDate filledUntil;  // entries and closings up to this day; invalid: the whole year
    quint32 seed = 1;   // the same seed gives the same data, whatever was resumed
    QString logonPrefix = QStringLiteral("demo"); // demo001 …; five digits from 1,000 employees on
    AccountSettings settings; // phase thresholds, absence types (vacation slot 2, sickness slot 3)
    int batchSize = 100;      // employees per transaction
    // Receives the audit entries (year creations, closings) of each batch,
    // inside its transaction, for the caller to write with the acting user;
    // may be empty.
    std::function<void(const QList<DemoAudit> &)> audit;
    std::function<void(int done, int total)> progress; // employees done, after each batch
};

struct DemoDataSummary {
    QList<int> groupIds;
    QList<int> employeeIds; // created by this run
    int resumed = 0;        // of the series already there, passed over
    int dayRowsFilled = 0;
    int periodsClosed = 0;
};

// Throws AppError when a logon name of the series belongs to an employee
// outside the demo groups; nothing is written then.
DemoDataSummary FillDemoData(TDM &tdm, const DemoDataRequest &request);

// The logon name of the n-th employee of the series.
QString DemoLogonName(const DemoDataRequest &request, int number);

// ---- The account of one demo employee, computed without a database ----

// A year record with the columns that are written.
struct WrittenYearRecord {
    YearRecord record;
    QStringList columns;
};

struct DemoAccount {
    QList<DayRow> dayRows;               // in writing (`lfdnr`) order, the filled ones filled
    QList<SettlementRow> settlementRows; // year row, week and month rows, the next year's year row
    QList<WrittenYearRecord> yearRecords;
    QString balance; // `Benutzer.KStand`, `Phase`; empty when no period was closed
    int phase = 0;
    QList<AuditLines> audits; // year creation first, then each closing
    int dayRowsFilled = 0;
    int periodsClosed = 0;
};

// Creates the year of demo employee `number`, fills its working days up to
// `until` from `random` and closes every period that ends by then.
DemoAccount PlanDemoAccount(const AccountEmployee &employee, int number, const DemoDataRequest &request,
                            const QDate &until, const HolidayDatesOfYear &holidays, QRandomGenerator &random);
