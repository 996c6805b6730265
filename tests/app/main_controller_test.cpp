/*
 * Drives the real main window and controller through the fixture's helpers to check logon and
 * log-off, idle log-off around modal dialogs, a rights profile, a full week typed and closed,
 * context help, every way of leaving a row still being typed, and damaged database files. Tests
 * change the scratch database through setupTdm (addUser, setConfig, direct inserts) before
 * start(). start() closes that connection, and from then on the database is read through main(),
 * the controller's own connection. Messages the program shows collect in recorded.shown, so a test
 * clears it before the step it checks. The suites are instantiated per engine at the end, and the
 * file-based cases run only on the embedded engine.
 */
#include "tests/app/main_controller_fixture.h"

namespace {

using namespace std::chrono_literals;

// ------------------------------------------------------------ logon and log-off

TEST_P(MainControllerTest, AdministratorGetsEverythingLogOffReturnsToThePanelGroupManagerLess)
{
    // Rights 1 makes the second user that this test logs on as, and the checks below show what
    // that user lacks next to the administrator.
    addUser(QStringLiteral("gleiter"), 1);
    start();
    ASSERT_TRUE(window->isLogonPanelShown());
    EXPECT_EQ(window->statusUser(), kNobodyStatus);

    logOnAs(QStringLiteral("admin"), kAdminPassword);

    // The recorded messages go into the failure text, so a refused logon shows its reason.
    ASSERT_TRUE(window->isWorkAreaShown()) << messagesSeen().toStdString();
    EXPECT_EQ(window->statusUser(), QStringLiteral("   Angemeldeter Benutzer: Administrator, Anna (admin)"));
    // Streaming the page number names the failing page, because the loop checks all three.
    for (const int page : {MainWindow::EmployeeRibbonPage, MainWindow::GroupRibbonPage, MainWindow::OptionsRibbonPage})
        EXPECT_TRUE(window->ribbon()->isPageVisible(page)) << page;
    EXPECT_TRUE(window->gridPages()->isTabVisible(MainWindow::GroupOverviewPage));
    EXPECT_TRUE(window->gridPages()->isTabVisible(MainWindow::AdministrationPage));
    EXPECT_TRUE(action("actionRepairYearData").isVisible());
    EXPECT_TRUE(action("actionLogoff").isEnabled());

    action("actionLogoff").trigger();

    EXPECT_TRUE(window->isLogonPanelShown());
    EXPECT_EQ(window->statusUser(), kNobodyStatus);
    // Log-off ends the session and empties both panel fields, so the next logon starts from a
    // blank panel.
    EXPECT_FALSE(controller->session().user.isLoggedOn());
    EXPECT_TRUE(panel().userId().isEmpty());
    EXPECT_TRUE(panel().password().isEmpty());

    logOnAs(QStringLiteral("gleiter"), kPassword);

    ASSERT_TRUE(window->isWorkAreaShown()) << messagesSeen().toStdString();
    EXPECT_EQ(window->statusUser(), QStringLiteral("   Angemeldeter Benutzer: Müller, Maria (gleiter)"));
    EXPECT_FALSE(action("actionRepairYearData").isVisible());
    EXPECT_FALSE(window->ribbon()->isPageVisible(MainWindow::OptionsRibbonPage));
    EXPECT_FALSE(window->ribbon()->isPageVisible(MainWindow::GroupRibbonPage));
    EXPECT_TRUE(window->ribbon()->isPageVisible(MainWindow::EmployeeRibbonPage));
    EXPECT_TRUE(window->gridPages()->isTabVisible(MainWindow::GroupOverviewPage));
    EXPECT_FALSE(window->gridPages()->isTabVisible(MainWindow::AdministrationPage));
    EXPECT_TRUE(recorded.shown.isEmpty()) << messagesSeen().toStdString();
}

// maxlogon is set to 0 in the settings row, and the third wrong password still locks the user.
TEST_P(MainControllerTest, WithoutLimitTheThirdWrongPasswordLocksTheUserAndClosesTheWindow)
{
    const int id = addUser(QStringLiteral("mmueller"), 0);
    setConfig(QStringLiteral("maxlogon"), 0);
    start();
    // Reads through the controller's connection, not setupTdm, which start() closed. Any non-null
    // value in the locked column counts as locked.
    auto locked = [&] {
        QSqlQuery query = main().exec(QStringLiteral("Select locked from Benutzer where id=?"), {id});
        return !FirstValue(query).isNull();
    };

    // The first two failures leave the window open and unlocked. The size check shows that each
    // wrong try adds exactly one message, and the stubbed session().wait keeps the pauses after
    // failed logons from slowing the loop.
    for (int press = 1; press <= 2; ++press) {
        logOnAs(QStringLiteral("mmueller"), QStringLiteral("falsch"));
        EXPECT_TRUE(window->isVisible()) << press;
        EXPECT_TRUE(window->isLogonPanelShown()) << press;
        EXPECT_FALSE(locked()) << press;
        ASSERT_EQ(recorded.shown.size(), press);
        EXPECT_EQ(recorded.shown.last().text, QStringLiteral("Es wurde ein falsches Passwort eingegeben!"));
    }
    EXPECT_FALSE(closeWatcher.closeSeen);

    // The third failure writes the lock, closes the main window (seen by closeWatcher as a Close
    // event) and shows the lock message.
    logOnAs(QStringLiteral("mmueller"), QStringLiteral("falsch"));

    EXPECT_TRUE(locked());
    EXPECT_TRUE(closeWatcher.closeSeen);
    EXPECT_FALSE(window->isVisible());
    ASSERT_FALSE(recorded.shown.isEmpty());
    EXPECT_EQ(recorded.shown.last().title, QStringLiteral("Benutzer gesperrt!"));
    EXPECT_EQ(recorded.shown.last().text,
              QStringLiteral("Aufgrund zuviel durchgeführter Anmeldeversuche wurde der Benutzer gesperrt!"));
    EXPECT_FALSE(controller->session().user.isLoggedOn());
}

TEST_P(MainControllerTest, UserIdsMatchWithoutRegardToCaseOfAToZ)
{
    // The id is stored with mixed case, and both spellings typed below must reach this same row.
    const int id = addUser(QStringLiteral("MMueller"), 0);
    start();

    for (const QString &typed : {QStringLiteral("MMUELLER"), QStringLiteral("mmueller")}) {
        logOnAs(typed, kPassword);
        ASSERT_TRUE(window->isWorkAreaShown()) << typed.toStdString() << ": " << messagesSeen().toStdString();
        EXPECT_EQ(controller->session().user.id, id);
        // The status line shows the userid as stored, not as typed.
        EXPECT_EQ(window->statusUser(), QStringLiteral("   Angemeldeter Benutzer: Müller, Maria (MMueller)"));
        // Logging off between the spellings brings the panel back for the next logOnAs.
        action("actionLogoff").trigger();
    }
    EXPECT_TRUE(recorded.shown.isEmpty()) << messagesSeen().toStdString();
}

TEST_P(MainControllerTest, QuotesInTheUserIdAreOnlyTextAndChangeNoRow)
{
    addUser(QStringLiteral("mmueller"), 0);
    start();
    // Each user row becomes id, userid, locked, logoncount, newpass and PWDate joined by ';', and
    // the Log row count is the last entry. Any write to users or the Log changes the list.
    auto snapshot = [&] {
        QStringList rows;
        QSqlQuery users = main().exec(
            QStringLiteral("Select id, userid, locked, logoncount, newpass, PWDate from Benutzer order by id"));
        while (users.next()) {
            QStringList values;
            for (int i = 0; i < users.record().count(); ++i)
                values << users.value(i).toString();
            rows << values.join(QLatin1Char(';'));
        }
        QSqlQuery log = main().exec(QStringLiteral("Select count(*) from Log"));
        rows << FirstValue(log).toString();
        return rows;
    };
    const QStringList before = snapshot();
    // Three entries: the administrator, mmueller and the Log count.
    ASSERT_EQ(before.size(), 3);

    // Each typed id holds quote characters or a trailing comment marker. Each must fail as an
    // unknown user, and no row may change.
    for (const QString &typed :
         {QStringLiteral("x' OR '1'='1"), QStringLiteral("' OR 1=1 --"), QStringLiteral("mmueller' --")}) {
        // Cleared per try, so the size check counts only this try's messages.
        recorded.shown.clear();
        logOnAs(typed, kPassword);
        EXPECT_TRUE(window->isLogonPanelShown()) << typed.toStdString();
        EXPECT_FALSE(controller->session().user.isLoggedOn()) << typed.toStdString();
        // Exactly one message per try, and it is the unknown-id message, so none of the texts
        // matched a row.
        ASSERT_EQ(recorded.shown.size(), 1) << typed.toStdString();
        EXPECT_EQ(recorded.shown[0].title, QStringLiteral("Anmeldefehler:"));
        EXPECT_EQ(recorded.shown[0].text, QStringLiteral("User-ID besteht nicht!"));
    }
    EXPECT_EQ(snapshot(), before);
    // No lock-out happened, because the window is still open.
    EXPECT_TRUE(window->isVisible());
}

// --------------------------------------------------------------- idle log-off

struct IdleCase {
    const char *name;
    // True runs the dialog through controller->runModal; false runs it with a plain exec().
    bool throughRunModal; // a ribbon command's dialog, or any other modal dialog
};

// A suite of its own, so that it can be instantiated for the embedded engine only.
class IdleLogoffThroughControllerTest : public MainControllerTest
{
};

// The idle time runs out while a modal dialog is open: the session stays
// until the dialog closes and ends after that.
TEST_P(IdleLogoffThroughControllerTest, NoLogOffWhileADialogIsOpenLogOffAfterItCloses)
{
    // Turns idle log-off on in the settings row before the controller reads it.
    setConfig(QStringLiteral("autologoff"), 1);
    start();
    logOnAs(QStringLiteral("admin"), kAdminPassword);
    ASSERT_TRUE(window->isWorkAreaShown()) << messagesSeen().toStdString();

    for (const IdleCase &c : {IdleCase{"command dialog", true}, IdleCase{"other dialog", false}}) {
        // The keys typed for the logon would start the short idle time.
        controller->setIdleIntervalForTest(0ms);
        // The first case ends in an idle log-off, so the second case must log on again before it
        // starts.
        if (!window->isWorkAreaShown())
            logOnAs(QStringLiteral("admin"), kAdminPassword);
        ASSERT_TRUE(window->isWorkAreaShown()) << c.name << ": " << messagesSeen().toStdString();
        constexpr auto interval = 100ms;
        controller->setIdleIntervalForTest(interval);
        // The idle time starts at this activity, so the 100 ms run from here.
        pressShift(); // activity starts the idle time

        bool loggedOnWhileOpen = false;
        QDialog dialog(window.get());
        dialog.setModal(true);
        // Fires inside the dialog's modal loop after four idle intervals (400 ms). It records
        // whether the session still stands and then accepts the dialog, which lets exec() return.
        QTimer::singleShot(interval * 4, &dialog, [&] {
            loggedOnWhileOpen = controller->session().user.isLoggedOn() && window->isWorkAreaShown();
            dialog.accept();
        });
        if (c.throughRunModal)
            controller->runModal([&] { dialog.exec(); });
        else
            dialog.exec();

        EXPECT_TRUE(loggedOnWhileOpen) << c.name;
        // Once the dialog is closed, the held log-off must happen within ProcessEventsUntil's
        // ten-second bound.
        EXPECT_TRUE(ProcessEventsUntil([&] { return window->isLogonPanelShown(); })) << c.name;
        EXPECT_FALSE(controller->session().user.isLoggedOn()) << c.name;
        EXPECT_EQ(window->statusUser(), kNobodyStatus) << c.name;
    }
}

// ------------------------------------------------------------- rights profile

TEST_P(MainControllerTest, AProfileWithOnlyAccountViewGrantsItsCommandsAndRefusesTheOthersWhereTheyRun)
{
    // A profile with id 3 that grants ma_view and sets editweeks and editmonths to -1. The user
    // added next gets it as Rechte.
    setupTdm.verwcon().exec(QStringLiteral("Insert into rights (ID, Title, ma_view, editweeks, editmonths) "
                                           "values (?,?,?,?,?)"),
                            {3, QStringLiteral("Nur Einsicht"), true, -1, -1});
    addUser(QStringLiteral("einsicht"), 3);
    start();
    logOnAs(QStringLiteral("einsicht"), kPassword);
    ASSERT_TRUE(window->isWorkAreaShown()) << messagesSeen().toStdString();

    // The enabled state each action must have after logon under this profile.
    const struct {
        const char *action;
        bool enabled;
    } states[] = {
        {"actionShowEmployee", true},     {"actionOwnPassword", true},    {"actionLogoff", true},
        {"actionNewEmployee", false},     {"actionDeleteEmployee", false}, {"actionLockEmployee", false},
        {"actionCreateGroup", false},     {"actionTimeDefinitions", false}, {"actionHolidays", false},
        {"actionRights", false},          {"actionPrint", false},          {"actionExport", false},
    };
    for (const auto &s : states)
        EXPECT_EQ(action(s.action).isEnabled(), s.enabled) << s.action;
    EXPECT_TRUE(window->ribbon()->isPageVisible(MainWindow::EmployeeRibbonPage));
    EXPECT_FALSE(window->ribbon()->isPageVisible(MainWindow::OptionsRibbonPage));
    EXPECT_TRUE(window->gridPages()->isTabVisible(MainWindow::GroupOverviewPage));
    // Besides the disabled controls, the controller's permissions themselves refuse
    // Command::Rights.
    EXPECT_FALSE(controller->permissions().allows(Command::Rights));

    // A granted command runs: the employee selection opens.
    QString openedCaption;
    // A zero timer fires inside the modal loop that trigger() starts, takes the dialog's title and
    // closes it, so trigger() returns. If no dialog opens, the caption stays empty.
    QTimer::singleShot(0, window.get(), [&] {
        if (QWidget *dialog = QApplication::activeModalWidget()) {
            openedCaption = dialog->windowTitle();
            dialog->close();
        }
    });
    action("actionShowEmployee").trigger();
    EXPECT_EQ(openedCaption, QStringLiteral("Mitarbeiterauswahl:"));
    EXPECT_TRUE(recorded.shown.isEmpty()) << messagesSeen().toStdString();

    // Refused commands reached without the disabled control (a shortcut, a
    // stale state) are checked where they run: the refusal, no dialog.
    const struct {
        const char *action;
        const char *caption;
    } refused[] = {{"actionTimeDefinitions", "Zeitdefinitionen"}, {"actionRights", "Rechte"}, {"actionHolidays", "Feiertage"}};
    for (const auto &r : refused) {
        recorded.shown.clear();
        // QAction::trigger does nothing on a disabled action, so no message may appear.
        action(r.action).trigger(); // disabled: nothing at all
        EXPECT_TRUE(recorded.shown.isEmpty()) << r.action;

        QWidget *openedDialog = nullptr;
        QTimer::singleShot(0, window.get(), [&] {
            openedDialog = QApplication::activeModalWidget();
            if (openedDialog)
                openedDialog->close();
        });
        // Emitting triggered directly skips the enabled check and reaches the command's handler
        // the way a shortcut or stale state would.
        emit action(r.action).triggered(false);
        QApplication::processEvents();

        // The handler refuses before any dialog opens, with one error that names the command's
        // caption, and the grid stays on the period page.
        EXPECT_EQ(openedDialog, nullptr) << r.action;
        ASSERT_EQ(recorded.shown.size(), 1) << r.action;
        EXPECT_EQ(recorded.shown[0].type, QStringLiteral("error"));
        EXPECT_EQ(recorded.shown[0].title, QStringLiteral("Fehler:"));
        EXPECT_EQ(recorded.shown[0].text,
                  QStringLiteral("Sie haben keine Berechtigung für \"%1\".").arg(QString::fromUtf8(r.caption)));
        EXPECT_EQ(window->currentGridPage(), MainWindow::PeriodPage) << r.action;
    }
}

// ----------------------------------------------------------------- end to end

// Logged on through the panel, a week typed into the grid (four full days
// and a short Friday), its totals, the closing and the balance on the year page.
TEST_P(MainControllerTest, TypeAWeekCloseItAndFindTheBalanceOnTheYearPage)
{
    start();
    logOnAs(QStringLiteral("admin"), kAdminPassword);
    ASSERT_TRUE(window->isWorkAreaShown()) << messagesSeen().toStdString();
    PeriodView &view = *controller->periodView();
    EntryGridModel &model = *view.entryModel();
    // One row per day of the week.
    ASSERT_EQ(model.rowCount(), 7);
    EXPECT_EQ(window->periodBar()->periodName(), QStringLiteral("KW: 12"));

    // Rows 0 to 4 are Monday to Friday. Each gets a morning of 8 to 12, Monday to Thursday also
    // get an afternoon span, and Friday breaks after its morning.
    for (int row = 0; row < 5; ++row) {
        typeIntoCell(row, kVvon, QStringLiteral("8"));
        typeIntoCell(row, kVbis, QStringLiteral("12"));
        if (row == 4)
            break;
        typeIntoCell(row, kNvon, QStringLiteral("12,3"));
        typeIntoCell(row, kNbis, QStringLiteral("16,3"));
    }

    for (int row = 0; row < 4; ++row) {
        // Morning 04.00 plus afternoon 04.00 gives 08.00 a day. Friday has only its morning.
        EXPECT_EQ(entryCell(row, kVges), QStringLiteral("04.00")) << row;
        EXPECT_EQ(entryCell(row, kTges), QStringLiteral("08.00")) << row;
    }
    EXPECT_EQ(entryCell(4, kTges), QStringLiteral("04.00"));
    // 4 days × 8 h + 4 h = 36.00 actual against a 40.00 target, so the difference is 36 − 40 =
    // −04.00.
    EXPECT_EQ(window->periodTotals()->actualTime(), QStringLiteral("36.00"));
    EXPECT_EQ(window->periodTotals()->targetTime(), QStringLiteral("40.00"));
    EXPECT_EQ(window->periodTotals()->difference(), QStringLiteral("-04.00"));
    EXPECT_TRUE(recorded.shown.isEmpty()) << messagesSeen().toStdString();

    // The button text is checked first, so the click closes the period rather than reopening it.
    ASSERT_EQ(window->periodBar()->closePeriodButton()->text(), QStringLiteral("&Abschließen"));
    window->periodBar()->closePeriodButton()->click();

    ASSERT_FALSE(recorded.shown.isEmpty());
    EXPECT_EQ(recorded.shown.last().title, QStringLiteral("Zeitraum Abschluss!"));
    EXPECT_EQ(recorded.shown.last().text, QStringLiteral("Die Daten wurden erfolgreich übertragen."));
    // After closing, the general panel's balance carries the week's −04.00.
    EXPECT_EQ(window->generalPanel()->balance(), QStringLiteral("-04.00"));

    window->showGridPage(MainWindow::YearPage);
    QApplication::processEvents();
    EXPECT_EQ(window->yearField()->text(), QStringLiteral("2026"));
    // Week 12's row is searched for, not assumed, and the loop stops at the first match.
    int week12 = -1;
    for (int row = 0; row < view.yearModel()->rowCount() && week12 < 0; ++row)
        if (view.yearModel()->cellText(row, YearWeekColumn) == QStringLiteral("12"))
            week12 = row;
    ASSERT_GE(week12, 0);
    EXPECT_EQ(view.yearModel()->cellText(week12, YearEnteredTimeColumn), QStringLiteral("36.00"));
    EXPECT_EQ(view.yearModel()->cellText(week12, YearBalanceColumn), QStringLiteral("-04.00"));
}
// "Hilfe" on the ribbon opens the help window at the page of what has the
// focus: the entry grid's page, then the year page's section.
TEST_P(MainControllerTest, HelpOpensInTheProgramAtThePageOfThePageShown)
{
    // Points the help directory at the help sources for this test's lifetime.
    const ScopedEnvironment pages("VELKOR_HELP_DIR", QStringLiteral(VELKOR_SOURCE_DIR "/help/src"));
    start();
    logOnAs(QStringLiteral("admin"), kAdminPassword);
    ASSERT_TRUE(window->isWorkAreaShown()) << messagesSeen().toStdString();
    // The window is made active, so the setFocus calls below take effect and the help page follows
    // the focus.
    window->activateWindow();
    QApplication::setActiveWindow(window.get());
    // Returns the first visible HelpWindow among all widgets, or null if none is shown.
    auto shownHelp = [] {
        for (QWidget *widget : QApplication::allWidgets())
            if (auto *help = qobject_cast<HelpWindow *>(widget); help && help->isVisible())
                return help;
        return static_cast<HelpWindow *>(nullptr);
    };

    window->entryGrid()->setFocus();
    action("actionHelp").trigger();
    ASSERT_NE(shownHelp(), nullptr);
    EXPECT_EQ(shownHelp()->shownPage(), QStringLiteral("tageserfassung.html"));

    window->showGridPage(MainWindow::YearPage);
    window->yearGrid()->setFocus();
    action("actionHelp").trigger();
    ASSERT_NE(shownHelp(), nullptr);
    EXPECT_EQ(shownHelp()->shownPage(), QStringLiteral("zeitraeume.html#jahresuebersicht"));
    // Closed, so no help window stays visible after the test.
    shownHelp()->close();
}

// ------------------------------------------------------- leaving a typed row

// Collects Qt's warnings while it lives.
class QtWarnings
{
public:
    // Clears the shared list and installs the handler, keeping the one it replaces. The destructor
    // puts that one back. The list and the previous handler are static, so every instance shares
    // them.
    QtWarnings() { s_seen.clear(); s_previous = qInstallMessageHandler(&QtWarnings::handle); }
    ~QtWarnings() { qInstallMessageHandler(s_previous); }
    QStringList seen() const { return s_seen; }

private:
    // Keeps only warning texts but passes every message on to the previous handler, so the usual
    // output is unchanged.
    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &text)
    {
        if (type == QtWarningMsg)
            s_seen << text;
        if (s_previous)
            s_previous(type, context, text);
    }
    static inline QStringList s_seen;
    static inline QtMessageHandler s_previous = nullptr;
};

