#pragma once

#include "session/permissions.h"
#include "session/session.h"
#include "staff/employee_service.h"
#include "store/tdm.h"
#include "tests/support/scratch_database.h"

#include <gtest/gtest.h>
#include <ostream>

inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

// The display year of the tests and the day they run on (a Wednesday of 2026).
inline constexpr int kDisplayYear = 2026;
inline const QDateTime kToday(QDate(2026, 3, 18), QTime(10, 0));

// A database with the shipped schema on one engine (kind 0 on SQLite, kind 2
// on MariaDB) and the administrator (id 1) logged on.
class StaffServiceTest : public ::testing::TestWithParam<TestEngine>
{
public:
    StaffServiceTest() : scratch(GetParam()) {}

    void SetUp() override;

    // The form of a new employee with 40.00 over Monday to Friday, group 1,
    // entering on `entry`, with the password "geheim".
    EmployeeForm newEmployeeForm(const QString &userid, const QDate &entry = kToday.date());
    // Saves a new employee; the id, or 0 with a test failure when refused.
    int createEmployee(const EmployeeForm &form);
    EmployeeSaveRequest newEmployeeRequest(const EmployeeForm &form);

    // Logs on another user (role and id) with the permissions of the role.
    void logOnAs(int id, int rechte, bool allgroups = false);

    int count(const QString &sql, const QVariantList &values = {});
    QVariant value(const QString &sql, const QVariantList &values = {});
    QStringList logChanges();

    ScratchDatabase scratch;
    TDM tdm;
    Session session;
    Permissions permissions;
};
