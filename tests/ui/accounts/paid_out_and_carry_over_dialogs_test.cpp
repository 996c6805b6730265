/*
 * Drives the paid-out list, its entry dialog and the carry-over dialog against a scratch database,
 * once per test engine, and checks both what the widgets show and what the tables hold. The
 * fixture logs on a test session, inserts one employee row, reads it back as an AccountEmployee
 * and creates that employee's account year. On the Access engine it first gives the employee an
 * own data file copied from the template. Modal dialogs are handled by callbacks given to
 * WhenModal, so each callback is registered before the click or key that opens its dialog. Shown
 * messages and preset yes/no answers go through RecordingMessages.
 */
#include "accounts/account_row_store.h"
#include "accounts/year_service.h"
#include "session/permissions.h"
#include "session/session.h"
#include "store/sql_connection.h"
#include "store/tdm.h"
#include "tests/support/dialog_driving.h"
#include "tests/support/recording_messages.h"
#include "tests/support/screenshots.h"
#include "tests/support/test_session.h"
#include "tests/support/test_schema.h"
#include "ui/accounts/carry_over_dialog.h"
#include "ui/accounts/paid_out_dialogs.h"

#include <QApplication>
#include <QDateEdit>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QSqlQuery>
#include <QTableWidget>
#include <QTimer>
#include <gtest/gtest.h>

namespace {


// An employee "anna" (40.00 a week, maximum carry-over 20.00) with the
// account year 2025, and the administrator logged on.
class PaidOutAndCarryOverDialogsTest : public ::testing::TestWithParam<TestEngine>
{
protected:
    void SetUp() override
    {
        // Each test instance builds its own scratch database for its engine parameter, so rows
        // written by one test are not seen by another.
        scratch = std::make_unique<ScratchDatabase>(GetParam());
        VELKOR_REQUIRE_ENGINE(*scratch);
        OpenWithShippedSchema(*scratch, tdm);
        LogOnTestSession(session, tdm, 1, QStringLiteral("Administrator"), QStringLiteral("Anna"),
                         QDateTime(QDate(2025, 7, 1), QTime(9, 0)));
        session.user.userid = QStringLiteral("admin");
        session.user.Rechte = 2;
        // 20 * 60 and 40 * 60 are 1200 and 2400 minutes, that is 20 and 40 hours.
        session.settings.yellowFromMinutes = 20 * 60;
        session.settings.redFromMinutes = 40 * 60;
        permissions = Permissions::ForSession({2, false}, std::nullopt, EditLimits{});
        // Times are stored as text in hours.minutes form; the five day values of '08.00' add up to
        // the weekly '40.00', and maxueber is '20.00'.
        tdm.verwcon().exec(QStringLiteral("Insert into Benutzer (userid, nachname, vorname, Rechte, Arbeitszeit, Mo, Di, "
                                          "Mi, Do, Fr, feiertagl, arbeitszeitl, Urlaubstage, maxueber) values ('anna', "
                                          "'Muster', 'Anna', 0, '40.00', '08.00', '08.00', '08.00', '08.00', '08.00', 1, "
                                          "1, '30', '20.00')"));
        // The id is assigned by the database, so it is read back before ReadAccountEmployee can
        // load the employee.
        QSqlQuery id = tdm.verwcon().exec(QStringLiteral("Select id from Benutzer where userid='anna'"));
        employee = ReadAccountEmployee(tdm, FirstValue(id).toInt());
        // Only the Access engine needs the copy; it is made before CreateYear runs for this
        // employee.
        if (tdm.kind() == DatabaseKind::Access)
            ASSERT_TRUE(QFile::copy(tdm.templateFile(), tdm.employeeFile(QStringLiteral("anna"))));
        // Setup stops here if the year was not written, since every test reads or writes that
        // year.
        ASSERT_TRUE(CreateYear(tdm, YearCreationInputOf(employee, 2025)).written);
    }

    // Opens the employee's data and returns the Zeit of the first settlement row matching the
    // Woche, Monat and Jahr filter, so the tests can compare the stored total with the list's
    // total label.
    QString paidOutRowZeit()
    {
        tdm.openEmployeeData(QStringLiteral("anna"));
        const EmployeeData data = tdm.employeeData(employee.id);
        return ReadSettlementRows(tdm.connectionFor(data.connection(EmployeeTable::Settlements)),
                                  data.select(EmployeeTable::Settlements, QStringLiteral("Woche=60 and Monat=60 and Jahr=2025"), {}))
            .value(0)
            .Zeit;
    }