// Declared ahead because LeaveCase's functions take an EntryLeaveTest&, which is defined after it.
class EntryLeaveTest;

// One way of leaving the row being typed (or the page, the session, the
// program), and how the window shows that it was left.
struct LeaveCase {
    const char *name;
    // Performs the move away from the typed row.
    std::function<void(EntryLeaveTest &)> leave;
    // Tells whether the window shows that the move happened.
    std::function<bool(EntryLeaveTest &)> left;
    // Runs before start(), for settings the controller reads at start.
    std::function<void(EntryLeaveTest &)> beforeStart = {};
    // Runs after logon and before the typing, with week 12 shown.
    std::function<void(EntryLeaveTest &)> beforeTyping = {};
};

// Lets gtest print a case by its name instead of its bytes.
std::ostream &operator<<(std::ostream &out, const LeaveCase &c)
{
    return out << c.name;
}

// The administrator types into Monday of week 12 (16 March 2026) and leaves
// the cell editor open: "8", Right, then the second text.
class EntryLeaveTest : public ControllerFixture<LeaveCase>
{
public:
    TestEngine engine() const override { return TestEngine::Sqlite; }

    // Types "8" into Monday's morning start, moves right to the morning end and types the given
    // text without Enter. The asserts make sure each case begins with an uncommitted editor on the
    // end cell, and the messages are cleared so that only the leave's messages count.
    void startAndType(const QString &end)
    {
        if (GetParam().beforeStart)
            GetParam().beforeStart(*this);
        start();
        logOnAs(QStringLiteral("admin"), kAdminPassword);
        ASSERT_TRUE(window->isWorkAreaShown()) << messagesSeen().toStdString();
        ASSERT_EQ(window->periodBar()->periodName(), QStringLiteral("KW: 12"));
        if (GetParam().beforeTyping)
            GetParam().beforeTyping(*this);
        recorded.shown.clear();
        EntryGridView &grid = *window->entryGrid();
        grid.setFocus();
        grid.setCurrentIndex(model().index(0, kVvon));
        sendKeys(QStringLiteral("8"));
        sendKey(Qt::Key_Right);
        sendKeys(end);
        ASSERT_NE(editor(), nullptr) << "the editor of the last cell is still open";
        ASSERT_EQ(grid.currentIndex().column(), kVbis);
    }

