/*
 * Drives the running program through its real dialogs as the administrator, then logs on as an
 * employee and checks what the definitions changed in the entry grid, the year page and the group
 * overview. A dialog opened by an action blocks the test inside its own event loop, so whenModal
 * arms a timer before the triggering click; the timer polls for the modal window and runs the step
 * that fills and closes it. Polls that give up are counted in missedDialogs and fail the test in
 * TearDown. Each test runs once for every engine that AllTestEngines returns.
 */
#include "tests/app/main_controller_fixture.h"

#include "ui/accounts/holiday_dialogs.h"
#include "ui/entries/surcharge_dialogs.h"
#include "ui/main/idle_logoff.h"
#include "ui/shell/admin_console_page.h"
#include "ui/shell/settings_dialog.h"
#include "ui/staff/absence_types_dialog.h"
#include "ui/main/group_overview_pages.h"
#include "ui/main/group_overview_view.h"
#include "tests/support/qt_printers.h"
#include "tests/support/screenshots.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QTableWidget>
#include <QListWidget>
#include <QSpinBox>

namespace {

using namespace std::chrono_literals;

// Entry grid columns of the evening block.
constexpr int kAvon = 9, kAbis = 10, kAges = 11;

// The organisation-wide definitions made through the real dialogs of the
// running program, and what the employees then see of them.
class DefinitionsEndToEndTest : public MainControllerTest
{
protected:
    void TearDown() override
    {
        // The check belongs in TearDown because a step that never ran leaves no failing assertion
        // of its own. The count rises only after 101 polls about 5 ms apart, which is roughly half
        // a second plus event delays.
        EXPECT_EQ(missedDialogs, 0) << "a dialog that should have opened did not";
        MainControllerTest::TearDown();
    }

    // Runs `step` on the dialog of type Dialog once it is the modal window.
    template <class Dialog>
    void whenModal(std::function<void(Dialog &)> step, int attempts = 100)
    {
        // The window is the timer's context, so the poll is dropped if the window is gone. The
        // timer fires from the modal dialog's own event loop, which lets the step work on the
        // dialog while the click that opened it is still blocked.
        QTimer::singleShot(5, window.get(), [this, step, attempts] {
            // A different modal window, such as the list dialog while the surcharge editor is
            // awaited, casts to null. The poll then retries with one attempt fewer.
            if (auto *dialog = qobject_cast<Dialog *>(QApplication::activeModalWidget()))
                step(*dialog);
            else if (attempts > 0)
                whenModal<Dialog>(step, attempts - 1);
            else
                ++missedDialogs;
        });
    }

    // One surcharge typed into the dialog "Aufschlag" and added with "&OK".
    void addSurcharge(SurchargeListsDialog &lists, const QString &name, const std::array<bool, 7> &days, bool wholeDay,
                      const QString &from, const QString &till, const QString &percentage)
    {
        // The editor step is armed before the click that opens the editor, and that click returns
        // only after okButton has closed it.
        whenModal<SurchargeDialog>([=](SurchargeDialog &editor) {
            editor.nameEdit()->setText(name);
            for (int day = 0; day < 7; ++day)
                editor.dayBox(day)->setChecked(days[std::size_t(day)]);
            editor.wholeDayBox()->setChecked(wholeDay);
            editor.fromEdit()->setText(from);
            editor.tillEdit()->setText(till);
            editor.percentageEdit()->setText(percentage);
            editor.okButton()->click();
        });
        // This only adds the surcharge. The caller's Assign click afterwards attaches it to the
        // list, and the check on Aufschlagzuordnung expects one row for each Assign.
        lists.button(SurchargeListsDialog::AddSurchargeEntry)->click();
    }

    // Binds values to the ? placeholders in order and returns the first column of the first row.
    // It reads back what the dialogs wrote.
    QVariant stored(const QString &sql, const QVariantList &values = {})
    {
        QSqlQuery query = main().exec(sql, values);
        return FirstValue(query);
    }

