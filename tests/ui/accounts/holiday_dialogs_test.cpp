/*
 * Drives the holiday-list maintenance window and its two modal editors against a fresh embedded
 * database, checking grid contents, shown messages, stored rows and the audit entries each action
 * writes. The fixture builds one HolidayListsDialog that shares the session and takes a
 * HolidayDialog and a ListNameDialog. Before each button click, ModalDriver queues a step that
 * runs inside the editor's modal loop. A last parameterised suite calls the maintenance services
 * directly on every test engine, including the refusals for an ordinary employee.
 */
#include "ui/accounts/holiday_dialogs.h"
#include "session/session.h"
#include "store/database_creation.h"
#include "store/schema_description.h"
#include "store/tdm.h"
#include "tests/support/recording_messages.h"
#include "tests/support/scratch_database.h"
#include "tests/support/test_session.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QSqlQuery>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <memory>

#include <gtest/gtest.h>

namespace {

// Runs `step` once the modal loop of `dialog` is running. A step that finds
// the dialog not shown does nothing and counts as missed.
class ModalDriver
{
public:
    void whenShown(QDialog &dialog, std::function<void()> step)
    {
        // A zero-delay timer fires only once control reaches an event loop, here the modal loop
        // the clicked command starts; with the dialog as context object the timer is dropped if
        // the dialog is destroyed first. If the command opens no dialog, the timer fires at the
        // next event processing with the dialog hidden and counts as missed.
        QTimer::singleShot(0, &dialog, [this, &dialog, step] {
            if (!dialog.isVisible()) {
                ++missed;
                return;
            }
            step();
        });
    }
    // Checked in TearDown, where any count above zero fails the test.
    int missed = 0;
};

class HolidayDialogsTest : public ::testing::Test
{
protected:
    static constexpr int kFreshDefaultList = 1; // Baden-Württemberg in a fresh database

    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // Each test gets its own temporary folder, so the built-in lists and holidays start from
        // the shipped state every time.
        CreateEmbeddedDatabase({dir.path(), DefaultConfFolder(), QStringLiteral("x")});
        ConnectionSettings settings;
        settings.databaseFolder = dir.path();
        tdm.open(settings);
        // User 1, "Berger, Jörg", at a clock standing still; onlyNewEntry expects exactly these
        // persons in each audit row.
        LogOnTestSession(session, tdm, 1, QStringLiteral("Berger"), QStringLiteral("Jörg"),
                         QDateTime(QDate(2025, 3, 14), QTime(10, 15)));
        GiveAdministratorRights(session);
        session.user.userid = QStringLiteral("admin");
        // The dialog takes the default list from the session settings; the show tests change this
        // value to see which list the dialog moves to.
        session.settings.standardbl = kFreshDefaultList;
        // Counting the rows creation already wrote lets newLogRows return only this test's
        // entries, which relies on ReadLogRows keeping id order.
        logBaseline = int(ReadLogRows(tdm).size());
    }

    SqlConnection &db() { return tdm.verwcon(); }

    // The audit entries written since the test began.
    QList<LogRow> newLogRows()
    {
        // With 3 rows before the test and 5 now, mid(3) returns the last 2.
        return ReadLogRows(tdm).mid(logBaseline);
    }

    // The one entry written since the test began, checked for type and persons.
    QString onlyNewEntry()
    {
        const QList<LogRow> rows = newLogRows();
        EXPECT_EQ(rows.size(), 1);
        // Returning early keeps rows[0] from being read when the size expectation has already
        // failed on an empty or longer list.
        if (rows.size() != 1)
            return {};
        // Every holiday action is expected as type 1 by the logged-on user, with no changed user
        // attached.
        EXPECT_EQ(rows[0].LogType, 1);
        EXPECT_EQ(rows[0].loguserid, 1);
        EXPECT_EQ(rows[0].logusername, QStringLiteral("Berger, Jörg"));
        EXPECT_EQ(rows[0].changeduserid, 0);
        EXPECT_EQ(rows[0].changedusername, QString());
        return rows[0].logchanges;
    }

    int count(const QString &sql, const QVariantList &values = {})
    {
        QSqlQuery query = db().exec(sql, values);
        return FirstValue(query).toInt();
    }

    int addListRow(const QString &name)
    {
        // Standard=0 makes it an own list; lastInsertId gives the new ID that later assignments
        // and lookups use.
        QSqlQuery insert = db().exec(QStringLiteral("Insert into FListen (Bezeichnung, Standard) values (?, 0)"), {name});
        return insert.lastInsertId().toInt();
    }

    int addHolidayRow(const QString &name, int tag, int monat)
    {
        // STD=0 makes it an own holiday, the kind that edit and delete accept.
        QSqlQuery insert = db().exec(QStringLiteral("Insert into Feiertage (Bezeichnung, STD, Tag, Monat) values (?, 0, ?, ?)"),
                                     {name, tag, monat});
        return insert.lastInsertId().toInt();
    }

    void assignRow(int listId, int holidayId)
    {
        // A direct insert writes no Log row, so setup done inside a test leaves newLogRows
        // unaffected.
        db().exec(QStringLiteral("Insert into Feiertagzuordnung (Fliste, Feiertag) values (?, ?)"), {listId, holidayId});
    }