    EntryGridModel &model() { return *controller->periodView()->entryModel(); }
    QLineEdit *editor() { return window->entryGrid()->viewport()->findChild<QLineEdit *>(); }
    QString cell(int row, int column) { return model().data(model().index(row, column)).toString(); }

    // Sends only a key press, with no release, to the open editor if one is visible and otherwise
    // to the grid. Events are processed after each key, so an editor the key opens receives the
    // next key.
    void sendKey(int key, const QString &text = QString(), Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QWidget *target = editor() && editor()->isVisible() ? static_cast<QWidget *>(editor())
                                                            : static_cast<QWidget *>(window->entryGrid());
        QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
        QApplication::sendEvent(target, &press);
        QApplication::processEvents();
    }

    // The key code is the character's own code point, not upper-cased as typeText makes it.
    void sendKeys(const QString &text)
    {
        for (const QChar c : text)
            sendKey(c.unicode(), QString(c));
    }

    // Actual time of week 12 over the stored day rows.
    QString storedActualTime()
    {
        // Totals for user 1 over the weekly period containing Monday 16 March with target "40.00",
        // read from stored day rows only. A time that is only in the editor or in an unsaved row
        // adds nothing.
        TDM &tdm = controller->tdm();
        const AccountEmployee admin = ReadAccountEmployee(tdm, 1);
        const Period week12 = PeriodContaining(QDate(2026, 3, 16), SettlementKind::Weekly);
        return ComputePeriodTotals(tdm, admin, week12, QStringLiteral("40.00"), false, QString()).actual;
    }

