/*
 * Tests the group overview view end to end on each test engine against a scratch database. A
 * fixture seeds groups, employees and year records, builds a session and permissions for the
 * administrator, and connects the main window, period view, group overview view and view output.
 * Tests choose a group, press refresh, then inspect the model rows, the grid's hidden columns,
 * cell colours and fonts, and the notice and audit rows written when an account is opened. They
 * also check the files and report documents that export and print produce. Messages are read back
 * from `recorded`, file choice is replaced by lambdas, and printed documents land in `presented`.
 */
#include "ui/main/group_overview_view.h"

#include "reports/printed_reports.h"
#include "session/permissions.h"
#include "session/session.h"
#include "shell/logon_service.h"
#include "shell/rights_store.h"
#include "staff/absence_type_loader.h"
#include "store/sql_connection.h"
#include "store/tdm.h"
#include "tests/support/qt_printers.h"
#include "tests/support/recording_messages.h"
#include "tests/support/screenshots.h"
#include "tests/support/test_schema.h"
#include "ui/main/group_overview_pages.h"
#include "ui/main/main_window.h"
#include "ui/main/period_view.h"
#include "ui/main/view_output.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// Fixed clock handed to the session in SetUp, so the display year, the calendar week in proposed
// export names and print headers, and the 'zum' date of the older overview are the same on every
// run.
const QDateTime kNow(QDate(2026, 3, 18), QTime(10, 0));

// The main window with the period view, both group overview pages and the
// export and print of the current view, for the administrator over groups
// Nord and Süd with three employees and their year records of 2026.
class GroupOverviewViewTest : public ::testing::TestWithParam<TestEngine>
{
protected:
    // Order matters here: the schema must exist before config and users are changed, the rows must
    // be in place before settings, absence types and permissions are loaded from them, and the
    // window must show its work area before the views that fill its pages are created.
    void SetUp() override
    {
        scratch = std::make_unique<ScratchDatabase>(GetParam());
        VELKOR_REQUIRE_ENGINE(*scratch);
        OpenWithShippedSchema(*scratch, tdm);
        SqlConnection &main = tdm.verwcon();
        // Turns on the phase, absence and extra-data options; `zusDaten` decides whether the
        // column choice panel is shown, which the first test switches off again through
        // `session.settings`.
        main.exec(QStringLiteral("Update config set showphasen=?, showabwesenheiten=?, zusDaten=?"), {true, true, true});
        // Gives the built-in user with id 1 a first name and salutation, so its overview row reads
        // surname, comma, first name like the employee rows.
        main.exec(QStringLiteral("Update Benutzer set vorname=?, Anrede=? where id=1"),
                  {QStringLiteral("Anna"), QStringLiteral("Frau")});
        // Three groups in a row; `leer` never gets an employee, so it yields the single empty row
        // tested below.
        nord = addGroup(QStringLiteral("Nord"));
        sued = addGroup(QStringLiteral("Süd"));
        leer = addGroup(QStringLiteral("Leer"));
        berg = addEmployee(QStringLiteral("berg"), QStringLiteral("Berg"), QStringLiteral("Bea"), nord);
        adler = addEmployee(QStringLiteral("adler"), QStringLiteral("Adler"), QStringLiteral("Arne"), sued);
        // Year figures for `berg`: entitlement 30 plus carried-over 2.5 gives 32.5, and 10 days
        // taken leave 22.5; these are the three vacation cells of the third overview row, with
        // phase 2 shown as 'Gelb'.
        addYearRecord(berg, {{QStringLiteral("Gesamt"), QStringLiteral("05.30")}, {QStringLiteral("Phase"), 2},
                             {QStringLiteral("UAnspruch"), QStringLiteral("30")},
                             {QStringLiteral("VUrlaub"), QStringLiteral("2.5")},
                             {QStringLiteral("Urlaub"), QStringLiteral("10")}});
        // `adler` gets only a negative balance and phase 3, so its vacation cells read 0 and its
        // phase cell 'Rot'.
        addYearRecord(adler, {{QStringLiteral("Gesamt"), QStringLiteral("-01.15")}, {QStringLiteral("Phase"), 3}});

        session.tdm = &tdm;
        // The clock is a lambda returning the fixed time, so nothing in the session reads the real
        // time.
        session.now = [] { return kNow; };
        session.settings = LoadSessionSettings(main);
        session.absenceTypes = LoadAbsenceTypes(main);
        session.user.id = 1;
        session.user.userid = QStringLiteral("admin");
        session.user.nachname = QStringLiteral("Administrator");
        session.user.vorname = QStringLiteral("Anna");
        // Rights value 2 makes this user the administrator: its row shows 'AD' where employees
        // inserted with 0 show 'MA'.
        session.user.Rechte = 2;
        // Loaded only after the user and the settings are set, since it is given both.
        permissions = LoadPermissions(main, session.user, session.settings);
        // The administrator's own account is the one shown at start; tests that expect an open to
        // do nothing check that `session.shown.userid` is still this one.
        LoadEmployeeView(session, QStringLiteral("admin"));

        window.resize(1280, 800);
        // The window is shown with its work area before the views exist; Qt reports a child as
        // visible only when its window is shown, which the column panel checks depend on.
        window.showWorkArea();
        window.show();
        // Each view takes the ones made before it: the overview uses the period view and the
        // output uses both, so they are created in this order.
        periodView = std::make_unique<PeriodView>(window, session, permissions);
        overview = std::make_unique<GroupOverviewView>(window, session, permissions, *periodView);
        output = std::make_unique<ViewOutput>(window, session, permissions, *periodView, *overview);
        // Printing hands the report document to this lambda instead of presenting it, so print
        // tests read the documents from `presented`.
        output->setReportPresenter([this](const ReportDocument &document, const QString &) { presented << document; });
        // Columns are built from the loaded absence types before the group box is filled; the
        // first test expects 'Alle Gruppen' to be current right after this.
        overview->rebuildColumns();
        overview->setGroupChoices(LoadGroupChoices(main, session.user));
        periodView->showEmployee();
        // Lets queued work from the constructors and `showEmployee` run before a test starts.
        QApplication::processEvents();
    }

