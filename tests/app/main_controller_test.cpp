#include "tests/app/main_controller_fixture.h"

namespace {

using namespace std::chrono_literals;

// ------------------------------------------------------------ logon and log-off

TEST_P(MainControllerTest, AdministratorGetsEverythingLogOffReturnsToThePanelGroupManagerLess)
{
    addUser(QStringLiteral("gleiter"), 1);
    start();
    ASSERT_TRUE(window->isLogonPanelShown());
    EXPECT_EQ(window->statusUser(), kNobodyStatus);

    logOnAs(QStringLiteral("admin"), kAdminPassword);

    ASSERT_TRUE(window->isWorkAreaShown()) << messagesSeen().toStdString();
    EXPECT_EQ(window->statusUser(), QStringLiteral("   Angemeldeter Benutzer: Administrator, Anna (admin)"));
    for (const int page : {MainWindow::EmployeeRibbonPage, MainWindow::GroupRibbonPage, MainWindow::OptionsRibbonPage})
        EXPECT_TRUE(window->ribbon()->isPageVisible(page)) << page;
    EXPECT_TRUE(window->gridPages()->isTabVisible(MainWindow::GroupOverviewPage));
    EXPECT_TRUE(window->gridPages()->isTabVisible(MainWindow::AdministrationPage));
    EXPECT_TRUE(action("actionRepairYearData").isVisible());
    EXPECT_TRUE(action("actionLogoff").isEnabled());

    action("actionLogoff").trigger();

    EXPECT_TRUE(window->isLogonPanelShown());
    EXPECT_EQ(window->statusUser(), kNobodyStatus);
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

TEST_P(MainControllerTest, WithoutLimitTheThirdWrongPasswordLocksTheUserAndClosesTheWindow)
{
    const int id = addUser(QStringLiteral("mmueller"), 0);
    setConfig(QStringLiteral("maxlogon"), 0);
    start();
    auto locked = [&] {
        QSqlQuery query = main().exec(QStringLiteral("Select locked from Benutzer where id=?"), {id});
        return !FirstValue(query).isNull();
    };

    for (int press = 1; press <= 2; ++press) {
        logOnAs(QStringLiteral("mmueller"), QStringLiteral("falsch"));
        EXPECT_TRUE(window->isVisible()) << press;
        EXPECT_TRUE(window->isLogonPanelShown()) << press;
        EXPECT_FALSE(locked()) << press;
        ASSERT_EQ(recorded.shown.size(), press);
        EXPECT_EQ(recorded.shown.last().text, QStringLiteral("Es wurde ein falsches Passwort eingegeben!"));
    }
    EXPECT_FALSE(closeWatcher.closeSeen);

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
    const int id = addUser(QStringLiteral("MMueller"), 0);
    start();

    for (const QString &typed : {QStringLiteral("MMUELLER"), QStringLiteral("mmueller")}) {
        logOnAs(typed, kPassword);
        ASSERT_TRUE(window->isWorkAreaShown()) << typed.toStdString() << ": " << messagesSeen().toStdString();
        EXPECT_EQ(controller->session().user.id, id);
        EXPECT_EQ(window->statusUser(), QStringLiteral("   Angemeldeter Benutzer: Müller, Maria (MMueller)"));
        action("actionLogoff").trigger();
    }
    EXPECT_TRUE(recorded.shown.isEmpty()) << messagesSeen().toStdString();
}

TEST_P(MainControllerTest, QuotesInTheUserIdAreOnlyTextAndChangeNoRow)
{
    addUser(QStringLiteral("mmueller"), 0);
    start();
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
    ASSERT_EQ(before.size(), 3);

    for (const QString &typed :
         {QStringLiteral("x' OR '1'='1"), QStringLiteral("' OR 1=1 --"), QStringLiteral("mmueller' --")}) {
        recorded.shown.clear();
        logOnAs(typed, kPassword);
        EXPECT_TRUE(window->isLogonPanelShown()) << typed.toStdString();
        EXPECT_FALSE(controller->session().user.isLoggedOn()) << typed.toStdString();
        ASSERT_EQ(recorded.shown.size(), 1) << typed.toStdString();
        EXPECT_EQ(recorded.shown[0].title, QStringLiteral("Anmeldefehler:"));
        EXPECT_EQ(recorded.shown[0].text, QStringLiteral("User-ID besteht nicht!"));
    }
    EXPECT_EQ(snapshot(), before);
    EXPECT_TRUE(window->isVisible());
}

// --------------------------------------------------------------- idle log-off

struct IdleCase {
    const char *name;
    bool throughRunModal; // a ribbon command's dialog, or any other modal dialog
};

class IdleLogoffThroughControllerTest : public MainControllerTest
{
};

// The idle time runs out while a modal dialog is open: the session stays
// until the dialog closes and ends after that.
TEST_P(IdleLogoffThroughControllerTest, NoLogOffWhileADialogIsOpenLogOffAfterItCloses)
{
    setConfig(QStringLiteral("autologoff"), 1);
    start();
    logOnAs(QStringLiteral("admin"), kAdminPassword);
    ASSERT_TRUE(window->isWorkAreaShown()) << messagesSeen().toStdString();

    for (const IdleCase &c : {IdleCase{"command dialog", true}, IdleCase{"other dialog", false}}) {
        // The keys typed for the logon would start the short idle time.
        controller->setIdleIntervalForTest(0ms);
        if (!window->isWorkAreaShown())
            logOnAs(QStringLiteral("admin"), kAdminPassword);
        ASSERT_TRUE(window->isWorkAreaShown()) << c.name << ": " << messagesSeen().toStdString();
        constexpr auto interval = 100ms;
        controller->setIdleIntervalForTest(interval);
        pressShift(); // activity starts the idle time

        bool loggedOnWhileOpen = false;
        QDialog dialog(window.get());
        dialog.setModal(true);
        QTimer::singleShot(interval * 4, &dialog, [&] {
            loggedOnWhileOpen = controller->session().user.isLoggedOn() && window->isWorkAreaShown();
            dialog.accept();
        });
        if (c.throughRunModal)
            controller->runModal([&] { dialog.exec(); });
        else
            dialog.exec();

        EXPECT_TRUE(loggedOnWhileOpen) << c.name;
        EXPECT_TRUE(ProcessEventsUntil([&] { return window->isLogonPanelShown(); })) << c.name;
        EXPECT_FALSE(controller->session().user.isLoggedOn()) << c.name;
        EXPECT_EQ(window->statusUser(), kNobodyStatus) << c.name;
    }
}

// ------------------------------------------------------------- rights profile

TEST_P(MainControllerTest, AProfileWithOnlyAccountViewGrantsItsCommandsAndRefusesTheOthersWhereTheyRun)
{
    setupTdm.verwcon().exec(QStringLiteral("Insert into rights (ID, Title, ma_view, editweeks, editmonths) "
                                           "values (?,?,?,?,?)"),
                            {3, QStringLiteral("Nur Einsicht"), true, -1, -1});
    addUser(QStringLiteral("einsicht"), 3);
    start();
    logOnAs(QStringLiteral("einsicht"), kPassword);
    ASSERT_TRUE(window->isWorkAreaShown()) << messagesSeen().toStdString();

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
    EXPECT_FALSE(controller->permissions().allows(Command::Rights));

    // A granted command runs.
    action("actionShowEmployee").trigger();
    ASSERT_EQ(recorded.shown.size(), 1);
    EXPECT_EQ(recorded.shown[0].text, QStringLiteral("Diese Funktion steht in dieser Version noch nicht zur Verfügung."));

    // Refused commands reached without the disabled control (a shortcut, a
    // stale state) are checked where they run: the refusal, no dialog.
    const struct {
        const char *action;
        const char *caption;
    } refused[] = {{"actionTimeDefinitions", "Zeitdefinitionen"}, {"actionRights", "Rechte"}, {"actionHolidays", "Feiertage"}};
    for (const auto &r : refused) {
        recorded.shown.clear();
        action(r.action).trigger(); // disabled: nothing at all
        EXPECT_TRUE(recorded.shown.isEmpty()) << r.action;

        QWidget *openedDialog = nullptr;
        QTimer::singleShot(0, window.get(), [&] {
            openedDialog = QApplication::activeModalWidget();
            if (openedDialog)
                openedDialog->close();
        });
        emit action(r.action).triggered(false);
        QApplication::processEvents();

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
    ASSERT_EQ(model.rowCount(), 7);
    EXPECT_EQ(window->periodBar()->periodName(), QStringLiteral("KW: 12"));

    for (int row = 0; row < 5; ++row) {
        typeIntoCell(row, kVvon, QStringLiteral("8"));
        typeIntoCell(row, kVbis, QStringLiteral("12"));
        if (row == 4)
            break;
        typeIntoCell(row, kNvon, QStringLiteral("12,3"));
        typeIntoCell(row, kNbis, QStringLiteral("16,3"));
    }

    for (int row = 0; row < 4; ++row) {
        EXPECT_EQ(entryCell(row, kVges), QStringLiteral("04.00")) << row;
        EXPECT_EQ(entryCell(row, kTges), QStringLiteral("08.00")) << row;
    }
    EXPECT_EQ(entryCell(4, kTges), QStringLiteral("04.00"));
    EXPECT_EQ(window->periodTotals()->actualTime(), QStringLiteral("36.00"));
    EXPECT_EQ(window->periodTotals()->targetTime(), QStringLiteral("40.00"));
    EXPECT_EQ(window->periodTotals()->difference(), QStringLiteral("-04.00"));
    EXPECT_TRUE(recorded.shown.isEmpty()) << messagesSeen().toStdString();

    ASSERT_EQ(window->periodBar()->closePeriodButton()->text(), QStringLiteral("&Abschließen"));
    window->periodBar()->closePeriodButton()->click();

    ASSERT_FALSE(recorded.shown.isEmpty());
    EXPECT_EQ(recorded.shown.last().title, QStringLiteral("Zeitraum Abschluss!"));
    EXPECT_EQ(recorded.shown.last().text, QStringLiteral("Die Daten wurden erfolgreich übertragen."));
    EXPECT_EQ(window->generalPanel()->balance(), QStringLiteral("-04.00"));

    window->showGridPage(MainWindow::YearPage);
    QApplication::processEvents();
    EXPECT_EQ(window->yearField()->text(), QStringLiteral("2026"));
    int week12 = -1;
    for (int row = 0; row < view.yearModel()->rowCount() && week12 < 0; ++row)
        if (view.yearModel()->cellText(row, YearWeekColumn) == QStringLiteral("12"))
            week12 = row;
    ASSERT_GE(week12, 0);
    EXPECT_EQ(view.yearModel()->cellText(week12, YearEnteredTimeColumn), QStringLiteral("36.00"));
    EXPECT_EQ(view.yearModel()->cellText(week12, YearBalanceColumn), QStringLiteral("-04.00"));
}

INSTANTIATE_TEST_SUITE_P(Engines, MainControllerTest, ::testing::ValuesIn(AllTestEngines()), TestEngineNamer());
INSTANTIATE_TEST_SUITE_P(Engines, IdleLogoffThroughControllerTest, ::testing::Values(TestEngine::Sqlite),
                         TestEngineNamer());

} // namespace