    // True if any shown message has type "error" and title "Fehler:".
    bool errorShown() const
    {
        for (const auto &shown : recorded.shown)
            if (shown.type == QStringLiteral("error") && shown.title == QStringLiteral("Fehler:"))
                return true;
        return false;
    }

    // The using declarations make these fixture members public, so the free lambdas in kLeaveCases
    // and ShowsWeek can reach them.
    PeriodBar &bar() { return *window->periodBar(); }
    using ControllerFixture::action;
    using ControllerFixture::pressShift;
    using ControllerFixture::recorded;
    using ControllerFixture::setConfig;
    using ControllerFixture::window;
    using ControllerFixture::controller;
};

TEST_P(EntryLeaveTest, TheTypedEntryIsSavedBeforeTheRowIsLeft)
{
    // Created before start(), so it also catches warnings raised while the editor is committed
    // during the leave.
    const QtWarnings warnings;
    startAndType(QStringLiteral("12"));

    GetParam().leave(*this);
    QApplication::processEvents();

    EXPECT_TRUE(GetParam().left(*this)) << messagesSeen().toStdString();
    // The morning of 8 to 12 stored gives 04.00, so the typed end was written before the move.
    EXPECT_EQ(storedActualTime(), QStringLiteral("04.00"));
    EXPECT_FALSE(errorShown()) << messagesSeen().toStdString();
    EXPECT_FALSE(warnings.seen().join(QLatin1Char('|')).contains(QStringLiteral("commitData")))
        << warnings.seen().join(QLatin1Char('|')).toStdString();
}