    void show()
    {
        // Processing events lets the dialog finish its show-time work, such as filling the grids
        // and moving to the default list, before the test reads them.
        dialog.show();
        QApplication::processEvents();
    }

    static QStringList namesIn(const QTableView *grid)
    {
        QStringList names;
        // Reads column 0 through each grid's model, which holds the name in every grid these tests
        // use.
        for (int row = 0; row < grid->model()->rowCount(); ++row)
            names << grid->model()->index(row, 0).data().toString();
        return names;
    }

    static QString currentName(const QTableView *grid) { return grid->currentIndex().data().toString(); }

    static void select(QTableView *grid, const QString &name)
    {
        // indexOf gives -1 for a missing name; ASSERT in a void helper returns only from the
        // helper, so the calling test goes on but is marked failed.
        const int row = int(namesIn(grid).indexOf(name));
        ASSERT_GE(row, 0) << name.toStdString();
        grid->setCurrentIndex(grid->model()->index(row, 0));
    }

    // The click runs the command's slot at once and returns only after any modal editor it opens
    // has closed.
    void click(HolidayListsDialog::Command command) { dialog.button(command)->click(); }

    // Opens the list-name dialog with `command` and saves `name` in it.
    void saveListName(HolidayListsDialog::Command command, const QString &name)
    {
        // The step must be queued before the click, because the click does not return until the
        // editor closes.
        driver.whenShown(listNameDialog, [this, name] {
            listNameDialog.nameEdit()->setText(name);
            listNameDialog.saveButton()->click();
        });
        click(command);
    }

    // Opens the holiday editor with `command` and saves the values in it.
    void saveHoliday(HolidayListsDialog::Command command, const QString &name, int tag, int monat)
    {
        driver.whenShown(holidayEditor, [this, name, tag, monat] {
            holidayEditor.nameEdit()->setText(name);
            holidayEditor.dayEdit()->setValue(tag);
            holidayEditor.monthEdit()->setValue(monat);
            holidayEditor.saveButton()->click();
        });
        click(command);
    }

    // A missed step means a command refused or never opened its editor, which the test's own
    // checks might not show.
    void TearDown() override { EXPECT_EQ(driver.missed, 0) << "a dialog that should have opened did not"; }

    QTemporaryDir dir;
    TDM tdm;
    Session session;
    // Collects shown messages in shown and takes the replies to questions from answers, as the
    // tests below use them.
    RecordingMessages recorded;
    ModalDriver driver;
    // Members are built in declaration order, so the session and both editors exist before the
    // main dialog that takes them, and the main dialog is destroyed first.
    HolidayDialog holidayEditor{session};
    ListNameDialog listNameDialog{session};
    HolidayListsDialog dialog{session, holidayEditor, listNameDialog};
    int logBaseline = 0;
};

// ---------------------------------------------------------------------------
// Showing the dialog

struct ShowCase {
    const char *name;
    // The id put into session settings before showing: 3 is the built-in Berlin list, 17 the own
    // list the test adds, 99 no list at all.
    int defaultListId;
    QString expectedCurrent;
    QString expectedLabel;
};

class HolidayDialogShowTest : public HolidayDialogsTest, public ::testing::WithParamInterface<ShowCase>
{
};

TEST_P(HolidayDialogShowTest, MovesToTheDefaultListAndNamesIt)
{
    // After the 16 built-in lists of a fresh database this row gets ID 17, the id the OwnList case
    // names.
    addListRow(QStringLiteral("Eigene Liste"));
    session.settings.standardbl = GetParam().defaultListId;
    show();
    EXPECT_EQ(currentName(dialog.listGrid()), GetParam().expectedCurrent);
    EXPECT_EQ(dialog.defaultListLabel()->text(), GetParam().expectedLabel);
    // Keyboard focus is expected in the list grid right after showing.
    EXPECT_EQ(dialog.focusWidget(), dialog.listGrid());
}