    // Returns the new group's id as the highest ID after the insert, which holds in a scratch
    // database where nothing else inserts.
    int addGroup(const QString &name)
    {
        tdm.verwcon().exec(QStringLiteral("Insert into Gruppen (Bezeichnung) values (?)"), {name});
        QSqlQuery id = tdm.verwcon().exec(QStringLiteral("Select max(ID) from Gruppen"));
        return FirstValue(id).toInt();
    }

    // Inserts an employee with rights 0, a 40.00 week of five 08.00 days and 30 vacation days, and
    // an address built from the user id; the id is then looked up by that user id.
    int addEmployee(const QString &userid, const QString &nachname, const QString &vorname, int group)
    {
        tdm.verwcon().exec(
            QStringLiteral("Insert into Benutzer (userid, nachname, vorname, Rechte, gruppe, Arbeitszeit, Mo, Di, Mi, "
                           "Do, Fr, arbeitszeitl, feiertagl, Urlaubstage, Abrechnungsart, email) "
                           "values (?,?,?,0,?,'40.00','08.00','08.00','08.00','08.00','08.00',1,1,'30',0,?)"),
            {userid, nachname, vorname, group, userid + QStringLiteral("@example.org")});
        // With the Access engine each employee also needs a data file of its own, copied from the
        // template; the other engines need none.
        if (tdm.kind() == DatabaseKind::Access) {
            EXPECT_TRUE(QFile::copy(tdm.templateFile(), tdm.employeeFile(userid)));
        }
        QSqlQuery id = tdm.verwcon().exec(QStringLiteral("Select id from Benutzer where userid=?"), {userid});
        return FirstValue(id).toInt();
    }