// "25" is no time of day: the save is refused with its message, the row
// keeps what was typed and the window stays where it is.
TEST_P(EntryLeaveTest, ARefusedSaveKeepsTheRowAndTheWindowWhereItIs)
{
    startAndType(QStringLiteral("25"));

    GetParam().leave(*this);
    QApplication::processEvents();

    EXPECT_TRUE(errorShown()) << messagesSeen().toStdString();
    EXPECT_FALSE(GetParam().left(*this));
    // The pending row index stays 0, so Monday remains unsaved with "25" still in its cell, and
    // nothing reached the stored totals.
    EXPECT_EQ(model().pendingRowIndex(), 0);
    EXPECT_EQ(cell(0, kVbis), QStringLiteral("25"));
    EXPECT_EQ(window->periodBar()->periodName(), QStringLiteral("KW: 12"));
    EXPECT_EQ(storedActualTime(), QStringLiteral("00.00"));
}

// A suite of its own, so that only four of the ways are run against the rule violation.
class RuleViolationLeaveTest : public EntryLeaveTest
{
};

// An end before the start is saved with its sums emptied and the message in
// the error panel; the person sees it where the row is, the move waits.
TEST_P(RuleViolationLeaveTest, TheRowIsSavedAndItsMessageShownBeforeAnyMove)
{
    // An end of 7 is before the start of 8.
    startAndType(QStringLiteral("7"));

    GetParam().leave(*this);
    QApplication::processEvents();

    EXPECT_FALSE(GetParam().left(*this));
    EXPECT_EQ(window->periodBar()->periodName(), QStringLiteral("KW: 12"));
    EXPECT_TRUE(window->errorPanel()->isVisible());
    EXPECT_EQ(window->errorPanel()->message(),
              QStringLiteral("Das Ende der Vormittagszeit kann nicht früher als der Begin der Vormittagszeit sein!"));
    // The row was written even so: its end shows as 07.00 and its morning sum is empty.
    EXPECT_EQ(model().pendingRowIndex(), -1) << "the row was written";
    EXPECT_EQ(cell(0, kVbis), QStringLiteral("07.00"));
    EXPECT_EQ(cell(0, kVges), QString());
}