    RecordingMessages recorded;
    std::unique_ptr<ScratchDatabase> scratch;
    TDM tdm;
    Session session;
    Permissions permissions;
    AccountEmployee employee;
};

TEST_P(PaidOutAndCarryOverDialogsTest, PayoutsTypedIntoTheEntryDialogAddUpInTheList)
{
    PaidOutEntryDialog entryDialog(session, permissions);
    PaidOutListDialog list(session, permissions, entryDialog);
    list.prepare(employee, 2025);
    list.show();
    EXPECT_EQ(list.windowTitle(), QStringLiteral("Verwaltung Ausbezahlter Überstunden"));
    EXPECT_EQ(list.totalLabel()->text(), QStringLiteral("00.00"));

    // The comma in "5,3" is accepted as the separator and one digit after it is read as tens of
    // minutes: "10" becomes 10.00, "5,3" becomes 05.30, and the total is 10.00 + 05.30 = 15.30.
    for (const char *typed : {"10", "5,3"}) {
        // typed is captured by value so each callback keeps its own amount; the callback checks
        // that the modal dialog is the entry dialog the list was given.
        WhenModal([&, typed](QWidget *dialog) {
            ASSERT_EQ(dialog, &entryDialog);
            EXPECT_EQ(entryDialog.yearLabel()->text(), QStringLiteral("2025"));
            TypeIntoField(entryDialog.amountEdit(), QString::fromLatin1(typed));
            TypeIntoField(entryDialog.remarkEdit(), QStringLiteral("Juni"));
            SaveScreenshot(entryDialog, QStringLiteral("paid-out-entry"));
            entryDialog.saveButton()->click();
        });
        list.addButton()->click();
    }
    ASSERT_EQ(list.grid()->rowCount(), 2);
    EXPECT_EQ(list.grid()->item(0, 1)->text(), QStringLiteral("10.00"));
    EXPECT_EQ(list.grid()->item(1, 1)->text(), QStringLiteral("05.30"));
    EXPECT_EQ(list.totalLabel()->text(), QStringLiteral("15.30"));
    // The total is not only shown but also written to the settlement row.
    EXPECT_EQ(paidOutRowZeit(), QStringLiteral("15.30"));
    SaveScreenshot(list, QStringLiteral("paid-out-list"));

    // An amount that is no time is refused; the entry dialog stays open.
    WhenModal([&](QWidget *) {
        // The callback registered above runs when Return on the selected row opens the entry
        // dialog for that row; saving the bad amount keeps it open, and cancel closes it without a
        // change.
        TypeIntoField(entryDialog.amountEdit(), QStringLiteral("1.2.3"));
        entryDialog.saveButton()->click();
        EXPECT_TRUE(entryDialog.isVisible());
        entryDialog.cancelButton()->click();
    });
    list.grid()->selectRow(0);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(list.grid(), &enter);
    // The refusal reaches the person as an error message, and the total stays 15.30.
    ASSERT_FALSE(recorded.shown.isEmpty());
    EXPECT_EQ(recorded.shown.last().title, QStringLiteral("Fehler:"));
    EXPECT_TRUE(recorded.shown.last().text.contains(QStringLiteral("ist keine gültige Zeitangabe")))
        << recorded.shown.last().text.toStdString();
    EXPECT_EQ(list.totalLabel()->text(), QStringLiteral("15.30"));

    // Deleting asks first.
    recorded.answers = {false, true};
    list.deleteButton()->click();
    EXPECT_EQ(list.grid()->rowCount(), 2);
    list.deleteButton()->click();
    EXPECT_EQ(recorded.shown.last().text, QStringLiteral("Soll der gewählte Eintrag wirklich gelöscht werden?"));
    // Row 0, still selected, held 10.00, so 05.30 is left both in the label and in the stored row.
    EXPECT_EQ(list.grid()->rowCount(), 1);
    EXPECT_EQ(list.totalLabel()->text(), QStringLiteral("05.30"));
    EXPECT_EQ(paidOutRowZeit(), QStringLiteral("05.30"));
}

TEST_P(PaidOutAndCarryOverDialogsTest, ChangingTheYearDropsWhatWasTypedSavingStoresAndRecalculates)
{
    CarryOverDialog dialog(session, permissions);
    dialog.prepare(employee, 2025);
    dialog.show();
    // The typed "25" is shown reformatted as "25.00".
    TypeIntoField(dialog.carryOverEdit(), QStringLiteral("25"));
    EXPECT_EQ(dialog.carryOverEdit()->text(), QStringLiteral("25.00"));
    // Switching to another year drops the typed value; the field is typed again after switching
    // back.
    dialog.yearEdit()->setValue(2026);
    EXPECT_TRUE(dialog.carryOverEdit()->text().isEmpty());
    dialog.yearEdit()->setValue(2025);
    TypeIntoField(dialog.carryOverEdit(), QStringLiteral("25"));
    dialog.remarkEdit()->setPlainText(QStringLiteral("Projekt"));
    SaveScreenshot(dialog, QStringLiteral("carry-over"));

    dialog.saveButton()->click();

    // On failure the recorded message texts, joined by '|', are printed.
    EXPECT_FALSE(dialog.isVisible()) << recorded.texts().join(QLatin1Char('|')).toStdString();
    // The stored 25.00 is above the employee's maxueber of 20.00 and is still written; exactly one
    // Log row of type 2 is expected after the save.
    QSqlQuery record = tdm.verwcon().exec(QStringLiteral("Select GenUeber, Bemerkung from Daten where uid=? and Jahr=2025"),
                                          {employee.id});
    ASSERT_TRUE(record.next());
    EXPECT_EQ(record.value(0).toString(), QStringLiteral("25.00"));
    EXPECT_EQ(record.value(1).toString(), QStringLiteral("Projekt"));
    QSqlQuery log = tdm.verwcon().exec(QStringLiteral("Select count(*) from Log where LogType=2"));
    EXPECT_EQ(FirstValue(log).toInt(), 1);
}

// One instance per engine from AllTestEngines, each named by TestEngineNamer.
INSTANTIATE_TEST_SUITE_P(Engines, PaidOutAndCarryOverDialogsTest, ::testing::ValuesIn(AllTestEngines()), TestEngineNamer());

} // namespace