    // Writes the employee's year record for 2026, the year of the fixed clock, so the overview for
    // the display year finds it.
    void addYearRecord(int uid, const QVariantMap &columns)
    {
        WriteYearRecord(tdm.verwcon(), tdm.employeeData(uid), 2026, columns);
    }

    // Returns the first column of the first row as an int, for the count queries in the tests.
    int count(const QString &sql)
    {
        QSqlQuery query = tdm.verwcon().exec(sql);
        return FirstValue(query).toInt();
    }

    GroupOverviewWidget &page() { return *window.groupOverviewPage(); }
    GroupOverviewModel &model() { return *overview->model(); }

    // When the name is missing, `findText` gives -1 and the box is left with no current entry.
    void chooseGroup(QComboBox *box, const QString &name) { box->setCurrentIndex(box->findText(name)); }

    // "Gruppenübersicht" with a group chosen and "Aktualisieren" pressed.
    void showOverview(const QString &group)
    {
        window.showGridPage(MainWindow::GroupOverviewPage);
        chooseGroup(page().groupBox(), group);
        page().refreshButton()->click();
        QApplication::processEvents();
    }

    QListWidgetItem *choiceEntry(const QString &name)
    {
        // Finds the column choice entry with exactly this caption, or null when none has it.
        const QList<QListWidgetItem *> found = page().columnList()->findItems(name, Qt::MatchExactly);
        return found.isEmpty() ? nullptr : found.first();
    }

    // Reads one role of a model cell straight from the model, without going through the grid.
    QVariant cellData(int row, int column, int role) { return model().data(model().index(row, column), role); }

    // Members are destroyed in reverse order, so `output`, `overview` and `periodView` go before
    // the window they work on, and `tdm` goes before the scratch database under it.
    std::unique_ptr<ScratchDatabase> scratch;
    TDM tdm;
    Session session;
    Permissions permissions;
    // Collects each shown message in `shown` and answers questions from the `answers` queue, as
    // the export test uses it.
    RecordingMessages recorded;
    MainWindow window;
    std::unique_ptr<PeriodView> periodView;
    std::unique_ptr<GroupOverviewView> overview;
    std::unique_ptr<ViewOutput> output;
    QList<ReportDocument> presented;
    // Ids filled in by SetUp; 0 until then.
    int nord = 0, sued = 0, leer = 0, berg = 0, adler = 0;
};

TEST_P(GroupOverviewViewTest, EnteringThePageFillsTheYearAndShowsTheColumnChoice)
{
    // The group box already has its default before the page is entered.
    EXPECT_EQ(page().groupBox()->currentText(), QStringLiteral("Alle Gruppen"));
    window.showGridPage(MainWindow::GroupOverviewPage);
    // Entering the page puts the display year of the fixed clock into an empty year field.
    EXPECT_EQ(page().yearField()->text(), QStringLiteral("2026"));
    EXPECT_TRUE(page().columnPanel()->isVisible());
    // Each entry is its caption with '+' appended when checked, so one list comparison covers both
    // order and check state.
    QStringList entries;
    for (int i = 0; i < page().columnList()->count(); ++i)
        entries << page().columnList()->item(i)->text() +
                       (page().columnList()->item(i)->checkState() == Qt::Checked ? QStringLiteral("+") : QString());
    // The six base columns are checked by default and the three vacation columns are not.
    QStringList expected{"Name+", "Rechte+", "Gruppe+", "Arbeitszeit+", "Kontostand+", "Phase+", "Urlaubsanspruch",
                         "gen. Urlaub", "Resturlaub"};
    // Absence type names follow for slots 3 up to `kSlotCount`, in slot order, skipping slots
    // without a name; slots 1 and 2 are not listed.
    for (int slot = 3; slot <= AbsenceTypes::kSlotCount; ++slot)
        if (!session.absenceTypes.slot(slot).name.isEmpty())
            expected << session.absenceTypes.slot(slot).name;
    EXPECT_EQ(entries, expected);
    // The arrow button steps the year in the field down by one, 2026 to 2025.
    page().previousYearButton()->click();
    EXPECT_EQ(page().yearField()->text(), QStringLiteral("2025"));
    // A typed year stays; a blank one gets the display year again. Without
    // `zusDaten` the column choice is not shown.
    overview->enterPage();
    EXPECT_EQ(page().yearField()->text(), QStringLiteral("2025"));
    // A single space counts as blank.
    page().yearField()->setText(QStringLiteral(" "));
    session.settings.zusDaten = false;
    overview->enterPage();
    EXPECT_EQ(page().yearField()->text(), QStringLiteral("2026"));
    EXPECT_FALSE(page().columnPanel()->isVisible());
}