// True only when the work area is shown and the bar names the given week, as in "KW: 13".
bool ShowsWeek(EntryLeaveTest &t, int week)
{
    return t.window->isWorkAreaShown() && t.bar().periodName() == QStringLiteral("KW: %1").arg(week);
}

// Every way of leaving. Week moves go from week 12 to 13 or 11, page moves go to the year page,
// and the others end the period, the session or the window.
const LeaveCase kLeaveCases[] = {
    {"NextPeriodButton", [](EntryLeaveTest &t) { t.bar().nextButton()->click(); },
     [](EntryLeaveTest &t) { return ShowsWeek(t, 13); }},
    {"PreviousPeriodButton", [](EntryLeaveTest &t) { t.bar().previousButton()->click(); },
     [](EntryLeaveTest &t) { return ShowsWeek(t, 11); }},
    {"CtrlRight", [](EntryLeaveTest &t) { t.action("actionNextPeriod").trigger(); },
     [](EntryLeaveTest &t) { return ShowsWeek(t, 13); }},
    {"DatePicker",
     [](EntryLeaveTest &t) {
         // Opens the picker and emits clicked for 25 March, which lies in week 13 (23 to 29
         // March). The ASSERT returns only from this lambda.
         t.bar().openDatePicker();
         auto *calendar = t.window->findChild<QCalendarWidget *>(QStringLiteral("PlannerCalendar"));
         ASSERT_NE(calendar, nullptr);
         emit calendar->clicked(QDate(2026, 3, 25));
     },
     [](EntryLeaveTest &t) { return ShowsWeek(t, 13); }},
    {"PageTab", [](EntryLeaveTest &t) { t.window->gridPages()->setCurrentIndex(MainWindow::YearPage); },
     [](EntryLeaveTest &t) { return t.window->currentGridPage() == MainWindow::YearPage; }},
    {"CtrlEnd", [](EntryLeaveTest &t) { t.action("actionNextGridPage").trigger(); },
     [](EntryLeaveTest &t) { return t.window->currentGridPage() == MainWindow::YearPage; }},
    {"AnotherRow",
     [](EntryLeaveTest &t) { t.window->entryGrid()->setCurrentIndex(t.model().index(1, kVvon)); },
     [](EntryLeaveTest &t) { return t.window->entryGrid()->currentIndex().row() == 1; }},
    // Closing counts the row just typed: Monday's four hours.
    {"CloseThePeriod", [](EntryLeaveTest &t) { t.bar().closePeriodButton()->click(); },
     [](EntryLeaveTest &t) {
         // A transferred time of −36.00 is Monday's 4 h minus the 40 h target.
         return t.bar().isPeriodClosed() && t.window->periodTotals()->transferredTime() == QStringLiteral("-36.00");
     }},
    {"ReopenThePeriod", [](EntryLeaveTest &t) { t.bar().reopenPeriodButton()->click(); },
     [](EntryLeaveTest &t) { return !t.bar().isPeriodClosed(); }, {},
     [](EntryLeaveTest &t) {
         // The period is closed before typing, so the reopen button is there to click.
         t.bar().closePeriodButton()->click();
         ASSERT_TRUE(t.bar().isPeriodClosed());
     }},
    {"LogOff", [](EntryLeaveTest &t) { t.action("actionLogoff").trigger(); },
     [](EntryLeaveTest &t) { return t.window->isLogonPanelShown(); }},
    {"IdleLogOff",
     [](EntryLeaveTest &t) {
         // The idle time is cut to 30 ms, and the Shift press starts it. The wait ends at the
         // logon panel or at a message such as a refused save.
         t.controller->setIdleIntervalForTest(30ms);
         t.pressShift();
         ProcessEventsUntil([&] { return t.window->isLogonPanelShown() || !t.recorded.shown.isEmpty(); });
     },
     [](EntryLeaveTest &t) { return t.window->isLogonPanelShown(); },
     [](EntryLeaveTest &t) { t.setConfig(QStringLiteral("autologoff"), 1); }},
    {"CloseTheWindow", [](EntryLeaveTest &t) { t.window->close(); },
     [](EntryLeaveTest &t) { return !t.window->isVisible(); }},
};

