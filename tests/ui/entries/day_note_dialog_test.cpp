/*
 * Tests DayNoteDialog on every engine, plus its fixed layout and DayNoteAuditLines. The fixture
 * logs user 2 on as a group manager, shows the administrator (employee 1) and inserts one of the
 * administrator's day rows with the note "Zahnarzt", reading back its lfdnr. runDialog queues the
 * test's actions with a zero-delay timer and then calls run(), whose modal loop executes them.
 * Saving must return a result, run the hook once, store the new note and log the old and new note
 * with LogType 3. Cancelling must do none of that.
 */
#include "ui/entries/day_note_dialog.h"

#include "session/session.h"
#include "store/tdm.h"
#include "tests/support/test_schema.h"
#include "tests/support/test_session.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Matches the fixed session clock, so the note's day is today.
const QDate kTuesday(2026, 3, 3);

// A day row of the administrator (employee 1) with a note, shown to another
// logged-on user.
class DayNoteDialogTest : public ::testing::TestWithParam<TestEngine>
{
protected:
    void SetUp() override
    {
        scratch = std::make_unique<ScratchDatabase>(GetParam());
        VELKOR_REQUIRE_ENGINE(*scratch);
        OpenWithShippedSchema(*scratch, tdm);
        tdm.openEmployeeData(QStringLiteral("admin"));
        session.tdm = &tdm;
        // A fixed clock keeps the test's times independent of when it runs.
        session.now = [] { return QDateTime(QDate(2026, 3, 3), QTime(9, 0)); };
        session.user.id = 2;
        session.user.nachname = QStringLiteral("Berger");
        session.user.vorname = QStringLiteral("Tom");
        session.user.Rechte = 1; // a group manager, who may act on the account
        ShowTheAdministrator(session);

        row.KWoche = 10;
        row.AJahr = 2026;
        // 31 + 28 + 3 = day 62 of 2026.
        row.Tag = kTuesday.dayOfYear();
        row.KTag = kTuesday.day();
        row.KMonat = kTuesday.month();
        row.KJahr = kTuesday.year();
        row.Notiz = QStringLiteral("Zahnarzt");
        const EmployeeData data = tdm.employeeData(1);
        const BoundQuery insert =
            data.insert(EmployeeTable::DayEntries,
                        {{QStringLiteral("Tag"), row.Tag}, {QStringLiteral("KTag"), kTuesday.day()},
                         {QStringLiteral("KMonat"), row.KMonat}, {QStringLiteral("KJahr"), row.KJahr},
                         {QStringLiteral("KWoche"), row.KWoche}, {QStringLiteral("AJahr"), row.AJahr},
                         {QStringLiteral("Notiz"), row.Notiz}});
        tdm.DataCon().exec(insert.sql, insert.values);
        // The new row's key is read back as the table's highest lfdnr, so storedNote looks up this
        // row.
        const BoundQuery last = data.selectColumns(EmployeeTable::DayEntries, QStringLiteral("max(lfdnr)"), {}, {});
        QSqlQuery query = tdm.DataCon().exec(last.sql, last.values);
        row.lfdnr = FirstValue(query).toInt();
    }

    // Reads the Notiz column of the fixture's row by its lfdnr.
    QString storedNote()
    {
        const BoundQuery select = tdm.employeeData(1).selectColumns(
            EmployeeTable::DayEntries, QStringLiteral("Notiz"), QStringLiteral("lfdnr=:lfdnr"),
            {{QStringLiteral("lfdnr"), row.lfdnr}});
        QSqlQuery query = tdm.DataCon().exec(select.sql, select.values);
        return FirstValue(query).toString();
    }

    // Opens the dialog, lets `act` work on it once it is shown, and returns
    // what run() returned.
    std::optional<DayRowSaveResult> runDialog(DayNoteDialog &dialog, const std::function<void()> &act)
    {
        // The action fires only once run() has started its modal loop.
        QTimer::singleShot(0, &dialog, act);
        // The same row is passed twice to run(). The hook only counts its calls.
        return dialog.run(row, row, 0, [this] { ++hookRuns; });
    }

