/*
 * Tests the day-entry service. SaveDayRow compares the typed row with the row as the grid showed
 * it. It normalises and computes the row, writes an audit entry when one is due, writes the row,
 * and only then runs the hook. It refuses unparsable times, missing rows, rows changed by others
 * since they were read, and sessions without the right. Further tests cover loading the rows of a
 * week or month and saving a long note. The lower part covers the functions that need no database:
 * DayRowAuditLines, DayContextFor and EingabenCalcFields. The fixture shows the administrator;
 * insertRow writes raw rows, and stored reads single columns back.
 */
#include "entries/day_entry_service.h"

#include "session/audit_log_text.h"
#include "session/session.h"
#include "calc/time_values.h"
#include "core/app_error.h"
#include "core/suspend_flag.h"
#include "store/tdm.h"
#include "tests/support/test_schema.h"
#include "tests/support/test_session.h"

#include <QRegularExpression>
#include <QSqlQuery>
#include <gtest/gtest.h>

namespace {

const QDate kMonday(2026, 3, 2); // ISO week 10 of 2026

// Converts hours and minutes into the stored date-time value through kMinuteAsDateTime, the value
// of one minute.
double Clock(int hours, int minutes)
{
    return (hours * 60 + minutes) * kMinuteAsDateTime;
}

// The weekly time stays unset; only the day targets are filled.
WeekSchedule FortyHourWeek()
{
    WeekSchedule plan;
    for (int day = 0; day < 5; ++day)
        plan.dayTargets[std::size_t(day)] = QStringLiteral("08.00");
    plan.dayTargets[5] = plan.dayTargets[6] = QString();
    return plan;
}

// The shown employee is the administrator (id 1, employee file admin.mdb in
// kind 0) with a 40-hour week and rules that stay out of the way; the
// logged-on user is the administrator himself unless a test changes it.
class DayEntryServiceTest : public ::testing::TestWithParam<TestEngine>
{
protected:
    void SetUp() override
    {
        scratch = std::make_unique<ScratchDatabase>(GetParam());
        VELKOR_REQUIRE_ENGINE(*scratch);
        OpenWithShippedSchema(*scratch, tdm);
        tdm.openEmployeeData(QStringLiteral("admin"));

        LogOnTestSession(session, tdm, 1, QStringLiteral("Administrator"), QStringLiteral("Jörg"),
                         QDateTime(QDate(2026, 3, 2), QTime(17, 0)));
        // The userid matches the name the employee data was opened under.
        session.user.userid = QStringLiteral("admin");
        ShowTheAdministrator(session);
        session.shown.standardPlan = FortyHourWeek();
        // Block entries up to 12.00 and times between 05.00 and 23.30 leave room for every time
        // typed in these tests.
        session.shown.rules.maxBlockeingabe = QStringLiteral("12.00");
        session.shown.rules.BeginnGrenzzeit = QStringLiteral("05.00");
        session.shown.rules.EndeGrenzzeit = QStringLiteral("23.30");
        // Slot 1 is vacation with code U; a typed "u" is saved as U and credited with the day's
        // 08.00 target.
        session.absenceTypes.slot(1) = {QStringLiteral("Urlaub"), QStringLiteral("U"), true};
    }

    EmployeeData data() const { return tdm.employeeData(1); }
    SqlConnection &dayConnection() { return tdm.connectionFor(data().connection(EmployeeTable::DayEntries)); }

    // Inserts a day row (or the event row when `date` is invalid) of week 10
    // and returns its lfdnr.
    int insertRow(const QDate &date, QVariantMap columns = {}, int week = 10)
    {
        // The event row gets kEventRowTag and no KTag; month 3 puts it into the March loads.
        columns.insert(QStringLiteral("Tag"), date.isValid() ? date.dayOfYear() : kEventRowTag);
        if (date.isValid())
            columns.insert(QStringLiteral("KTag"), date.day());
        columns.insert(QStringLiteral("KWoche"), week);
        columns.insert(QStringLiteral("KMonat"), date.isValid() ? date.month() : 3);
        columns.insert(QStringLiteral("KJahr"), 2026);
        columns.insert(QStringLiteral("AJahr"), 2026);
        const BoundQuery insert = data().insert(EmployeeTable::DayEntries, columns);
        dayConnection().exec(insert.sql, insert.values);
        // Rows are inserted one at a time, so the new row's lfdnr is the largest one.
        const BoundQuery last = data().selectColumns(EmployeeTable::DayEntries, QStringLiteral("max(lfdnr)"), {}, {});
        QSqlQuery query = dayConnection().exec(last.sql, last.values);
        return FirstValue(query).toInt();
    }

