/*
 * Tests RecalculateFromChangeDate, which rewrites an employee's week targets, day credits and
 * closed weeks from a change date on. The fixture sets up an employee "anna" with account years
 * and two holiday lists of its own. Tests put day and week rows in place directly, then store the
 * new schedule in Benutzer with saveRecord. Next they call recalculate, passing the schedule that
 * held before, inside an AccountTransaction. The checks read week rows, day rows and the Benutzer
 * balance afterwards. savedByHand runs the ordinary day save so a recomputed row can be compared
 * with one saved by hand.
 */
#include "entries/change_date_recalculation.h"

#include "accounts/account_row_store.h"
#include "accounts/closing_service.h"
#include "accounts/year_service.h"
#include "core/app_error.h"
#include "entries/day_entry_service.h"
#include "entries/employee_context.h"
#include "session/session.h"
#include "store/sql_connection.h"
#include "store/tdm.h"
#include "tests/support/test_schema.h"
#include "tests/support/test_session.h"

#include <QFile>
#include <QSqlQuery>
#include <gtest/gtest.h>

namespace {

// Days 0 to 4 get the day target and count as working days; days 5 and 6 get an empty target and
// do not.
WeekSchedule FiveDays(const char *weekly, const char *perDay)
{
    WeekSchedule schedule;
    schedule.weeklyTime = QString::fromLatin1(weekly);
    for (int day = 0; day < kDaysPerWeek; ++day) {
        schedule.dayTargets[std::size_t(day)] = day < 5 ? QString::fromLatin1(perDay) : QString();
        schedule.workingDays[std::size_t(day)] = day < 5;
    }
    return schedule;
}

// An employee "anna" with 40.00 over Monday to Friday, account years created
// as a test asks, and the holiday list a test gives; the logged-on user is
// the administrator.
class ChangeDateRecalculationTest : public ::testing::TestWithParam<TestEngine>
{
protected:
    void SetUp() override
    {
        scratch = std::make_unique<ScratchDatabase>(GetParam());
        VELKOR_REQUIRE_ENGINE(*scratch);
        OpenWithShippedSchema(*scratch, tdm);
        LogOnTestSession(session, tdm, 1, QStringLiteral("Administrator"), QStringLiteral("Anna"),
                         QDateTime(QDate(2025, 6, 2), QTime(9, 0)));
        // Rechte 2 is the administrator level used elsewhere in these tests.
        session.user.Rechte = 2;
        session.settings.yellowFromMinutes = 20 * 60;
        session.settings.redFromMinutes = 40 * 60;
        session.settings.umaxueber = QStringLiteral("-1");
        // The absence slots supply the codes F and U that the day rows use for holidays and
        // vacation.
        session.absenceTypes.slot(1) = {QStringLiteral("Feiertag"), QStringLiteral("F"), true};
        session.absenceTypes.slot(2) = {QStringLiteral("Urlaub"), QStringLiteral("U"), true};
        // Two holiday lists of their own: 50 without holidays, 51 with Good
        // Friday (a movable feast) and a fixed day on 19 March.
        SqlConnection &main = tdm.verwcon();
        main.exec(QStringLiteral("Insert into FListen (ID, Bezeichnung, Standard) values (50, 'Leer', 0)"));
        main.exec(QStringLiteral("Insert into FListen (ID, Bezeichnung, Standard) values (51, 'Test', 0)"));
        main.exec(QStringLiteral("Insert into Feiertage (ID, Bezeichnung, STD, Tag, Monat) values (90, 'Testtag', 0, 19, 3)"));
        // Holiday 3 comes from the shipped schema; 90 is the fixed day inserted on the line above.
        main.exec(QStringLiteral("Insert into Feiertagzuordnung (Fliste, Feiertag) values (51, 3)"));
        main.exec(QStringLiteral("Insert into Feiertagzuordnung (Fliste, Feiertag) values (51, 90)"));
    }

