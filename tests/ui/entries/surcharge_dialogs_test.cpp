/*
 * Tests the surcharge list dialog on every engine. It works together with the surcharge editor and
 * the list-name dialog, which it opens modally. The fixture builds those two dialogs first and
 * passes them to SurchargeListsDialog. ModalDriver.whenShown registers what to do in a dialog
 * before the click or key press that opens it, and TearDown fails the test if a registered dialog
 * never opened. markLog, onlyNewEntry and newLogRows check the log rows written after a mark, and
 * `recorded` collects message boxes and supplies answers to questions.
 */
#include "ui/entries/surcharge_dialogs.h"

#include "entries/surcharge_service.h"
#include "ui/accounts/holiday_dialogs.h"
#include "tests/support/engine_session_test.h"
#include "tests/support/modal_driver.h"
#include "tests/support/recording_messages.h"
#include "tests/support/screenshots.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

namespace {

class SurchargeDialogsTest : public EngineSessionTest
{
protected:
    void SetUp() override
    {
        EngineSessionTest::SetUp();
        // The dialogs are not built when the base setup skipped the engine or failed.
        if (IsSkipped() || HasFatalFailure())
            return;
        editor = std::make_unique<SurchargeDialog>(session, permissions);
        listName = std::make_unique<ListNameDialog>(session);
        // The editor and the list-name dialog are built first because the list dialog is
        // constructed with both.
        dialog = std::make_unique<SurchargeListsDialog>(session, permissions, *editor, *listName);
    }

    void TearDown() override { EXPECT_EQ(driver.missed, 0) << "a dialog that should have opened did not"; }

    void show()
    {
        dialog->show();
        // Lets queued events run after show() before the test reads the grids.
        QApplication::processEvents();
    }

    void click(SurchargeListsDialog::Command command) { dialog->button(command)->click(); }

    // Collects the column-0 text of every row in the grid's model order.
    static QStringList namesIn(const QTableView *grid)
    {
        QStringList names;
        for (int row = 0; row < grid->model()->rowCount(); ++row)
            names << grid->model()->index(row, 0).data().toString();
        return names;
    }

    static void select(QTableView *grid, const QString &name)
    {
        // indexOf gives -1 for a missing name, which fails the assertion and reports that name.
        const int row = int(namesIn(grid).indexOf(name));
        ASSERT_GE(row, 0) << name.toStdString();
        grid->setCurrentIndex(grid->model()->index(row, 0));
    }

    static void pressEnter(QWidget *target)
    {
        // The Return key is sent straight to the grid. The tests use it to trigger editing of the
        // selected entry.
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
    }

    // The dialog "Aufschlag" filled by `fill` and closed with "&OK" once
    // `opening` has opened it.
    void saveSurcharge(const std::function<void()> &opening, const std::function<void(SurchargeDialog &)> &fill)
    {
        // Registered before `opening` runs, so it is ready when the editor's modal loop starts.
        driver.whenShown(*editor, [this, fill] {
            fill(*editor);
            editor->okButton()->click();
        });
        opening();
    }

    void saveListName(const std::function<void()> &opening, const QString &name)
    {
        driver.whenShown(*listName, [this, name] {
            EXPECT_EQ(listName->windowTitle(), QStringLiteral("Aufschlagsliste:"));
            listName->nameEdit()->setText(name);
            listName->saveButton()->click();
        });
        opening();
    }