    // Builds a row as the grid delivers it: the date keys of week 10 and the two morning fields,
    // everything else at its default.
    DayRow typed(int lfdnr, const QDate &date, const QString &vvon, const QString &vbis)
    {
        DayRow row;
        row.lfdnr = lfdnr;
        row.KWoche = 10;
        row.AJahr = 2026;
        row.Tag = date.dayOfYear();
        row.KTag = date.day();
        row.KMonat = date.month();
        row.KJahr = date.year();
        row.vvon = vvon;
        row.vbis = vbis;
        return row;
    }

    QVariant stored(int lfdnr, const QString &column)
    {
        const BoundQuery select = data().selectColumns(EmployeeTable::DayEntries, column,
                                                       QStringLiteral("lfdnr=:lfdnr"), {{QStringLiteral("lfdnr"), lfdnr}});
        QSqlQuery query = dayConnection().exec(select.sql, select.values);
        return FirstValue(query);
    }

    // Saves what was typed into the row as it is stored now.
    DayRowSaveResult save(const DayRow &typedRow, const AfterDayRowPost &hook = {})
    {
        // The shown row is loaded fresh before every save, so these saves never conflict with a
        // stale read.
        return SaveDayRow(session, LoadDayRow(session, typedRow.lfdnr), typedRow, 0, hook);
    }

    QStringList logChanges()
    {
        QStringList changes;
        for (const LogRow &row : ReadLogRows(tdm))
            changes << row.logchanges;
        return changes;
    }

