#include "session/audit_log.h"
#include "session/session.h"
#include "store/tdm.h"
#include "tests/support/test_schema.h"

#include <QSqlQuery>
#include <gtest/gtest.h>

namespace {

class AuditLogTest : public ::testing::TestWithParam<TestEngine>
{
protected:
    void SetUp() override
    {
        scratch = std::make_unique<ScratchDatabase>(GetParam());
        VELKOR_REQUIRE_ENGINE(*scratch);
        OpenWithShippedSchema(*scratch, tdm);
        session.tdm = &tdm;
        session.user.id = 1;
        session.user.nachname = QStringLiteral("Administrator");
        session.user.vorname = QStringLiteral("Jörg");
        session.now = [] { return QDateTime(QDate(2026, 12, 16), QTime(10, 15, 30)); };
    }

    std::unique_ptr<ScratchDatabase> scratch;
    TDM tdm;
    Session session;
};

TEST_P(AuditLogTest, WritesOneRowWithEveryLineEndedByCrLf)
{
    WriteLogEntry(session, AuditLogType::Settings,
                  {QStringLiteral("Einstellungen wurden geändert."), QStringLiteral("gelb: 20.00 -> 15.00"),
                   QStringLiteral("rot: 40.00 -> 30.00")});
    WriteLogEntry(session, AuditLogType::TimeEntry, {QStringLiteral("Zeiterfassung am 16.12.2026 wurde durchgeführt.")},
                  {7, QStringLiteral("Müller, Anna")});
    QSqlQuery rows = tdm.verwcon().exec(QStringLiteral(
        "Select LogType, LogDateTime, loguserid, logusername, logchanges, changeduserid, changedusername from Log order by id"));
    ASSERT_TRUE(rows.next());
    EXPECT_EQ(rows.value(0).toInt(), 1);
    EXPECT_EQ(rows.value(1).toDateTime(), QDateTime(QDate(2026, 12, 16), QTime(10, 15, 30)));
    EXPECT_EQ(rows.value(2).toInt(), 1);
    EXPECT_EQ(rows.value(3).toString(), QStringLiteral("Administrator, Jörg"));
    EXPECT_EQ(rows.value(4).toString(),
              QStringLiteral("Einstellungen wurden geändert.\r\ngelb: 20.00 -> 15.00\r\nrot: 40.00 -> 30.00\r\n"));
    EXPECT_EQ(rows.value(5).toInt(), 0);
    EXPECT_EQ(rows.value(6).toString(), QString());
    ASSERT_TRUE(rows.next());
    EXPECT_EQ(rows.value(0).toInt(), 3);
    EXPECT_EQ(rows.value(5).toInt(), 7);
    EXPECT_EQ(rows.value(6).toString(), QStringLiteral("Müller, Anna"));
    EXPECT_FALSE(rows.next());
}

INSTANTIATE_TEST_SUITE_P(Engines, AuditLogTest, ::testing::ValuesIn(AllTestEngines()), TestEngineNamer());

} // namespace
