/*
 * Runs the closing service against a real database on each test engine. It covers closing and
 * reopening the shown period and the recalculation that follows: running balances, phase, year
 * record and next-year row. It also covers the carry-over into a later created year, and the cases
 * where the service refuses, throws or leaves rows untouched. Tests usually create 2025 with
 * CreateYear, call the service, and read rows back through weekRow, yearRowOf and the fixture
 * helpers. A request carrying a stale shownRow is refused with a conflict, and a Session-based
 * call checks the acting user's rights and writes a Log entry.
 */
#include "accounts/closing_service.h"
#include "accounts/year_service.h"
#include "calc/time_values.h"
#include "core/app_error.h"
#include "session/session.h"
#include "store/sql_connection.h"
#include "tests/accounts/account_service_fixture.h"

namespace {

class ClosingServiceTest : public AccountServiceTest
{
public:
    // Wednesday 19 March 2025 lies in ISO week 12, the period named "KW: 12" in the expected
    // texts.
    const Period week12 = PeriodContaining(QDate(2025, 3, 19), SettlementKind::Weekly);

    // Thresholds 20.00 and 40.00, absence slot 2 as vacation, and a maximum vacation carry-over
    // that recalculation must convert; an empty text makes it throw, as a test below shows.
    static AccountSettings settings(const char *maximumVacationCarryOver = "-1")
    {
        AccountSettings s;
        s.thresholds = {TimeToMinutes(QStringLiteral("20.00")), TimeToMinutes(QStringLiteral("40.00"))};
        s.absenceTypes.slot(2) = {QStringLiteral("Urlaub"), QStringLiteral("U"), true};
        s.maximumVacationCarryOver = QString::fromUtf8(maximumVacationCarryOver);
        return s;
    }

    // Shown values for week 12 in the order actual, target, difference, under the default
    // settings; no shownRow is given here.
    PeriodClosingRequest closing(const AccountEmployee &employee, const char *actual, const char *target,
                                 const char *difference)
    {
        return {employee, week12,
                {week12.name(), QString::fromUtf8(actual), QString::fromUtf8(target), QString::fromUtf8(difference)},
                settings()};
    }

    SettlementRow weekRow(const AccountEmployee &employee, int year, int week)
    {
        // Finds the period from the Monday of the ISO week, so the same lookup works for any week
        // of any year.
        Period period = PeriodContaining(MondayOfIsoWeek(year, week), SettlementKind::Weekly);
        const QList<SettlementRow> rows = ReadSettlementRows(connectionOf(employee, EmployeeTable::Settlements),
                                                             PeriodSettlementRowQuery(dataOf(employee), period));
        // value(0) gives a default SettlementRow when the week has no row, so a missing row shows
        // up as failing field checks.
        return rows.value(0);
    }

