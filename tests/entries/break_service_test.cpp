/*
 * Tests the break service once for each database engine. The fixture opens a scratch database with
 * the shipped schema and opens employee 1's data. It logs a session on at noon of kDay and stores
 * one break for that day. Each test then writes through AddBreak, ChangeBreak, RemoveBreak or
 * StoreDayBreakTotal on that session. It checks the outcome by reading the day's break rows and
 * the log rows directly, so a refused or failed write has to leave both exactly as they were.
 */
#include "entries/break_service.h"

#include "core/app_error.h"
#include "session/session.h"
#include "store/tdm.h"
#include "tests/support/test_schema.h"
#include "tests/support/test_session.h"

#include <gtest/gtest.h>

namespace {

// The day every break is booked on; SetUp also fixes the session's clock at noon of this day.
const QDate kDay(2026, 3, 2);

// Break times are fractions of a day: 10/24.0 is 10:00, 10.25/24.0 is 10:15, and the total
// 0.25/24.0 is the quarter hour between them.
BreakRecord Coffee()
{
    return {10 / 24.0, 10.25 / 24.0, 0.25 / 24.0, QStringLiteral("Kaffee")};
}

// The administrator's day (employee 1) with one break, looked at by
// another session.
class BreakServiceTest : public ::testing::TestWithParam<TestEngine>
{
protected:
    void SetUp() override
    {
        // A fresh scratch database per test, so no test sees rows another one left behind.
        scratch = std::make_unique<ScratchDatabase>(GetParam());
        VELKOR_REQUIRE_ENGINE(*scratch);
        OpenWithShippedSchema(*scratch, tdm);
        tdm.openEmployeeData(QStringLiteral("admin"));
        LogOnTestSession(session, tdm, 1, QStringLiteral("Administrator"), QStringLiteral("Jörg"),
                         QDateTime(kDay, QTime(12, 0)));
        ShowTheAdministrator(session);
        // The stored break keeps the id InsertBreak returns, so ChangeBreak and RemoveBreak
        // address exactly that row and ReadBreaksOfDay can be compared with it as a whole.
        stored = {InsertBreak(tdm, 1, kDay, Coffee()), kDay, Coffee()};
    }

    std::unique_ptr<ScratchDatabase> scratch;
    TDM tdm;
    Session session;
    StoredBreak stored;
};

// The service checks the account and the edit window itself: an employee
// cannot change another's breaks, nor his own in a closed-off week.
TEST_P(BreakServiceTest, RefusesBreaksTheSessionMayNotChange)
{
    // Each case is a session that must be refused: user 2 without rights on employee 1's day, and
    // user 1 himself with a one-week edit window seen from three weeks after kDay.
    const struct {
        const char *name;
        int userId;
        int rights;
        int weeksBack;
        QDate today;
    } refused[] = {
        {"AnotherEmployeesDay", 2, 0, 0, kDay},
        {"OwnDayOutsideTheEditWindow", 1, 0, 1, kDay.addDays(21)},
    };
    // Every writer is tried under every refused session, so each of the four operations meets both
    // refusals.
    const std::function<void()> writers[] = {
        [&] { AddBreak(session, kDay, Coffee()); },
        [&] { ChangeBreak(session, stored, {10 / 24.0, 10.5 / 24.0, 0.5 / 24.0, std::nullopt}); },
        [&] { RemoveBreak(session, stored); },
        [&] { StoreDayBreakTotal(session, kDay, 0.25 / 24.0); },
    };
    for (const auto &c : refused) {
        SCOPED_TRACE(c.name);
        session.user.id = c.userId;
        session.user.Rechte = c.rights;
        EditLimits limits;
        limits.weeksForEmployees = c.weeksBack;
        // The permissions are rebuilt from the same rights and limits written into session.user,
        // so the user fields and the permission check agree for the case.
        session.permissions = Permissions::ForSession({c.rights, false}, std::nullopt, limits);
        const QDate today = c.today;
        // The clock is captured by value, so the edit window is measured from the case's own
        // today.
        session.now = [today] { return QDateTime(today, QTime(12, 0)); };
        for (const auto &write : writers) {
            try {
                write();
                // Reaching this line means a write got through; a refusal has to arrive as an
                // AppError of kind AccessDenied.
                ADD_FAILURE() << "written";
            } catch (const AppError &error) {
                EXPECT_EQ(error.kind(), AppError::Kind::AccessDenied);
            }
        }
        // After all four refusals the day still holds only the original break, and the log is
        // empty.
        EXPECT_EQ(ReadBreaksOfDay(tdm, 1, kDay), QList<StoredBreak>{stored});
        EXPECT_TRUE(ReadLogRows(tdm).isEmpty());
    }
}

// A break that cannot be written leaves no entry for a change that did not
// happen.
TEST_P(BreakServiceTest, ABreakThatCannotBeWrittenLeavesNoEntry)
{
    // The trigger makes every update of Pausen fail, written once in SQLite's dialect and once for
    // the other engines, so the change fails inside the database and not in the service's own
    // checks.
    const QString refuse = GetParam() == TestEngine::Sqlite
                               ? QStringLiteral("CREATE TRIGGER refuse_breaks BEFORE UPDATE ON Pausen "
                                                "BEGIN SELECT RAISE(ABORT, 'refused'); END")
                               : QStringLiteral("CREATE TRIGGER refuse_breaks BEFORE UPDATE ON Pausen "
                                                "FOR EACH ROW SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'refused'");
    const EmployeeData data = tdm.employeeData(1);
    QString error;
    // The trigger goes on the connection that holds employee 1's breaks table, which is looked up
    // rather than assumed to be the main connection.
    ASSERT_TRUE(tdm.connectionFor(data.connection(EmployeeTable::Breaks)).tryStatement({refuse}, error))
        << error.toStdString();

    EXPECT_THROW(ChangeBreak(session, stored, {10 / 24.0, 10.5 / 24.0, 0.5 / 24.0, std::nullopt}), AppError);
    EXPECT_TRUE(ReadLogRows(tdm).isEmpty());
    // A removal is a delete, which the BEFORE UPDATE trigger does not stop; so it succeeds,
    // empties the day and logs exactly one entry naming employee 1.
    RemoveBreak(session, stored);
    EXPECT_TRUE(ReadBreaksOfDay(tdm, 1, kDay).isEmpty());
    ASSERT_EQ(ReadLogRows(tdm).size(), 1);
    EXPECT_EQ(ReadLogRows(tdm).front().changeduserid, 1);
}

// Each test runs once per engine from AllTestEngines, and TestEngineNamer names the instances.
INSTANTIATE_TEST_SUITE_P(Engines, BreakServiceTest, ::testing::ValuesIn(AllTestEngines()), TestEngineNamer());

} // namespace
