/*
 * Checks the pure account arithmetic without a database. It covers closing and reopening one
 * settlement row with its audit lines and notice, the running balance over a year's rows, the
 * phase a balance falls into, the capped carry-over into the next year, and the recalculation that
 * combines them. Rows are built in memory by OpenWeek and SettlementOf. Each test calls one
 * function and compares the returned structs field by field. Times are "HH.MM" texts, turned into
 * minutes by TimeToMinutes and back by MinutesToTime, so "02.30" is 150 minutes.
 */
#include "accounts/account_balance.h"
#include "calc/time_values.h"

#include <gtest/gtest.h>

#include <ostream>

// Lets GoogleTest show a QString as quoted text when an expectation comparing two QStrings fails.
static void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

// ------------------------------------------------------ closing, reopening

SettlementRow OpenWeek(const char *target)
{
    // Only the ID, uid, week, year and the preset target are set; every other field keeps
    // SettlementRow's defaults.
    SettlementRow row;
    row.ID = 77;
    row.uid = 12;
    row.Woche = 12;
    row.Jahr = 2025;
    row.Abrechnungszeit = QString::fromUtf8(target);
    return row;
}

// The values a period view shows: its name, then actual time, target and difference, in the order
// ClosePeriod reads them.
ShownPeriodValues Shown(const char *actual, const char *target, const char *difference)
{
    return {QStringLiteral("KW: 12"), QString::fromUtf8(actual), QString::fromUtf8(target),
            QString::fromUtf8(difference)};
}

TEST(ClosePeriod, RecordsTheDeviationAndKeepsThePresetTarget)
{
    // Closing stores the difference -01.30 (38.30 actual against 40.00 target) as Zeit and the
    // actual time as getArbeitszeit, keeps the row's own target 40.00, and leaves the ID at 77.
    const PeriodTransition closing = ClosePeriod(OpenWeek("40.00"), Shown("38.30", "40.00", "-01.30"));

    EXPECT_EQ(closing.row.Zeit, QStringLiteral("-01.30"));
    EXPECT_EQ(closing.row.getArbeitszeit, QStringLiteral("38.30"));
    EXPECT_EQ(closing.row.Abrechnungszeit, QStringLiteral("40.00"));
    EXPECT_TRUE(closing.row.erledigt);
    EXPECT_EQ(closing.row.ID, 77);
    EXPECT_EQ(closing.audit.logType, 3);
    // Each audit line shows old -> new; values the open row did not have are printed as 00.00.
    EXPECT_EQ(closing.audit.lines, (QStringList{QStringLiteral("Zeitraum \"KW: 12\" wurde abgeschlossen."),
                                                QStringLiteral("IstZeit:     00.00 -> 38.30"),
                                                QStringLiteral("Arbeitszeit: 40.00 -> 40.00"),
                                                QStringLiteral("Übertrag:    00.00 -> -01.30")}));
    EXPECT_EQ(closing.notice, (UserNotice{QStringLiteral("Zeitraum Abschluss!"),
                                          QStringLiteral("Die Daten wurden erfolgreich übertragen.")}));
}

TEST(ClosePeriod, ARowWithoutTargetReceivesTheTargetShown)
{
    // With an empty preset target the shown 39.00 is taken, and the audit line reports it as a
    // change from 00.00.
    const PeriodTransition closing = ClosePeriod(OpenWeek(""), Shown("38.30", "39.00", "-00.30"));
    EXPECT_EQ(closing.row.Abrechnungszeit, QStringLiteral("39.00"));
    EXPECT_EQ(closing.audit.lines[2], QStringLiteral("Arbeitszeit: 00.00 -> 39.00"));
}

TEST(ClosePeriod, AnUnchangedActualTimeGivesTheTargetWithoutArrow)
{
    // Closing an already closed row again: the old values are now filled, so the lines show 38.30
    // -> 38.30 and the Arbeitszeit line has no arrow.
    SettlementRow closed = ClosePeriod(OpenWeek("40.00"), Shown("38.30", "40.00", "-01.30")).row;
    const PeriodTransition again = ClosePeriod(closed, Shown("38.30", "40.00", "-01.30"));
    EXPECT_EQ(again.audit.lines, (QStringList{QStringLiteral("Zeitraum \"KW: 12\" wurde abgeschlossen."),
                                              QStringLiteral("IstZeit:     38.30 -> 38.30"),
                                              QStringLiteral("Arbeitszeit: 40.00"),
                                              QStringLiteral("Übertrag:    -01.30 -> -01.30")}));
}

