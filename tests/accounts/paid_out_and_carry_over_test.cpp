/*
 * Tests the rules for paid-out overtime and approved carry-over, first as pure functions on
 * PaidOutEntry values and HH.MM time texts, then through the services once for each test database
 * engine. The service tests log on an administrator session in SetUp and create the employee's
 * year. They then save, change or delete entries and check the loaded year, the year's settlement
 * row with Woche=60 and Monat=60, the account balance and the number of Log rows. Carry-over saves
 * are checked for how they move the next year's starting row and for the log text they write.
 * Refusals are checked to leave both the data and the log untouched.
 */
#include "accounts/carry_over_service.h"
#include "accounts/closing_service.h"
#include "accounts/paid_out_service.h"
#include "accounts/period_service.h"
#include "accounts/year_service.h"
#include "core/app_error.h"
#include "session/permissions.h"
#include "session/session.h"
#include "store/sql_connection.h"
#include "tests/accounts/account_service_fixture.h"
#include "tests/support/test_session.h"

namespace {

// ---------------------------------------------------------------- pure rules

PaidOutEntry Entry(const char *amount, const QDate &date = QDate(2025, 6, 30), const char *remark = "")
{
    // The date is set at midnight and the year is fixed to 2025. uid and EingetragenVon stay unset
    // here; newEntry fills them in for the service tests.
    PaidOutEntry entry;
    entry.Ausbezahlt = QString::fromUtf8(amount);
    entry.Datum = QDateTime(date, QTime(0, 0));
    entry.Bemerkung = QString::fromUtf8(remark);
    entry.Jahr = 2025;
    return entry;
}

TEST(PaidOutOvertimeTest, SumsTheAmountsThatAreSet)
{
    // Sums keep the HH.MM form, so 10.00 + 05.30 gives 15.30 and is not read as a decimal.
    EXPECT_EQ(SumPaidOutOvertime({Entry("10.00"), Entry("05.30")}), QStringLiteral("15.30"));
    // An empty amount adds nothing, and a minus sign subtracts: 10.00 - 02.45 borrows an hour,
    // giving 60 - 45 = 15 minutes and 9 - 2 = 7 hours, so 07.15.
    EXPECT_EQ(SumPaidOutOvertime({Entry("10.00"), Entry(""), Entry("-02.45")}), QStringLiteral("07.15"));
    // An empty list still yields the text 00.00, not an empty string.
    EXPECT_EQ(SumPaidOutOvertime({}), QStringLiteral("00.00"));
}

TEST(PaidOutOvertimeTest, OnlyTimeTextsAreStored)
{
    // Empty text passes, as do more than two hour digits and a leading minus.
    for (const char *accepted : {"08.00", "07.50", "100.30", "-02.15", ""})
        EXPECT_FALSE(PaidOutAmountProblem(QString::fromUtf8(accepted))) << accepted;
    // The minutes must have exactly two digits ("08.0" and "8.5" fail), and so must the hours when
    // there are fewer than three ("8" fails).
    for (const char *refused : {"8", "1.2.3", "abc", "8.5", "08.0", "."}) {
        const std::optional<QString> problem = PaidOutAmountProblem(QString::fromUtf8(refused));
        ASSERT_TRUE(problem) << refused;
        // The message quotes the refused text exactly as it was typed.
        EXPECT_EQ(*problem, QStringLiteral("Die Summe \"") + QString::fromUtf8(refused) +
                                QStringLiteral("\" ist keine gültige Zeitangabe. Bitte geben Sie die Stunden als "
                                               "HH.MM ein, zum Beispiel 08.00."));
    }
}

TEST(PaidOutOvertimeTest, AuditLinesNameWhatChanged)
{
    EXPECT_EQ(PaidOutAddedLines(Entry("10.00")),
              (QStringList{QStringLiteral("Ausbezahlte Überstunden wurden hinzugefügt."),
                           QStringLiteral("Datum der Auszahlung: 30.06.2025"), QStringLiteral("Summe: 10.00")}));
    // A Bemerkung line is only appended when the remark is not empty; the first check shows three
    // lines without one.
    EXPECT_EQ(PaidOutAddedLines(Entry("10.00", QDate(2025, 6, 30), "Juni")).last(), QStringLiteral("Bemerkung: Juni"));
    // Only a field that differs is shown as "old -> new". An unchanged date or sum keeps a single
    // value, and an unchanged remark is left out completely.
    EXPECT_EQ(PaidOutChangedLines(Entry("10.00", QDate(2025, 6, 30), "a"), Entry("08.00", QDate(2025, 6, 30), "a")),
              (QStringList{QStringLiteral("Ausbezahlte Überstunden wurden angepasst."),
                           QStringLiteral("Datum der Auszahlung: 30.06.2025"), QStringLiteral("Summe: 10.00 -> 08.00")}));
    EXPECT_EQ(PaidOutChangedLines(Entry("10.00", QDate(2025, 6, 30), "a"), Entry("10.00", QDate(2025, 7, 1), "b")),
              (QStringList{QStringLiteral("Ausbezahlte Überstunden wurden angepasst."),
                           QStringLiteral("Datum der Auszahlung: 30.06.2025 -> 01.07.2025"),
                           QStringLiteral("Summe: 10.00"), QStringLiteral("Bemerkung: a -> b")}));
    // The deletion text uses padded labels and puts the remark on a line of its own after
    // "Bemerkung: ".
    EXPECT_EQ(PaidOutDeletedLines(Entry("05.30", QDate(2025, 6, 30), "Juni")),
              (QStringList{QStringLiteral("Ausbezahlte Überstunden wurden gelöscht."), QStringLiteral("Summe:     05.30"),
                           QStringLiteral("Datum:     30.06.2025"), QStringLiteral("Bemerkung: "),
                           QStringLiteral("Juni")}));
}

TEST(ApprovedCarryOverTest, AuditLinesShowEmptyValuesAsZero)
{
    // An empty earlier carry-over is shown as 00.00 and its empty remark as an empty line. The " "
    // lines separate the old and new remark blocks.
    EXPECT_EQ(ApprovedCarryOverLines(2025, {}, {QStringLiteral("25.00"), QStringLiteral("genehmigt")}),
              (QStringList{QStringLiteral("Übertrag für 2025 geändert."), QStringLiteral("Übertrag: 00.00 -> 25.00"),
                           QStringLiteral(" "), QStringLiteral("Bemerkung alt:"), QString(), QStringLiteral(" "),
                           QStringLiteral("Bemerkung neu:"), QStringLiteral("genehmigt")}));
}

// ---------------------------------------------------------------- services

class PaidOutAndCarryOverTest : public AccountServiceTest
{
public:
    void SetUp() override
    {
        AccountServiceTest::SetUp();
        // When the base setup skips this engine or fails, the session is not logged on and the
        // test body does not run.
        if (IsSkipped() || HasFatalFailure())
            return;
        LogOnTestSession(session, tdm, 1, QStringLiteral("Administrator"), QStringLiteral("Anna"),
                         QDateTime(QDate(2025, 7, 1), QTime(9, 0)));
        session.user.userid = QStringLiteral("admin");
        // Rechte 2 matches the rights passed to Permissions::ForSession below.
        session.user.Rechte = 2;
        // The thresholds are given in minutes (20 h and 40 h), the same values RecalcAccount
        // receives in the carry-over test.
        session.settings.yellowFromMinutes = 20 * 60;
        session.settings.redFromMinutes = 40 * 60;
        administrator = Permissions::ForSession({2, false}, std::nullopt, EditLimits{});
    }