    std::unique_ptr<ScratchDatabase> scratch;
    TDM tdm;
    Session session;
    DayRow row;
    int hookRuns = 0;
};

TEST_P(DayNoteDialogTest, SavingWritesTheNoteEntryAndSavesTheRow)
{
    DayNoteDialog dialog(session);
    const auto result = runDialog(dialog, [&] {
        EXPECT_EQ(dialog.memo()->toPlainText(), QStringLiteral("Zahnarzt"));
        dialog.memo()->setPlainText(QStringLiteral("Zahnarzt, danach Homeoffice"));
        dialog.saveButton()->click();
    });

    ASSERT_TRUE(result.has_value());
    EXPECT_FALSE(result->audited); // the memo column adds no line of its own
    EXPECT_EQ(hookRuns, 1);
    EXPECT_EQ(storedNote(), QStringLiteral("Zahnarzt, danach Homeoffice"));
    const QList<LogRow> log = ReadLogRows(tdm);
    ASSERT_EQ(log.size(), 1);
    // A note edit is logged with LogType 3. The logged-on user (2) is the author, and the shown
    // administrator (1) is the changed user.
    EXPECT_EQ(log[0].LogType, 3);
    EXPECT_EQ(log[0].loguserid, 2);
    EXPECT_EQ(log[0].logusername, QStringLiteral("Berger, Tom"));
    EXPECT_EQ(log[0].logchanges, QStringLiteral("Tagesnotiz vom 03.03.2026 wurde bearbeitet:\r\n"
                                                "Alt:\r\n"
                                                "Zahnarzt\r\n"
                                                "Neu:\r\n"
                                                "Zahnarzt, danach Homeoffice\r\n"));
    EXPECT_EQ(log[0].changeduserid, 1);
    EXPECT_EQ(log[0].changedusername, QStringLiteral("Administrator, Jörg"));
}

TEST_P(DayNoteDialogTest, CancellingWritesNothing)
{
    DayNoteDialog dialog(session);
    const auto result = runDialog(dialog, [&] {
        dialog.memo()->setPlainText(QStringLiteral("verworfen"));
        dialog.cancelButton()->click();
    });

    // Cancelling yields no result, runs no hook, leaves the note unchanged and writes no log row.
    EXPECT_FALSE(result.has_value());
    EXPECT_EQ(hookRuns, 0);
    EXPECT_EQ(storedNote(), QStringLiteral("Zahnarzt"));
    EXPECT_TRUE(ReadLogRows(tdm).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Engines, DayNoteDialogTest, ::testing::ValuesIn(AllTestEngines()), TestEngineNamer());

TEST(DayNoteDialogLayoutTest, IsAFixedDialogWithTheMemoAndBothButtons)
{
    Session session;
    DayNoteDialog dialog(session);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Notizen:"));
    // Equal minimum and maximum sizes mean the dialog cannot be resized.
    EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize());
    EXPECT_EQ(dialog.saveButton()->text(), QStringLiteral("&Speichern"));
    EXPECT_EQ(dialog.cancelButton()->text(), QStringLiteral("A&bbrechen"));
    EXPECT_EQ(dialog.memo()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
}

TEST(DayNoteAuditLinesTest, ListOldAndNewNoteUnderTheHeading)
{
    // An empty old note still gets its own empty line under "Alt:".
    EXPECT_EQ(DayNoteAuditLines(kTuesday, QString(), QStringLiteral("neu")),
              (QStringList{QStringLiteral("Tagesnotiz vom 03.03.2026 wurde bearbeitet:"), QStringLiteral("Alt:"),
                           QString(), QStringLiteral("Neu:"), QStringLiteral("neu")}));
}

} // namespace