TEST(ReopenPeriod, WithdrawsTheClosingAndKeepsTheTarget)
{
    SettlementRow closed = ClosePeriod(OpenWeek("40.00"), Shown("38.30", "40.00", "-01.30")).row;
    // The balance is set by hand to prove that reopening clears KStand too, not only the values
    // written by closing.
    closed.KStand = QStringLiteral("03.30");

    // Reopening empties Zeit, KStand and getArbeitszeit and clears erledigt, but keeps
    // Abrechnungszeit; the audit lines list the withdrawn values without arrows.
    const PeriodTransition reopening = ReopenPeriod(closed, QStringLiteral("KW: 12"));
    EXPECT_TRUE(reopening.row.Zeit.isEmpty());
    EXPECT_TRUE(reopening.row.KStand.isEmpty());
    EXPECT_TRUE(reopening.row.getArbeitszeit.isEmpty());
    EXPECT_FALSE(reopening.row.erledigt);
    EXPECT_EQ(reopening.row.Abrechnungszeit, QStringLiteral("40.00"));
    EXPECT_EQ(reopening.audit.logType, 3);
    EXPECT_EQ(reopening.audit.lines,
              (QStringList{QStringLiteral("Abschluss des Zeitraums \"KW: 12\" wurde zurückgezogen."),
                           QStringLiteral("IstZeit:     38.30"), QStringLiteral("Arbeitszeit: 40.00"),
                           QStringLiteral("Übertrag:    -01.30")}));
    EXPECT_EQ(reopening.notice, (UserNotice{QStringLiteral("Zeitraum Abschluss!"),
                                            QStringLiteral("Der Abschluss wurde erfolgreich zurückgezogen.")}));

    // Closing again after the target changed keeps the first target.
    const PeriodTransition reclosing = ClosePeriod(reopening.row, Shown("38.30", "38.00", "00.30"));
    // The shown target 38.00 is ignored and the row keeps 40.00, while Zeit takes the new
    // difference 00.30.
    EXPECT_EQ(reclosing.row.Abrechnungszeit, QStringLiteral("40.00"));
    EXPECT_EQ(reclosing.row.Zeit, QStringLiteral("00.30"));
}

TEST(ReopenPeriod, WritesZerosForValuesThatWereEmpty)
{
    // Empty actual time and difference are written as 00.00, but an empty target stays empty after
    // its label.
    const PeriodTransition reopening = ReopenPeriod(OpenWeek(""), QStringLiteral("Monat: 3"));
    EXPECT_EQ(reopening.audit.lines,
              (QStringList{QStringLiteral("Abschluss des Zeitraums \"Monat: 3\" wurde zurückgezogen."),
                           QStringLiteral("IstZeit:     00.00"), QStringLiteral("Arbeitszeit: "),
                           QStringLiteral("Übertrag:    00.00")}));
}

// --------------------------------------------------------- running balance

SettlementRow SettlementOf(int woche, int monat, const char *zeit, const char *kStand = "")
{
    SettlementRow row;
    row.Woche = woche;
    row.Monat = monat;
    row.Jahr = 2025;
    row.Zeit = QString::fromUtf8(zeit);
    row.KStand = QString::fromUtf8(kStand);
    // A row counts as closed exactly when it has a Zeit, which matches what closing writes.
    row.erledigt = row.Zeit.isEmpty() ? false : true;
    return row;
}

QList<SettlementRow> ExampleYear()
{
    // A year row opened with 05.00, two closed weeks, an open week holding a stale 11.11, and a
    // last row whose 03.00 the running balance subtracts.
    return {SettlementOf(0, 0, "05.00", "05.00"), SettlementOf(1, 0, "02.00"), SettlementOf(2, 0, "-01.30"),
            SettlementOf(3, 0, "", "11.11"), SettlementOf(60, 60, "03.00", "03.00")};
}