    PaidOutEntry newEntry(const AccountEmployee &employee, const char *amount)
    {
        PaidOutEntry entry = Entry(amount);
        entry.uid = employee.id;
        // The entry is recorded as entered by the session's user.
        entry.EingetragenVon = session.user.userid;
        return entry;
    }

    // The year's paid-out total lives in its single row marked Woche=60 and Monat=60. The size
    // check flags a missing or duplicated row; value(0) returns a default row when none exists.
    SettlementRow paidOutRow(const AccountEmployee &employee, int year)
    {
        const BoundQuery select = dataOf(employee).select(
            EmployeeTable::Settlements, QStringLiteral("Woche=60 and Monat=60 and Jahr=:Jahr"), {{QStringLiteral("Jahr"), year}});
        const QList<SettlementRow> rows = ReadSettlementRows(connectionOf(employee, EmployeeTable::Settlements), select);
        EXPECT_EQ(rows.size(), 1);
        return rows.value(0);
    }

    // Counts every Log row on the administration connection. Each successful save or delete below
    // adds one.
    int logEntries()
    {
        QSqlQuery query = tdm.verwcon().exec(QStringLiteral("Select count(*) from Log"));
        return FirstValue(query).toInt();
    }

    Session session;
    Permissions administrator;
};

TEST_P(PaidOutAndCarryOverTest, PaidOutEntriesFillTheYearsRowAndTheAccountSubtractsThem)
{
    const AccountEmployee anna = addEmployee(QStringLiteral("anna"));
    ASSERT_TRUE(CreateYear(tdm, YearCreationInputOf(anna, 2025)).written);

    // std::nullopt as the old entry means a new entry is inserted. An empty optional result means
    // success; a text would be the refusal.
    ASSERT_FALSE(SavePaidOutEntry(session, administrator, anna, std::nullopt, newEntry(anna, "10.00")));
    ASSERT_FALSE(SavePaidOutEntry(session, administrator, anna, std::nullopt, newEntry(anna, "05.30")));

    const PaidOutYear year = LoadPaidOutYear(session, anna.id, 2025);
    ASSERT_EQ(year.entries.size(), 2);
    EXPECT_EQ(year.total, QStringLiteral("15.30"));
    const SettlementRow row = paidOutRow(anna, 2025);
    EXPECT_EQ(row.Zeit, QStringLiteral("15.30"));
    // Written with the total, then the recalculation gives it the running balance after the payout.
    EXPECT_EQ(row.KStand, QStringLiteral("-15.30"));
    EXPECT_TRUE(row.erledigt);
    EXPECT_EQ(row.Begruendung, QStringLiteral("Ausbezahlte Überstunden."));
    // With no other time booked, the account balance is exactly minus the paid-out total.
    EXPECT_EQ(employeeBalance(anna).first, QStringLiteral("-15.30"));
    const YearSettlements summary = LoadYearSettlements(tdm, anna, 2025, employeeBalance(anna).first);
    EXPECT_EQ(summary.summary.paidOut, QStringLiteral("15.30"));
    // One log row for each of the two saves.
    EXPECT_EQ(logEntries(), 2);

    // A change rewrites the row from the new sum.
    PaidOutEntry changed = year.entries[0];
    changed.Ausbezahlt = QStringLiteral("08.00");
    // Passing the stored entry as the old value turns the save into an update. The expected 13.30
    // = 08.00 + 05.30 shows the 10.00 entry is the one replaced.
    ASSERT_FALSE(SavePaidOutEntry(session, administrator, anna, year.entries[0], changed));
    EXPECT_EQ(paidOutRow(anna, 2025).Zeit, QStringLiteral("13.30"));

    // Deleting the last entries leaves the row with 00.00.
    for (const PaidOutEntry &entry : LoadPaidOutYear(session, anna.id, 2025).entries)
        DeletePaidOutEntry(session, administrator, anna, entry);
    EXPECT_TRUE(LoadPaidOutYear(session, anna.id, 2025).entries.isEmpty());
    // The row stays in place with 00.00 instead of being removed.
    EXPECT_EQ(paidOutRow(anna, 2025).Zeit, QStringLiteral("00.00"));
    EXPECT_EQ(employeeBalance(anna).first, QStringLiteral("00.00"));
    // 2 inserts + 1 change + 2 deletes = 5 log rows.
    EXPECT_EQ(logEntries(), 5);
}

TEST_P(PaidOutAndCarryOverTest, AnAmountThatIsNoTimeIsRefusedBeforeAnythingIsStored)
{
    const AccountEmployee anna = addEmployee(QStringLiteral("anna"));
    ASSERT_TRUE(CreateYear(tdm, YearCreationInputOf(anna, 2025)).written);

    const std::optional<QString> refusal =
        SavePaidOutEntry(session, administrator, anna, std::nullopt, newEntry(anna, "1.2.3"));

    ASSERT_TRUE(refusal);
    EXPECT_TRUE(refusal->contains(QStringLiteral("keine gültige Zeitangabe")));
    EXPECT_TRUE(LoadPaidOutYear(session, anna.id, 2025).entries.isEmpty());
    // The refusal comes before any write, so no log row is added either.
    EXPECT_EQ(logEntries(), 0);
    // Later sums still work.
    ASSERT_FALSE(SavePaidOutEntry(session, administrator, anna, std::nullopt, newEntry(anna, "02.00")));
    // The total of 02.00 shows that nothing of the refused 1.2.3 remained.
    EXPECT_EQ(LoadPaidOutYear(session, anna.id, 2025).total, QStringLiteral("02.00"));
}

TEST_P(PaidOutAndCarryOverTest, WithoutTheRightNothingIsStored)
{
    const AccountEmployee anna = addEmployee(QStringLiteral("anna"));
    // With rights 0 the services throw AppError instead of returning a refusal text.
    const Permissions employee = Permissions::ForSession({0, false}, std::nullopt, EditLimits{});
    EXPECT_THROW(SavePaidOutEntry(session, employee, anna, std::nullopt, newEntry(anna, "02.00")), AppError);
    EXPECT_THROW(SaveApprovedCarryOver(session, employee, anna, 2025, {}, {QStringLiteral("25.00"), {}}), AppError);
    // No year was created here; loading still yields an empty list instead of failing.
    EXPECT_TRUE(LoadPaidOutYear(session, anna.id, 2025).entries.isEmpty());
    EXPECT_EQ(logEntries(), 0);
}

// Maximum carry-over 20.00 and a balance of 30.00: the approved 25.00
// raises the cap for 2025, so 2026 starts with 25.00.
TEST_P(PaidOutAndCarryOverTest, AnApprovedCarryOverRaisesTheCapOfItsYear)
{
    const AccountEmployee anna =
        addEmployee(QStringLiteral("anna"), [](AccountEmployee &e) { e.maxueber = QStringLiteral("20.00"); });
    ASSERT_TRUE(CreateYear(tdm, YearCreationInputOf(anna, 2025)).written);
    // Week 1 gets 30.00 hours and is marked done. The recalculation then caps the 2026 starting
    // row at the maximum carry-over of 20.00.
    setSettlementRow(anna, QStringLiteral("Woche=1 and Monat=0 and Jahr=2025"), {},
                     {{QStringLiteral("Zeit"), QStringLiteral("30.00")}, {QStringLiteral("erledigt"), true}});
    RecalcAccount(tdm, anna.id, 2025, {20 * 60, 40 * 60});
    const auto yearRow2026 = [&] {
        return ReadSettlementRows(connectionOf(anna, EmployeeTable::Settlements), YearRowQuery(dataOf(anna), 2026)).value(0);
    };
    ASSERT_EQ(yearRow2026().Zeit, QStringLiteral("20.00"));

    const ApprovedCarryOver before = LoadApprovedCarryOver(session, anna.id, 2025);
    const ApprovedCarryOver after{QStringLiteral("25.00"), QStringLiteral("Projekt")};
    // The approved 25.00 replaces the cap of 20.00 for 2025. Because 25.00 is still below the
    // 30.00 balance, 2026 starts with exactly 25.00.
    ASSERT_FALSE(SaveApprovedCarryOver(session, administrator, anna, 2025, before, after));

    EXPECT_EQ(LoadApprovedCarryOver(session, anna.id, 2025), after);
    EXPECT_EQ(yearRow2026().Zeit, QStringLiteral("25.00"));
    // The approved value is also stored on the 2025 year record.
    EXPECT_EQ(yearRecord(anna, 2025)->Uebertrag, QStringLiteral("25.00"));
    QSqlQuery log = tdm.verwcon().exec(QStringLiteral("Select logchanges, LogType, changeduserid from Log"));
    ASSERT_TRUE(log.next());
    // The log lines are joined with CRLF, and the earlier empty value is shown as 00.00.
    EXPECT_TRUE(log.value(0).toString().startsWith(QStringLiteral("Übertrag für 2025 geändert.\r\nÜbertrag: 00.00 -> 25.00")));
    EXPECT_EQ(log.value(1).toInt(), 2);
    // changeduserid holds the employee whose account changed, not the administrator.
    EXPECT_EQ(log.value(2).toInt(), anna.id);

    // A value that is no time would break every later recalculation: refused.
    const std::optional<QString> refusal =
        SaveApprovedCarryOver(session, administrator, anna, 2025, after, {QStringLiteral("2.5.0"), {}});
    ASSERT_TRUE(refusal);
    // The refusal leaves the stored 25.00 and its remark unchanged.
    EXPECT_EQ(LoadApprovedCarryOver(session, anna.id, 2025), after);
}

// Each test runs once for every engine from AllTestEngines, named by TestEngineNamer.
INSTANTIATE_TEST_SUITE_P(Engines, PaidOutAndCarryOverTest, ::testing::ValuesIn(AllTestEngines()), TestEngineNamer());

} // namespace