    SettlementRow yearRowOf(const AccountEmployee &employee, int year)
    {
        return ReadSettlementRows(connectionOf(employee, EmployeeTable::Settlements), YearRowQuery(dataOf(employee), year))
            .value(0);
    }
};

TEST_P(ClosingServiceTest, ClosingRecordsTheDeviationAndRecalculatesTheAccount)
{
    const AccountEmployee anna = addEmployee(QStringLiteral("anna"));
    ASSERT_TRUE(CreateYear(tdm, YearCreationInputOf(anna, 2025)).written);

    // Week 12 is Anna's only closed row, so her balance is its difference, -01.30.
    const PeriodClosingResult closed = CloseShownPeriod(tdm, closing(anna, "38.30", "40.00", "-01.30"));

    ASSERT_FALSE(closed.refusal);
    const SettlementRow row = weekRow(anna, 2025, 12);
    EXPECT_EQ(row.Zeit, QStringLiteral("-01.30"));
    EXPECT_EQ(row.getArbeitszeit, QStringLiteral("38.30"));
    EXPECT_EQ(row.Abrechnungszeit, QStringLiteral("40.00"));
    EXPECT_TRUE(row.erledigt);
    EXPECT_EQ(row.KStand, QStringLiteral("-01.30"));
    EXPECT_EQ(closed.audit.logType, 3);
    EXPECT_EQ(closed.audit.lines, (QStringList{QStringLiteral("Zeitraum \"KW: 12\" wurde abgeschlossen."),
                                               QStringLiteral("IstZeit:     00.00 -> 38.30"),
                                               QStringLiteral("Arbeitszeit: 40.00 -> 40.00"),
                                               QStringLiteral("Übertrag:    00.00 -> -01.30")}));
    EXPECT_EQ(closed.notice.title, QStringLiteral("Zeitraum Abschluss!"));
    EXPECT_EQ(closed.notice.text, QStringLiteral("Die Daten wurden erfolgreich übertragen."));
    ASSERT_TRUE(closed.recalculation);
    EXPECT_EQ(closed.recalculation->account.running.balance, QStringLiteral("-01.30"));

    // -01.30 is below 20.00, so phase 1.
    EXPECT_EQ(employeeBalance(anna), std::make_pair(QStringLiteral("-01.30"), 1));
    const std::optional<YearRecord> record = yearRecord(anna, 2025);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->Gesamt, QStringLiteral("-01.30"));
    // A negative balance is carried over uncapped, so the carry-over equals the balance.
    EXPECT_EQ(record->Uebertrag, QStringLiteral("-01.30"));
    EXPECT_EQ(record->Phase, 1);
    EXPECT_EQ(record->Urlaub, QStringLiteral("0")); // the absences were counted
    // Recalculation also writes the 2026 year row with the carry-over, although that year was
    // never created.
    const SettlementRow next = yearRowOf(anna, 2026);
    EXPECT_EQ(next.Zeit, QStringLiteral("-01.30"));
    EXPECT_EQ(next.KStand, QStringLiteral("-01.30"));
    EXPECT_TRUE(next.erledigt);
}

TEST_P(ClosingServiceTest, ReopeningAndClosingAgainKeepsTheFirstTarget)
{
    const AccountEmployee anna = addEmployee(QStringLiteral("anna"));
    ASSERT_TRUE(CreateYear(tdm, YearCreationInputOf(anna, 2025)).written);
    ASSERT_FALSE(CloseShownPeriod(tdm, closing(anna, "38.30", "40.00", "-01.30")).refusal);

    // Reopening does not need the shown values, so empty texts are passed.
    const PeriodClosingResult reopened = ReopenShownPeriod(tdm, closing(anna, "", "", ""));

    ASSERT_FALSE(reopened.refusal);
    SettlementRow row = weekRow(anna, 2025, 12);
    EXPECT_TRUE(row.Zeit.isEmpty());
    EXPECT_TRUE(row.KStand.isEmpty());
    EXPECT_TRUE(row.getArbeitszeit.isEmpty());
    EXPECT_FALSE(row.erledigt);
    EXPECT_EQ(row.Abrechnungszeit, QStringLiteral("40.00"));
    EXPECT_EQ(reopened.audit.lines, (QStringList{QStringLiteral("Abschluss des Zeitraums \"KW: 12\" wurde zurückgezogen."),
                                                 QStringLiteral("IstZeit:     38.30"),
                                                 QStringLiteral("Arbeitszeit: 40.00"),
                                                 QStringLiteral("Übertrag:    -01.30")}));
    EXPECT_EQ(reopened.notice.text, QStringLiteral("Der Abschluss wurde erfolgreich zurückgezogen."));
    // With no closed period left, the employee balance goes back to 00.00, not to an empty text.
    EXPECT_EQ(employeeBalance(anna).first, QStringLiteral("00.00"));

    // The shown target 36.00 is ignored because the row kept 40.00; Zeit takes the new -01.00.
    ASSERT_FALSE(CloseShownPeriod(tdm, closing(anna, "35.00", "36.00", "-01.00")).refusal);
    row = weekRow(anna, 2025, 12);
    EXPECT_EQ(row.Abrechnungszeit, QStringLiteral("40.00"));
    EXPECT_EQ(row.Zeit, QStringLiteral("-01.00"));
}

