/*
 * Tests break storage on every test engine and the break dialogs on SQLite. The store tests call
 * InsertBreak, ReadBreaksOfDay, UpdateBreak, DeleteBreak and the day-total functions directly. The
 * dialog fixture opens the shipped schema, logs a test session on at 10:15 on kDay, shows employee
 * 1 and records every day the list asks to resave. inDialog queues a step that runs once a
 * dialog's modal loop is running, so a step can open the editor from inside the list. The dialog
 * tests then check the recorded messages, the stored breaks, the day total, the resaved days and
 * the log rows.
 */
#include "ui/entries/break_dialogs.h"
#include "entries/rule_and_plan_store.h"
#include "session/session.h"
#include "calc/time_values.h"
#include "store/tdm.h"
#include "tests/support/day_rows.h"
#include "tests/support/recording_messages.h"
#include "tests/support/test_schema.h"
#include "tests/support/test_session.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

QString text(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// Turns a clock time into a fraction of a day. For example, At(12, 30) is 750 / 1440, about
// 0.5208.
double At(int hour, int minute)
{
    return (hour * 60 + minute) / 1440.0;
}

// Uses whole minutes from DateTimeToMinutes so that assertions compare integers rather than
// floating fractions. An empty value stays empty.
std::optional<int> MinutesOf(const std::optional<double> &value)
{
    return value ? std::optional<int>(DateTimeToMinutes(*value)) : std::nullopt;
}

// The same date the session clock is set to in BreakDialogsTest, so the editor's default start
// falls on this day.
const QDate kDay(2014, 2, 3);
constexpr int kEmployee = 1; // the administrator of the shipped schema

// Writes a day row straight into the employee's DayEntries table, bypassing the dialogs. Tag is
// the day of the year, so kDay gives 31 + 3 = 34. The query runs on the connection that the
// employee data names for that table.
void InsertDayRow(TDM &tdm, int employeeId, const QDate &day, const DayRow &row)
{
    const EmployeeData data = tdm.employeeData(employeeId);
    const BoundQuery insert = data.insert(
        EmployeeTable::DayEntries,
        {{QStringLiteral("Tag"), day.dayOfYear()}, {QStringLiteral("KTag"), day.day()},
         {QStringLiteral("KMonat"), day.month()}, {QStringLiteral("KJahr"), day.year()},
         {QStringLiteral("vvon"), row.vvon}, {QStringLiteral("vbis"), row.vbis}, {QStringLiteral("nvon"), row.nvon},
         {QStringLiteral("nbis"), row.nbis}, {QStringLiteral("nges"), row.nges}, {QStringLiteral("tges"), row.tges}});
    tdm.connectionFor(data.connection(EmployeeTable::DayEntries)).exec(insert.sql, insert.values);
}

// All three values are day fractions. Break(10, 0, 10, 15) stores 600/1440, 615/1440 and 15/1440,
// which MinutesOf reads back as 600, 615 and 15. Without a note, the break is stored with no
// bemerkung.
BreakRecord Break(int fromHour, int fromMinute, int toHour, int toMinute, std::optional<QString> note = std::nullopt)
{
    const double von = At(fromHour, fromMinute);
    const double bis = At(toHour, toMinute);
    return {von, bis, bis - von, std::move(note)};
}

// Morning 08.00–12.30, afternoon 13.00–17.00.
const DayRow kWorkingDay = BlockRow("08.00", "12.30", "13.00", "17.00", "", "", "04.00", "", "08.30");

// --- Store, on every engine ----------------------------------------------------------------------

class BreakStoreTest : public ::testing::TestWithParam<TestEngine>
{
protected:
    void SetUp() override
    {
        // Each engine parameter gets its own scratch database, so the instances share no rows.
        scratch = std::make_unique<ScratchDatabase>(GetParam());
        VELKOR_REQUIRE_ENGINE(*scratch);
        OpenWithShippedSchema(*scratch, tdm);
        // Employee data is opened as "admin", which is kEmployee in the shipped schema.
        tdm.openEmployeeData(QStringLiteral("admin"));
    }

    std::unique_ptr<ScratchDatabase> scratch;
    TDM tdm;
};

// Four breaks are inserted, but only two belong to kEmployee on kDay. The others differ by day or
// by employee and must not come back.
TEST_P(BreakStoreTest, KeepsEachEmployeesBreaksOfEachDayApart)
{
    const int first = InsertBreak(tdm, kEmployee, kDay, Break(10, 0, 10, 15, text("Frühstück")));
    const int second = InsertBreak(tdm, kEmployee, kDay, Break(14, 0, 14, 30));
    InsertBreak(tdm, kEmployee, kDay.addDays(1), Break(9, 0, 9, 5));
    InsertBreak(tdm, kEmployee + 1, kDay, Break(11, 0, 11, 45));

    QList<StoredBreak> breaks = ReadBreaksOfDay(tdm, kEmployee, kDay);
    ASSERT_EQ(breaks.size(), 2);
    // The two matching breaks come back in insertion order.
    EXPECT_EQ(breaks[0].id, first);
    EXPECT_EQ(breaks[0].day, kDay);
    EXPECT_EQ(MinutesOf(breaks[0].record.pVon), 600);
    EXPECT_EQ(MinutesOf(breaks[0].record.pBis), 615);
    EXPECT_EQ(MinutesOf(breaks[0].record.pGesamt), 15);
    EXPECT_EQ(breaks[0].record.bemerkung, text("Frühstück"));
    EXPECT_EQ(breaks[1].id, second);
    EXPECT_FALSE(breaks[1].record.bemerkung.has_value());

    // Changing the end to 14.20 must recompute nothing in the store, because the length of 20
    // minutes is passed in by Break.
    UpdateBreak(tdm, kEmployee, second, Break(14, 0, 14, 20, text("Post")));
    DeleteBreak(tdm, kEmployee, first);
    // The id belongs to kEmployee, so deleting it under employee 2 leaves it in place. One break
    // must therefore remain.
    DeleteBreak(tdm, kEmployee + 1, second); // not his break: nothing happens
    breaks = ReadBreaksOfDay(tdm, kEmployee, kDay);
    ASSERT_EQ(breaks.size(), 1);
    EXPECT_EQ(MinutesOf(breaks[0].record.pGesamt), 20);
    EXPECT_EQ(breaks[0].record.bemerkung, text("Post"));
}

// Only the row of the given date receives the total. The next day's identical row keeps an empty
// total.
TEST_P(BreakStoreTest, WritesTheBreakTotalIntoTheDayRowOfTheDate)
{
    InsertDayRow(tdm, kEmployee, kDay, kWorkingDay);
    InsertDayRow(tdm, kEmployee, kDay.addDays(1), kWorkingDay);

    WriteDayBreakTotal(tdm, kEmployee, kDay, At(0, 45));
    EXPECT_EQ(MinutesOf(ReadDayBreakTotal(tdm, kEmployee, kDay)), 45);
    EXPECT_FALSE(ReadDayBreakTotal(tdm, kEmployee, kDay.addDays(1)).has_value());

    // Passing no value empties the column instead of writing zero.
    WriteDayBreakTotal(tdm, kEmployee, kDay, std::nullopt);
    EXPECT_FALSE(ReadDayBreakTotal(tdm, kEmployee, kDay).has_value());
}

// One instance of the suite runs per engine that AllTestEngines lists.
INSTANTIATE_TEST_SUITE_P(Engines, BreakStoreTest, ::testing::ValuesIn(AllTestEngines()), TestEngineNamer());

// --- Dialogs ----------------------------------------------------------------------------------------------

class BreakDialogsTest : public ::testing::Test
{
protected:
    // The logged-on user (id 1, 10:15 on kDay) supplies the editor's default start of "10.15". The
    // shown employee's name "Admin, Anna" is what the log rows carry as changedusername.
    // resaveDayRow is replaced so the test records which days the list resaves.
    void SetUp() override
    {
        OpenWithShippedSchema(scratch, tdm);
        tdm.openEmployeeData(QStringLiteral("admin"));
        LogOnTestSession(session, tdm, 1, text("Berger"), text("Jörg"), QDateTime(QDate(2014, 2, 3), QTime(10, 15)));
        session.shown.id = kEmployee;
        session.shown.userid = QStringLiteral("admin");
        session.shown.nachname = text("Admin");
        session.shown.vorname = text("Anna");
        list.resaveDayRow = [this](QDate day) { resaved << day; };
        InsertDayRow(tdm, kEmployee, kDay, kWorkingDay);
    }

    // Log texts end every line, including the last, with CRLF.
    static QString changes(const QStringList &lines) { return lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"); }

    // Runs `step` inside the modal loop of `dialog`, then closes it if the
    // step left it open.
    static void inDialog(QDialog &dialog, std::function<void()> step)
    {
        // With zero delay, the step fires only when an event loop runs, which is the dialog's
        // modal loop once it opens. Using the dialog as the context object drops the call if the
        // dialog is destroyed first.
        QTimer::singleShot(0, &dialog, [&dialog, step] {
            step();
            if (dialog.isVisible())
                dialog.reject();
        });
    }

    // setText alone does not emit editingFinished, so the signal is emitted by hand to run the
    // editor's handlers as after real input. Those handlers fill the length, for example 12 to
    // 12.30 gives "00.30".
    void enterTimes(const QString &start, const QString &end)
    {
        editor.startEdit()->setText(start);
        emit editor.startEdit()->editingFinished();
        editor.endEdit()->setText(end);
        emit editor.endEdit()->editingFinished();
    }

    // Opens the list on the working day and runs `step` inside it.
    bool openList(std::function<void()> step)
    {
        // The step is queued before openForDay starts its modal loop, so it runs inside that loop.
        inDialog(list, std::move(step));
        // Passes the stored break total of kDay as the current total. The return value is
        // openForDay's, which is false when the day is refused.
        return list.openForDay(kDay, kWorkingDay, ReadDayBreakTotal(tdm, kEmployee, kDay));
    }

    // The dialog tests run on SQLite only.
    ScratchDatabase scratch{TestEngine::Sqlite};
    TDM tdm;
    Session session;
    // Its `shown` list holds each message box a test inspects, and `answers` supplies the replies
    // to questions.
    RecordingMessages shown;
    BreakDialog editor{session};
    // Members are built in declaration order, so the editor exists before the list is constructed
    // with it.
    BreakListDialog list{session, editor};
    // Days passed to the resave hook, in call order.
    QList<QDate> resaved;
    bool listShown = false;
};

struct RefusedDayCase {
    const char *name;
    DayRow row;
    const char *message;
};

class RefusedBreakListTest : public BreakDialogsTest, public ::testing::WithParamInterface<RefusedDayCase>
{
};

TEST_P(RefusedBreakListTest, TheListStaysClosedWithTheRefusal)
{
    // The step can only run if the list's modal loop starts, so listShown proves whether the list
    // was opened.
    inDialog(list, [this] { listShown = true; });
    EXPECT_FALSE(list.openForDay(kDay, GetParam().row, std::nullopt));
    EXPECT_FALSE(listShown);
    ASSERT_EQ(shown.shown.size(), 1);
    EXPECT_EQ(shown.shown[0].title, text("Fehler!"));
    EXPECT_EQ(shown.shown[0].text, text(GetParam().message));
}

// An empty row and a holiday ("F") without times share one refusal. An absence ("U") has its own.
INSTANTIATE_TEST_SUITE_P(
    Days, RefusedBreakListTest,
    ::testing::Values(
        RefusedDayCase{"NoWorkingTime", DayRow{}, "Es können keine Pausen erfasst werden, wenn noch keine Arbeitszeit erfasst wurde!"},
        RefusedDayCase{"HolidayWithoutWork", BlockRow("F", "", "", "", "", "", "", "", "08.00"),
                       "Es können keine Pausen erfasst werden, wenn noch keine Arbeitszeit erfasst wurde!"},
        RefusedDayCase{"Absence", BlockRow("U", "", "", "", "", "", "", "", "08.00"),
                       "Es können keine Pausen bei Abwesenheiten erfasst werden!"}),
    [](const auto &info) { return std::string(info.param.name); });

// The list's step queues the editor's step and then clicks AddEntry. The editor opens modally and
// runs that step while the list's loop waits.
TEST_F(BreakDialogsTest, AddingABreakChecksItStoresItAndWritesTheDayTotal)
{
    bool editorRan = false;
    const bool opened = openList([&] {
        EXPECT_EQ(list.windowTitle(), text("Pausen vom 03.02.2014:"));
        EXPECT_EQ(list.totalLabel()->text(), text("00.00"));
        inDialog(editor, [&] {
            editorRan = true;
            EXPECT_EQ(editor.startEdit()->text(), text("10.15")); // the current time
            // "12" to "12.30" gives a length of 00.30. Saving is refused because the end equals
            // the morning block end of 12.30, and the dialog stays open.
            enterTimes(text("12"), text("12.30"));
            EXPECT_EQ(editor.lengthEdit()->text(), text("00.30"));
            editor.saveButton()->click(); // the end must lie before the block end
            EXPECT_TRUE(editor.isVisible());
            // 12.00 to 12.29 lies inside the morning block, so this save is accepted and closes
            // the editor.
            enterTimes(text("12.00"), text("12.29"));
            editor.noteEdit()->setText(text("Arzt"));
            editor.saveButton()->click();
            EXPECT_FALSE(editor.isVisible());
        });
        list.button(BreakListDialog::AddEntry)->click();
        // The total now shows the single 29-minute break.
        EXPECT_EQ(list.totalLabel()->text(), text("00.29"));
        EXPECT_EQ(list.breaks().size(), 1);
    });
    EXPECT_TRUE(opened);
    EXPECT_TRUE(editorRan);

    // The first, refused save produced the only message.
    EXPECT_EQ(shown.texts(), QStringList{text("Das Ende der Pause liegt nicht innerhalb der eingegebenen Arbeitszeit!")});
    const QList<StoredBreak> breaks = ReadBreaksOfDay(tdm, kEmployee, kDay);
    ASSERT_EQ(breaks.size(), 1);
    // 12 × 60 = 720 minutes.
    EXPECT_EQ(MinutesOf(breaks[0].record.pVon), 720);
    EXPECT_EQ(MinutesOf(breaks[0].record.pGesamt), 29);
    EXPECT_EQ(breaks[0].record.bemerkung, text("Arzt"));
    EXPECT_EQ(MinutesOf(ReadDayBreakTotal(tdm, kEmployee, kDay)), 29);
    // The list asked exactly once for kDay's row to be resaved.
    EXPECT_EQ(resaved, QList<QDate>{kDay});

    const QList<LogRow> log = ReadLogRows(tdm);
    ASSERT_EQ(log.size(), 1);
    // Break changes are logged with LogType 2.
    EXPECT_EQ(log[0].LogType, 2);
    EXPECT_EQ(log[0].changeduserid, kEmployee);
    EXPECT_EQ(log[0].changedusername, text("Admin, Anna"));
    EXPECT_EQ(log[0].logchanges, changes({text("Pause am 03.02.2014 wurde hinzugefügt."), text("Von:    12.00.00"),
                                          text("Bis:    12.29.00"), text("Gesamt: 00.29.00"), text("Bemerkung: Arzt")}));
}

struct PlacementCase {
    const char *name;
    const char *start;
    const char *end;
    const char *message;
};

class RefusedBreakTest : public BreakDialogsTest, public ::testing::WithParamInterface<PlacementCase>
{
};

TEST_P(RefusedBreakTest, IsNotStoredAndTheDialogStaysOpen)
{
    // Gets the block limits of the working day without opening the list, then drives the editor
    // alone through addBreak.
    const BlockLimits limits = OpenBreakList(kWorkingDay).limits;
    bool stillOpen = false;
    inDialog(editor, [&] {
        enterTimes(text(GetParam().start), text(GetParam().end));
        // Messages are cleared just before saving, so only the save's refusal is counted.
        shown.shown.clear();
        editor.saveButton()->click();
        stillOpen = editor.isVisible();
    });
    // addBreak returns false because the refused save left the editor open and inDialog then
    // rejected it.
    EXPECT_FALSE(editor.addBreak(kDay, limits));
    EXPECT_TRUE(stillOpen);
    ASSERT_EQ(shown.shown.size(), 1);
    EXPECT_EQ(shown.shown[0].title, text("Fehler!"));
    EXPECT_EQ(shown.shown[0].text, text(GetParam().message));
    EXPECT_TRUE(ReadBreaksOfDay(tdm, kEmployee, kDay).isEmpty());
    EXPECT_TRUE(ReadLogRows(tdm).isEmpty());
}

// 07.30 is before the 08.00 start, 12.30 equals the block end, 12.00–13.30 spans both blocks, and
// 11.30 lies before the 12.00 start.
INSTANTIATE_TEST_SUITE_P(
    Breaks, RefusedBreakTest,
    ::testing::Values(
        PlacementCase{"StartBeforeWork", "07.30", "08.30", "Der Beginn der Pause liegt nicht innerhalb der eingegebenen Arbeitszeit!"},
        PlacementCase{"EndAtBlockEnd", "12.00", "12.30", "Das Ende der Pause liegt nicht innerhalb der eingegebenen Arbeitszeit!"},
        PlacementCase{"AcrossBlocks", "12.00", "13.30", "Der Beginn und das Ende der Pause liegen in verschiedenen Eingabebereichen!"},
        PlacementCase{"EndBeforeStart", "12.00", "11.30", "Sie können nicht die Pause beginnen nachdem Sie bereits beendet wurde!"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(BreakDialogsTest, EditingABreakLogsTheOldAndNewValues)
{
    const int id = InsertBreak(tdm, kEmployee, kDay, Break(12, 0, 12, 29, text("Arzt")));
    bool editorRan = false;
    openList([&] {
        // Selection succeeds only if the stored break appears in the list.
        ASSERT_TRUE(list.selectBreak(id));
        inDialog(editor, [&] {
            editorRan = true;
            EXPECT_EQ(editor.startEdit()->text(), text("12.00"));
            EXPECT_EQ(editor.endEdit()->text(), text("12.29"));
            EXPECT_EQ(editor.lengthEdit()->text(), text("00.29"));
            EXPECT_EQ(editor.noteEdit()->text(), text("Arzt"));
            // A comma separator is accepted as well: "12,15" is stored as 12 × 60 + 15 = 735
            // minutes.
            enterTimes(text("12.00"), text("12,15"));
            editor.noteEdit()->setText(text("Post"));
            editor.saveButton()->click();
        });
        list.button(BreakListDialog::EditEntry)->click();
        EXPECT_EQ(list.totalLabel()->text(), text("00.15"));
    });
    EXPECT_TRUE(editorRan);

    const QList<StoredBreak> breaks = ReadBreaksOfDay(tdm, kEmployee, kDay);
    ASSERT_EQ(breaks.size(), 1);
    EXPECT_EQ(MinutesOf(breaks[0].record.pBis), 735);
    EXPECT_EQ(breaks[0].record.bemerkung, text("Post"));
    EXPECT_EQ(MinutesOf(ReadDayBreakTotal(tdm, kEmployee, kDay)), 15);
    const QList<LogRow> log = ReadLogRows(tdm);
    ASSERT_EQ(log.size(), 1);
    EXPECT_EQ(log[0].LogType, 2);
    // The unchanged start is logged once. Changed fields are logged as "old -> new".
    EXPECT_EQ(log[0].logchanges, changes({text("Pause vom 03.02.2014 wurde angepasst."), text("Von: 12.00.00"),
                                          text("Bis: 12.29.00 -> 12.15.00"), text("Gesamt: 00.29.00 -> 00.15.00"),
                                          text("Bemerkung: Arzt -> Post")}));
}

struct DeleteCase {
    const char *name;
    QList<BreakRecord> breaks; // the last one is deleted
    bool answer;
    const char *label;
    // The expected day total after deleting. It is empty when no break remains.
    std::optional<int> pDauerMinutes;
};

class DeleteBreakTest : public BreakDialogsTest, public ::testing::WithParamInterface<DeleteCase>
{
};

TEST_P(DeleteBreakTest, AsksThenLogsDeletesAndSumsTheRest)
{
    // Ends up holding the id of the last inserted break, which is the one deleted.
    int doomed = 0;
    for (const BreakRecord &record : GetParam().breaks)
        doomed = InsertBreak(tdm, kEmployee, kDay, record);
    // Queued as the reply to the "Löschen?" question.
    shown.answers.push_back(GetParam().answer);
    openList([&] {
        ASSERT_TRUE(list.selectBreak(doomed));
        list.button(BreakListDialog::DeleteEntry)->click();
        EXPECT_EQ(list.totalLabel()->text(), text(GetParam().label));
    });

    ASSERT_FALSE(shown.shown.isEmpty());
    EXPECT_EQ(shown.shown[0].title, text("Löschen?"));
    EXPECT_EQ(shown.shown[0].text, text("Soll die Pause wirklich gelöscht werden?"));
    const QList<StoredBreak> left = ReadBreaksOfDay(tdm, kEmployee, kDay);
    const QList<LogRow> log = ReadLogRows(tdm);
    // When the answer is "no", nothing changes: no break is removed, no log row is written and no
    // day is resaved.
    if (!GetParam().answer) {
        EXPECT_EQ(left.size(), GetParam().breaks.size());
        EXPECT_TRUE(log.isEmpty());
        EXPECT_TRUE(resaved.isEmpty());
        return;
    }
    EXPECT_EQ(left.size(), GetParam().breaks.size() - 1);
    EXPECT_EQ(MinutesOf(ReadDayBreakTotal(tdm, kEmployee, kDay)), GetParam().pDauerMinutes);
    EXPECT_EQ(resaved, QList<QDate>{kDay});
    ASSERT_EQ(log.size(), 1);
    EXPECT_EQ(log[0].LogType, 2);
    EXPECT_EQ(log[0].changeduserid, kEmployee);
    EXPECT_EQ(log[0].logchanges, changes({text("Pause wurden gelöscht."), text("Von:     15.00.00"), text("Bis:     15.10.00"),
                                          text("Dauer:   00.10.00"), text("Vermerk: Kaffee")}));
}

// Deleting the only break empties the total rather than writing zero. With three breaks, the
// remaining 15 + 30 = 45 minutes stay.
INSTANTIATE_TEST_SUITE_P(
    Breaks, DeleteBreakTest,
    ::testing::Values(
        DeleteCase{"TheLastBreakEmptiesPDauer", {Break(15, 0, 15, 10, text("Kaffee"))}, true, "00.00", std::nullopt},
        DeleteCase{"TwoBreaksStay",
                   {Break(10, 0, 10, 15), Break(14, 0, 14, 30), Break(15, 0, 15, 10, text("Kaffee"))},
                   true, "00.45", 45},
        DeleteCase{"No", {Break(15, 0, 15, 10, text("Kaffee"))}, false, "00.00", std::nullopt}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
