#include "app/main_controller.h"

#include "ui/main/entry_grid_model.h"
#include "ui/main/entry_grid_view.h"
#include "ui/main/info_panels.h"
#include "ui/main/logon_panel.h"
#include "ui/main/main_window.h"
#include "shell/passwords.h"
#include "ui/main/period_bar.h"
#include "ui/main/period_view.h"
#include "ui/main/ribbon.h"
#include "ui/main/year_grid_model.h"
#include "store/sql_connection.h"
#include "store/tdm.h"
#include "tests/support/recording_messages.h"
#include "tests/support/test_schema.h"

#include <QAction>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>

#include <map>

namespace {

using namespace std::chrono_literals;

// Columns of the entry grid.
constexpr int kVvon = 3, kVbis = 4, kVges = 5, kNvon = 6, kNbis = 7, kTges = 13;

// Wednesday of ISO week 12 of 2026 (16 to 22 March).
const QDateTime kNow(QDate(2026, 3, 18), QTime(10, 0));

const QString kAdminPassword = QStringLiteral("Admin-Geheim-1");
const QString kPassword = QStringLiteral("Richtig-42");
const QString kNobodyStatus = QStringLiteral("   Angemeldeter Benutzer: (Niemand)");

// Strong hashes are slow on purpose; each password is hashed once per run.
const QString &StrongHashOf(const QString &password)
{
    static std::map<QString, QString> hashes;
    auto it = hashes.find(password);
    if (it == hashes.end())
        it = hashes.emplace(password, StrongPasswordHash(password)).first;
    return it->second;
}

// Lets the event loop run until the condition holds; gives up after a
// generous bound so that a fault cannot hang the run.
bool ProcessEventsUntil(const std::function<bool()> &condition)
{
    QDeadlineTimer deadline(10s);
    while (!condition() && !deadline.hasExpired()) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(2);
    }
    return condition();
}

// Sees the close event of the main window.
class CloseWatcher : public QObject
{
public:
    bool closeSeen = false;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Close)
            closeSeen = true;
        return false;
    }
};

// The real main window and controller, started as the program starts them,
// over a database with the shipped schema. The administrator ("admin",
// id 1) has kAdminPassword; the test adds further users before start().
class MainControllerTest : public ::testing::TestWithParam<TestEngine>
{
protected:
    void SetUp() override
    {
        scratch = std::make_unique<ScratchDatabase>(GetParam());
        VELKOR_REQUIRE_ENGINE(*scratch);
        OpenWithShippedSchema(*scratch, setupTdm, StrongHashOf(kAdminPassword));
        setupTdm.verwcon().exec(QStringLiteral("Update Benutzer set vorname=?, PWDate=? where id=?"),
                                {QStringLiteral("Anna"), kNow, 1});
    }

    void TearDown() override
    {
        controller.reset();
        window.reset();
    }

    // A user with kPassword and a fresh password date. The embedded kind
    // gets the employee file a new employee has.
    int addUser(const QString &userid, int rechte)
    {
        setupTdm.verwcon().exec(
            QStringLiteral("Insert into Benutzer (userid, nachname, vorname, Rechte, allgroups, newpass, password, "
                           "PWDate, logoncount, Arbeitszeit, arbeitszeitl, aufschlagl, feiertagl) "
                           "values (?,?,?,?,?,?,?,?,?,?,?,?,?)"),
            {userid, QStringLiteral("Müller"), QStringLiteral("Maria"), rechte, false, StrongHashOf(kPassword),
             QString(), kNow, 0, QStringLiteral("40.00"), 1, 1, 1});
        if (GetParam() == TestEngine::Sqlite && !QFile::exists(setupTdm.employeeFile(userid)))
            EXPECT_TRUE(QFile::copy(setupTdm.templateFile(), setupTdm.employeeFile(userid)));
        QSqlQuery query = setupTdm.verwcon().exec(QStringLiteral("Select id from Benutzer where userid=?"), {userid});
        return FirstValue(query).toInt();
    }