    // Inserts anna with 40.00 a week and 08.00 Monday to Friday, flags cMo to cFr set and CSa and
    // cSo cleared, the given holiday list, and an entry date of 1 January 2024. It then reads back
    // her id and creates an account year for each listed year.
    int addEmployee(int holidayList, std::initializer_list<int> years)
    {
        tdm.verwcon().exec(
            QStringLiteral("Insert into Benutzer (userid, nachname, vorname, Rechte, Arbeitszeit, Mo, Di, Mi, Do, Fr, "
                           "Sa, So, cMo, cDi, cMi, cDo, cFr, CSa, cSo, Abrechnungsart, feiertagl, arbeitszeitl, "
                           "aufschlagl, Urlaubstage, Eintrittsdatum) values ('anna', 'Muster', 'Anna', 0, '40.00', "
                           "'08.00', '08.00', '08.00', '08.00', '08.00', '', '', 1, 1, 1, 1, 1, 0, 0, 0, ?, 1, 1, "
                           "'30', ?)"),
            {holidayList, QDateTime(QDate(2024, 1, 1), QTime(0, 0))});
        QSqlQuery query = tdm.verwcon().exec(QStringLiteral("Select id from Benutzer where userid='anna'"));
        id = FirstValue(query).toInt();
        // With Access each employee has a file of their own, copied from the template before any
        // year is written into it.
        if (tdm.kind() == DatabaseKind::Access)
            EXPECT_TRUE(QFile::copy(tdm.templateFile(), tdm.employeeFile(QStringLiteral("anna"))));
        // Every year has to report written; otherwise later checks would read default rows from
        // missing settlements.
        for (int year : years)
            EXPECT_TRUE(CreateYear(tdm, YearCreationInputOf(ReadAccountEmployee(tdm, id), year)).written);
        return id;
    }

    // The saved record the recalculation starts from.
    void saveRecord(const WeekSchedule &schedule, int holidayList)
    {
        // The values follow the placeholders in order: weekly time, Mo to So, holiday list, id; a
        // missing target is stored as an empty string.
        QVariantList values{schedule.weeklyTime.value_or(QString())};
        for (int day = 0; day < kDaysPerWeek; ++day)
            values << schedule.dayTargets[std::size_t(day)].value_or(QString());
        values << holidayList << id;
        tdm.verwcon().exec(QStringLiteral("Update Benutzer set Arbeitszeit=?, Mo=?, Di=?, Mi=?, Do=?, Fr=?, Sa=?, So=?, "
                                          "feiertagl=? where id=?"),
                           values);
    }

    // The recalculation runs inside one AccountTransaction that is committed only if it returns.
    // When it throws, commit is never reached, and AStoredTimeThatIsNoTimeLeavesEverythingAsItWas
    // expects nothing to have changed.
    ChangeDateResult recalculate(const QDate &date, EmployeeChangeNotes notes, const WeekSchedule &before)
    {
        tdm.openEmployeeData(QStringLiteral("anna"));
        AccountTransaction transaction(tdm, data());
        const ChangeDateResult result = RecalculateFromChangeDate(session, {id, date, notes, before});
        transaction.commit();
        return result;
    }

    EmployeeData data() const { return tdm.employeeData(id); }
    SqlConnection &settlements() { return tdm.connectionFor(data().connection(EmployeeTable::Settlements)); }
    SqlConnection &dayEntries() { return tdm.connectionFor(data().connection(EmployeeTable::DayEntries)); }

    // Monat=0 selects the week row. When nothing matches, value(0) yields a default SettlementRow,
    // so a check fails on its fields instead of crashing.
    SettlementRow weekRow(int year, int week)
    {
        return ReadSettlementRows(settlements(),
                                  data().select(EmployeeTable::Settlements, QStringLiteral("Jahr=:j and Woche=:w and Monat=0"),
                                                {{QStringLiteral("j"), year}, {QStringLiteral("w"), week}}))
            .value(0);
    }

    void setWeekRow(int year, int week, const QVariantMap &columns)
    {
        UpdateSettlementRow(settlements(), data(), weekRow(year, week).ID, columns);
    }

    // The Tag <> 500 condition keeps the row with Tag 500 out, so the date columns find only the
    // day's own row.
    DayRow dayRow(const QDate &date)
    {
        return ReadDayRows(dayEntries(),
                                 data().select(EmployeeTable::DayEntries,
                                               QStringLiteral("KJahr=:y and KMonat=:m and KTag=:d and Tag <> 500"),
                                               {{QStringLiteral("y"), date.year()},
                                                {QStringLiteral("m"), date.month()},
                                                {QStringLiteral("d"), date.day()}}))
            .value(0);
    }

    // Each map key becomes a "key=:key" assignment, and the row's lfdnr is bound for the where
    // clause. So any set of columns can be written into one day row without going through the
    // service's computation.
    void setDayRow(const QDate &date, const QVariantMap &columns)
    {
        QStringList assignments;
        QVariantMap values = columns;
        for (auto it = columns.cbegin(); it != columns.cend(); ++it)
            assignments << it.key() + QStringLiteral("=:") + it.key();
        values.insert(QStringLiteral("lfdnr"), dayRow(date).lfdnr);
        const BoundQuery update = data().update(EmployeeTable::DayEntries, assignments.join(QStringLiteral(", ")),
                                                QStringLiteral("lfdnr=:lfdnr"), values);
        dayEntries().exec(update.sql, update.values);
    }