TEST(RunningBalance, AddsClosedPeriodsAndSubtractsThePayout)
{
    // Trace: 05.00 + 02.00 = 07.00, then - 01.30 = 05.30. The open week keeps 11.11 and is
    // skipped, and 05.30 - 03.00 = 02.30, which is 150 minutes. Row 0 already held 05.00 and row 3
    // is open, so only rows 1, 2 and 4 are reported as changed.
    const RunningBalance running = RunningBalanceOf(ExampleYear());
    QStringList balances;
    for (const SettlementRow &row : running.rows)
        balances << row.KStand;
    EXPECT_EQ(balances, (QStringList{QStringLiteral("05.00"), QStringLiteral("07.00"), QStringLiteral("05.30"),
                                     QStringLiteral("11.11"), QStringLiteral("02.30")}));
    EXPECT_EQ(running.changedRows, (QList<int>{1, 2, 4}));
    EXPECT_EQ(running.balanceMinutes, 150);
    EXPECT_EQ(running.balance, QStringLiteral("02.30"));
}

TEST(RunningBalance, AYearWithoutClosedRowsHasBalanceZero)
{
    // With no closed row nothing changes, and the balance is the zero time 00.00, not an empty
    // text.
    const RunningBalance running = RunningBalanceOf({SettlementOf(0, 0, ""), SettlementOf(1, 0, "")});
    EXPECT_TRUE(running.changedRows.isEmpty());
    EXPECT_EQ(running.balance, QStringLiteral("00.00"));
}

// ------------------------------------------------------------------ phase

TEST(PhaseOfBalance, WeighsNegativeBalancesThreefold)
{
    // The thresholds 20.00 and 40.00 are 1200 and 2400 minutes. A balance below the first is phase
    // 1, from the first up to just below the second is phase 2, and from the second up is phase 3;
    // each threshold itself belongs to the higher phase.
    const PhaseThresholds thresholds{TimeToMinutes(QStringLiteral("20.00")), TimeToMinutes(QStringLiteral("40.00"))};
    const std::pair<const char *, int> cases[] = {{"-10.00", 1}, {"00.00", 1}, {"19.59", 1},
                                                  {"20.00", 2},  {"39.59", 2}, {"40.00", 3}, {"100.00", 3}};
    for (const auto &[balance, phase] : cases)
        EXPECT_EQ(PhaseOfBalance(TimeToMinutes(QString::fromUtf8(balance)), thresholds), phase) << balance;

    // Negative thresholds reach negative balances at three times their size.
    const PhaseThresholds negative{-30, -15};
    // -5 times 3 is -15, which reaches -15: phase 3. -6 gives -18, between -30 and -15: phase 2.
    // -11 gives -33, below -30: phase 1.
    EXPECT_EQ(PhaseOfBalance(-5, negative), 3);
    EXPECT_EQ(PhaseOfBalance(-6, negative), 2);
    EXPECT_EQ(PhaseOfBalance(-11, negative), 1);
}

// -------------------------------------------------------------- carry-over

struct CarryOverCase {
    // All fields are HH.MM texts; an empty text means the value is not set.
    const char *balance;
    const char *maximum;
    const char *approved;
    const char *automatic;
    const char *carried;
};

// Names a parameter set in GoogleTest's output so that a failing case can be told apart; the
// expected result is left out.
void PrintTo(const CarryOverCase &c, std::ostream *out)
{
    *out << c.balance << " max " << c.maximum << " approved " << c.approved << " auto " << c.automatic;
}

class CarryOverTest : public ::testing::TestWithParam<CarryOverCase> {};

TEST_P(CarryOverTest, CapsAndAddsTheCarryOver)
{
    const CarryOverCase &c = GetParam();
    // CarryOverRule takes maximum, automatic and approved in that order, unlike the order of the
    // struct's fields.
    const CarryOverRule rule{QString::fromUtf8(c.maximum), QString::fromUtf8(c.automatic),
                             QString::fromUtf8(c.approved)};
    EXPECT_EQ(MinutesToTime(CarryOverMinutes(TimeToMinutes(QString::fromUtf8(c.balance)), rule)),
              QString::fromUtf8(c.carried));
}

