#include "accounts/employee_storage.h"
#include "store/employee_data.h"

#include <gtest/gtest.h>

namespace {

// Kind 3 keeps four tables per employee: created E, U, D, A before the first
// year, dropped E, A, D, U when the employee is deleted.
TEST(EmployeeStorageTest, PerEmployeeTablesAreCreatedAndDroppedByName)
{
    EXPECT_EQ(PerEmployeeTableNames(42),
              (QStringList{QStringLiteral("ID42E"), QStringLiteral("ID42U"), QStringLiteral("ID42D"), QStringLiteral("ID42A")}));
    const QList<QStringList> creates = PerEmployeeCreateStatements(42);
    ASSERT_EQ(creates.size(), 4);
    EXPECT_EQ(creates[0].first(), QStringLiteral("CREATE TABLE [ID42E] ("));
    EXPECT_EQ(creates[3].first(), QStringLiteral("CREATE TABLE [ID42A] ("));
    EXPECT_EQ(DropPerEmployeeTableStatements(42),
              (QStringList{QStringLiteral("DROP TABLE [ID42E]"), QStringLiteral("DROP TABLE [ID42A]"),
                           QStringLiteral("DROP TABLE [ID42D]"), QStringLiteral("DROP TABLE [ID42U]")}));
}

} // namespace