// The lambda names each case after its name field, giving names such as
// DefaultList/HolidayDialogShowTest.MovesToTheDefaultListAndNamesIt/BuiltIn.
INSTANTIATE_TEST_SUITE_P(
    DefaultList, HolidayDialogShowTest,
    ::testing::Values(ShowCase{"BuiltIn", 3, QStringLiteral("Berlin"), QStringLiteral("Standardliste: Berlin")},
                      ShowCase{"OwnList", 17, QStringLiteral("Eigene Liste"), QStringLiteral("Standardliste: Eigene Liste")},
                      // An id that names no list: the grid ends on the last list.
                      ShowCase{"Missing", 99, QStringLiteral("Eigene Liste"), QStringLiteral("Standardliste: ")}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(HolidayDialogsTest, GridsShowBuiltInRowsFirstAndTheAssignmentsOfTheCurrentList)
{
    // The name sorts first alphabetically, so finding it last in the grid shows that built-in rows
    // come before own rows instead of an ordering by name.
    const int own = addListRow(QStringLiteral("Aaa zuerst angelegt"));
    const int fixed = addHolidayRow(QStringLiteral("Betriebsausflug"), 12, 6);
    assignRow(own, fixed);
    // Holiday ID 3 is Karfreitag, as the expected assignment list shows; it is assigned after
    // Betriebsausflug yet must be listed first.
    assignRow(own, 3);
    show();

    const QStringList lists = namesIn(dialog.listGrid());
    EXPECT_EQ(lists.first(), QStringLiteral("Baden-Württemberg"));
    EXPECT_EQ(lists.last(), QStringLiteral("Aaa zuerst angelegt"));
    const QStringList holidays = namesIn(dialog.holidayGrid());
    EXPECT_EQ(holidays.first(), QStringLiteral("Neujahr"));
    EXPECT_EQ(holidays.last(), QStringLiteral("Betriebsausflug"));
    EXPECT_EQ(namesIn(dialog.assignedGrid()).first(), QStringLiteral("Neujahr")); // Baden-Württemberg

    // The holidays of a list stand in the order of their dates, not of their assignment.
    select(dialog.listGrid(), QStringLiteral("Aaa zuerst angelegt"));
    EXPECT_EQ(namesIn(dialog.assignedGrid()), (QStringList{QStringLiteral("Karfreitag"), QStringLiteral("Betriebsausflug")}));
    // Selecting and reading only: no message box and no audit entry are expected.
    EXPECT_TRUE(recorded.shown.isEmpty());
    EXPECT_TRUE(newLogRows().isEmpty());
}

// ---------------------------------------------------------------------------
// Lists

TEST_F(HolidayDialogsTest, NewListIsStoredAsOwnListAndBecomesCurrent)
{
    show();
    saveListName(HolidayListsDialog::NewList, QStringLiteral("Werk Süd"));

    // Standard=0 confirms the dialog stores the new list as an own list and not as a built-in one.
    EXPECT_EQ(count(QStringLiteral("Select count(*) from FListen where Bezeichnung=? and Standard=0"), {QStringLiteral("Werk Süd")}), 1);
    EXPECT_EQ(currentName(dialog.listGrid()), QStringLiteral("Werk Süd"));
    // The caption of the name dialog tells which kind of list it is editing; ListNameDialogTest
    // checks the other kind.
    EXPECT_EQ(listNameDialog.windowTitle(), QStringLiteral("Feiertagsliste:"));
    // Audit texts end every line with CR LF, including the last.
    EXPECT_EQ(onlyNewEntry(), QStringLiteral("Feiertagsliste \"Werk Süd\" wurde hinzugefügt.\r\n"));
}

TEST_F(HolidayDialogsTest, CancelledNewListLeavesNothing)
{
    show();
    const int before = count(QStringLiteral("Select count(*) from FListen"));
    // The name is typed and then discarded, to show that cancelling stores nothing of what was
    // entered.
    driver.whenShown(listNameDialog, [this] {
        listNameDialog.nameEdit()->setText(QStringLiteral("Verworfen"));
        listNameDialog.cancelButton()->click();
    });
    click(HolidayListsDialog::NewList);
    EXPECT_EQ(count(QStringLiteral("Select count(*) from FListen")), before);
    EXPECT_TRUE(newLogRows().isEmpty());
}

TEST_F(HolidayDialogsTest, RenamingAListRecordsOldAndNewName)
{
    const int own = addListRow(QStringLiteral("Werk Nord"));
    show();
    select(dialog.listGrid(), QStringLiteral("Werk Nord"));
    QString shownName;
    driver.whenShown(listNameDialog, [this, &shownName] {
        // Captured before overwriting, to check the editor opened prefilled with the current
        // list's name.
        shownName = listNameDialog.nameEdit()->text();
        listNameDialog.nameEdit()->setText(QStringLiteral("Werk Nordost"));
        listNameDialog.saveButton()->click();
    });
    // The Enter key in the list grid edits the list as the button does.
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    // sendEvent delivers the key at once, so the queued step runs inside the editor opened by this
    // key press.
    QApplication::sendEvent(dialog.listGrid(), &enter);

    EXPECT_EQ(shownName, QStringLiteral("Werk Nord"));
    EXPECT_EQ(listNameDialog.entryMode(), EntryMode::Change);
    EXPECT_EQ(count(QStringLiteral("Select count(*) from FListen where ID=? and Bezeichnung=?"), {own, QStringLiteral("Werk Nordost")}), 1);
    EXPECT_EQ(currentName(dialog.listGrid()), QStringLiteral("Werk Nordost"));
    // A rename writes the headline with the new name and a line naming the field with old -> new.
    EXPECT_EQ(onlyNewEntry(), QStringLiteral("Feiertagsliste \"Werk Nordost\" angepasst.\r\nBezeichung: Werk Nord -> Werk Nordost\r\n"));
}

TEST_F(HolidayDialogsTest, DeletingAListAsksFirstAndLeavesItsAssignments)
{
    const int own = addListRow(QStringLiteral("Alt"));
    assignRow(own, 1);
    show();
    select(dialog.listGrid(), QStringLiteral("Alt"));

    // answers supplies replies to questions in order; false declines this first deletion.
    recorded.answers = {false};
    click(HolidayListsDialog::DeleteList);
    ASSERT_EQ(recorded.shown.size(), 1);
    EXPECT_EQ(recorded.shown[0].type, QStringLiteral("question"));
    EXPECT_EQ(recorded.shown[0].title, QStringLiteral("Bestätigung:"));
    EXPECT_EQ(recorded.shown[0].text, QStringLiteral("Soll die Feiertagsliste \"Alt\" wirklich gelöscht werden?\""));
    // A declined question leaves the row in place and writes no audit entry.
    EXPECT_EQ(count(QStringLiteral("Select count(*) from FListen where ID=?"), {own}), 1);
    EXPECT_TRUE(newLogRows().isEmpty());

    recorded.answers = {true};
    click(HolidayListsDialog::DeleteList);
    EXPECT_EQ(count(QStringLiteral("Select count(*) from FListen where ID=?"), {own}), 0);
    // The list row is gone but its Feiertagzuordnung row stays, so deleting a list removes no
    // assignments.
    EXPECT_EQ(count(QStringLiteral("Select count(*) from Feiertagzuordnung where Fliste=?"), {own}), 1);
    EXPECT_FALSE(namesIn(dialog.listGrid()).contains(QStringLiteral("Alt")));
    EXPECT_EQ(onlyNewEntry(), QStringLiteral("Feiertagsliste \"Alt\" wurde gelöscht.\r\n"));
}

TEST_F(HolidayDialogsTest, DefaultListIsStoredKeptInTheSessionAndShown)
{
    addListRow(QStringLiteral("Zentrale"));
    show();
    select(dialog.listGrid(), QStringLiteral("Zentrale"));
    // The last list is the one just added, since own lists follow the built-ins.
    const int id = dialog.lists().last().id;
    click(HolidayListsDialog::MakeDefault);

    // The new default is checked in three places: the config row, the session settings and the
    // label.
    EXPECT_EQ(count(QStringLiteral("Select standardbl from config")), id);
    EXPECT_EQ(session.settings.standardbl, id);
    EXPECT_EQ(dialog.defaultListLabel()->text(), QStringLiteral("Standardliste: Zentrale"));
    EXPECT_EQ(onlyNewEntry(), QStringLiteral("Die Feiertagsliste \"Zentrale\" wurde als Standard definiert.\r\n"));
}

// ---------------------------------------------------------------------------
// Assignments

TEST_F(HolidayDialogsTest, AssigningTwiceAndUnassigningOnceRecordsEachStep)
{
    const int own = addListRow(QStringLiteral("Filiale"));
    show();
    select(dialog.listGrid(), QStringLiteral("Filiale"));
    select(dialog.holidayGrid(), QStringLiteral("Karfreitag"));
    click(HolidayListsDialog::Assign);
    click(HolidayListsDialog::Assign); // neither checked for duplicates nor refused

    const QString assignedLines = QStringLiteral("Feiertagszuordnung\r\n"
                                                 "Der Feiertag \"Karfreitag\" wurde der Feiertagsliste \"Filiale\" zugeordnet.\r\n");
    QList<LogRow> rows = newLogRows();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].logchanges, assignedLines);
    EXPECT_EQ(rows[1].logchanges, assignedLines);
    // Feiertag=3 is Karfreitag; two identical assignment rows now exist for this list.
    EXPECT_EQ(count(QStringLiteral("Select count(*) from Feiertagzuordnung where Fliste=? and Feiertag=3"), {own}), 2);
    EXPECT_EQ(namesIn(dialog.assignedGrid()), (QStringList{QStringLiteral("Karfreitag"), QStringLiteral("Karfreitag")}));

    // Unassign removes one of the two identical rows and writes one entry; the other row and its
    // grid line stay.
    click(HolidayListsDialog::Unassign);
    rows = newLogRows();
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[2].LogType, 1);
    EXPECT_EQ(rows[2].logchanges, QStringLiteral("Löschung Feiertagszuordnung\r\n"
                                                 "Der Feiertag \"Karfreitag\" wurde aus der Feiertagsliste \"Filiale\" entfernt.\r\n"));
    EXPECT_EQ(count(QStringLiteral("Select count(*) from Feiertagzuordnung where Fliste=?"), {own}), 1);
    EXPECT_EQ(namesIn(dialog.assignedGrid()), QStringList{QStringLiteral("Karfreitag")});
}