TEST_P(ClosingServiceTest, RunningBalancesFollowTheYearListAndThePayout)
{
    const AccountEmployee anna = addEmployee(QStringLiteral("anna"));
    ASSERT_TRUE(CreateYear(tdm, YearCreationInputOf(anna, 2025)).written);
    // Each update must hit exactly one row, or setSettlementRow stops the test.
    const auto set = [&](const QString &condition, const QVariantMap &columns) {
        setSettlementRow(anna, condition, {}, columns);
    };
    set(QStringLiteral("Woche=0 and Monat=0 and Jahr=2025"),
        {{QStringLiteral("Zeit"), QStringLiteral("05.00")}, {QStringLiteral("erledigt"), true}});
    set(QStringLiteral("Woche=1 and Monat=0 and Jahr=2025"),
        {{QStringLiteral("Zeit"), QStringLiteral("02.00")}, {QStringLiteral("erledigt"), true}});
    set(QStringLiteral("Woche=2 and Monat=0 and Jahr=2025"),
        {{QStringLiteral("Zeit"), QStringLiteral("-01.30")}, {QStringLiteral("erledigt"), true}});
    set(QStringLiteral("Woche=3 and Monat=0 and Jahr=2025"), {{QStringLiteral("KStand"), QStringLiteral("99.99")}});
    // A payout row at kPaidOutPosition for both week and month; its 03.00 is subtracted from the
    // balance.
    SettlementRow paidOut;
    paidOut.Woche = paidOut.Monat = kPaidOutPosition;
    paidOut.Jahr = 2025;
    paidOut.Zeit = QStringLiteral("03.00");
    insertSettlementRow(anna, paidOut);

    // Trace: 05.00 + 02.00 - 01.30 - 03.00 = 02.30. Week 3 is not closed, so its 99.99 is passed
    // over and left as it was.
    const AccountRecalculation recalculated = RecalcAccount(tdm, anna.id, 2025, settings().thresholds);

    EXPECT_EQ(recalculated.running.balance, QStringLiteral("02.30"));
    EXPECT_EQ(yearRowOf(anna, 2025).KStand, QStringLiteral("05.00"));
    EXPECT_EQ(weekRow(anna, 2025, 1).KStand, QStringLiteral("07.00"));
    EXPECT_EQ(weekRow(anna, 2025, 2).KStand, QStringLiteral("05.30"));
    EXPECT_EQ(weekRow(anna, 2025, 3).KStand, QStringLiteral("99.99")); // open: passed over
    const QList<SettlementRow> list = ReadSettlementRows(connectionOf(anna, EmployeeTable::Settlements),
                                                         YearListQuery(dataOf(anna), 2025, SettlementKind::Weekly));
    // The payout row sorts last in the weekly year list and carries the final balance.
    ASSERT_TRUE(list.last().isPaidOutRow());
    EXPECT_EQ(list.last().KStand, QStringLiteral("02.30"));
    // 02.30 is below 20.00, so phase 1.
    EXPECT_EQ(employeeBalance(anna), std::make_pair(QStringLiteral("02.30"), 1));
    EXPECT_EQ(yearRecord(anna, 2025)->Gesamt, QStringLiteral("02.30"));
}

// Balance 30.00 with the maximum carry-over 20.00: what the next year's year
// row receives, and that creating that year later keeps it.
struct CarryOverCase {
    const char *name;
    const char *approved;  // Daten.GenUeber
    const char *automatic; // Benutzer.autoueber
    const char *balance;
    const char *carried;
};

class CarryOverServiceTest : public ClosingServiceTest
{
};