    // "Sonstige Einstellungen" with a new idle time and sum colour.
    void saveSettings(int autologoff, const QColor &sumColour)
    {
        whenModal<SettingsDialog>([=](SettingsDialog &dialog) {
            dialog.spin(QStringLiteral("autologoff"))->setValue(autologoff);
            dialog.colour(QStringLiteral("colorsum"))->chooseColour(sumColour);
            dialog.saveButton()->click();
        });
        // The trigger blocks until the step clicks saveButton. processEvents then lets any queued
        // updates run before the caller's checks.
        action("actionOtherSettings").trigger();
        QApplication::processEvents();
    }

    int missedDialogs = 0;
};

TEST_P(DefinitionsEndToEndTest, SurchargesAndANewAbsenceTypeReachTheEmployeesEntriesAndYearPage)
{
    const int employeeId = addUser(QStringLiteral("mmueller"), 0);
    // Eight hours on each working day: an absence is credited with them.
    setupTdm.verwcon().exec(QStringLiteral("Update Benutzer set Mo=?, Di=?, Mi=?, Do=?, Fr=?, cMo=?, cDi=?, cMi=?, cDo=?, "
                                           "cFr=? where id=?"),
                            {QStringLiteral("08.00"), QStringLiteral("08.00"), QStringLiteral("08.00"),
                             QStringLiteral("08.00"), QStringLiteral("08.00"), true, true, true, true, true, employeeId});
    start();
    logOnAs(QStringLiteral("admin"), kAdminPassword);
    ASSERT_TRUE(window->isWorkAreaShown()) << messagesSeen().toStdString();

    // "A&ufschläge": a new list with a 25 % Sunday and a 50 % 20.00-23.00 surcharge.
    whenModal<SurchargeListsDialog>([this](SurchargeListsDialog &lists) {
        // This step is nested inside the lists step so that it polls while the AddList click below
        // blocks.
        whenModal<ListNameDialog>([](ListNameDialog &name) {
            name.nameEdit()->setText(QStringLiteral("Spätdienst"));
            name.saveButton()->click();
        });
        lists.button(SurchargeListsDialog::AddList)->click();
        addSurcharge(lists, QStringLiteral("Sonntag 25 %"), {false, false, false, false, false, false, true}, true,
                     QString(), QString(), QStringLiteral("25"));
        lists.button(SurchargeListsDialog::Assign)->click();
        addSurcharge(lists, QStringLiteral("Abend 50 %"), {true, true, true, true, true, false, false}, false,
                     QStringLiteral("20.00"), QStringLiteral("23.00"), QStringLiteral("50"));
        lists.button(SurchargeListsDialog::Assign)->click();
        SaveScreenshot(lists, QStringLiteral("end_to_end_surcharges.png"));
        lists.button(SurchargeListsDialog::Close)->click();
    });
    action("actionSurcharges").trigger();
    const int listId = stored(QStringLiteral("Select ID from Aufschlagliste where Bezeichnung=?"),
                              {QStringLiteral("Spätdienst")}).toInt();
    // toInt gives 0 when no row matches, so a list that was never saved fails here.
    ASSERT_GT(listId, 1);
    // Two Assign clicks were made, one for each surcharge, so the list must hold two assignments.
    EXPECT_EQ(stored(QStringLiteral("Select count(*) from Aufschlagzuordnung where Aufliste=?"), {listId}).toInt(), 2);

    // The list assigned to the employee in "Datenbank Administration".
    window->showGridPage(MainWindow::AdministrationPage);
    AdminConsolePage &console = *controller->adminConsole();
    console.tableChoice()->setCurrentIndex(int(ConsoleChoice::Employees));
    QAbstractItemModel *employees = console.tableGrid()->model();
    ASSERT_TRUE(employees);
    int row = -1, listColumn = -1;
    // The list column is found by its header text, not by its position.
    for (int c = 0; c < employees->columnCount(); ++c)
        if (employees->headerData(c, Qt::Horizontal).toString() == QLatin1String("aufschlagl"))
            listColumn = c;
    for (int r = 0; r < employees->rowCount(); ++r)
        if (employees->index(r, 1).data().toString() == QLatin1String("mmueller"))
            row = r;
    ASSERT_GE(row, 0);
    ASSERT_GE(listColumn, 0);
    console.tableGrid()->setCurrentIndex(employees->index(row, listColumn));
    // setData writes into the console's model. The navigation click below moves off the record,
    // and the query after it confirms that Benutzer holds the new list id by then.
    ASSERT_TRUE(employees->setData(employees->index(row, listColumn), listId));
    console.navigationButton(AdminConsolePage::First)->click();
    EXPECT_EQ(stored(QStringLiteral("Select aufschlagl from Benutzer where id=?"), {employeeId}).toInt(), listId);
    SaveScreenshot(*window, QStringLiteral("end_to_end_console.png"));

    // "A&bwesenheiten": slot 9 becomes "Kur" with the letter "R", listed.
    whenModal<AbsenceTypesDialog>([](AbsenceTypesDialog &types) {
        // creditBox credits the absence with the day's hours; listBox lists it on the year page,
        // which the year-page checks rely on.
        types.nameEdit(9)->setText(QStringLiteral("Kur"));
        types.codeEdit(9)->setText(QStringLiteral("R"));
        types.creditBox(9)->setChecked(true);
        types.listBox(9)->setChecked(true);
        types.saveButton()->click();
    });
    action("actionAbsenceTypes").trigger();
    // The legend must show the new slot 9 right after saving, with no new logon.
    EXPECT_EQ(window->absenceLegend()->nameLabel(9)->text().trimmed(), QStringLiteral("Kur"));
    EXPECT_TRUE(window->absenceLegend()->codeLabel(9)->text().contains(QLatin1Char('R')));
    EXPECT_TRUE(recorded.shown.isEmpty()) << messagesSeen().toStdString();

    // The employee's week 12: Sunday 08.00-12.00, Monday evening 18.00-22.00, "R" on Tuesday.
    action("actionLogoff").trigger();
    // The employee's session must carry both surcharges of the assigned list before any time is
    // typed.
    logOnAs(QStringLiteral("mmueller"), kPassword);
    ASSERT_TRUE(window->isWorkAreaShown()) << messagesSeen().toStdString();
    ASSERT_EQ(controller->session().shown.surcharges.size(), 2);
    // Row 6 is the Sunday and row 0 the Monday. The lower-case "r" on Tuesday (row 1) must come
    // back as the code "R".
    typeIntoCell(6, kVvon, QStringLiteral("8"));
    typeIntoCell(6, kVbis, QStringLiteral("12"));
    typeIntoCell(0, kAvon, QStringLiteral("18"));
    typeIntoCell(0, kAbis, QStringLiteral("22"));
    typeIntoCell(1, kVvon, QStringLiteral("r"));
    EXPECT_EQ(entryCell(6, kVges), QStringLiteral("04.00"));
    // 08.00-12.00 is 4 hours; 25 % of 4 adds 1, giving 05.00.
    EXPECT_EQ(entryCell(6, kTges), QStringLiteral("05.00")); // + 25 % of 4 hours
    EXPECT_EQ(entryCell(0, kAges), QStringLiteral("04.00"));
    // Of 18.00-22.00 only 20.00-22.00 falls in the 20.00-23.00 window. 50 % of those 2 hours adds
    // 1, so 4 becomes 05.00.
    EXPECT_EQ(entryCell(0, kTges), QStringLiteral("05.00")); // + 50 % of the 2 hours after 20.00
    EXPECT_EQ(entryCell(1, kVvon), QStringLiteral("R"));
    // The Tuesday total is the 08.00 set for that day at the start, credited because creditBox was
    // ticked.
    EXPECT_EQ(entryCell(1, kTges), QStringLiteral("08.00")); // "Kur" counts as worked time
    SaveScreenshot(*window, QStringLiteral("end_to_end_week.png"));

    window->showGridPage(MainWindow::YearPage);
    QApplication::processEvents();
    QStringList listed;
    const QTableWidget *absences = window->absenceList();
    for (int line = 0; line < absences->rowCount(); ++line)
        listed << absences->item(line, 0)->text() + QLatin1Char('\t') + absences->item(line, 1)->text();
    EXPECT_TRUE(listed.contains(QStringLiteral("Kur\t1"))) << listed.join(QLatin1Char('|')).toStdString();
    // The year record for 2026 must hold one day in Abw9, the counter for slot 9.
    EXPECT_EQ(stored(QStringLiteral("Select Abw9 from Daten where uid=? and Jahr=?"), {employeeId, 2026}).toString(),
              QStringLiteral("1"));
    EXPECT_TRUE(recorded.shown.isEmpty()) << messagesSeen().toStdString();
}

TEST_P(DefinitionsEndToEndTest, TheIdleTimeAndTheSumColourTakeEffectWhenTheSettingsAreSaved)
{
    start();
    logOnAs(QStringLiteral("admin"), kAdminPassword);
    ASSERT_TRUE(window->isWorkAreaShown()) << messagesSeen().toStdString();
    // The idle logoff is off before the settings are saved.
    ASSERT_FALSE(controller->idleLogoff().isActive());

    saveSettings(5, Qt::red);
    // 5 in the spin box becomes 5 × 60 × 1000 = 300000 ms.
    EXPECT_EQ(controller->idleLogoff().interval(), 300000ms);
    EXPECT_TRUE(controller->idleLogoff().isActive());
    EXPECT_EQ(window->entryGrid()->sumColumnColour(), QColor(Qt::red));

    saveSettings(0, Qt::yellow);
    // 0 sets the interval to 0 ms and stops the timer; the query below shows that 0 is stored as
    // well.
    EXPECT_EQ(controller->idleLogoff().interval(), 0ms);
    EXPECT_FALSE(controller->idleLogoff().isActive());
    EXPECT_EQ(window->entryGrid()->sumColumnColour(), QColor(Qt::yellow));
    EXPECT_EQ(stored(QStringLiteral("Select autologoff from config")).toInt(), 0);
    EXPECT_TRUE(recorded.shown.isEmpty()) << messagesSeen().toStdString();
}

// The headers of the overview grid and the entries of its column choice
// ("+" for a ticked one, "*" for a shown column).
QStringList OverviewHeaders(const GroupOverviewModel &model, const QTableView &grid)
{
    QStringList headers;
    // Column 0 is skipped. A "*" marks a column the grid shows.
    for (int column = 1; column < model.columnCount(); ++column)
        headers << model.headerData(column, Qt::Horizontal).toString() +
                       (grid.isColumnHidden(column) ? QString() : QStringLiteral("*"));
    return headers;
}

QStringList ChoiceEntries(const QListWidget &list)
{
    QStringList entries;
    for (int i = 0; i < list.count(); ++i)
        entries << list.item(i)->text() + (list.item(i)->checkState() == Qt::Checked ? QStringLiteral("+") : QString());
    return entries;
}

TEST_P(DefinitionsEndToEndTest, SavedAbsenceTypesBecomeTheGroupOverviewsColumnsWithoutRestart)
{
    // showphasen adds the "Phase" column that the expected lists below end with.
    setConfig(QStringLiteral("showphasen"), true);
    setConfig(QStringLiteral("showabwesenheiten"), false);
    setConfig(QStringLiteral("zusDaten"), true);
    const int employeeId = addUser(QStringLiteral("mmueller"), 0);
    start();
    logOnAs(QStringLiteral("admin"), kAdminPassword);
    ASSERT_TRUE(window->isWorkAreaShown()) << messagesSeen().toStdString();
    // The counts are written while slot 9 is still unnamed, so they must appear under "Kur" once
    // the slot is named.
    WriteYearRecord(main(), controller->tdm().employeeData(employeeId), 2026,
                    {{QStringLiteral("Abw5"), QStringLiteral("2")}, {QStringLiteral("Abw9"), QStringLiteral("4")}});

    GroupOverviewWidget &page = *window->groupOverviewPage();
    GroupOverviewModel &model = *controller->groupOverview()->model();
    window->showGridPage(MainWindow::GroupOverviewPage);
    page.refreshButton()->click();
    // The two rows are the administrator and mmueller.
    ASSERT_EQ(model.rowCount(), 2);
    const QStringList before = ChoiceEntries(*page.columnList());
    ASSERT_TRUE(before.contains(QStringLiteral("Schule/Fortbildung"))) << before.join(u'|').toStdString();
    ASSERT_FALSE(before.contains(QStringLiteral("Kur")));
    // A choice made before the save is replaced by the initial one.
    page.columnList()->item(0)->setCheckState(Qt::Unchecked);

    // Slot 5 renamed, slot 9 named: both become columns at once, in slot order.
    whenModal<AbsenceTypesDialog>([](AbsenceTypesDialog &types) {
        types.nameEdit(5)->setText(QStringLiteral("Fortbildung"));
        types.nameEdit(9)->setText(QStringLiteral("Kur"));
        types.codeEdit(9)->setText(QStringLiteral("R"));
        types.saveButton()->click();
    });
    action("actionAbsenceTypes").trigger();
    ASSERT_EQ(window->currentGridPage(), MainWindow::GroupOverviewPage);

    // The six fixed columns are expected shown and ticked. Absence columns are expected hidden and
    // unticked, so they carry neither mark.
    QStringList expectedHeaders{"Name*", "Rechte*", "Gruppe*", "Arbeitszeit*", "Kontostand*", "Phase*"};
    QStringList expectedChoice{"Name+", "Rechte+", "Gruppe+", "Arbeitszeit+", "Kontostand+", "Phase+"};
    // Slots 1 and 2 never become columns. Named slots from 3 to kSlotCount inclusive follow in
    // slot order, and empty names are skipped.
    for (int slot = 3; slot <= AbsenceTypes::kSlotCount; ++slot) {
        const QString name = controller->session().absenceTypes.slot(slot).name;
        if (name.isEmpty())
            continue;
        expectedHeaders << name;
        expectedChoice << name;
    }
    EXPECT_EQ(OverviewHeaders(model, *page.grid()), expectedHeaders);
    EXPECT_EQ(ChoiceEntries(*page.columnList()), expectedChoice);
    // The expected lists are built from the session, so these three checks prove that the session
    // itself holds the new names.
    EXPECT_TRUE(expectedChoice.contains(QStringLiteral("Fortbildung")));
    EXPECT_TRUE(expectedChoice.contains(QStringLiteral("Kur")));
    EXPECT_FALSE(expectedChoice.contains(QStringLiteral("Schule/Fortbildung")));

    // The employees listed before are read again under the new columns.
    ASSERT_EQ(model.rowCount(), 2);
    int row = 0;
    // The employee's row is looked up by id, because the row order is not fixed.
    while (row < model.rowCount() && model.employeeId(row) != employeeId)
        ++row;
    ASSERT_LT(row, model.rowCount());
    // The 2 and 4 written to Abw5 and Abw9 must appear under the new column names.
    EXPECT_EQ(model.rowCells(row).value(model.columnOf(QStringLiteral("Fortbildung"))), QStringLiteral("2"));
    EXPECT_EQ(model.rowCells(row).value(model.columnOf(QStringLiteral("Kur"))), QStringLiteral("4"));
    page.columnList()->findItems(QStringLiteral("Kur"), Qt::MatchExactly).first()->setCheckState(Qt::Checked);
    // Ticking "Kur" in the choice list must unhide its grid column.
    EXPECT_FALSE(page.grid()->isColumnHidden(model.columnOf(QStringLiteral("Kur"))));
    SaveScreenshot(*window, QStringLiteral("end_to_end_overview_after_absence_types.png"));
    EXPECT_TRUE(recorded.shown.isEmpty()) << messagesSeen().toStdString();
}

// TestEngineNamer names each instantiation after its engine.
INSTANTIATE_TEST_SUITE_P(Engines, DefinitionsEndToEndTest, ::testing::ValuesIn(AllTestEngines()), TestEngineNamer());

} // namespace
