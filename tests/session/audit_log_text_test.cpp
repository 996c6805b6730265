#include "session/audit_log_text.h"

#include <QDateTime>
#include <gtest/gtest.h>

namespace {

TEST(AuditChangesTextTest, EveryLineEndsWithCrLf)
{
    EXPECT_EQ(AuditChangesText({}), QString());
    EXPECT_EQ(AuditChangesText({QStringLiteral("eins")}), QStringLiteral("eins\r\n"));
    EXPECT_EQ(AuditChangesText({QStringLiteral("eins"), QString(), QStringLiteral("drei")}),
              QStringLiteral("eins\r\n\r\ndrei\r\n"));
}

TEST(MakeAuditEntryTest, WithoutAffectedEmployeeStoresZeroAndEmptyName)
{
    const AuditEntry entry = MakeAuditEntry(AuditLogType::Settings, {7, AuditPersonName("Müller", "Jörg")},
                                            {QStringLiteral("Einstellungen wurden geändert."),
                                             AuditChangeLine(QStringLiteral("maxh"), "10.00", "09.30")});
    EXPECT_EQ(entry.logType, 1);
    EXPECT_EQ(entry.loguserid, 7);
    EXPECT_EQ(entry.logusername, QStringLiteral("Müller, Jörg"));
    EXPECT_EQ(entry.logchanges, QStringLiteral("Einstellungen wurden geändert.\r\nmaxh: 10.00 -> 09.30\r\n"));
    EXPECT_EQ(entry.changeduserid, 0);
    EXPECT_TRUE(entry.changedusername.isEmpty());
}

TEST(MakeAuditEntryTest, NamesTheAffectedEmployee)
{
    const AuditEntry entry = MakeAuditEntry(AuditLogType::Employee, {1, QStringLiteral("Admin, Anna")},
                                            {QStringLiteral("Passwortänderung durch anderen User.")},
                                            {42, AuditPersonName("Schmidt", "Eva")});
    EXPECT_EQ(entry.logType, 2);
    EXPECT_EQ(entry.loguserid, 1);
    EXPECT_EQ(entry.changeduserid, 42);
    EXPECT_EQ(entry.changedusername, QStringLiteral("Schmidt, Eva"));
    EXPECT_EQ(entry.logchanges, QStringLiteral("Passwortänderung durch anderen User.\r\n"));
}

TEST(AuditLogTypeTest, NumbersOfTheConsoleViews)
{
    const std::pair<AuditLogType, int> cases[] = {{AuditLogType::System, 0},   {AuditLogType::Settings, 1},
                                                  {AuditLogType::Employee, 2}, {AuditLogType::TimeEntry, 3},
                                                  {AuditLogType::AdminConsole, 99}};
    for (const auto &[type, number] : cases)
        EXPECT_EQ(MakeAuditEntry(type, {}, {}).logType, number);
}

TEST(AuditValueTextTest, RendersEachTypeAsTheLinesShowIt)
{
    const struct {
        QVariant value;
        QString text;
    } cases[] = {
        {QVariant(42), QStringLiteral("42")},
        {QVariant(-7LL), QStringLiteral("-7")},
        {QVariant(true), QStringLiteral("True")},
        {QVariant(false), QStringLiteral("False")},
        {QVariant(QStringLiteral("Grün")), QStringLiteral("Grün")},
        {QVariant(QDate(2024, 3, 1)), QStringLiteral("01.03.2024")},
        {QVariant(QDateTime(QDate(2024, 3, 1), QTime(7, 5, 9))), QStringLiteral("01.03.2024 07.05.09")},
        {QVariant(), QString()},
        {QVariant(QMetaType(QMetaType::Int)), QString()},
        {QVariant(1.5), QString()},
    };
    for (const auto &c : cases)
        EXPECT_EQ(AuditValueText(c.value), c.text) << c.value.typeName();
}

} // namespace