TEST_F(HolidayDialogsTest, BuiltInListsTakeAssignmentsToo)
{
    show();
    select(dialog.listGrid(), QStringLiteral("Berlin"));
    // Fliste=3 is the built-in Berlin list; the count taken before lets the test check that
    // exactly one row is added.
    const int before = count(QStringLiteral("Select count(*) from Feiertagzuordnung where Fliste=3"));
    select(dialog.holidayGrid(), QStringLiteral("Weltkindertag"));
    click(HolidayListsDialog::Assign);
    EXPECT_EQ(count(QStringLiteral("Select count(*) from Feiertagzuordnung where Fliste=3")), before + 1);
    // The new assignment becomes the current row of the assignment grid.
    EXPECT_EQ(currentName(dialog.assignedGrid()), QStringLiteral("Weltkindertag"));
    EXPECT_TRUE(recorded.shown.isEmpty());
}

// ---------------------------------------------------------------------------
// Built-in rows are refused

struct RefusalCase {
    const char *name;
    HolidayListsDialog::Command command;
    const char *gridRow; // selected in the list grid or the holiday grid
    const char *title;
    const char *text;
};

class HolidayRefusalTest : public HolidayDialogsTest, public ::testing::WithParamInterface<RefusalCase>
{
};

TEST_P(HolidayRefusalTest, ShowsTheErrorAndChangesNothing)
{
    const RefusalCase &c = GetParam();
    show();
    // List edit and delete act on the list grid's current row, the holiday commands on the holiday
    // grid's.
    const bool listCommand = c.command == HolidayListsDialog::EditList || c.command == HolidayListsDialog::DeleteList;
    select(listCommand ? dialog.listGrid() : dialog.holidayGrid(), QString::fromUtf8(c.gridRow));
    // Snapshots compared after the click to show nothing changed; answering yes means that a
    // confirmation, if one were asked, would not itself stop the deletion.
    const QList<HolidayListRow> listsBefore = dialog.lists();
    const QList<HolidayRow> holidaysBefore = dialog.holidays();
    recorded.answers = {true};

    click(c.command);

    ASSERT_EQ(recorded.shown.size(), 1);
    EXPECT_EQ(recorded.shown[0].type, QStringLiteral("error"));
    EXPECT_EQ(recorded.shown[0].title, QString::fromUtf8(c.title));
    EXPECT_EQ(recorded.shown[0].text, QString::fromUtf8(c.text));
    EXPECT_TRUE(newLogRows().isEmpty());
    EXPECT_EQ(ReadHolidayLists(db()), listsBefore);
    EXPECT_EQ(ReadHolidays(db()), holidaysBefore);
    // Neither editor may have opened for a built-in row.
    EXPECT_FALSE(listNameDialog.isVisible());
    EXPECT_FALSE(holidayEditor.isVisible());
}

