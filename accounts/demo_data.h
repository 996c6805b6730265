#pragma once

#include "accounts/account_rows.h"
#include "accounts/closing_service.h"

#include <QDate>
#include <QList>
#include <functional>

class TDM;

// Fills a database with demonstration data: employees in a few groups, each
// with a created account year, plausible working times, vacation and sick
// days, and closed periods up to a date, all written through the account
// services. Used by the benchmarks and the program's demo-data switch.
//
// The employees get no password: an administrator sets one before they can
// log on.
struct DemoDataRequest {
    int employees = 10;
    int groups = 3;
    int year = 0;       // account year to fill
    QDate filledUntil;  // entries and closings up to this day; invalid: the whole year
    quint32 seed = 1;   // the same seed gives the same data
    QString logonPrefix = QStringLiteral("demo"); // logon names demo001, demo002, …
    AccountSettings settings; // phase thresholds, absence types (vacation slot 2, sickness slot 3)
    // Receives every audit entry (year creations, closings) for the caller
    // to write with the acting user; may be empty.
    std::function<void(int employeeId, const AuditLines &)> audit;
    std::function<void(int done, int total)> progress; // employees done
};

struct DemoDataSummary {
    QList<int> groupIds;
    QList<int> employeeIds;
    int dayRowsFilled = 0;
    int periodsClosed = 0;
};

// Throws AppError when a logon name of the request is taken already; nothing
// is written then.
DemoDataSummary FillDemoData(TDM &tdm, const DemoDataRequest &request);