TEST_P(GroupOverviewViewTest, AktualisierenListsEveryoneWithColoursAndTheChosenColumns)
{
    // Rows come sorted by name, so the administrator sits between `adler` and `berg`; cells are
    // compared from column 1 on because column 0 is hidden.
    showOverview(QStringLiteral("Alle Gruppen"));
    ASSERT_EQ(model().rowCount(), 3);
    EXPECT_EQ(model().rowCells(0).mid(1, 9),
              (QStringList{"Adler, Arne", "MA", "Süd", "40.00", "-01.15", "Rot", "0", "0", "0"}));
    EXPECT_EQ(model().rowCells(1).mid(1, 9),
              (QStringList{"Administrator, Anna", "AD", "Alle Mitarbeiter", "40.00", "00.00", "Grün", "30", "0", "30"}));
    EXPECT_EQ(model().rowCells(2).mid(1, 9),
              (QStringList{"Berg, Bea", "MA", "Nord", "40.00", "05.30", "Gelb", "32.5", "10", "22.5"}));
    QTableView *grid = page().grid();
    // Column 0 stays hidden; the other columns follow the check states of the column choice.
    EXPECT_TRUE(grid->isColumnHidden(0));
    EXPECT_FALSE(grid->isColumnHidden(1));
    EXPECT_TRUE(grid->isColumnHidden(model().columnOf(QStringLiteral("Urlaubsanspruch"))));
    // Rows alternate; the phase column is coloured and bold.
    EXPECT_EQ(cellData(0, 1, Qt::BackgroundRole).value<QColor>(), QColor(249, 255, 225));
    EXPECT_EQ(cellData(1, 1, Qt::BackgroundRole).value<QColor>(), QColor(223, 235, 255));
    // Column 6 is the phase: red for 'Rot', green for 'Grün', yellow for 'Gelb', matching the
    // texts checked above.
    EXPECT_EQ(cellData(0, 6, Qt::BackgroundRole).value<QColor>(), QColor(255, 0, 0));
    EXPECT_EQ(cellData(1, 6, Qt::BackgroundRole).value<QColor>(), QColor(0, 255, 0));
    EXPECT_EQ(cellData(2, 6, Qt::BackgroundRole).value<QColor>(), QColor(255, 255, 0));
    EXPECT_TRUE(cellData(2, 6, Qt::FontRole).value<QFont>().bold());
    EXPECT_TRUE(model().headerData(1, Qt::Horizontal, Qt::FontRole).value<QFont>().bold()) << "the header row is bold";
    // Column 5 is the balance, which keeps the normal weight.
    EXPECT_FALSE(cellData(2, 5, Qt::FontRole).value<QFont>().bold());

    // Changing a check state hides or shows its column at once, without pressing 'Aktualisieren'
    // again.
    choiceEntry(QStringLiteral("Rechte"))->setCheckState(Qt::Unchecked);
    choiceEntry(QStringLiteral("Resturlaub"))->setCheckState(Qt::Checked);
    EXPECT_TRUE(grid->isColumnHidden(model().columnOf(QStringLiteral("Rechte"))));
    const int remaining = model().columnOf(QStringLiteral("Resturlaub"));
    EXPECT_FALSE(grid->isColumnHidden(remaining));
    // A column made visible must get a usable width, not stay collapsed.
    EXPECT_GT(grid->columnWidth(remaining), 8);
    SaveScreenshot(window, QStringLiteral("group-overview.png"));
}

