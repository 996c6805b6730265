/*
 * Exercises the admin console page against every test engine. The fixture adds a second employee,
 * then builds, sizes and shows the page. Each test picks a table or log view through the choice
 * box and checks several things: the query text, the grid rows, which widgets are visible, the
 * database row and the audit entry. Grid edits reach the database only when the current record
 * changes. Deletions and failed queries surface as message boxes collected in recorded. The
 * per-employee log views load no model until an employee is picked.
 */
#include "ui/shell/admin_console_page.h"

#include "session/audit_log.h"
#include "tests/support/engine_session_test.h"
#include "tests/support/recording_messages.h"
#include "tests/support/screenshots.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableView>
#include <QToolButton>

namespace {

// Fixture over the engine session base. It holds the page and the message recorder that the tests
// query.
class AdminConsolePageTest : public EngineSessionTest
{
protected:
    // The page is only built when the base setup neither skipped the engine nor failed fatally,
    // since it needs the open database. The added employee gives the employee table two rows, so
    // navigation and deletion have a second record. processEvents lets the queued show and layout
    // events run before any isVisible check.
    void SetUp() override
    {
        EngineSessionTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        main().exec(QStringLiteral("Insert into Benutzer (userid, nachname, vorname) values (?,?,?)"),
                    {QStringLiteral("bkoch"), QStringLiteral("Koch"), QStringLiteral("Bea")});
        page = std::make_unique<AdminConsolePage>(session, permissions, ReadConsoleTruthColumns(TestConfFolder()));
        page->resize(1000, 600);
        page->show();
        QApplication::processEvents();
    }

    // Casts the enum straight to a combo index, so the order of entries in the choice box must
    // follow ConsoleChoice.
    void choose(ConsoleChoice choice) { page->tableChoice()->setCurrentIndex(int(choice)); }

    // Matches header text ignoring case and returns -1 when no column matches. In that case cell()
    // builds an invalid index and gets an empty string back rather than failing.
    int columnOf(const QTableView *grid, const QString &name)
    {
        for (int c = 0; c < grid->model()->columnCount(); ++c)
            if (grid->model()->headerData(c, Qt::Horizontal).toString().compare(name, Qt::CaseInsensitive) == 0)
                return c;
        return -1;
    }

    // Reads the display text of one cell in the current table grid model, so a choice must have
    // loaded a model first.
    QString cell(int row, const QString &column)
    {
        return page->tableGrid()->model()->index(row, columnOf(page->tableGrid(), column)).data().toString();
    }

    void click(AdminConsolePage::Navigation navigation) { page->navigationButton(navigation)->click(); }