// Expected results: a positive balance is capped at the maximum unless an approved amount above it
// replaces the cap. An approved 10.00 below the maximum does not lower the cap. The automatic
// amount is added on top (25.00 + 02.00 = 27.00). A negative balance is not capped but still gets
// the automatic amount (-05.00 + 02.00 = -03.00). Without a maximum the balance passes whole, even
// 254.26, and an approval changes nothing. A balance under the cap stays as it is.
INSTANTIATE_TEST_SUITE_P(Cases, CarryOverTest,
                         ::testing::Values(CarryOverCase{"30.00", "20.00", "", "", "20.00"},
                                           CarryOverCase{"30.00", "20.00", "25.00", "", "25.00"},
                                           CarryOverCase{"30.00", "20.00", "25.00", "02.00", "27.00"},
                                           CarryOverCase{"-05.00", "20.00", "25.00", "02.00", "-03.00"},
                                           CarryOverCase{"30.00", "20.00", "10.00", "", "20.00"},
                                           CarryOverCase{"30.00", "", "", "", "30.00"},
                                           CarryOverCase{"30.00", "", "12.00", "", "30.00"},
                                           CarryOverCase{"254.26", "", "05.00", "", "254.26"},
                                           CarryOverCase{"15.00", "20.00", "", "", "15.00"}));

// ----------------------------------------------------------- recalculation

TEST(RecalculateAccount, WritesBalancePhaseAndTheNextYearsCarryOver)
{
    // The rows sum to 10.00 + 20.00 + 00.00 = 30.00, which is phase 2 between 20.00 and 40.00. The
    // rule caps at 20.00, but the approved 25.00 lifts the carry-over to 25.00. Every row had an
    // empty KStand, so all three are changed.
    const PhaseThresholds thresholds{TimeToMinutes(QStringLiteral("20.00")), TimeToMinutes(QStringLiteral("40.00"))};
    const QList<SettlementRow> year{SettlementOf(0, 0, "10.00"), SettlementOf(1, 0, "20.00"),
                                    SettlementOf(2, 0, "00.00")};
    const AccountRecalculation result =
        RecalculateAccount(12, 2025, year, thresholds, {QStringLiteral("20.00"), QString(), QStringLiteral("25.00")});

    EXPECT_EQ(result.running.balance, QStringLiteral("30.00"));
    EXPECT_EQ(result.running.changedRows, (QList<int>{0, 1, 2}));
    EXPECT_EQ(result.phase, 2);
    EXPECT_EQ(result.carryOver, QStringLiteral("25.00"));

    // The next year's row holds the carry-over both as Zeit and as KStand and is closed; week and
    // month keep their defaults, which isYearRow recognises.
    SettlementRow next;
    next.uid = 12;
    next.Jahr = 2026;
    next.Zeit = next.KStand = QStringLiteral("25.00");
    next.erledigt = true;
    EXPECT_EQ(result.nextYearRow, next);
    EXPECT_TRUE(result.nextYearRow.isYearRow());

    EXPECT_EQ(result.yearRecord.uid, 12);
    EXPECT_EQ(result.yearRecord.Jahr, 2025);
    EXPECT_EQ(result.yearRecord.Gesamt, QStringLiteral("30.00"));
    EXPECT_EQ(result.yearRecord.Phase, 2);
    EXPECT_EQ(result.yearRecord.Uebertrag, QStringLiteral("25.00"));
}

TEST(RecalculatesShownYear, SkipsYearsBeforeTheEntryYear)
{
    // Only a year before the entry year is skipped; a missing or invalid entry date never causes a
    // skip.
    EXPECT_FALSE(RecalculatesShownYear(2024, QDate(2025, 6, 1)));
    EXPECT_TRUE(RecalculatesShownYear(2025, QDate(2025, 6, 1)));
    EXPECT_TRUE(RecalculatesShownYear(2026, QDate(2025, 6, 1)));
    EXPECT_TRUE(RecalculatesShownYear(1990, std::nullopt));
    EXPECT_TRUE(RecalculatesShownYear(1990, QDate()));
}

} // namespace