// Each test is named after its case.
INSTANTIATE_TEST_SUITE_P(Ways, EntryLeaveTest, ::testing::ValuesIn(kLeaveCases),
                         [](const ::testing::TestParamInfo<LeaveCase> &info) { return std::string(info.param.name); });
// Only NextPeriodButton, PageTab, CloseThePeriod and LogOff are run against the rule violation.
INSTANTIATE_TEST_SUITE_P(SomeWays, RuleViolationLeaveTest,
                         ::testing::Values(kLeaveCases[0], kLeaveCases[4], kLeaveCases[7], kLeaveCases[9]),
                         [](const ::testing::TestParamInfo<LeaveCase> &info) { return std::string(info.param.name); });


// ------------------------------------------------------------- damaged files

class DamagedFileThroughControllerTest : public MainControllerTest
{
};

// A damaged main file is named at the first show and the program ends; a
// missing or damaged employee file is named at the logon and the program
// goes on. Neither is taken for a lost server connection.
TEST_P(DamagedFileThroughControllerTest, TheMessageNamesTheFileAndSaysWhatToDo)
{
    // Maria's employee file is the template copy that addUser makes on the embedded engine.
    const int maria = addUser(QStringLiteral("maria"), 0);
    ASSERT_GT(maria, 0);
    // The folder that start() gives the controller as DBPath600.
    const QString folder = scratch->folder() + QStringLiteral("db/");
    const struct {
        const char *name;
        const char *file;
        std::function<void(const QString &path)> damage;
        // True when the main file is damaged; then the program must close at first show.
        bool mainFile;
    } cases[] = {
        {"MainFileEmpty", "verwaltung.mdb", [](const QString &path) { QFile::resize(path, 0); }, true},
        {"MainFileTruncated", "verwaltung.mdb", [](const QString &path) { QFile::resize(path, 3000); }, true},
        {"MainFileRandomBytes", "verwaltung.mdb",
         [](const QString &path) {
             QFile file(path);
             ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
             file.write(QByteArray(8192, '\x5a'));
         },
         true},
        {"EmployeeFileMissing", "maria.mdb", [](const QString &path) { QFile::remove(path); }, false},
        {"EmployeeFileRandomBytes", "maria.mdb",
         [](const QString &path) {
             QFile file(path);
             ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
             file.write(QByteArray(8192, '\x17'));
         },
         false},
    };
    // setupTdm is closed, so the files are no longer open when the clean copies are taken into
    // keep/.
    setupTdm.close();
    const QString keep = folder + QStringLiteral("keep/");
    QDir().mkpath(keep);
    for (const QString &name : {QStringLiteral("verwaltung.mdb"), QStringLiteral("maria.mdb")})
        ASSERT_TRUE(QFile::copy(folder + name, keep + name));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Both files are restored from keep/ before each case, so one case's damage never reaches
        // the next.
        for (const QString &name : {QStringLiteral("verwaltung.mdb"), QStringLiteral("maria.mdb")}) {
            QFile::remove(folder + name);
            ASSERT_TRUE(QFile::copy(keep + name, folder + name));
        }
        const QString path = folder + QString::fromLatin1(c.file);
        c.damage(path);
        recorded.shown.clear();
        closeWatcher.closeSeen = false;
        start();
        // The employee file is only opened at logon, so those cases must log on as maria to reach
        // it.
        if (!c.mainFile)
            logOnAs(QStringLiteral("maria"), kPassword);
        ASSERT_FALSE(recorded.shown.isEmpty());
        EXPECT_EQ(recorded.shown.back().title, QStringLiteral("Datenbankfehler!"));
        // The last message must name the damaged file in double quotes and mention a data backup.
        // No message may speak of an SQL server.
        EXPECT_TRUE(recorded.shown.back().text.contains(QStringLiteral("\"") + path + QStringLiteral("\"")))
            << recorded.shown.back().text.toStdString();
        EXPECT_TRUE(recorded.shown.back().text.contains(QStringLiteral("Datensicherung")));
        EXPECT_FALSE(messagesSeen().contains(QStringLiteral("SQL-Server")));
        // Only a damaged main file closes the window.
        EXPECT_EQ(closeWatcher.closeSeen, c.mainFile);
        // Reset so that the next start() builds a fresh window and controller. TearDown resets the
        // last pair.
        controller.reset();
        window.reset();
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, MainControllerTest, ::testing::ValuesIn(AllTestEngines()), TestEngineNamer());
// Idle log-off is checked on the embedded engine only.
INSTANTIATE_TEST_SUITE_P(Engines, IdleLogoffThroughControllerTest, ::testing::Values(TestEngine::Sqlite),
                         TestEngineNamer());
// Only the embedded kind keeps its data in files.
INSTANTIATE_TEST_SUITE_P(Engines, DamagedFileThroughControllerTest, ::testing::Values(TestEngine::Sqlite),
                         TestEngineNamer());

} // namespace
