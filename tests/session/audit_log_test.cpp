/*
 * Checks, on every test engine, that audit log entries written through the session are read back
 * with the right type numbers, time, user names and changes text. The logged-on user and the clock
 * are fixed in SetUp.
 */
#include "session/audit_log.h"
#include "session/session.h"
#include "store/tdm.h"
#include "tests/support/test_schema.h"
#include "tests/support/test_session.h"

#include <gtest/gtest.h>

namespace {

class AuditLogTest : public ::testing::TestWithParam<TestEngine>
{
protected:
    void SetUp() override
    {
        // The scratch database is built here rather than in a constructor, because it needs
        // GetParam for the engine.
        scratch = std::make_unique<ScratchDatabase>(GetParam());
        VELKOR_REQUIRE_ENGINE(*scratch);
        OpenWithShippedSchema(*scratch, tdm);
        // Logs on user 1 at a fixed time, so the written LogDateTime can be compared exactly.
        LogOnTestSession(session, tdm, 1, QStringLiteral("Administrator"), QStringLiteral("Jörg"),
                         QDateTime(QDate(2026, 12, 16), QTime(10, 15, 30)));
    }

    std::unique_ptr<ScratchDatabase> scratch;
    TDM tdm;
    Session session;
};

TEST_P(AuditLogTest, WritesOneRowWithEveryLineEndedByCrLf)
{
    // The first entry names no affected employee, so it must store ID 0 and an empty name. The
    // second names employee 7.
    WriteLogEntry(session, AuditLogType::Settings,
                  {QStringLiteral("Einstellungen wurden geändert."), QStringLiteral("gelb: 20.00 -> 15.00"),
                   QStringLiteral("rot: 40.00 -> 30.00")});
    WriteLogEntry(session, AuditLogType::TimeEntry, {QStringLiteral("Zeiterfassung am 16.12.2026 wurde durchgeführt.")},
                  {7, QStringLiteral("Müller, Anna")});
    const QList<LogRow> rows = ReadLogRows(tdm);
    // The rows are read back in the order they were written, and the types come back as 1 for
    // Settings and 3 for TimeEntry.
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].LogType, 1);
    EXPECT_EQ(rows[0].LogDateTime, QDateTime(QDate(2026, 12, 16), QTime(10, 15, 30)));
    EXPECT_EQ(rows[0].loguserid, 1);
    EXPECT_EQ(rows[0].logusername, QStringLiteral("Administrator, Jörg"));
    EXPECT_EQ(rows[0].logchanges,
              QStringLiteral("Einstellungen wurden geändert.\r\ngelb: 20.00 -> 15.00\r\nrot: 40.00 -> 30.00\r\n"));
    EXPECT_EQ(rows[0].changeduserid, 0);
    EXPECT_EQ(rows[0].changedusername, QString());
    EXPECT_EQ(rows[1].LogType, 3);
    EXPECT_EQ(rows[1].changeduserid, 7);
    EXPECT_EQ(rows[1].changedusername, QStringLiteral("Müller, Anna"));
}

// One run per engine returned by AllTestEngines.
INSTANTIATE_TEST_SUITE_P(Engines, AuditLogTest, ::testing::ValuesIn(AllTestEngines()), TestEngineNamer());

} // namespace