TEST_P(CarryOverServiceTest, TheNextYearsYearRowReceivesTheCarryOverAndKeepsItWhenThatYearIsCreated)
{
    // Each case runs with a maximum of 20.00. Without approval the balance is capped at 20.00. The
    // approved 25.00 replaces the cap, and the automatic 02.00 is added to it. A negative balance
    // stays uncapped and still gets the 02.00.
    const std::vector<CarryOverCase> cases{{"Capped", "", "", "30.00", "20.00"},
                                           {"Approved", "25.00", "", "30.00", "25.00"},
                                           {"ApprovedAndAutomatic", "25.00", "02.00", "30.00", "27.00"},
                                           {"NegativeIsNeverCapped", "25.00", "02.00", "-05.00", "-03.00"}};
    int n = 0;
    for (const CarryOverCase &c : cases) {
        SCOPED_TRACE(c.name);
        // A new employee is added for each case, named m1, m2 and so on, because all cases share
        // the test's one database.
        const AccountEmployee employee = addEmployee(QStringLiteral("m%1").arg(++n), [&](AccountEmployee &e) {
            e.maxueber = QStringLiteral("20.00");
            e.autoueber = QString::fromUtf8(c.automatic);
        });
        ASSERT_TRUE(CreateYear(tdm, YearCreationInputOf(employee, 2025)).written);
        // The approved amount goes into the 2025 year record; an empty text is written through
        // TextOrNull.
        WriteYearRecord(connectionOf(employee, EmployeeTable::YearData), dataOf(employee), 2025,
                        {{QStringLiteral("GenUeber"), TextOrNull(QString::fromUtf8(c.approved))}});
        // Week 5 is the only closed period, so its Zeit becomes the balance.
        setSettlementRow(employee, QStringLiteral("Woche=5 and Monat=0 and Jahr=2025"), {},
                         {{QStringLiteral("Zeit"), QString::fromUtf8(c.balance)}, {QStringLiteral("erledigt"), true}});

        const AccountRecalculation recalculated = RecalcAccount(tdm, employee.id, 2025, settings().thresholds);
        EXPECT_EQ(recalculated.carryOver, QString::fromUtf8(c.carried));
        // Creating 2026 after the recalculation must keep the year row already written there
        // without adding a second one, as the count below checks.
        ASSERT_TRUE(CreateYear(tdm, YearCreationInputOf(employee, 2026)).written);

        const SettlementRow next = yearRowOf(employee, 2026);
        EXPECT_EQ(next.Zeit, QString::fromUtf8(c.carried));
        EXPECT_EQ(next.KStand, QString::fromUtf8(c.carried));
        EXPECT_TRUE(next.erledigt);
        EXPECT_EQ(countRows(employee, EmployeeTable::Settlements, QStringLiteral("Woche=0 and Monat=0 and Jahr=2026")), 1);
        EXPECT_EQ(yearRecord(employee, 2025)->Uebertrag, QString::fromUtf8(c.carried));
    }
}

TEST_P(ClosingServiceTest, TheShownAccountIsNotRecalculatedBeforeTheEntryYear)
{
    const AccountEmployee anna =
        addEmployee(QStringLiteral("anna"), [](AccountEmployee &e) { e.Eintrittsdatum = QDate(2026, 2, 1); });
    ASSERT_TRUE(CreateYear(tdm, YearCreationInputOf(anna, 2025)).written);
    // No recalculation takes place: no balance, no year total and no 2026 rows are written.
    EXPECT_FALSE(RecalcShownAccount(tdm, anna, 2025, settings()));
    EXPECT_EQ(employeeBalance(anna).first, QString());
    EXPECT_FALSE(yearRecord(anna, 2025)->Gesamt.size());
    EXPECT_EQ(countRows(anna, EmployeeTable::Settlements, QStringLiteral("Jahr=2026")), 0);

    // The closing itself still goes through, but without recalculation the row's KStand stays
    // empty.
    const PeriodClosingResult closed = CloseShownPeriod(tdm, closing(anna, "38.30", "40.00", "-01.30"));
    EXPECT_FALSE(closed.recalculation);
    EXPECT_TRUE(weekRow(anna, 2025, 12).erledigt);
    EXPECT_TRUE(weekRow(anna, 2025, 12).KStand.isEmpty());
}

TEST_P(ClosingServiceTest, APeriodWithoutSettlementRowIsRefusedWithoutWriting)
{
    const AccountEmployee anna = addEmployee(QStringLiteral("anna"));
    // There is no CreateYear here, so week 12 has no settlement row.
    const PeriodClosingResult closed = CloseShownPeriod(tdm, closing(anna, "38.30", "40.00", "-01.30"));
    ASSERT_TRUE(closed.refusal);
    EXPECT_EQ(closed.refusal->title, QStringLiteral("Fehler:"));
    EXPECT_EQ(closed.refusal->text,
              QStringLiteral("Für den Zeitraum \"KW: 12\" gibt es keine Abrechnungszeile. Bitte die Jahresdaten reparieren."));
    // The refusal writes neither settlement rows nor year data.
    EXPECT_EQ(countRows(anna, EmployeeTable::Settlements), 0);
    EXPECT_EQ(countRows(anna, EmployeeTable::YearData), 0);
}

