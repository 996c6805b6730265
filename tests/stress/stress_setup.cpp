/*
 * Builds what the stress tests and their workers share: closing settings taken from the session
 * settings, a distinct end time for each worker operation, and the crash test's demo-data request.
 */
#include "tests/stress/stress_setup.h"


AccountSettings StressAccountSettings(const SessionSettings &settings)
{
    AccountSettings account;
    account.thresholds = {settings.yellowFromMinutes, settings.redFromMinutes};
    account.absenceTypes.slot(2) = {QStringLiteral("Urlaub"), QStringLiteral("U"), true};
    account.absenceTypes.slot(3) = {QStringLiteral("Krankheit"), QStringLiteral("K"), true};
    account.maximumVacationCarryOver = settings.umaxueber.isEmpty() ? QStringLiteral("-1") : settings.umaxueber;
    return account;
}

QString StressEndTime(int worker, int operation)
{
    // End times stay distinct only while operation is below kStressMaxOperations. For example,
    // worker 2 and operation 3 give 720 + 100 + 3 = 823 minutes, printed as "13.43".
    const int minutes = 12 * 60 + worker * kStressMaxOperations + operation;
    return QStringLiteral("%1.%2").arg(minutes / 60, 2, 10, QLatin1Char('0')).arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

DemoDataRequest StressDemoRequest(const AccountSettings &settings, int employees, int batchSize)
{
    DemoDataRequest request;
    request.employees = employees;
    request.groups = 2;
    request.year = kStressYear;
    request.filledUntil = QDate(kStressYear, 2, 28);
    request.seed = 17;
    request.settings = settings;
    request.batchSize = batchSize;
    return request;
}