    RecordingMessages recorded;
    std::unique_ptr<AdminConsolePage> page;
};

TEST_P(AdminConsolePageTest, EmployeesAreListedEditedThroughTheGridAndStoredWhenTheRowIsLeft)
{
    choose(ConsoleChoice::Employees);
    // Choosing employees fills the query field with its default statement and runs it.
    EXPECT_EQ(page->queryField()->toPlainText(), QStringLiteral("Select * From Benutzer\nOrder by Nachname, Vorname"));
    // Two rows: the existing admin user and the employee added in SetUp.
    ASSERT_EQ(page->tableGrid()->model()->rowCount(), 2);
    EXPECT_TRUE(page->tableGrid()->isVisible());
    EXPECT_FALSE(page->logGrid()->isVisible());
    EXPECT_FALSE(page->employeeChoice()->isVisible());
    // The label shows the total after a leading space, while the record field counts from 1.
    EXPECT_EQ(page->rowCountLabel()->text(), QStringLiteral(" von 2"));
    EXPECT_EQ(page->recordField()->text(), QStringLiteral("1"));
    EXPECT_EQ(cell(0, QStringLiteral("userid")), QStringLiteral("admin")); // "Administrator" before "Koch"
    SaveScreenshot(*page, QStringLiteral("admin_console_employees.png"));

    QAbstractItemModel *model = page->tableGrid()->model();
    // Row 1 is the added employee. Setting the model data alone only changes the grid; nothing is
    // written yet.
    ASSERT_TRUE(model->setData(model->index(1, columnOf(page->tableGrid(), QStringLiteral("abteilung"))),
                               QStringLiteral("Einkauf")));
    // Leaving row 1 by going to the previous record is what stores the edit. It also writes one
    // admin-console audit entry naming the table, the column and the new value.
    click(AdminConsolePage::Previous);

    EXPECT_EQ(page->recordField()->text(), QStringLiteral("1"));
    EXPECT_EQ(value(QStringLiteral("Select abteilung from Benutzer where userid=?"), {QStringLiteral("bkoch")}).toString(),
              QStringLiteral("Einkauf"));
    EXPECT_EQ(onlyNewEntry(AuditLogType::AdminConsole),
              QStringLiteral("Änderung über Administrations Console!\r\nGeänderte Tabelle: Benutzer\r\nabteilung: Einkauf\r\n"));

    // Typing 2 and confirming moves the grid to the second record, whose model row is 1.
    page->recordField()->setText(QStringLiteral("2"));
    page->recordFieldEntered();
    EXPECT_EQ(page->tableGrid()->currentIndex().row(), 1);
    // None of the steps raised a message box.
    EXPECT_TRUE(recorded.shown.isEmpty());
}

TEST_P(AdminConsolePageTest, ARejectedQueryIsShownAndTheGridKeepsItsRowsAnEmptyOneDoesNothing)
{
    choose(ConsoleChoice::Employees);
    // Kept to prove that neither a failed nor an empty query replaces the grid's model.
    const QAbstractItemModel *before = page->tableGrid()->model();
    page->queryField()->setPlainText(QStringLiteral("Select * from KeineTabelle"));
    page->refreshButton()->click();

    // A query on a missing table raises one error box. Its text starts with the fixed prefix
    // followed by the engine's message, and the old rows stay.
    ASSERT_EQ(recorded.shown.size(), 1);
    EXPECT_EQ(recorded.shown[0].title, QStringLiteral("Fehler:"));
    EXPECT_TRUE(recorded.shown[0].text.startsWith(QStringLiteral("Die Abfrage konnte nicht ausgeführt werden:\r\n")));
    EXPECT_EQ(page->tableGrid()->model(), before);
    EXPECT_EQ(page->tableGrid()->model()->rowCount(), 2);

    // A blank query is ignored: no second message and the same model.
    page->queryField()->setPlainText(QStringLiteral(" "));
    page->refreshButton()->click();
    EXPECT_EQ(recorded.shown.size(), 1);
    EXPECT_EQ(page->tableGrid()->model(), before);
}

TEST_P(AdminConsolePageTest, LogViewsShowTheirFourColumnsAndThePerEmployeeOnesWaitForTheEmployee)
{
    // One settings entry is written so the settings log view has exactly one row.
    WriteLogEntry(session, AuditLogType::Settings, {QStringLiteral("Einstellungen wurden geändert.")});
    choose(ConsoleChoice::SettingsLog);
    EXPECT_TRUE(page->logGrid()->isVisible());
    EXPECT_FALSE(page->tableGrid()->isVisible());
    EXPECT_FALSE(page->employeeChoice()->isVisible());
    ASSERT_TRUE(page->logGrid()->model());
    EXPECT_EQ(page->logGrid()->model()->rowCount(), 1);
    // Collects header texts in visual order and skips hidden columns, so only the columns a user
    // sees are compared.
    QStringList visibleHeads;
    QHeaderView *header = page->logGrid()->horizontalHeader();
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        if (!page->logGrid()->isColumnHidden(logical))
            visibleHeads << page->logGrid()->model()->headerData(logical, Qt::Horizontal).toString();
    }
    EXPECT_EQ(visibleHeads, (QStringList{QStringLiteral("Änderung am:"), QStringLiteral("Änderung durch:"),
                                         QStringLiteral("Änderung bei:"), QStringLiteral("durchgeführte Änderungen:")}));
    SaveScreenshot(*page, QStringLiteral("admin_console_log.png"));

    // The time-entry log view shows the employee picker and has no model until an employee is
    // chosen. The picker holds two entries.
    choose(ConsoleChoice::TimeEntryLog);
    EXPECT_TRUE(page->employeeChoice()->isVisible());
    EXPECT_EQ(page->logGrid()->model(), nullptr);
    EXPECT_EQ(page->employeeChoice()->count(), 2);
}

TEST_P(AdminConsolePageTest, DeletingAsksFirstAndCollapsingThePanelHidesTheQuery)
{
    choose(ConsoleChoice::Employees);
    // Selects the added employee so the deletion targets that row.
    page->recordField()->setText(QStringLiteral("2"));
    page->recordFieldEntered();

    // The queued false answer declines the confirmation, and the row count stays at 2.
    recorded.answers = {false};
    click(AdminConsolePage::DeleteRow);
    ASSERT_EQ(recorded.shown.size(), 1);
    EXPECT_EQ(recorded.shown[0].title, QStringLiteral("Sicherheitsabfrage!"));
    EXPECT_EQ(recorded.shown[0].text, QStringLiteral("Soll der ausgewählte Datensatz wirklich gelöscht werden?"));
    EXPECT_EQ(page->tableGrid()->model()->rowCount(), 2);

    // Confirming removes the row from both the grid and the Benutzer table and updates the total
    // label.
    recorded.answers = {true};
    click(AdminConsolePage::DeleteRow);
    EXPECT_EQ(page->tableGrid()->model()->rowCount(), 1);
    EXPECT_EQ(value(QStringLiteral("Select count(*) from Benutzer where userid=?"), {QStringLiteral("bkoch")}).toInt(), 0);
    EXPECT_EQ(page->rowCountLabel()->text(), QStringLiteral(" von 1"));

    // The panel toggle controls the query field's visibility in both directions.
    page->panelToggle()->setChecked(false);
    EXPECT_FALSE(page->queryField()->isVisible());
    page->panelToggle()->setChecked(true);
    EXPECT_TRUE(page->queryField()->isVisible());
}

// Runs every test once per engine from AllTestEngines, named by TestEngineNamer.
INSTANTIATE_TEST_SUITE_P(Engines, AdminConsolePageTest, ::testing::ValuesIn(AllTestEngines()), TestEngineNamer());

} // namespace
