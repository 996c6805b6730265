#pragma once

#include "accounts/account_row_store.h"
#include "store/tdm.h"
#include "tests/support/scratch_database.h"

#include <gtest/gtest.h>
#include <ostream>

inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

// A database with the shipped schema on one engine (the embedded kind on
// SQLite, kind 2 on MariaDB) and helpers to add employees and look at their
// rows through the per-employee rule.
class AccountServiceTest : public ::testing::TestWithParam<TestEngine>
{
public:
    AccountServiceTest() : scratch(GetParam()) {}

    void SetUp() override;

    // An employee weekly settled with 40.00 a week (08.00 Monday to Friday),
    // the holiday list 1, 30 days of vacation; in the embedded kind with a
    // file made from the template. `change` may adjust the values first.
    AccountEmployee addEmployee(const QString &userid, const std::function<void(AccountEmployee &)> &change = {});

    EmployeeData dataOf(const AccountEmployee &employee) { return tdm.employeeData(employee.id); }
    SqlConnection &connectionOf(const AccountEmployee &employee, EmployeeTable table);

    // Rows of the employee's table that meet the condition ("" for all).
    int countRows(const AccountEmployee &employee, EmployeeTable table, const QString &condition = {},
                  const QVariantMap &values = {});
    QList<DayRow> dayRowsOfYear(const AccountEmployee &employee, int year);
    QList<SettlementRow> settlementRowsOfYear(const AccountEmployee &employee, int year);
    std::optional<YearRecord> yearRecord(const AccountEmployee &employee, int year);
    // `KStand` and `Phase` of the employee record.
    std::pair<QString, int> employeeBalance(const AccountEmployee &employee);

    // Writes columns of the settlement row found by the condition.
    void setSettlementRow(const AccountEmployee &employee, const QString &condition, const QVariantMap &conditionValues,
                          const QVariantMap &columns);
    void insertSettlementRow(const AccountEmployee &employee, const SettlementRow &row);

    ScratchDatabase scratch;
    TDM tdm;
};