// Bayern is a built-in list and Ostermontag a built-in holiday; each command on them must show its
// own title and text.
INSTANTIATE_TEST_SUITE_P(
    BuiltInRows, HolidayRefusalTest,
    ::testing::Values(
        RefusalCase{"EditList", HolidayListsDialog::EditList, "Bayern", "Bearbeitungsfehler:", "Eine Standardliste kann nicht bearbeitet werden!"},
        RefusalCase{"DeleteList", HolidayListsDialog::DeleteList, "Bayern", "Bearbeitungsfehler:", "Eine Standardliste kann nicht gelöscht werden!"},
        RefusalCase{"EditHoliday", HolidayListsDialog::EditHolidayEntry, "Ostermontag", "Fehler:", "Eine Standardfeiertag kann nicht bearbeitet werden!"},
        RefusalCase{"DeleteHoliday", HolidayListsDialog::DeleteHolidayEntry, "Ostermontag", "Fehler:", "Eine Standardfeiertag kann nicht gelöscht werden!"}),
    [](const auto &info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// Holiday editor

TEST_F(HolidayDialogsTest, NewHolidayIsStoredWithItsDateAndBecomesCurrent)
{
    show();
    // Day 14 and month 7 are set in the editor's spin boxes and must reach Tag and Monat
    // unchanged.
    saveHoliday(HolidayListsDialog::AddHolidayEntry, QStringLiteral("Stadtfest"), 14, 7);

    QSqlQuery row = db().exec(QStringLiteral("Select STD, Tag, Monat from Feiertage where Bezeichnung=?"), {QStringLiteral("Stadtfest")});
    ASSERT_TRUE(row.next());
    // STD false marks the stored holiday as an own one.
    EXPECT_FALSE(row.value(0).toBool());
    EXPECT_EQ(row.value(1).toInt(), 14);
    EXPECT_EQ(row.value(2).toInt(), 7);
    EXPECT_FALSE(row.next());
    EXPECT_EQ(holidayEditor.windowTitle(), QStringLiteral("Feiertag:"));
    EXPECT_EQ(currentName(dialog.holidayGrid()), QStringLiteral("Stadtfest"));
    EXPECT_EQ(onlyNewEntry(), QStringLiteral("Feiertag \"Stadtfest\" wurde hinzugefügt.\r\n"));
}

struct HolidayChangeCase {
    const char *name;
    QString newName;
    int tag;
    int monat;
    QString logchanges;
};

class HolidayChangeTest : public HolidayDialogsTest, public ::testing::WithParamInterface<HolidayChangeCase>
{
};

TEST_P(HolidayChangeTest, StoresTheRowAndListsOnlyChangedFields)
{
    const HolidayChangeCase &c = GetParam();
    // An own holiday dated 5.6 is assigned to an own list, so the assignment grid shows its name
    // after the change.
    const int id = addHolidayRow(QStringLiteral("Betriebsfeier"), 5, 6);
    const int own = addListRow(QStringLiteral("Filiale"));
    assignRow(own, id);
    show();
    select(dialog.listGrid(), QStringLiteral("Filiale"));
    select(dialog.holidayGrid(), QStringLiteral("Betriebsfeier"));
    saveHoliday(HolidayListsDialog::EditHolidayEntry, c.newName, c.tag, c.monat);

    QSqlQuery row = db().exec(QStringLiteral("Select Bezeichnung, Tag, Monat from Feiertage where ID=?"), {id});
    ASSERT_TRUE(row.next());
    EXPECT_EQ(row.value(0).toString(), c.newName);
    EXPECT_EQ(row.value(1).toInt(), c.tag);
    EXPECT_EQ(row.value(2).toInt(), c.monat);
    // Opened through the edit command, the editor is in change mode.
    EXPECT_EQ(holidayEditor.entryMode(), EntryMode::Change);
    EXPECT_EQ(onlyNewEntry(), c.logchanges);
    // The assignment grid shows the holiday under its present name.
    EXPECT_EQ(namesIn(dialog.assignedGrid()), QStringList{c.newName});
}

// Only changed fields get a line: Unchanged writes just the headline, Name adds the Bezeichung
// line, and Everything adds Tag: 5 -> 28 and Monat: 6 -> 8 as well.
INSTANTIATE_TEST_SUITE_P(
    Fields, HolidayChangeTest,
    ::testing::Values(
        HolidayChangeCase{"Unchanged", QStringLiteral("Betriebsfeier"), 5, 6, QStringLiteral("Feiertag \"Betriebsfeier\" angepasst.\r\n")},
        HolidayChangeCase{"Name", QStringLiteral("Sommerfest"), 5, 6,
                          QStringLiteral("Feiertag \"Sommerfest\" angepasst.\r\nBezeichung: Betriebsfeier -> Sommerfest\r\n")},
        HolidayChangeCase{"Everything", QStringLiteral("Sommerfest"), 28, 8,
                          QStringLiteral("Feiertag \"Sommerfest\" angepasst.\r\nBezeichung: Betriebsfeier -> Sommerfest\r\n"
                                         "Tag: 5 -> 28\r\nMonat: 6 -> 8\r\n")}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(HolidayDialogsTest, ImpossibleDateIsRefusedAndTheEditorStaysOpen)
{
    show();
    bool stillOpen = false;
    driver.whenShown(holidayEditor, [this, &stillOpen] {
        holidayEditor.nameEdit()->setText(QStringLiteral("Unmöglich"));
        // April has 30 days, so day 31 in month 4 must be refused with an error while the editor
        // stays open.
        holidayEditor.dayEdit()->setValue(31);
        holidayEditor.monthEdit()->setValue(4);
        holidayEditor.saveButton()->click();
        // Read inside the step while the modal loop still runs; the cancel click then closes the
        // editor so the command's click returns.
        stillOpen = holidayEditor.isVisible();
        holidayEditor.cancelButton()->click();
    });
    click(HolidayListsDialog::AddHolidayEntry);

    EXPECT_TRUE(stillOpen);
    ASSERT_EQ(recorded.shown.size(), 1);
    EXPECT_EQ(recorded.shown[0].type, QStringLiteral("error"));
    EXPECT_EQ(recorded.shown[0].text, QStringLiteral("Tag und Monat ergeben kein gültiges Datum!"));
    EXPECT_EQ(count(QStringLiteral("Select count(*) from Feiertage where Bezeichnung=?"), {QStringLiteral("Unmöglich")}), 0);
    EXPECT_TRUE(newLogRows().isEmpty());
}

TEST_F(HolidayDialogsTest, DeletingAHolidayAsksFirstAndLeavesItsAssignments)
{
    const int id = addHolidayRow(QStringLiteral("Jubiläum"), 1, 9);
    const int own = addListRow(QStringLiteral("Filiale"));
    assignRow(own, id);
    show();
    select(dialog.listGrid(), QStringLiteral("Filiale"));
    select(dialog.holidayGrid(), QStringLiteral("Jubiläum"));

    // Declining the first question keeps the holiday and writes no entry.
    recorded.answers = {false};
    click(HolidayListsDialog::DeleteHolidayEntry);
    EXPECT_EQ(count(QStringLiteral("Select count(*) from Feiertage where ID=?"), {id}), 1);
    EXPECT_TRUE(newLogRows().isEmpty());

    recorded.answers = {true};
    click(HolidayListsDialog::DeleteHolidayEntry);
    // Both questions are recorded, the declined one first, so the accepted one is at index 1.
    ASSERT_EQ(recorded.shown.size(), 2);
    EXPECT_EQ(recorded.shown[1].title, QStringLiteral("Bestätigung:"));
    EXPECT_EQ(recorded.shown[1].text, QStringLiteral("Soll der Feiertag \"Jubiläum\" wirklich gelöscht werden?\""));
    EXPECT_EQ(count(QStringLiteral("Select count(*) from Feiertage where ID=?"), {id}), 0);
    EXPECT_EQ(onlyNewEntry(), QStringLiteral("Feiertag \"Jubiläum\" wurde gelöscht.\r\n"));
    // The assignment stays; it shows no name any more.
    const QList<AssignedHoliday> left = ReadAssignedHolidays(db(), own);
    ASSERT_EQ(left.size(), 1);
    EXPECT_EQ(left[0].feiertag, id);
    // The assignment row remains with an empty name, and the grid shows one empty line for it.
    EXPECT_EQ(left[0].Feiertagbezeichnung, QString());
    EXPECT_EQ(namesIn(dialog.assignedGrid()), QStringList{QString()});
}

// ---------------------------------------------------------------------------
// The list-name dialog for both kinds of list

struct ListKindCase {
    const char *name;
    NamedListKind kind;
    const char *table;
    QString caption;
    QString addedLine;
    QString changedLines;
};

class ListNameDialogTest : public HolidayDialogsTest, public ::testing::WithParamInterface<ListKindCase>
{
};

TEST_P(ListNameDialogTest, AddsAndRenamesInTheTableOfItsKind)
{
    const ListKindCase &c = GetParam();
    // The table name is pasted in as an identifier, while ID and name are bound as values.
    const QString countByName = QStringLiteral("Select count(*) from %1 where ID=? and Bezeichnung=?").arg(QLatin1String(c.table));
    QString caption;
    driver.whenShown(listNameDialog, [this, &caption] {
        caption = listNameDialog.windowTitle();
        listNameDialog.nameEdit()->setText(QStringLiteral("Nacht"));
        listNameDialog.saveButton()->click();
    });
    // addList runs the name dialog itself; a saved name must yield the new row's id.
    const std::optional<int> id = listNameDialog.addList(c.kind);
    ASSERT_TRUE(id.has_value());
    EXPECT_EQ(caption, c.caption);
    EXPECT_EQ(count(countByName, {*id, QStringLiteral("Nacht")}), 1);

    driver.whenShown(listNameDialog, [this] {
        listNameDialog.nameEdit()->setText(QStringLiteral("Nachtschicht"));
        listNameDialog.saveButton()->click();
    });
    // changeList gets the old name, which appears on the left of the Bezeichung line in the change
    // entry.
    EXPECT_TRUE(listNameDialog.changeList(c.kind, *id, QStringLiteral("Nacht")));
    EXPECT_EQ(count(countByName, {*id, QStringLiteral("Nachtschicht")}), 1);

    const QList<LogRow> rows = newLogRows();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].LogType, 1);
    EXPECT_EQ(rows[0].logchanges, c.addedLine);
    EXPECT_EQ(rows[1].logchanges, c.changedLines);
}

// The same dialog serves both kinds; only table, caption and log wording differ, FListen with
// Feiertagsliste and Aufschlagliste with Aufschlagsliste.
INSTANTIATE_TEST_SUITE_P(
    Kinds, ListNameDialogTest,
    ::testing::Values(
        ListKindCase{"HolidayList", NamedListKind::HolidayList, "FListen", QStringLiteral("Feiertagsliste:"),
                     QStringLiteral("Feiertagsliste \"Nacht\" wurde hinzugefügt.\r\n"),
                     QStringLiteral("Feiertagsliste \"Nachtschicht\" angepasst.\r\nBezeichung: Nacht -> Nachtschicht\r\n")},
        ListKindCase{"SurchargeList", NamedListKind::SurchargeList, "Aufschlagliste", QStringLiteral("Aufschlagsliste:"),
                     QStringLiteral("Aufschlagsliste \"Nacht\" wurde hinzugefügt.\r\n"),
                     QStringLiteral("Aufschlagsliste \"Nachtschicht\" angepasst.\r\nBezeichung: Nacht -> Nachtschicht\r\n")}),
    [](const auto &info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// The stored rows on every engine

class HolidayMaintenanceEngineTest : public ::testing::TestWithParam<TestEngine>
{
protected:
    void SetUp() override
    {
        // The scratch database is made for the engine under test, and the engine requirement is
        // checked before anything is opened on it.
        scratch = std::make_unique<ScratchDatabase>(GetParam());
        VELKOR_REQUIRE_ENGINE(*scratch);
        tdm.open(scratch->settings());
        const QString conf = DefaultConfFolder();
        // Tables and the built-in rows come from the shipped database description, so every engine
        // starts from the same rows.
        CreateDescribedTables(tdm.verwcon(), ReadDatabaseDescription(conf + QStringLiteral("database.ini")), conf);
        // User 7, "Krämer, Ute"; the final count finds the audit rows by this id.
        LogOnTestSession(session, tdm, 7, QStringLiteral("Krämer"), QStringLiteral("Ute"),
                         QDateTime(QDate(2025, 3, 14), QTime(10, 15)));
        GiveAdministratorRights(session);
    }

    int scalar(const QString &sql, const QVariantList &values = {})
    {
        QSqlQuery query = tdm.verwcon().exec(sql, values);
        return FirstValue(query).toInt();
    }

    std::unique_ptr<ScratchDatabase> scratch;
    TDM tdm;
    Session session;
};

TEST_P(HolidayMaintenanceEngineTest, RowsRoundTripAndEveryChangeIsLogged)
{
    const QList<HolidayListRow> builtIn = ReadHolidayLists(tdm.verwcon());
    // A freshly described database holds 16 built-in holiday lists, the first being
    // Baden-Württemberg.
    ASSERT_EQ(builtIn.size(), 16);
    EXPECT_EQ(builtIn.first(), (HolidayListRow{1, QStringLiteral("Baden-Württemberg"), true}));
    EXPECT_EQ(ReadHolidays(tdm.verwcon()).first(), (HolidayRow{1, QStringLiteral("Neujahr"), true, 0, 0}));

    // The services are called without any window, with the session supplying user, clock and
    // rights.
    const int listId = AddNamedList(session, NamedListKind::HolidayList, QStringLiteral("Werk Süd"));
    const HolidayListRow list{listId, QStringLiteral("Werk Süd"), false};
    EXPECT_EQ(ReadHolidayLists(tdm.verwcon()).last(), list);

    // The row is passed with id 0, and the id AddHoliday returns builds the expected row.
    const HolidayRow holiday{AddHoliday(session, {0, QStringLiteral("Stadtfest"), false, 14, 7}), QStringLiteral("Stadtfest"), false, 14, 7};
    EXPECT_EQ(ReadHolidays(tdm.verwcon()).last(), holiday);

    const int assignmentId = AssignHoliday(session, list, holiday);
    // The expected assignment joins the holiday's name and date 14.7 to the assignment, list and
    // holiday ids.
    const AssignedHoliday assigned{assignmentId, listId, holiday.id, QStringLiteral("Stadtfest"), 14, 7, false};
    EXPECT_EQ(ReadAssignedHolidays(tdm.verwcon(), listId), QList<AssignedHoliday>{assigned});

    MakeDefaultHolidayList(session, list);
    EXPECT_EQ(scalar(QStringLiteral("Select standardbl from config")), listId);

    // The old name is passed so the change entry can name both.
    RenameNamedList(session, NamedListKind::HolidayList, listId, list.bezeichnung, QStringLiteral("Werk West"));
    EXPECT_EQ(ReadHolidayLists(tdm.verwcon()).last().bezeichnung, QStringLiteral("Werk West"));
    ChangeHoliday(session, holiday, {holiday.id, QStringLiteral("Altstadtfest"), false, 15, 8});
    EXPECT_EQ(ReadHolidays(tdm.verwcon()).last(), (HolidayRow{holiday.id, QStringLiteral("Altstadtfest"), false, 15, 8}));

    UnassignHoliday(session, list, assigned);
    EXPECT_TRUE(ReadAssignedHolidays(tdm.verwcon(), listId).isEmpty());
    // With the assignment already removed, deleting holiday and list leaves exactly the 16
    // built-in lists.
    DeleteHoliday(session, holiday);
    DeleteHolidayList(session, list);
    EXPECT_EQ(ReadHolidayLists(tdm.verwcon()), builtIn);
    EXPECT_EQ(scalar(QStringLiteral("Select count(*) from Feiertage where ID=?"), {holiday.id}), 0);

    // Nine writes above, one audit row each: add list, add holiday, assign, make default, rename,
    // change holiday, unassign, delete holiday and delete list.
    EXPECT_EQ(scalar(QStringLiteral("Select count(*) from Log where LogType=1 and loguserid=7 and changeduserid=0")), 9);
}

// An ordinary employee's session cannot add holidays or lists, whatever the
// window showed: the services check the right themselves.
TEST_P(HolidayMaintenanceEngineTest, AnEmployeesSessionChangesNothing)
{
    // Role and permission set are both lowered to an ordinary employee together.
    session.user.Rechte = 0;
    session.permissions = Permissions::ForSession({0, false}, std::nullopt, {});
    const int holidays = scalar(QStringLiteral("Select count(*) from Feiertage"));
    const int lists = scalar(QStringLiteral("Select count(*) from FListen"));
    // Each write must throw AppError of kind AccessDenied; one that returns normally is reported
    // as written.
    for (const auto &write : std::initializer_list<std::function<void()>>{
             [&] { AddHoliday(session, {0, QStringLiteral("Stadtfest"), false, 14, 7}); },
             [&] { AddNamedList(session, NamedListKind::HolidayList, QStringLiteral("Werk Süd")); },
             [&] { AddNamedList(session, NamedListKind::SurchargeList, QStringLiteral("Nachtschicht")); },
             [&] { MakeDefaultHolidayList(session, ReadHolidayLists(tdm.verwcon()).first()); }}) {
        try {
            write();
            ADD_FAILURE() << "written";
        } catch (const AppError &error) {
            EXPECT_EQ(error.kind(), AppError::Kind::AccessDenied);
        }
    }
    EXPECT_EQ(scalar(QStringLiteral("Select count(*) from Feiertage")), holidays);
    EXPECT_EQ(scalar(QStringLiteral("Select count(*) from FListen")), lists);
    // No Log row at all: the refused writes left no audit entry, and table creation wrote none.
    EXPECT_EQ(scalar(QStringLiteral("Select count(*) from Log")), 0);
}

// One instantiation for each engine AllTestEngines returns, each named by TestEngineNamer.
INSTANTIATE_TEST_SUITE_P(Engines, HolidayMaintenanceEngineTest, ::testing::ValuesIn(AllTestEngines()), TestEngineNamer());

} // namespace