TEST_P(ClosingServiceTest, AFailingRecalculationLeavesThePeriodOpen)
{
    const AccountEmployee anna = addEmployee(QStringLiteral("anna"));
    ASSERT_TRUE(CreateYear(tdm, YearCreationInputOf(anna, 2025)).written);
    PeriodClosingRequest request = closing(anna, "38.30", "40.00", "-01.30");
    request.settings.maximumVacationCarryOver.clear(); // counting the absences cannot convert it

    // The exception comes from the recalculation, yet afterwards the row is still open and nothing
    // exists for 2026, so the closing is not kept when recalculation fails.
    EXPECT_THROW(CloseShownPeriod(tdm, request), ConversionError);

    const SettlementRow row = weekRow(anna, 2025, 12);
    EXPECT_FALSE(row.erledigt);
    EXPECT_TRUE(row.Zeit.isEmpty());
    EXPECT_EQ(employeeBalance(anna).first, QString());
    EXPECT_EQ(countRows(anna, EmployeeTable::Settlements, QStringLiteral("Jahr=2026")), 0);
}

// Two managers look at the same week; the first closes it. The second one's
// closing, made on the values shown before, is refused: nothing of the first
// closing is overwritten and no entry is written.
TEST_P(ClosingServiceTest, AClosingOverARowChangedSinceItWasShownIsRefused)
{
    const AccountEmployee anna = addEmployee(QStringLiteral("anna"));
    ASSERT_TRUE(CreateYear(tdm, YearCreationInputOf(anna, 2025)).written);
    // Both managers start from this same snapshot of the open row.
    const SettlementRow shownToBoth = weekRow(anna, 2025, 12);
    PeriodClosingRequest first = closing(anna, "38.30", "40.00", "-01.30");
    first.shownRow = shownToBoth;
    ASSERT_FALSE(CloseShownPeriod(tdm, first).refusal);
    const SettlementRow closedByFirst = weekRow(anna, 2025, 12);

    for (const bool close : {true, false}) {
        SCOPED_TRACE(close ? "closing" : "reopening");
        PeriodClosingRequest second = closing(anna, "42.00", "40.00", "02.00");
        second.shownRow = shownToBoth;
        try {
            // Closing and reopening are both checked against the shown row; either one on the
            // stale snapshot must throw a conflict.
            close ? CloseShownPeriod(tdm, second) : ReopenShownPeriod(tdm, second);
            ADD_FAILURE() << "overwrote the first closing";
        } catch (const AppError &error) {
            EXPECT_EQ(error.kind(), AppError::Kind::Conflict);
            EXPECT_TRUE(error.message().startsWith(
                QStringLiteral("Der Zeitraum \"KW: 12\" wurde inzwischen von einem anderen Benutzer geändert.")));
        }
        // The first closing stays exactly as written, and so does the balance it produced.
        EXPECT_EQ(weekRow(anna, 2025, 12), closedByFirst);
        EXPECT_EQ(employeeBalance(anna).first, QStringLiteral("-01.30"));
    }

    PeriodClosingRequest again = closing(anna, "42.00", "40.00", "02.00");
    again.shownRow = closedByFirst; // shown anew
    ASSERT_FALSE(CloseShownPeriod(tdm, again).refusal);
    EXPECT_EQ(weekRow(anna, 2025, 12).Zeit, QStringLiteral("02.00"));
}