TEST_P(GroupOverviewViewTest, AYearThatIsNoWholeNumberIsToldAndTheListedRowsStay)
{
    showOverview(QStringLiteral("Alle Gruppen"));
    ASSERT_EQ(model().rowCount(), 3);
    // Both a value with a letter and a decimal value are rejected, each with an error that quotes
    // the typed text.
    for (const QString &typed : {QStringLiteral("20x6"), QStringLiteral("2026.5")}) {
        // Cleared for each value, so the count of two below is per value: one error from
        // 'Aktualisieren' and one from the next-year button.
        recorded.shown.clear();
        page().yearField()->setText(typed);
        page().refreshButton()->click();
        // The rows of the last valid refresh stay in the model.
        EXPECT_EQ(model().rowCount(), 3) << typed.toStdString();
        EXPECT_EQ(model().rowCells(2).value(1), QStringLiteral("Berg, Bea"));
        page().nextYearButton()->click();
        // The next-year button cannot step a value that is no integer and leaves the text as
        // typed.
        EXPECT_EQ(page().yearField()->text(), typed);
        ASSERT_EQ(recorded.shown.size(), 2) << typed.toStdString();
        EXPECT_EQ(recorded.shown.first().title, QStringLiteral("Fehler:"));
        EXPECT_TRUE(recorded.shown.first().text.contains(QStringLiteral("'%1' ist kein gültiger Integerwert").arg(typed)))
            << recorded.shown.first().text.toStdString();
    }
}

TEST_P(GroupOverviewViewTest, AnEmptyGroupShowsOneEmptyRowThatOpensNothing)
{
    showOverview(QStringLiteral("Leer"));
    // A group without employees yields one row whose employee id is 0.
    ASSERT_EQ(model().rowCount(), 1);
    EXPECT_EQ(model().employeeId(0), 0);
    // Opening that row writes no notice and leaves the shown account unchanged.
    overview->openAccount(0);
    EXPECT_EQ(count(QStringLiteral("Select count(*) from AutoMail")), 0);
    EXPECT_EQ(session.shown.userid, QStringLiteral("admin"));
}

TEST_P(GroupOverviewViewTest, ADoubleClickOpensTheAccountOnTheYearPageOfTheOverviewsYear)
{
    showOverview(QStringLiteral("Nord"));
    // The year is changed after the refresh; the opened account follows the field's text at open
    // time, not the year the rows were loaded for.
    page().yearField()->setText(QStringLiteral("2025"));
    ASSERT_EQ(model().rowCount(), 1);
    overview->openAccount(0);
    EXPECT_EQ(session.shown.userid, QStringLiteral("berg"));
    EXPECT_EQ(window.currentGridPage(), MainWindow::YearPage);
    EXPECT_EQ(window.yearField()->text(), QStringLiteral("2025"));
    // Opening another employee's account writes one notice row naming the opener and the owner.
    QSqlQuery mail = tdm.verwcon().exec(QStringLiteral("Select TU_ID, SU_ID, SU_EMail from AutoMail"));
    ASSERT_TRUE(mail.next());
    EXPECT_EQ(mail.value(0).toString(), QStringLiteral("admin"));
    EXPECT_EQ(mail.value(1).toString(), QStringLiteral("berg"));
    EXPECT_TRUE(mail.value(2).toString().isEmpty()) << "an administrator's notice carries no address";
    // This page writes no audit entry; the older page in the next test does.
    EXPECT_EQ(count(QStringLiteral("Select count(*) from Log where logchanges like 'Einsichtnahme%'")), 0);

    showOverview(QStringLiteral("Alle Mitarbeiter"));
    // Opening one's own account writes no further notice, so the count stays at the one from
    // `berg`, and no message comes up.
    overview->openAccount(0); // the administrator's own row
    EXPECT_EQ(count(QStringLiteral("Select count(*) from AutoMail")), 1);
    EXPECT_TRUE(recorded.shown.isEmpty()) << recorded.texts().join(QLatin1Char('|')).toStdString();
}