    std::unique_ptr<ScratchDatabase> scratch;
    TDM tdm;
    Session session;
};

TEST_P(DayEntryServiceTest, ComputesAuditsWritesAndThenRunsTheHook)
{
    // The stored morning is 08.00 to 16.00.
    const int lfdnr = insertRow(kMonday, {{QStringLiteral("vvon"), QStringLiteral("08.00")},
                                          {QStringLiteral("vbis"), QStringLiteral("16.00")},
                                          {QStringLiteral("vges"), QStringLiteral("08.00")},
                                          {QStringLiteral("tges"), QStringLiteral("08.00")}});
    QString tgesSeenByHook;
    QStringList logSeenByHook;
    // "8" normalises to the stored 08.00, so vvon is unchanged and not audited. "16,5" becomes
    // 16.50, and vges and tges move from 08.00 to 08.50.
    const DayRowSaveResult result = save(typed(lfdnr, kMonday, QStringLiteral("8"), QStringLiteral("16,5")),
                                               [&] {
                                                   tgesSeenByHook = stored(lfdnr, QStringLiteral("tges")).toString();
                                                   logSeenByHook = logChanges();
                                               });

    // The audit lines carry the computed values, and the hook sees both the
    // audit entry and the written row.
    const QString expectedAudit = QStringLiteral("Zeiterfassung am 02.03.2026 wurde durchgeführt.\r\n"
                                                 "vbis: 16.00 -> 16.50\r\n"
                                                 "vges: 08.00 -> 08.50\r\n"
                                                 "tges: 08.00 -> 08.50\r\n");
    EXPECT_EQ(logSeenByHook, QStringList{expectedAudit});
    // The hook runs after the write, so it reads the new 08.50.
    EXPECT_EQ(tgesSeenByHook, QStringLiteral("08.50"));
    EXPECT_TRUE(result.computed);
    EXPECT_TRUE(result.audited);
    EXPECT_EQ(result.written.vvon, QStringLiteral("08.00"));
    EXPECT_EQ(stored(lfdnr, QStringLiteral("vbis")).toString(), QStringLiteral("16.50"));
    EXPECT_EQ(stored(lfdnr, QStringLiteral("vges")).toString(), QStringLiteral("08.50"));
}

// The row is empty, so this is a first entry; because user 2 makes it on employee 1's account, it
// is audited anyway.
TEST_P(DayEntryServiceTest, AnotherUsersFirstEntryIsAuditedWithTheAffectedEmployee)
{
    session.user.id = 2;
    session.user.nachname = QStringLiteral("Berger");
    session.user.vorname = QStringLiteral("Tom");
    session.user.Rechte = 1; // a group manager, who may act on the account
    const int lfdnr = insertRow(kMonday);
    DayRow row = typed(lfdnr, kMonday, QStringLiteral("u"), QString());
    row.Notiz = QStringLiteral("Urlaub laut Antrag"); // the memo is not compared
    save(row);

    const QList<LogRow> log = ReadLogRows(tdm);
    ASSERT_EQ(log.size(), 1);
    // The entry names the acting user 2 and the affected employee 1 separately.
    EXPECT_EQ(log[0].LogType, 3);
    EXPECT_EQ(log[0].loguserid, 2);
    EXPECT_EQ(log[0].logusername, QStringLiteral("Berger, Tom"));
    EXPECT_EQ(log[0].logchanges, QStringLiteral("Zeiterfassung am 02.03.2026 wurde durchgeführt.\r\n"
                                                "vvon: U\r\n"
                                                "tges: 08.00\r\n"));
    EXPECT_EQ(log[0].changeduserid, 1);
    EXPECT_EQ(log[0].changedusername, QStringLiteral("Administrator, Jörg"));
    EXPECT_EQ(stored(lfdnr, QStringLiteral("Notiz")).toString(), QStringLiteral("Urlaub laut Antrag"));
}

TEST_P(DayEntryServiceTest, OwnFirstEntryAndAnUnchangedRowWriteNoAuditEntry)
{
    const int lfdnr = insertRow(kMonday);
    bool hookRan = false;
    const DayRowSaveResult first =
        save(typed(lfdnr, kMonday, QStringLiteral("8"), QStringLiteral("12")), [&] { hookRan = true; });
    // Saving the written row again changes nothing, so there is nothing to audit.
    const DayRowSaveResult again = save(first.written);

    EXPECT_FALSE(first.audited);
    EXPECT_FALSE(again.audited);
    EXPECT_TRUE(hookRan);
    EXPECT_EQ(logChanges(), QStringList());
    // 8 to 12 gives a day total of 04.00.
    EXPECT_EQ(stored(lfdnr, QStringLiteral("tges")).toString(), QStringLiteral("04.00"));
}

TEST_P(DayEntryServiceTest, UnparsableTimeWritesNothing)
{
    const int lfdnr = insertRow(kMonday, {{QStringLiteral("vvon"), QStringLiteral("08.00")}});
    bool hookRan = false;
    // Hour 25 cannot be converted, so the save throws before anything is written or the hook runs.
    EXPECT_THROW(save(typed(lfdnr, kMonday, QStringLiteral("25"), QStringLiteral("12")), [&] { hookRan = true; }),
                 ConversionError);
    EXPECT_FALSE(hookRan);
    EXPECT_EQ(logChanges(), QStringList());
    EXPECT_EQ(stored(lfdnr, QStringLiteral("vvon")).toString(), QStringLiteral("08.00"));
    // The typed end "12" was not written either, so the row is untouched as a whole.
    EXPECT_TRUE(stored(lfdnr, QStringLiteral("vbis")).toString().isEmpty());
}

TEST_P(DayEntryServiceTest, RuleViolationIsReturnedAndTheRowStillWritten)
{
    const int lfdnr = insertRow(kMonday);
    // An afternoon from 11.00 overlaps the morning ending 12.00.
    DayRow row = typed(lfdnr, kMonday, QStringLiteral("08.00"), QStringLiteral("12.00"));
    row.nvon = QStringLiteral("11.00");
    row.nbis = QStringLiteral("15.00");
    const DayRowSaveResult result = save(row);

    // The overlap is reported as an entry error, not as a dialog error, and the typed fields are
    // still stored. The day total stays empty.
    EXPECT_EQ(result.entryErrors(),
              QStringList{QStringLiteral("Sie können keine Zeiten innerhalb Ihrer Vormittagszeit eingeben!")});
    EXPECT_EQ(result.dialogErrors(), QStringList());
    EXPECT_EQ(stored(lfdnr, QStringLiteral("nvon")).toString(), QStringLiteral("11.00"));
    EXPECT_TRUE(stored(lfdnr, QStringLiteral("tges")).toString().isEmpty());
}

TEST_P(DayEntryServiceTest, RefusedWriteLeavesNoAuditEntryAndSkipsTheHook)
{
    const int lfdnr = insertRow(kMonday, {{QStringLiteral("vvon"), QStringLiteral("09.00")}});
    // The trigger makes every update of Eingabedaten fail, so the write fails after the audit
    // entry has been computed.
    const QString refuse = GetParam() == TestEngine::Sqlite
                               ? QStringLiteral("CREATE TRIGGER refuse_day_rows BEFORE UPDATE ON Eingabedaten "
                                                "BEGIN SELECT RAISE(ABORT, 'refused'); END")
                               : QStringLiteral("CREATE TRIGGER refuse_day_rows BEFORE UPDATE ON Eingabedaten "
                                                "FOR EACH ROW SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'refused'");
    QString error;
    ASSERT_TRUE(dayConnection().tryStatement({refuse}, error)) << error.toStdString();

    bool hookRan = false;
    EXPECT_THROW(save(typed(lfdnr, kMonday, QStringLiteral("8"), QString()), [&] { hookRan = true; }),
                 AppError);
    EXPECT_FALSE(hookRan);
    // The entry would record a change that never happened.
    EXPECT_EQ(logChanges(), QStringList());
    EXPECT_EQ(stored(lfdnr, QStringLiteral("vvon")).toString(), QStringLiteral("09.00"));
}

TEST_P(DayEntryServiceTest, ARowThatIsNotStoredIsNoSilentSave)
{
    // No row has this lfdnr; the row is passed as both shown and typed, and the error names the
    // missing number.
    const int lfdnr = insertRow(kMonday) + 1000; // no such row
    const DayRow row = typed(lfdnr, kMonday, QStringLiteral("8"), QStringLiteral("12"));
    bool hookRan = false;
    try {
        SaveDayRow(session, row, row, 0, [&] { hookRan = true; });
        FAIL() << "no error";
    } catch (const AppError &error) {
        EXPECT_EQ(error.message(), QStringLiteral("Der Tageseintrag Nr. %1 wurde nicht gefunden.").arg(lfdnr));
    }
    EXPECT_FALSE(hookRan);
}

TEST_P(DayEntryServiceTest, SuspendFlagWritesTheRowAsGivenWithoutComputationOrHook)
{
    const int lfdnr = insertRow(kMonday);
    bool hookRan = false;
    DayRowSaveResult result;
    {
        // Suspension nests: the inner flag ends first and the outer one still keeps computation
        // suspended.
        SuspendFlag outer;
        {
            SuspendFlag inner;
        }
        EXPECT_TRUE(DayComputationSuspended());
        result = save(typed(lfdnr, kMonday, QStringLiteral("8"), QStringLiteral("12")), [&] { hookRan = true; });
    }
    // Once the outer flag ends, computation resumes.
    EXPECT_FALSE(DayComputationSuspended());
    EXPECT_FALSE(result.computed);
    EXPECT_FALSE(hookRan);
    // The typed "8" is stored without normalising, and no day total is computed.
    EXPECT_EQ(stored(lfdnr, QStringLiteral("vvon")).toString(), QStringLiteral("8"));
    EXPECT_TRUE(stored(lfdnr, QStringLiteral("vges")).toString().isEmpty());
}

TEST_P(DayEntryServiceTest, BookedBreaksOfTheDayReachTheSurcharges)
{
    // An evening surcharge of 50 percent from 20.00 to 23.00 on every day.
    SurchargeItem evening;
    evening.days = SurchargeItem::DaysText({true, true, true, true, true, true, true}, false);
    evening.from = QStringLiteral("20.00");
    evening.till = QStringLiteral("23.00");
    evening.percentage = QStringLiteral("50");
    session.shown.surcharges = {evening};
    const auto bookBreak = [&](const QDate &day) {
        // Break times are stored on DateTimeEpoch, with the break's date in PDatum.
        const auto clock = [](int h, int m) { return QDateTime(DateTimeEpoch(), QTime(h, m)); };
        const BoundQuery insert = data().insert(EmployeeTable::Breaks, {{QStringLiteral("PDatum"), QDateTime(day, QTime(0, 0))},
                                                                        {QStringLiteral("PVon"), clock(21, 0)},
                                                                        {QStringLiteral("PBis"), clock(21, 30)},
                                                                        {QStringLiteral("PGesamt"), clock(0, 30)}});
        tdm.connectionFor(data().connection(EmployeeTable::Breaks)).exec(insert.sql, insert.values);
    };
    bookBreak(kMonday);
    bookBreak(kMonday.addDays(1)); // another day's break counts nothing here

    const int lfdnr = insertRow(kMonday);
    DayRow row = typed(lfdnr, kMonday, {}, {});
    row.avon = QStringLiteral("18.00");
    row.abis = QStringLiteral("22.00");
    row.PDauer = Clock(0, 30);
    const DayRowSaveResult result = save(row);

    // Four hours, one hour evening extra, less the booked 00.30 and the
    // break's own extra of 00.15.
    EXPECT_EQ(result.written.tges, QStringLiteral("04.15"));
    const QList<DayBreak> breaks = LoadDayBreaks(session, kMonday);
    ASSERT_EQ(breaks.size(), 1);
    // Only the Monday break is loaded for the Monday.
    EXPECT_NEAR(breaks.front().PVon, Clock(21, 0), 1e-9);
    EXPECT_NEAR(breaks.front().PBis, Clock(21, 30), 1e-9);
    EXPECT_NEAR(breaks.front().PGesamt, Clock(0, 30), 1e-9);
    // The break total typed into the row is stored as 00.30.
    EXPECT_NEAR(StoredDateTimeValue(stored(lfdnr, QStringLiteral("PDauer"))).value_or(-1), Clock(0, 30), 1e-9);
}

TEST_P(DayEntryServiceTest, LoadsThePeriodsRowsInRowOrder)
{
    // Three days of week 10 with notes, the event row, and a week-11 row that still falls in
    // March.
    const QList<QDate> weekDays{kMonday, kMonday.addDays(1), kMonday.addDays(2)};
    QList<int> expectedWeek;
    for (const QDate &day : weekDays)
        expectedWeek << insertRow(day, {{QStringLiteral("Notiz"), QStringLiteral("Notiz ") + day.toString()}});
    const int eventRow = insertRow(QDate());
    const int nextWeek = insertRow(kMonday.addDays(7), {}, 11);

    const auto lfdnrs = [](const QList<DayRow> &rows) {
        QList<int> numbers;
        for (const DayRow &row : rows)
            numbers << row.lfdnr;
        return numbers;
    };
    const QList<DayRow> week = LoadDayRowsOfWeek(session, 2026, 10);
    // The week load returns the day rows in insertion order, followed by the event row. The month
    // load also takes the week-11 row.
    EXPECT_EQ(lfdnrs(week), (expectedWeek + QList<int>{eventRow}));
    ASSERT_FALSE(week.isEmpty());
    EXPECT_EQ(week.front().date(), kMonday);
    EXPECT_EQ(week.front().Notiz, QStringLiteral("Notiz ") + kMonday.toString());
    EXPECT_EQ(lfdnrs(LoadDayRowsOfMonth(session, 2026, 3)), (expectedWeek + QList<int>{eventRow, nextWeek}));

    // With Veranstaltungszeile off, the event row is left out of the week.
    session.shown.rules.Veranstaltungszeile = false;
    EXPECT_EQ(lfdnrs(LoadDayRowsOfWeek(session, 2026, 10)), expectedWeek);
}

// Another program saves the row between the read of the grid and this save:
// the save is refused, nothing is overwritten and no entry is written.
TEST_P(DayEntryServiceTest, ASaveOverARowChangedSinceItWasReadIsRefused)
{
    const struct {
        const char *name;
        // Each case writes a different column, so times, the note and the break total each count
        // as a change.
        QVariantMap change; // what the other program wrote
    } overtaken[] = {
        {"TimesOfTheDay", {{QStringLiteral("vvon"), QStringLiteral("07.00")}, {QStringLiteral("vbis"), QStringLiteral("11.00")}}},
        {"DayNote", {{QStringLiteral("Notiz"), QStringLiteral("vom Kollegen")}}},
        {"BreakTotal", {{QStringLiteral("PDauer"), QDateTime(DateTimeEpoch(), QTime(0, 45))}}},
    };
    for (const auto &c : overtaken) {
        SCOPED_TRACE(c.name);
        const int lfdnr = insertRow(kMonday, {{QStringLiteral("vvon"), QStringLiteral("08.00")},
                                              {QStringLiteral("vbis"), QStringLiteral("12.00")}});
        const DayRow shown = LoadDayRow(session, lfdnr);
        const int entriesBefore = int(logChanges().size());
        QVariantMap values = c.change;
        // Every key becomes "key=:key" through the regular expression, so the map writes itself
        // into the update.
        const QString assignments = QStringList(values.keys()).replaceInStrings(QRegularExpression(QStringLiteral("^(.*)$")),
                                                                                 QStringLiteral("\\1=:\\1")).join(QStringLiteral(", "));
        values.insert(QStringLiteral("lfdnr"), lfdnr);
        const BoundQuery other = data().update(EmployeeTable::DayEntries, assignments, QStringLiteral("lfdnr=:lfdnr"), values);
        dayConnection().exec(other.sql, other.values);
        // The state after the other program's write; the refused save must leave exactly this.
        const DayRow afterOther = LoadDayRow(session, lfdnr);

        bool hookRan = false;
        try {
            SaveDayRow(session, shown, typed(lfdnr, kMonday, QStringLiteral("9"), QStringLiteral("13")), 0,
                       [&] { hookRan = true; });
            ADD_FAILURE() << "saved over the other program's change";
        } catch (const AppError &error) {
            EXPECT_EQ(error.kind(), AppError::Kind::Conflict);
            EXPECT_TRUE(error.message().startsWith(QStringLiteral("Der Tageseintrag vom 02.03.2026 wurde inzwischen "
                                                                  "von einem anderen Benutzer geändert.")));
            // The message ends with the user's input in normalised form, so it can be typed again:
            // 9 and 13 become 09.00 - 13.00.
            EXPECT_TRUE(error.message().endsWith(QStringLiteral("Ihre Eingabe: Vormittag 09.00 - 13.00")));
        }
        EXPECT_FALSE(hookRan);
        EXPECT_EQ(LoadDayRow(session, lfdnr), afterOther);
        EXPECT_EQ(int(logChanges().size()), entriesBefore);
    }
}

// The service checks who saves which row, whatever the window allowed.
TEST_P(DayEntryServiceTest, RefusesRowsTheSessionMayNotChange)
{
    const int lfdnr = insertRow(kMonday, {{QStringLiteral("vvon"), QStringLiteral("08.00")}});
    const QDate weeksLater = kMonday.addDays(7 * 5);
    // The saved column records the expected result for each case.
    const struct {
        const char *name;
        int userId;
        int rights;
        // Five weeks after kDay, a window of two weeks refuses the row and one of six allows it.
        // Rights 1 may save another's row, and rights 2 may do so beyond every window. User id 0
        // is refused even with rights 2.
        int weeksBack; // the employees' edit window in weeks, 0 for none
        QDate today;
        bool saved;
    } sessions[] = {
        {"AnotherEmployeesRow", 2, 0, 0, kMonday, false},
        {"OwnRowOutsideTheEditWindow", 1, 0, 2, weeksLater, false},
        {"OwnRowInsideTheEditWindow", 1, 0, 6, weeksLater, true},
        {"GroupManagerOnAnotherAccount", 2, 1, 0, kMonday, true},
        {"AdministratorBeyondEveryWindow", 2, 2, 2, weeksLater, true},
        {"NobodyLoggedOn", 0, 2, 0, kMonday, false},
    };
    for (const auto &c : sessions) {
        SCOPED_TRACE(c.name);
        session.user.id = c.userId;
        session.user.Rechte = c.rights;
        EditLimits limits;
        // Both windows take the same width, so the group manager and administrator cases do not
        // depend on which window applies to them.
        limits.weeksForEmployees = limits.weeksForOthers = c.weeksBack;
        session.permissions = Permissions::ForSession({c.rights, false}, std::nullopt, limits);
        const QDate today = c.today;
        session.now = [today] { return QDateTime(today, QTime(9, 0)); };
        const DayRow shown = LoadDayRow(session, lfdnr);
        DayRow typedRow = shown;
        // vbis is toggled against the stored value, so each saved case really changes the row,
        // whatever the earlier case left.
        typedRow.vbis = typedRow.vbis == QStringLiteral("12.00") ? QStringLiteral("13") : QStringLiteral("12");
        if (c.saved) {
            EXPECT_NO_THROW(SaveDayRow(session, shown, typedRow, 0));
            // A saved case is shown by the stored end no longer being the one it was loaded with.
            EXPECT_NE(LoadDayRow(session, lfdnr).vbis, shown.vbis);
            continue;
        }
        try {
            SaveDayRow(session, shown, typedRow, 0);
            ADD_FAILURE() << "saved";
        } catch (const AppError &error) {
            EXPECT_EQ(error.kind(), AppError::Kind::AccessDenied);
        }
        // A refused case leaves the row exactly as loaded.
        EXPECT_EQ(LoadDayRow(session, lfdnr), shown);
    }
}

// A note longer than the log's memo column holds twice (about 32 KB on
// MariaDB) is saved whole; its audit entry is shortened with a marker.
TEST_P(DayEntryServiceTest, ALongNoteIsSavedWholeAndItsEntryShortened)
{
    const int lfdnr = insertRow(kMonday, {{QStringLiteral("Notiz"), QString(30000, QLatin1Char('a'))}});
    const DayRow shown = LoadDayRow(session, lfdnr);
    // The new note is longer than the old 30000-character one.
    const QString note = QString(40000, QLatin1Char('b')) + QStringLiteral("Ende");
    SaveDayNote(session, shown, shown, note, 0);

    EXPECT_EQ(LoadDayRow(session, lfdnr).Notiz, note);
    const QStringList entries = logChanges();
    ASSERT_EQ(entries.size(), 1);
    EXPECT_TRUE(entries[0].startsWith(QStringLiteral("Tagesnotiz vom 02.03.2026 wurde bearbeitet:\r\nAlt:\r\naaa")));
    if (GetParam() == TestEngine::MariaDb) {
        // On MariaDB the entry stays within 65535 bytes of UTF-8.
        EXPECT_LE(entries[0].toUtf8().size(), 65535);
        // The longest line, the new note, is cut; the old one fits whole.
        EXPECT_EQ(entries[0].count(kShortenedLineMarker), 1);
        EXPECT_TRUE(entries[0].contains(QStringLiteral("Alt:\r\n") + QString(30000, QLatin1Char('a')) +
                                        QStringLiteral("\r\nNeu:\r\nbbb")));
    } else {
        // The other engines keep the new note whole in the entry.
        EXPECT_TRUE(entries[0].contains(note));
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, DayEntryServiceTest, ::testing::ValuesIn(AllTestEngines()), TestEngineNamer());

// --- Field audit lines ---------------------------------------------------------------

struct AuditCase {
    const char *name;

    // Prints the case's name in failure messages instead of its bytes.
    friend void PrintTo(const AuditCase &c, std::ostream *out) { *out << c.name; }
    QList<DayColumnTexts> columns;
    bool ownRow;
    QStringList detailLines;
};

class DayRowAuditLinesTest : public ::testing::TestWithParam<AuditCase>
{
};

TEST_P(DayRowAuditLinesTest, ListsChangedColumnsAfterTheHeading)
{
    const AuditCase &c = GetParam();
    // The heading always comes first, even when no column is listed.
    const QStringList expected =
        QStringList{QStringLiteral("Zeiterfassung am 02.03.2026 wurde durchgeführt.")} + c.detailLines;
    EXPECT_EQ(DayRowAuditLines(kMonday, c.columns, c.ownRow), expected);
}

// Four ways a column can stand: changed, emptied, first filled, and unchanged.
const DayColumnTexts kChangedEnd{QStringLiteral("vbis"), QStringLiteral("12.00"), QStringLiteral("12.30")};
const DayColumnTexts kEmptied{QStringLiteral("tges"), QStringLiteral("04.00"), QString()};
const DayColumnTexts kFirstEntry{QStringLiteral("vvon"), QString(), QStringLiteral("08.00")};
const DayColumnTexts kUnchanged{QStringLiteral("Tag"), QStringLiteral("61"), QStringLiteral("61")};

// Unchanged columns are never listed. An emptied column is listed with an empty new value. A first
// entry is listed only when made on another's row, and then as its new value alone.
INSTANTIATE_TEST_SUITE_P(
    Cases, DayRowAuditLinesTest,
    ::testing::Values(
        AuditCase{"NothingChanged", {kUnchanged}, false, {}},
        AuditCase{"ChangedAndEmptiedValuesByTheEmployee", {kFirstEntry, kChangedEnd, kUnchanged, kEmptied}, true,
                  {QStringLiteral("vbis: 12.00 -> 12.30"), QStringLiteral("tges: 04.00 -> ")}},
        AuditCase{"FirstEntryByAnotherUser", {kFirstEntry, kUnchanged}, false, {QStringLiteral("vvon: 08.00")}},
        AuditCase{"FirstEntryByTheEmployeeIsNotListed", {kFirstEntry}, true, {}}),
    [](const ::testing::TestParamInfo<AuditCase> &info) { return std::string(info.param.name); });

// --- Context and calculated columns ------------------------------------------------------

struct TargetCase {
    const char *name;

    // Prints the case's name in failure messages.
    friend void PrintTo(const TargetCase &c, std::ostream *out) { *out << c.name; }
    QDate date; // invalid: the event row
    int planSelection;
    QString target;
};

class DayContextTargetTest : public ::testing::TestWithParam<TargetCase>
{
};

TEST_P(DayContextTargetTest, TakesTheTargetFromThePeriodsPlan)
{
    Session session;
    session.shown.standardPlan = FortyHourWeek();
    WeeklyPlan shortFriday;
    shortFriday.id = 17;
    shortFriday.schedule = FortyHourWeek();
    shortFriday.schedule.dayTargets[4] = QStringLiteral("04.00");
    session.shown.weeklyPlans = {shortFriday};
    DayRow row;
    const TargetCase &c = GetParam();
    row.Tag = c.date.isValid() ? c.date.dayOfYear() : kEventRowTag;
    if (c.date.isValid()) {
        row.KTag = c.date.day();
        row.KMonat = c.date.month();
        row.KJahr = c.date.year();
    }
    EXPECT_EQ(DayContextFor(session, row, c.planSelection, {}).target, c.target);
}

INSTANTIATE_TEST_SUITE_P(Cases, DayContextTargetTest,
                         ::testing::Values(TargetCase{"FridayStandard", QDate(2026, 3, 6), 0, QStringLiteral("08.00")},
                                           TargetCase{"FridayPlan", QDate(2026, 3, 6), 1, QStringLiteral("04.00")},
                                           TargetCase{"MondayPlan", QDate(2026, 3, 2), 1, QStringLiteral("08.00")},
                                           TargetCase{"SundayStandard", QDate(2026, 3, 8), 0, QString()},
                                           TargetCase{"EventRow", QDate(), 1, QString()}),
                         [](const ::testing::TestParamInfo<TargetCase> &info) { return std::string(info.param.name); });

// suspended is true only while a SuspendFlag lives. blockueber comes from the settings and the
// entry date and rules come from the shown employee. The breaks are the ones passed in.
TEST(DayContextTest, CarriesTheSuspendFlagAndTheSessionsValues)
{
    Session session;
    session.settings.blockueber = true;
    session.shown.Eintrittsdatum = QDate(2020, 4, 1);
    session.shown.rules.MinPause = QStringLiteral("00.30");
    DayRow row;
    // Without a flag the context is not suspended.
    EXPECT_FALSE(DayContextFor(session, row, 0, {}).suspended);
    SuspendFlag suspend;
    const DayContext context = DayContextFor(session, row, 0, {DayBreak::between(0.5, 0.51)});
    EXPECT_TRUE(context.suspended);
    EXPECT_TRUE(context.blockueber);
    EXPECT_FALSE(context.autopause);
    EXPECT_EQ(context.Eintrittsdatum, QDate(2020, 4, 1));
    EXPECT_EQ(context.rules.MinPause, QStringLiteral("00.30"));
    EXPECT_EQ(context.breaks.size(), 1);
}

struct CalculatedCase {
    const char *name;

    friend void PrintTo(const CalculatedCase &c, std::ostream *out) { *out << c.name; }
    int Tag;
    QDate date;
    QString note;
    DayRowCalculatedColumns expected;
};

class CalculatedColumnsTest : public ::testing::TestWithParam<CalculatedCase>
{
};

// The label is built from the weekday and date, and the target comes from the plan for that
// weekday. The last field is 1 in the cases with a note and 0 without. The event row is labelled
// "Veranst." with no date or target.
TEST_P(CalculatedColumnsTest, FollowTheRow)
{
    const CalculatedCase &c = GetParam();
    DayRow row;
    row.Tag = c.Tag;
    if (c.date.isValid()) {
        row.KTag = c.date.day();
        row.KMonat = c.date.month();
        row.KJahr = c.date.year();
    }
    row.Notiz = c.note;
    EXPECT_EQ(EingabenCalcFields(row, FortyHourWeek()), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CalculatedColumnsTest,
    ::testing::Values(
        CalculatedCase{"MondayWithNote", 61, kMonday, QStringLiteral("Arzt"),
                       {QStringLiteral("Mo-2.3.2026"), kMonday, QStringLiteral("08.00"), 1}},
        CalculatedCase{"SundayWithoutTarget", 67, QDate(2026, 3, 8), QString(),
                       {QStringLiteral("So-8.3.2026"), QDate(2026, 3, 8), QString(), 0}},
        CalculatedCase{"EventRow", kEventRowTag, QDate(), QStringLiteral("Feier"),
                       {QStringLiteral("Veranst."), QDate(), QString(), 1}},
        CalculatedCase{"RowWithoutTag", 0, QDate(2026, 12, 31), QString(),
                       {QString(), QDate(2026, 12, 31), QStringLiteral("08.00"), 0}}),
    [](const ::testing::TestParamInfo<CalculatedCase> &info) { return std::string(info.param.name); });


} // namespace