    // One value of the settings row, before start().
    void setConfig(const QString &column, const QVariant &value)
    {
        setupTdm.verwcon().exec(QStringLiteral("Update config set %1=?").arg(column), {value});
    }

    // As the program starts: machine and user settings files, prepare(),
    // show, first show. The controller opens its own connections.
    void start()
    {
        setupTdm.close();
        machine = std::make_unique<SettingsFile>(settingsDir.path() + QStringLiteral("/machine.ini"));
        user = std::make_unique<SettingsFile>(settingsDir.path() + QStringLiteral("/user.ini"));
        if (GetParam() == TestEngine::Sqlite) {
            machine->setInteger(QStringLiteral("DBSource"), 0);
            machine->setValue(QStringLiteral("DBPath600"), scratch->folder() + QStringLiteral("db/"));
        } else {
            machine->setInteger(QStringLiteral("DBSource"), 2);
            machine->setValue(QStringLiteral("MySQLServer"), scratch->settings().server);
            machine->setValue(QStringLiteral("MySQLDBUser"), scratch->settings().user);
            machine->setValue(QStringLiteral("MySQLDBPass"), scratch->settings().password);
            machine->setValue(QStringLiteral("MySQLDBName"), scratch->settings().databaseName);
        }
        window = std::make_unique<MainWindow>();
        window->installEventFilter(&closeWatcher);
        controller = std::make_unique<MainController>(
            *window, StartEnvironment{machine.get(), [] { return QString(); }, TestConfFolder()}, *user);
        controller->session().now = [] { return kNow; };
        controller->session().wait = [](std::chrono::milliseconds) {}; // the pauses after failed logons
        controller->prepare();
        window->resize(1280, 800);
        window->show();
        controller->firstShow();
        QApplication::processEvents();
    }

    SqlConnection &main() { return controller->tdm().verwcon(); }
    LogonPanel &panel() { return *window->logonPanel(); }
    QAction &action(const char *name) { return *window->actionByName(QString::fromLatin1(name)); }

    static void typeText(QWidget &target, const QString &text)
    {
        for (const QChar c : text) {
            const int key = c.isLetter() ? c.toUpper().unicode() : c.unicode();
            QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
            QApplication::sendEvent(&target, &press);
            QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(c));
            QApplication::sendEvent(&target, &release);
        }
    }

    // A key press that changes nothing but counts as activity.
    void pressShift()
    {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Shift, Qt::ShiftModifier);
        QApplication::sendEvent(window.get(), &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Shift, Qt::NoModifier);
        QApplication::sendEvent(window.get(), &release);
    }

    // Types both fields of the logon panel and presses "&Anmelden".
    void logOnAs(const QString &userid, const QString &password)
    {
        panel().userIdEdit()->clear();
        panel().passwordEdit()->clear();
        typeText(*panel().userIdEdit(), userid);
        typeText(*panel().passwordEdit(), password);
        panel().logonButton()->click();
        QApplication::processEvents();
    }

    QString messagesSeen() const { return recorded.texts().join(QLatin1Char('|')); }

    RecordingMessages recorded;
    std::unique_ptr<ScratchDatabase> scratch;
    TDM setupTdm;
    QTemporaryDir settingsDir;
    std::unique_ptr<SettingsFile> machine;
    std::unique_ptr<SettingsFile> user;
    CloseWatcher closeWatcher;
    std::unique_ptr<MainWindow> window;
    std::unique_ptr<MainController> controller;
};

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
    EntryGridView &grid = *window->entryGrid();
    ASSERT_EQ(model.rowCount(), 7);
    EXPECT_EQ(window->periodBar()->periodName(), QStringLiteral("KW: 12"));

    auto editor = [&] { return grid.viewport()->findChild<QLineEdit *>(); };
    auto typeAndEnter = [&](int row, int column, const QString &text) {
        grid.setCurrentIndex(model.index(row, column));
        for (const QChar c : text) {
            QWidget *target = editor() && editor()->isVisible() ? static_cast<QWidget *>(editor()) : &grid;
            const int key = c.isLetter() ? c.toUpper().unicode() : c.unicode();
            QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
            QApplication::sendEvent(target, &press);
        }
        QWidget *target = editor() && editor()->isVisible() ? static_cast<QWidget *>(editor()) : &grid;
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        QApplication::processEvents();
    };
    auto cell = [&](int row, int column) { return model.data(model.index(row, column)).toString(); };

    for (int row = 0; row < 5; ++row) {
        typeAndEnter(row, kVvon, QStringLiteral("8"));
        typeAndEnter(row, kVbis, QStringLiteral("12"));
        if (row == 4)
            break;
        typeAndEnter(row, kNvon, QStringLiteral("12,3"));
        typeAndEnter(row, kNbis, QStringLiteral("16,3"));
    }

    for (int row = 0; row < 4; ++row) {
        EXPECT_EQ(cell(row, kVges), QStringLiteral("04.00")) << row;
        EXPECT_EQ(cell(row, kTges), QStringLiteral("08.00")) << row;
    }
    EXPECT_EQ(cell(4, kTges), QStringLiteral("04.00"));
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