    // The row as it stands, saved by hand through the entry grid's save.
    DayRow savedByHand(const QDate &date)
    {
        // The copy shows anna with her context as stored now. SaveDayRow gets the current row as
        // both the shown and the typed row, so its computed result is the reference a recalculated
        // row must match.
        Session hand = session;
        hand.shown = *ReadEmployeeContextById(tdm.verwcon(), id);
        SaveDayRow(hand, dayRow(date), dayRow(date), 0);
        return dayRow(date);
    }

    std::unique_ptr<ScratchDatabase> scratch;
    TDM tdm;
    Session session;
    int id = 0;
};

struct WeeklyTimeCase {
    const char *name;
    QDate changeDate;
    const char *changeWeekTarget;
};

// 40.00 to 20.00 (Monday to Friday before and after) in week 12 of 2025.
TEST_P(ChangeDateRecalculationTest, AChangedWeeklyTimeSetsTheTargetsRecreditsAbsencesAndRecomputesClosedWeeks)
{
    // For the Wednesday change, week 12 gets Monday and Tuesday at the old 08.00 (16.00) plus
    // Wednesday to Friday at the new 04.00 (12.00), which is 28.00. A Monday change gives the
    // whole week the new 20.00.
    for (const WeeklyTimeCase &c : {WeeklyTimeCase{"Wednesday", QDate(2025, 3, 19), "28.00"},
                                    WeeklyTimeCase{"Monday", QDate(2025, 3, 17), "20.00"}}) {
        SCOPED_TRACE(c.name);
        // The second case starts over. It deletes anna and her rows: for Access it closes DataCon
        // and removes her file, and for the other engines it deletes her rows from the shared
        // tables.
        if (id > 0) {
            tdm.verwcon().exec(QStringLiteral("Delete from Benutzer where id=?"), {id});
            tdm.verwcon().exec(QStringLiteral("Delete from Daten where uid=?"), {id});
            if (tdm.kind() == DatabaseKind::Access) {
                tdm.DataCon().close();
                QFile::remove(tdm.employeeFile(QStringLiteral("anna")));
            } else {
                tdm.verwcon().exec(QStringLiteral("Delete from Eingabedaten where uid=?"), {id});
                tdm.verwcon().exec(QStringLiteral("Delete from Abrechnung where uid=?"), {id});
            }
        }
        addEmployee(50, {2025, 2026});
        const QDate monday(2025, 3, 17), friday(2025, 3, 21), nextFriday(2025, 3, 28);
        // Monday and Friday of week 12 are vacation, credited with the old day target of 08.00.
        setDayRow(monday, {{QStringLiteral("vvon"), QStringLiteral("U")}, {QStringLiteral("tges"), QStringLiteral("08.00")}});
        setDayRow(friday, {{QStringLiteral("vvon"), QStringLiteral("U")}, {QStringLiteral("tges"), QStringLiteral("08.00")}});
        // A four-hour morning on the next Friday is the only work in week 13.
        setDayRow(nextFriday, {{QStringLiteral("vvon"), QStringLiteral("08.00")},
                               {QStringLiteral("vbis"), QStringLiteral("12.00")},
                               {QStringLiteral("vges"), QStringLiteral("04.00")},
                               {QStringLiteral("tges"), QStringLiteral("04.00")}});
        // Week 13 was closed with 04.00 against 40.00.
        setWeekRow(2025, 13, {{QStringLiteral("Zeit"), QStringLiteral("-36.00")},
                              {QStringLiteral("getArbeitszeit"), QStringLiteral("04.00")},
                              {QStringLiteral("erledigt"), true}});

        saveRecord(FiveDays("20.00", "04.00"), 50);
        // The notes mark what changed; the weekly-time tests set the first two flags and the
        // holiday tests only the third.
        const ChangeDateResult result =
            recalculate(c.changeDate, {true, true, false}, FiveDays("40.00", "08.00"));

        // Week 11 lies wholly before the change and keeps 40.00; weeks from 13 on, including the
        // next year's first week, take 20.00.
        EXPECT_EQ(weekRow(2025, 11).Abrechnungszeit, QStringLiteral("40.00"));
        EXPECT_EQ(weekRow(2025, 12).Abrechnungszeit, QString::fromLatin1(c.changeWeekTarget));
        EXPECT_EQ(weekRow(2025, 13).Abrechnungszeit, QStringLiteral("20.00"));
        EXPECT_EQ(weekRow(2026, 1).Abrechnungszeit, QStringLiteral("20.00"));
        // The vacation on the Friday after the change is credited anew; the
        // Monday keeps its credit when it lies before the change.
        EXPECT_EQ(dayRow(friday).tges, QStringLiteral("04.00"));
        EXPECT_EQ(dayRow(monday).tges, c.changeDate > monday ? QStringLiteral("08.00") : QStringLiteral("04.00"));
        // The closed week holds the deviation against its new target, and the account follows.
        EXPECT_EQ(weekRow(2025, 13).Zeit, QStringLiteral("-16.00"));
        EXPECT_EQ(weekRow(2025, 13).KStand, QStringLiteral("-16.00"));
        QSqlQuery balance = tdm.verwcon().exec(QStringLiteral("Select KStand from Benutzer where id=?"), {id});
        EXPECT_EQ(FirstValue(balance).toString(), QStringLiteral("-16.00"));
        // Only week 13 was closed, so exactly one closed period is recomputed. Only 2025 is
        // recalculated, although a 2026 year exists.
        EXPECT_EQ(result.closedPeriodsRecomputed, 1);
        EXPECT_EQ(result.yearsRecalculated, QList<int>{2025});
    }
}

// 31 December 2024 lies in ISO week 1 of 2025.
TEST_P(ChangeDateRecalculationTest, TheChangeWeekIsTheWeekOfTheWeekBasedYear)
{
    // Years 2024 and 2025 exist, so both sides of the year boundary have week rows to check.
    addEmployee(50, {2024, 2025});
    saveRecord(FiveDays("20.00", "04.00"), 50);

    recalculate(QDate(2024, 12, 31), {true, true, false}, FiveDays("40.00", "08.00"));

    // Week 1 of 2024, the change date's calendar year, is not touched; only week 1 of 2025 is.
    EXPECT_EQ(weekRow(2024, 1).Abrechnungszeit, QStringLiteral("40.00"));
    EXPECT_EQ(weekRow(2024, 52).Abrechnungszeit, QStringLiteral("40.00"));
    // In week 1 of 2025, Monday 30 December keeps the old 08.00, and Tuesday to Friday take 04.00
    // each (16.00), so the week gets 24.00.
    EXPECT_EQ(weekRow(2025, 1).Abrechnungszeit, QStringLiteral("24.00"));
    EXPECT_EQ(weekRow(2025, 2).Abrechnungszeit, QStringLiteral("20.00"));
}

TEST_P(ChangeDateRecalculationTest, ANewHolidayListMarksEachYearsOwnHolidaysFromTheChangeDateOn)
{
    addEmployee(50, {2025, 2026});
    const QDate goodFriday2025(2025, 4, 18), goodFriday2026(2026, 4, 3);
    // Before the change, Good Friday 2025 was an ordinary working day with a four-hour morning and
    // a two-hour afternoon.
    setDayRow(goodFriday2025, {{QStringLiteral("vvon"), QStringLiteral("08.00")},
                               {QStringLiteral("vbis"), QStringLiteral("12.00")},
                               {QStringLiteral("vges"), QStringLiteral("04.00")},
                               {QStringLiteral("nvon"), QStringLiteral("13.00")},
                               {QStringLiteral("nbis"), QStringLiteral("15.00")},
                               {QStringLiteral("nges"), QStringLiteral("02.00")},
                               {QStringLiteral("tges"), QStringLiteral("06.00")}});
    saveRecord(FiveDays("40.00", "08.00"), 51);

    // The change date of 1 April 2025 lies before both Good Fridays, so each year's own date is
    // marked.
    const ChangeDateResult result = recalculate(QDate(2025, 4, 1), {false, false, true}, FiveDays("40.00", "08.00"));

    const DayRow holiday = dayRow(goodFriday2025);
    // The morning is replaced by the holiday code and credited with the 08.00 target, while the
    // afternoon's 02.00 stays.
    EXPECT_EQ(holiday.vvon, QStringLiteral("F"));
    EXPECT_TRUE(holiday.vbis.isEmpty());
    EXPECT_EQ(holiday.vges, QStringLiteral("08.00"));
    EXPECT_EQ(holiday.nges, QStringLiteral("02.00"));
    EXPECT_EQ(holiday.tges, savedByHand(goodFriday2025).tges);
    // 2026 gets its own Good Friday, not the date of 2025's.
    EXPECT_EQ(dayRow(goodFriday2026).vvon, QStringLiteral("F"));
    EXPECT_EQ(dayRow(goodFriday2026).tges, QStringLiteral("08.00"));
    EXPECT_TRUE(dayRow(QDate(2026, 4, 17)).vvon.isEmpty());
    // The fixed day before the change date stays; the next year's is marked.
    EXPECT_TRUE(dayRow(QDate(2025, 3, 19)).vvon.isEmpty());
    EXPECT_EQ(dayRow(QDate(2026, 3, 19)).vvon, QStringLiteral("F"));
    // Three rows change: Good Friday 2025, 19 March 2026 and Good Friday 2026.
    EXPECT_EQ(result.dayRowsRecomputed, 3);
}

// Removing a holiday leaves the afternoon; the day total is that of the row
// saved by hand: 13.00–20.00 alone gives 06.30 with the statutory break.
TEST_P(ChangeDateRecalculationTest, ARemovedHolidayLeavesTheAfternoonWithTheTotalOfAHandSavedRow)
{
    // List 51 is the employee's from the start, so Good Friday is marked F as soon as the year is
    // created.
    addEmployee(51, {2025});
    const QDate goodFriday(2025, 4, 18);
    ASSERT_EQ(dayRow(goodFriday).vvon, QStringLiteral("F"));
    // A seven-hour afternoon beside the holiday's 08.00 credit gives the stored 15.00.
    setDayRow(goodFriday, {{QStringLiteral("nvon"), QStringLiteral("13.00")},
                           {QStringLiteral("nbis"), QStringLiteral("20.00")},
                           {QStringLiteral("nges"), QStringLiteral("07.00")},
                           {QStringLiteral("tges"), QStringLiteral("15.00")}});
    // The week's event row is read beforehand, so the test can show that the recalculation leaves
    // it as it was.
    const DayRow eventRowBefore = ReadDayRows(
        dayEntries(), data().select(EmployeeTable::DayEntries, QStringLiteral("Tag=500 and KWoche=16 and AJahr=2025"), {})).value(0);
    saveRecord(FiveDays("40.00", "08.00"), 50);

    // Switching to the empty list 50 from 1 January removes the holiday from the whole year.
    recalculate(QDate(2025, 1, 1), {false, false, true}, FiveDays("40.00", "08.00"));

    const DayRow row = dayRow(goodFriday);
    EXPECT_TRUE(row.vvon.isEmpty());
    EXPECT_TRUE(row.vges.isEmpty());
    EXPECT_EQ(row.nvon, QStringLiteral("13.00"));
    EXPECT_EQ(row.nbis, QStringLiteral("20.00"));
    EXPECT_EQ(row.tges, QStringLiteral("06.30"));
    EXPECT_EQ(savedByHand(goodFriday), row);
    EXPECT_EQ(ReadDayRows(dayEntries(), data().select(EmployeeTable::DayEntries,
                                                            QStringLiteral("Tag=500 and KWoche=16 and AJahr=2025"), {}))
                  .value(0),
              eventRowBefore);
}

TEST_P(ChangeDateRecalculationTest, AStoredTimeThatIsNoTimeLeavesEverythingAsItWas)
{
    addEmployee(50, {2025});
    // Monday 5 May is vacation without a credit yet, so a credit appearing would show that a
    // partial recalculation was kept.
    setDayRow(QDate(2025, 5, 5), {{QStringLiteral("vvon"), QStringLiteral("U")}});
    // A half vacation day whose afternoon start is no time.
    setDayRow(QDate(2025, 5, 6), {{QStringLiteral("vvon"), QStringLiteral("U\u00BD")},
                                  {QStringLiteral("nvon"), QStringLiteral("1x.00")},
                                  {QStringLiteral("nbis"), QStringLiteral("14.00")}});
    saveRecord(FiveDays("20.00", "04.00"), 50);

    // The change date of 1 May covers both days, and the non-time 1x.00 on the second one makes
    // the whole recalculation throw.
    EXPECT_THROW(recalculate(QDate(2025, 5, 1), {true, true, false}, FiveDays("40.00", "08.00")), ConversionError);

    // Week 19 keeps its old target, and Monday stays uncredited, so no part of the run was kept.
    EXPECT_EQ(weekRow(2025, 19).Abrechnungszeit, QStringLiteral("40.00"));
    EXPECT_TRUE(dayRow(QDate(2025, 5, 5)).tges.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Engines, ChangeDateRecalculationTest, ::testing::ValuesIn(AllTestEngines()), TestEngineNamer());

} // namespace