// For a session the service checks the account and writes the entry with
// the change, naming the user acting and the employee affected.
TEST_P(ClosingServiceTest, TheSessionsClosingChecksTheAccountAndWritesItsEntry)
{
    const AccountEmployee anna = addEmployee(QStringLiteral("anna"));
    const AccountEmployee ben = addEmployee(QStringLiteral("ben"));
    ASSERT_TRUE(CreateYear(tdm, YearCreationInputOf(anna, 2025)).written);
    Session session;
    session.tdm = &tdm;
    session.now = [] { return QDateTime(QDate(2025, 3, 24), QTime(8, 0)); };
    session.user = {ben.id, ben.userid, ben.nachname, ben.vorname, {}, 0, false, false};

    // Ben has Rechte 0 and may not close Anna's period: the call throws, the row stays open and
    // the Log table stays empty.
    EXPECT_THROW(CloseShownPeriod(session, closing(anna, "38.30", "40.00", "-01.30")), AppError);
    EXPECT_FALSE(weekRow(anna, 2025, 12).erledigt);
    QSqlQuery none = tdm.verwcon().exec(QStringLiteral("Select count(*) from Log"));
    EXPECT_EQ(FirstValue(none).toInt(), 0);

    session.user.Rechte = 1;
    // With Rechte 1 the same closing succeeds and writes exactly one Log entry.
    ASSERT_FALSE(CloseShownPeriod(session, closing(anna, "38.30", "40.00", "-01.30")).refusal);
    EXPECT_TRUE(weekRow(anna, 2025, 12).erledigt);
    QSqlQuery log = tdm.verwcon().exec(
        QStringLiteral("Select LogType, loguserid, logusername, changeduserid, changedusername, logchanges from Log"));
    ASSERT_TRUE(log.next());
    EXPECT_EQ(log.value(0).toInt(), 3);
    // The entry names Ben as the acting user and Anna as the changed employee, each with their
    // full name.
    EXPECT_EQ(log.value(1).toInt(), ben.id);
    EXPECT_EQ(log.value(2).toString(), ben.fullName());
    EXPECT_EQ(log.value(3).toInt(), anna.id);
    EXPECT_EQ(log.value(4).toString(), anna.fullName());
    EXPECT_TRUE(log.value(5).toString().startsWith(QStringLiteral("Zeitraum \"KW: 12\" wurde abgeschlossen.")));
    EXPECT_FALSE(log.next());
}

// The plan of a week is stored with its entry, and only over the row shown.
TEST_P(ClosingServiceTest, AWeeksPlanIsStoredOnlyOverTheRowShown)
{
    const AccountEmployee anna = addEmployee(QStringLiteral("anna"));
    ASSERT_TRUE(CreateYear(tdm, YearCreationInputOf(anna, 2025)).written);
    Session session;
    session.tdm = &tdm;
    session.user = {anna.id, anna.userid, anna.nachname, anna.vorname, {}, 0, false, false};
    const SettlementRow shown = weekRow(anna, 2025, 12);
    // The plan switch carries the new plan, the new target and the audit lines for its Log entry.
    const PeriodPlanSwitch toShortWeek{7, QStringLiteral("32.00"), {QStringLiteral("Wochenplan geändert.")}};

    // The stored row gets the plan in WP as text and the new target 32.00, and one Log entry for
    // Anna is written.
    StorePeriodWeeklyPlan(session, anna, week12, shown, toShortWeek);
    const SettlementRow stored = weekRow(anna, 2025, 12);
    EXPECT_EQ(stored.WP, QStringLiteral("7"));
    EXPECT_EQ(stored.Abrechnungszeit, QStringLiteral("32.00"));
    QSqlQuery entries = tdm.verwcon().exec(QStringLiteral("Select count(*) from Log where changeduserid=?"), {anna.id});
    EXPECT_EQ(FirstValue(entries).toInt(), 1);

    try {
        // `shown` is now stale because the first store changed the row, so this store is refused
        // and the row stays as stored.
        StorePeriodWeeklyPlan(session, anna, week12, shown, {0, QStringLiteral("40.00"), {QStringLiteral("zurück")}});
        ADD_FAILURE() << "stored over the changed row";
    } catch (const AppError &error) {
        EXPECT_EQ(error.kind(), AppError::Kind::Conflict);
    }
    EXPECT_EQ(weekRow(anna, 2025, 12), stored);
}

// Both suites run once for every engine from AllTestEngines, named by TestEngineNamer.
INSTANTIATE_TEST_SUITE_P(Engines, ClosingServiceTest, ::testing::ValuesIn(AllTestEngines()), TestEngineNamer());
// CarryOverServiceTest derives from ClosingServiceTest but is a suite of its own, so it needs its
// own instantiation.
INSTANTIATE_TEST_SUITE_P(Engines, CarryOverServiceTest, ::testing::ValuesIn(AllTestEngines()), TestEngineNamer());

} // namespace