// ------------------------------------------------------------- damaged files

class DamagedFileThroughControllerTest : public MainControllerTest
{
};

// A damaged main file is named at the first show and the program ends; a
// missing or damaged employee file is named at the logon and the program
// goes on. Neither is taken for a lost server connection.
TEST_P(DamagedFileThroughControllerTest, TheMessageNamesTheFileAndSaysWhatToDo)
{
    const int maria = addUser(QStringLiteral("maria"), 0);
    ASSERT_GT(maria, 0);
    const QString folder = scratch->folder() + QStringLiteral("db/");
    const struct {
        const char *name;
        const char *file;
        std::function<void(const QString &path)> damage;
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
    setupTdm.close();
    const QString keep = folder + QStringLiteral("keep/");
    QDir().mkpath(keep);
    for (const QString &name : {QStringLiteral("verwaltung.mdb"), QStringLiteral("maria.mdb")})
        ASSERT_TRUE(QFile::copy(folder + name, keep + name));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        for (const QString &name : {QStringLiteral("verwaltung.mdb"), QStringLiteral("maria.mdb")}) {
            QFile::remove(folder + name);
            ASSERT_TRUE(QFile::copy(keep + name, folder + name));
        }
        const QString path = folder + QString::fromLatin1(c.file);
        c.damage(path);
        recorded.shown.clear();
        closeWatcher.closeSeen = false;
        start();
        if (!c.mainFile)
            logOnAs(QStringLiteral("maria"), kPassword);
        ASSERT_FALSE(recorded.shown.isEmpty());
        EXPECT_EQ(recorded.shown.back().title, QStringLiteral("Datenbankfehler!"));
        EXPECT_TRUE(recorded.shown.back().text.contains(QStringLiteral("\"") + path + QStringLiteral("\"")))
            << recorded.shown.back().text.toStdString();
        EXPECT_TRUE(recorded.shown.back().text.contains(QStringLiteral("Datensicherung")));
        EXPECT_FALSE(messagesSeen().contains(QStringLiteral("SQL-Server")));
        EXPECT_EQ(closeWatcher.closeSeen, c.mainFile);
        controller.reset();
        window.reset();
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, MainControllerTest, ::testing::ValuesIn(AllTestEngines()), TestEngineNamer());
INSTANTIATE_TEST_SUITE_P(Engines, IdleLogoffThroughControllerTest, ::testing::Values(TestEngine::Sqlite),
                         TestEngineNamer());
// Only the embedded kind keeps its data in files.
INSTANTIATE_TEST_SUITE_P(Engines, DamagedFileThroughControllerTest, ::testing::Values(TestEngine::Sqlite),
                         TestEngineNamer());

} // namespace
