/*
 * Tests the pure text helpers behind audit entries: joining change lines, building an entry,
 * numbering log types, rendering values, and shortening the changes text to a byte limit. No
 * database is involved.
 */
#include "session/audit_log_text.h"

#include <QDateTime>
#include <gtest/gtest.h>

namespace {

TEST(AuditChangesTextTest, EveryLineEndsWithCrLf)
{
    // No lines give an empty string, not a bare CRLF. An empty line in the middle still gets its
    // own CRLF.
    EXPECT_EQ(AuditChangesText({}), QString());
    EXPECT_EQ(AuditChangesText({QStringLiteral("eins")}), QStringLiteral("eins\r\n"));
    EXPECT_EQ(AuditChangesText({QStringLiteral("eins"), QString(), QStringLiteral("drei")}),
              QStringLiteral("eins\r\n\r\ndrei\r\n"));
}

TEST(MakeAuditEntryTest, WithoutAffectedEmployeeStoresZeroAndEmptyName)
{
    // AuditPersonName gives "Nachname, Vorname", and AuditChangeLine gives "name: old -> new".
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
    // Each type must map to the fixed number stored in LogType; AdminConsole is 99, not 4.
    const std::pair<AuditLogType, int> cases[] = {{AuditLogType::System, 0},   {AuditLogType::Settings, 1},
                                                  {AuditLogType::Employee, 2}, {AuditLogType::TimeEntry, 3},
                                                  {AuditLogType::AdminConsole, 99}};
    for (const auto &[type, number] : cases)
        EXPECT_EQ(MakeAuditEntry(type, {}, {}).logType, number);
}

TEST(AuditValueTextTest, RendersEachTypeAsTheLinesShowIt)
{
    // Dates use dd.MM.yyyy and times use dots between parts. A null value, a null Int and a double
    // all give an empty text.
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

TEST(FittedAuditChangesTextTest, CutsTheLongestLinesToOneLengthWithAMarker)
{
    // Sizes are counted in UTF-8 bytes, and each line's CRLF counts toward the limit. The marker's
    // byte length is read at run time, so the expected texts do not depend on its content.
    const QString marker = kShortenedLineMarker;
    const struct {
        const char *name;
        QStringList lines;
        qsizetype maxBytes;
        QString text;
    } cases[] = {
        {"NoLimit", {QStringLiteral("Alt:"), QString(50, QLatin1Char('a'))}, 0,
         QStringLiteral("Alt:\r\n") + QString(50, QLatin1Char('a')) + QStringLiteral("\r\n")},
        {"FitsExactly", {QStringLiteral("abc")}, 5, QStringLiteral("abc\r\n")},
        {"OneLongLine", {QStringLiteral("Neu:"), QString(100, QLatin1Char('b'))}, 40,
         QStringLiteral("Neu:\r\n") + QString(32 - marker.toUtf8().size(), QLatin1Char('b')) + marker +
             QStringLiteral("\r\n")},
        {"TwoLongLinesShareTheRoom", {QString(60, QLatin1Char('a')), QString(90, QLatin1Char('b'))}, 60,
         QString(28 - marker.toUtf8().size(), QLatin1Char('a')) + marker + QStringLiteral("\r\n") +
             QString(28 - marker.toUtf8().size(), QLatin1Char('b')) + marker + QStringLiteral("\r\n")},
        // Two bytes each: the cut never splits one.
        {"UmlautsStayWhole", {QString(40, QChar(0x00FC))}, 40,
         QString((38 - marker.toUtf8().size()) / 2, QChar(0x00FC)) + marker + QStringLiteral("\r\n")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString fitted = FittedAuditChangesText(c.lines, c.maxBytes);
        EXPECT_EQ(fitted, c.text);
        // The byte bound is checked only where a limit is set, because 0 means unlimited.
        if (c.maxBytes > 0)
            EXPECT_LE(fitted.toUtf8().size(), c.maxBytes);
    }
}

} // namespace