TEST_P(GroupOverviewViewTest, TheOlderPageByKeyboardWritesTheAuditEntryAndShowsThePeriodPage)
{
    window.showGridPage(MainWindow::PeriodPage);
    // Ctrl+Home from the period page leads to the older overview, whose tab is hidden.
    window.actionByName(QStringLiteral("actionPreviousGridPage"))->trigger();
    ASSERT_EQ(window.currentGridPage(), MainWindow::OlderGroupOverviewPage);
    OlderGroupOverviewWidget &older = *window.olderGroupOverviewPage();
    // The older page starts with no group chosen and without year controls.
    EXPECT_EQ(older.groupBox()->currentIndex(), -1);
    EXPECT_FALSE(older.yearControls()->isVisible());
    chooseGroup(older.groupBox(), QStringLiteral("Alle Gruppen"));
    older.refreshButton()->click();
    ASSERT_EQ(overview->olderModel()->rowCount(), 3);
    // On this page the name carries the rights code in brackets, and `adler`'s phase reads 'Grün'.
    EXPECT_EQ(overview->olderModel()->cellText(0, OlderGroupOverviewModel::NameColumn), QStringLiteral("Adler, Arne (MA)"));
    EXPECT_EQ(overview->olderModel()->cellText(0, OlderGroupOverviewModel::PhaseColumn), QStringLiteral("Grün"));

    // Opening from the older page shows the account on the period page, logs an entry of type 0
    // whose lines end in CR LF and whose changed user is `adler`, and writes one notice.
    overview->openOlderAccount(0);
    EXPECT_EQ(session.shown.userid, QStringLiteral("adler"));
    EXPECT_EQ(window.currentGridPage(), MainWindow::PeriodPage);
    QSqlQuery log = tdm.verwcon().exec(QStringLiteral(
        "Select logchanges, changeduserid from Log where LogType=0 and logchanges like 'Einsichtnahme%'"));
    ASSERT_TRUE(log.next());
    EXPECT_EQ(log.value(0).toString(),
              QStringLiteral("Einsichtnahme in Fremdes Arbeitszeitkonto\r\nArbeitszeitkonto: Adler, Arne\r\n"));
    EXPECT_EQ(log.value(1).toInt(), adler);
    EXPECT_EQ(count(QStringLiteral("Select count(*) from AutoMail")), 1);
}

