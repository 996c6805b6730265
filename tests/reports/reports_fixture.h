#pragma once

#include "accounts/account_row_store.h"
#include "accounts/range_totals.h"
#include "session/permissions.h"
#include "session/session.h"
#include "store/tdm.h"
#include "tests/support/qt_printers.h"
#include "tests/support/scratch_database.h"

#include <QDateTime>
#include <QVariantMap>
#include <array>
#include <gtest/gtest.h>
#include <ostream>


inline void PrintTo(const RangeSums &sums, std::ostream *out)
{
    *out << sums.actual.toStdString() << " / " << sums.target.toStdString() << " / " << sums.deviation.toStdString();
}

// A database with the shipped schema on one engine and helpers to add
// groups, employees with their group assignments and year records, and to
// act as one of them.
class ReportsServiceTest : public ::testing::TestWithParam<TestEngine>
{
public:
    static const QDateTime kNow; // Wednesday 18 March 2026, 10:00

    ReportsServiceTest() : scratch(GetParam()) {}

    void SetUp() override;

    int addGroup(const QString &name);
    // An employee settled weekly with 40.00 (08.00 Monday to Friday); extra
    // columns of `Benutzer` may be given. In the embedded kind he gets his
    // file.
    int addEmployee(const QString &userid, const QString &nachname, const QString &vorname, int rechte, int gruppe,
                    const QVariantMap &columns = {});
    void assignGroups(int userId, const QList<int> &groupIds);
    void addYearRecord(int uid, int year, const QVariantMap &columns);
    // Settlement rows of an employee written as they stand: (Jahr, Woche, Monat).
    void addSettlementRows(int uid, const QList<std::array<int, 3>> &positions);

    // Logs `employeeId` on: the session's user and his permissions.
    void actAs(int employeeId);

    int count(const QString &sql, const QVariantList &values = {});

    ScratchDatabase scratch;
    TDM tdm;
    Session session;
    Permissions permissions;
};