    RecordingMessages recorded;
    ModalDriver driver;
    std::unique_ptr<SurchargeDialog> editor;
    std::unique_ptr<ListNameDialog> listName;
    std::unique_ptr<SurchargeListsDialog> dialog;
};

TEST_P(SurchargeDialogsTest, ANewListAndAWindowSurchargeAssignedTwiceAndOnceRemoved)
{
    // A list with an empty name is inserted directly, so the grid shows "Standard" and an empty
    // entry.
    main().exec(QStringLiteral("Insert into Aufschlagliste (Bezeichnung) values (?)"), {QString()});
    show();
    EXPECT_EQ(namesIn(dialog->listGrid()), (QStringList{QStringLiteral("Standard"), QString()}));

    // Saving the name must add the list, select it and log its creation.
    saveListName([this] { click(SurchargeListsDialog::AddList); }, QStringLiteral("Spätschicht"));
    EXPECT_EQ(dialog->listGrid()->currentIndex().data().toString(), QStringLiteral("Spätschicht"));
    EXPECT_EQ(onlyNewEntry(), QStringLiteral("Aufschlagsliste \"Spätschicht\" wurde hinzugefügt.\r\n"));

    saveSurcharge([this] { click(SurchargeListsDialog::AddSurchargeEntry); },
                  [](SurchargeDialog &editor) {
                      EXPECT_EQ(editor.windowTitle(), QStringLiteral("Aufschlag"));
                      EXPECT_FALSE(editor.dayBox(0)->isChecked());
                      EXPECT_FALSE(editor.holidayBox()->isChecked());
                      EXPECT_FALSE(editor.wholeDayBox()->isChecked());
                      editor.nameEdit()->setText(QStringLiteral("Abend 50 %"));
                      for (int day = 0; day < 5; ++day)
                          editor.dayBox(day)->setChecked(true);
                      editor.fromEdit()->setText(QStringLiteral("20.00"));
                      editor.tillEdit()->setText(QStringLiteral("23.00"));
                      editor.percentageEdit()->setText(QStringLiteral("50"));
                      SaveScreenshot(editor, QStringLiteral("surcharge_dialog.png"));
                  });
    ASSERT_EQ(dialog->surcharges().size(), 1);
    const SurchargeDefinition evening = dialog->surcharges()[0];
    EXPECT_EQ(evening.days, (std::array<bool, 7>{true, true, true, true, true, false, false}));
    EXPECT_EQ(evening.Von, QStringLiteral("20.00"));
    EXPECT_EQ(evening.Bis, QStringLiteral("23.00"));
    EXPECT_EQ(evening.Aufschlag, QStringLiteral("50"));

    // Assigning the same surcharge twice gives two rows in the assigned grid.
    click(SurchargeListsDialog::Assign);
    click(SurchargeListsDialog::Assign);
    EXPECT_EQ(namesIn(dialog->assignedGrid()), (QStringList{QStringLiteral("Abend 50 %"), QStringLiteral("Abend 50 %")}));
    SaveScreenshot(*dialog, QStringLiteral("surcharge_lists_dialog.png"));

    // A list without a name shows its own (no) assignments, not those of the list before.
    select(dialog->listGrid(), QString());
    EXPECT_TRUE(namesIn(dialog->assignedGrid()).isEmpty());
    select(dialog->listGrid(), QStringLiteral("Spätschicht"));
    // The mark makes onlyNewEntry report just the unassignment.
    markLog();
    // Removes one of the two identical assignments, so one row remains.
    click(SurchargeListsDialog::Unassign);
    EXPECT_EQ(namesIn(dialog->assignedGrid()), QStringList{QStringLiteral("Abend 50 %")});
    EXPECT_EQ(onlyNewEntry(), QStringLiteral("Löschung Aufschlagszuordnung\r\nDer Aufschlag \"Abend 50 %\" wurde aus "
                                             "der Aufschlagsliste \"Spätschicht\" entfernt.\r\n"));
    EXPECT_TRUE(recorded.shown.isEmpty());
}

TEST_P(SurchargeDialogsTest, AStandardListIsRefusedForEditingButCanBeDeletedAfterTheQuestion)
{
    show();
    select(dialog->listGrid(), QStringLiteral("Standard"));

    // Enter on the list grid tries to edit the selected list, and the Standard list is refused
    // with an error.
    pressEnter(dialog->listGrid());
    ASSERT_EQ(recorded.shown.size(), 1);
    EXPECT_EQ(recorded.shown[0].type, QStringLiteral("error"));
    EXPECT_EQ(recorded.shown[0].title, QStringLiteral("Bearbeitungsfehler:"));
    EXPECT_EQ(recorded.shown[0].text, QStringLiteral("Eine Standardliste kann nicht bearbeitet werden!"));

    // Answering "no" first must leave the list and the log untouched. Answering "yes" then deletes
    // it.
    recorded.answers = {false};
    click(SurchargeListsDialog::DeleteList);
    EXPECT_EQ(namesIn(dialog->listGrid()), QStringList{QStringLiteral("Standard")});
    EXPECT_TRUE(newLogRows().isEmpty());

    recorded.answers = {true};
    click(SurchargeListsDialog::DeleteList);
    EXPECT_EQ(recorded.shown.last().title, QStringLiteral("Bestätigung:"));
    EXPECT_EQ(recorded.shown.last().text, QStringLiteral("Soll der Aufschlag \"Standard\" wirklich gelöscht werden?\""));
    EXPECT_TRUE(namesIn(dialog->listGrid()).isEmpty());
    EXPECT_EQ(onlyNewEntry(), QStringLiteral("Aufschlagsliste \"Standard\" wurde gelöscht.\r\n"));
}

TEST_P(SurchargeDialogsTest, AnOwnListIsRenamedAndASurchargeEditedWithEnterAndDeletedWithItsAssignments)
{
    SurchargeDefinition sunday;
    sunday.Bezeichnung = QStringLiteral("Sonntag");
    sunday.days[6] = true;
    sunday.Ganz = true;
    sunday.Aufschlag = QStringLiteral("25");
    // The surcharge is added through the service, which returns the id later used for the
    // assignment.
    sunday.id = AddSurcharge(session, permissions, sunday);
    QSqlQuery insert = main().exec(QStringLiteral("Insert into Aufschlagliste (Bezeichnung) values (?)"), {QStringLiteral("Nacht")});
    // The new list's ID is read back after the plain insert.
    const SurchargeList night{InsertedId(insert, main(), QStringLiteral("Select max(ID) from Aufschlagliste")),
                              QStringLiteral("Nacht")};
    AssignSurcharge(session, permissions, night, sunday);
    show();
    select(dialog->listGrid(), QStringLiteral("Nacht"));
    markLog();

    saveListName([this] { click(SurchargeListsDialog::EditList); }, QStringLiteral("Nachtschicht"));
    // A rename is logged with the old and new name.
    EXPECT_EQ(onlyNewEntry(), QStringLiteral("Aufschlagsliste \"Nachtschicht\" angepasst.\r\nBezeichung: Nacht -> Nachtschicht\r\n"));
    EXPECT_EQ(dialog->listGrid()->currentIndex().data().toString(), QStringLiteral("Nachtschicht"));

    select(dialog->surchargeGrid(), QStringLiteral("Sonntag"));
    markLog();
    // Enter on the surcharge grid opens the editor for the selected surcharge, prefilled with
    // Sunday and whole day.
    saveSurcharge([this] { pressEnter(dialog->surchargeGrid()); },
                  [](SurchargeDialog &editor) {
                      EXPECT_TRUE(editor.dayBox(6)->isChecked());
                      EXPECT_TRUE(editor.wholeDayBox()->isChecked());
                      editor.nameEdit()->setText(QStringLiteral("Sonntag 30 %"));
                      editor.percentageEdit()->setText(QStringLiteral("30"));
                  });
    EXPECT_EQ(dialog->surcharges()[0].Aufschlag, QStringLiteral("30"));
    // The assigned grid shows the new name of the renamed surcharge.
    EXPECT_EQ(namesIn(dialog->assignedGrid()), QStringList{QStringLiteral("Sonntag 30 %")});
    EXPECT_TRUE(onlyNewEntry().startsWith(QStringLiteral("Aufschlag \"Sonntag 30 %\" angepasst.\r\n"
                                                         "Bezeichung: Sonntag -> Sonntag 30 %\r\n")));

    // Cancelled: nothing stored.
    markLog();
    // The editor is cancelled, so no name change and no log row may result.
    driver.whenShown(*editor, [this] {
        editor->nameEdit()->setText(QStringLiteral("verworfen"));
        editor->cancelButton()->click();
    });
    click(SurchargeListsDialog::EditSurchargeEntry);
    EXPECT_EQ(namesIn(dialog->surchargeGrid()), QStringList{QStringLiteral("Sonntag 30 %")});
    EXPECT_TRUE(newLogRows().isEmpty());

    recorded.answers = {true};
    // Deleting the surcharge removes its assignments as well, so both grids end up empty.
    click(SurchargeListsDialog::DeleteSurchargeEntry);
    EXPECT_EQ(recorded.shown.last().text, QStringLiteral("Soll der Aufschlag \"Sonntag 30 %\" wirklich gelöscht werden?\"\r\n"
                                                         "Es werden alle Zurodnungen des Aufschlages gelöscht!"));
    EXPECT_TRUE(namesIn(dialog->surchargeGrid()).isEmpty());
    EXPECT_TRUE(namesIn(dialog->assignedGrid()).isEmpty());
    EXPECT_EQ(onlyNewEntry(), QStringLiteral("Aufschlag \"Sonntag 30 %\" wurde gelöscht.\r\n"));
}

INSTANTIATE_TEST_SUITE_P(Engines, SurchargeDialogsTest, ::testing::ValuesIn(AllTestEngines()), TestEngineNamer());

} // namespace