TEST_P(GroupOverviewViewTest, ExportOfTheOverviewWithOnlyNameAndBalance)
{
    showOverview(QStringLiteral("Alle Gruppen"));
    // Keeps only Name and Kontostand checked, so the export holds just those two columns.
    for (int i = 0; i < page().columnList()->count(); ++i) {
        QListWidgetItem *item = page().columnList()->item(i);
        const bool keep = item->text() == QLatin1String("Name") || item->text() == QLatin1String("Kontostand");
        item->setCheckState(keep ? Qt::Checked : Qt::Unchecked);
    }
    QTemporaryDir dir;
    QString proposed;
    // Replaces the save dialog: records the proposed name and returns a path without extension
    // together with the CSV format.
    output->setExportFileChooser([&](QWidget *, const QString &name) {
        proposed = name;
        return std::optional<ViewOutput::ExportTarget>({dir.filePath(QStringLiteral("Bericht")), ExportFormat::Csv});
    });
    ASSERT_TRUE(output->exportPage(MainWindow::GroupOverviewPage));
    // The proposal names the chosen group and the year of the overview.
    EXPECT_EQ(proposed, QStringLiteral("Gruppenübersicht (Alle Gruppen) für 2026"));
    // The writer adds the '.csv' extension to the chosen path.
    QFile file(dir.filePath(QStringLiteral("Bericht.csv")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The file starts with a UTF-8 byte order mark, ends lines with CR LF and quotes fields that
    // contain a comma, such as a surname followed by a first name.
    EXPECT_EQ(file.readAll(), QByteArray("\xEF\xBB\xBF") +
                                  QStringLiteral("Name,Kontostand\r\n\"Adler, Arne\",-01.15\r\n"
                                                 "\"Administrator, Anna\",00.00\r\n\"Berg, Bea\",05.30\r\n")
                                      .toUtf8());
    file.close();

    // The file exists: "Nein" keeps it, "Ja" overwrites it.
    choiceEntry(QStringLiteral("Gruppe"))->setCheckState(Qt::Checked);
    // The answers queue is empty at this point, so the question is declined and the export returns
    // false.
    EXPECT_FALSE(output->exportPage(MainWindow::GroupOverviewPage));
    ASSERT_EQ(recorded.shown.size(), 1);
    EXPECT_EQ(recorded.shown.first().title, QStringLiteral("Sicherheitsabfrage!"));
    EXPECT_EQ(recorded.shown.first().text,
              QStringLiteral("Die Datei besteht bereits. Soll die bestehende Datei überschrieben werden?"));
    // A queued true accepts the question on the next attempt.
    recorded.answers.push_back(true);
    EXPECT_TRUE(output->exportPage(MainWindow::GroupOverviewPage));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Gruppe lands between Name and Kontostand, the order of the model columns, not the order in
    // which the checks were set.
    EXPECT_TRUE(file.readAll().startsWith("\xEF\xBB\xBFName,Gruppe,Kontostand\r\n"));
}

TEST_P(GroupOverviewViewTest, CancellingTheSaveDialogWritesNothing)
{
    showOverview(QStringLiteral("Alle Gruppen"));
    // An empty optional stands for a cancelled dialog: nothing is written and false is returned.
    output->setExportFileChooser([](QWidget *, const QString &) { return std::optional<ViewOutput::ExportTarget>(); });
    EXPECT_FALSE(output->exportPage(MainWindow::GroupOverviewPage));
    // A target with an empty path also writes nothing, here for the period page.
    output->setExportFileChooser([&](QWidget *, const QString &) {
        return std::optional<ViewOutput::ExportTarget>({QString(), ExportFormat::Csv});
    });
    EXPECT_FALSE(output->exportPage(MainWindow::PeriodPage));
    // Neither case shows a message.
    EXPECT_TRUE(recorded.shown.isEmpty()) << recorded.texts().join(QLatin1Char('|')).toStdString();
}

TEST_P(GroupOverviewViewTest, ExportOfTheOtherPagesAndTheirProposedNames)
{
    QTemporaryDir dir;
    QStringList proposals;
    // Numbers each target by the count of proposals so far, so every export goes to a new file,
    // and asks for HTML.
    output->setExportFileChooser([&](QWidget *, const QString &name) {
        proposals << name;
        return std::optional<ViewOutput::ExportTarget>(
            {dir.filePath(QStringLiteral("seite%1.htm").arg(proposals.size())), ExportFormat::Html});
    });
    // The period and year pages export without being shown first.
    ASSERT_TRUE(output->exportPage(MainWindow::PeriodPage));
    ASSERT_TRUE(output->exportPage(MainWindow::YearPage));
    window.showGridPage(MainWindow::OlderGroupOverviewPage);
    chooseGroup(window.olderGroupOverviewPage()->groupBox(), QStringLiteral("Nord"));
    window.olderGroupOverviewPage()->refreshButton()->click();
    ASSERT_TRUE(output->exportPage(MainWindow::OlderGroupOverviewPage));
    // The chooser is still asked for the administration page, with the older overview's proposal,
    // but nothing is written for it.
    EXPECT_FALSE(output->exportPage(MainWindow::AdministrationPage)) << "other pages write nothing";
    // The two overview entries are the older page's proposal and the one given while exporting the
    // administration page.
    EXPECT_EQ(proposals, (QStringList{"Übersicht Kalenderwoche 12", "Jahresübersicht 2026",
                                      "Gruppenübersicht (Nord) zum 18.03.2026",
                                      "Gruppenübersicht (Nord) zum 18.03.2026"}));
    // Returns an empty string for a missing file, so the checks below fail instead of throwing.
    auto read = [&](const char *name) {
        QFile file(dir.filePath(QString::fromLatin1(name)));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    };
    // Targets chosen as '.htm' are written with the extension '.html'.
    const QString period = read("seite1.html");
    // The period page's table starts with the date column and the note column 'N'.
    EXPECT_TRUE(period.contains(QStringLiteral("<tr><th>Datum</th><th>N</th>"))) << period.toStdString();
    EXPECT_TRUE(period.contains(QStringLiteral("<td>Mi-18.3.2026</td>")));
    EXPECT_TRUE(read("seite2.html").contains(QStringLiteral("<th>Kontostand</th>")));
    // The older overview lists each name with its rights code, followed by the group.
    EXPECT_TRUE(read("seite3.html").contains(QStringLiteral("<td>Berg, Bea (MA)</td><td>Nord</td>")));
}

TEST_P(GroupOverviewViewTest, PrintOfTheCurrentViewByPage)
{
    showOverview(QStringLiteral("Alle Gruppen"));
    // Five pages are printed, but the administration page yields no document, so four are
    // presented.
    output->printPage(MainWindow::GroupOverviewPage);
    output->printPage(MainWindow::PeriodPage);
    output->printPage(MainWindow::YearPage);
    window.showGridPage(MainWindow::OlderGroupOverviewPage);
    chooseGroup(window.olderGroupOverviewPage()->groupBox(), QStringLiteral("Süd"));
    window.olderGroupOverviewPage()->refreshButton()->click();
    output->printPage(MainWindow::OlderGroupOverviewPage);
    output->printPage(MainWindow::AdministrationPage);
    ASSERT_EQ(presented.size(), 4);
    // The current view of the group overview prints as a generic grid export that holds its three
    // rows.
    EXPECT_EQ(presented[0].name, QStringLiteral("grid_export"));
    EXPECT_EQ(presented[0].sections.first().rows.size(), 3);
    EXPECT_EQ(presented[1].name, QStringLiteral("rpt_Zeitraumuebersicht"));
    // The period report's last header field shows the calendar week, right-aligned.
    EXPECT_EQ(presented[1].sections.first().headerFields.last().rightAligned, QStringLiteral("KW: 12"));
    EXPECT_EQ(presented[2].name, QStringLiteral("RPT_Jahresuebersicht"));
    EXPECT_EQ(presented[3].name, QStringLiteral("RPT_Gruppenuebersicht"));
    EXPECT_EQ(presented[3].sections.first().headerFields.first().value, QStringLiteral("Süd"));
    // The older overview for Süd prints one row for `adler`, with an empty fourth cell.
    EXPECT_EQ(presented[3].sections.first().rows, (QList<QStringList>{{"Adler, Arne (MA)", "Süd", "40.00", "", "Grün"}}));
}

// Runs every test once for each engine from `AllTestEngines`, named by `TestEngineNamer`.
INSTANTIATE_TEST_SUITE_P(Engines, GroupOverviewViewTest, ::testing::ValuesIn(AllTestEngines()), TestEngineNamer());

} // namespace
