/*
 * Tests SetupWindow, the tool that chooses a database kind, writes the connection settings into
 * the machine settings file and creates new databases. SetUp points the machine settings file and
 * the machine key into a temporary folder through environment variables, and open builds the
 * window from a command line, a fixed clock and a stubbed file chooser. The tests check which
 * kinds and pages the command line and stored settings lead to, and what saving writes or refuses.
 * Further tests create an embedded database and, when a MariaDB test server is configured, a
 * server database. The program's own start and logon, run on the saved settings, must then
 * succeed.
 */
#include "ui/setup/setup_window.h"

#include "session/session.h"
#include "setup/setup_settings.h"
#include "shell/logon_service.h"
#include "shell/program_start.h"
#include "store/error_log.h"
#include "store/machine_settings.h"
#include "store/settings_file.h"
#include "store/tdm.h"
#include "tests/support/recording_messages.h"
#include "tests/support/scratch_database.h"
#include "tests/support/screenshots.h"
#include "tests/support/test_schema.h"
#include "tests/support/test_server.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using Page = SetupWindow::Page;

// Fixed clock for the window; error log lines carry this time, which the second MariaDB run
// checks.
const QDateTime kNow(QDate(2026, 5, 4), QTime(9, 15));
// Initial administrator password the created databases receive; the logon check uses it and
// expects it to be expired.
const QString kInitialPassword = QStringLiteral("Anfang-2026");
// Command line used when a test gives none: the kinds offered, the settings key name and a path
// argument.
const QStringList kVelkorCall{QStringLiteral("/DBSELECTIONS:3"), QStringLiteral("/REGKEY:Velkor6"),
                              QStringLiteral("/DBPATH:DBPath600")};

// Sets the text directly, so no key events or editing signals beyond textChanged are involved.
void Type(QLineEdit *field, const QString &text)
{
    field->setText(text);
}

// The machine settings of velkor, its machine key and the tool's folder in
// a temporary folder; the window is opened as a program would open it.
class SetupWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        machineFile = dir.filePath(QStringLiteral("Fennick-Net/Velkor6.conf"));
        // Both paths live in the temporary folder, so no test touches the real machine settings.
        qputenv("VELKOR_MACHINE_SETTINGS", QFile::encodeName(machineFile));
        qputenv("VELKOR_MACHINE_KEY", QFile::encodeName(dir.filePath(QStringLiteral("machine.key"))));
        QDir().mkpath(dir.filePath(QStringLiteral("tool")));
    }
    // Unset after each test so that later tests in the same process do not write into a removed
    // folder.
    void TearDown() override
    {
        qunsetenv("VELKOR_MACHINE_SETTINGS");
        qunsetenv("VELKOR_MACHINE_KEY");
    }

    // The key name from the command line chooses the settings file path, which is also where the
    // browse filter comes from. The chooser stub records the start folder and filter it was given
    // and returns chosenFile, with an empty chosenFile acting as a cancelled choice.
    std::unique_ptr<SetupWindow> open(const QStringList &arguments = kVelkorCall)
    {
        SetupEnvironment environment;
        environment.options = ParseSetupCommandLine(arguments);
        environment.settingsFilePath = SetupSettingsFilePath(environment.options.keyName);
        environment.toolFolder = toolFolder();
        environment.confFolder = TestConfFolder();
        environment.now = [] { return kNow; };
        environment.chooseFile = [this](const QString &start, const QString &filter) {
            browsed << start << filter;
            return chosenFile;
        };
        auto window = std::make_unique<SetupWindow>(environment);
        window->show();
        return window;
    }

    // Writes values into the machine settings file before the window opens, as earlier stored
    // settings.
    void store(std::initializer_list<std::pair<const char *, const char *>> values)
    {
        SettingsFile machine(machineFile);
        for (const auto &[name, value] : values)
            machine.setValue(QLatin1String(name), QString::fromUtf8(value));
    }
    // Reads one stored value back from the file as text, to check what the window saved.
    QString stored(const char *name) const { return SettingsFile(machineFile).text(QLatin1String(name)); }
    QString toolFolder() const { return dir.filePath(QStringLiteral("tool")); }
    QString errorLog() const { return dir.filePath(QStringLiteral("tool/error.log")); }

    QTemporaryDir dir;
    QString machineFile;
    RecordingMessages shown;
    QStringList browsed;
    QString chosenFile;
};

TEST_F(SetupWindowTest, TheWindowOffersTheKindsOfTheCommandLine)
{
    // The lower-case option is accepted, and the list shows only the kinds that this number of
    // selections offers.
    const auto window = open({QStringLiteral("/dbselections:6")});
    EXPECT_EQ(window->objectName(), QStringLiteral("Tfrm_Main"));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("QX Linkwerk"));
    QStringList kinds;
    for (int i = 0; i < window->kindList()->count(); ++i)
        kinds << window->kindList()->itemText(i);
    EXPECT_EQ(kinds, (QStringList{QStringLiteral("SQLite"), QStringLiteral("MySQL"), QStringLiteral("MSAccess")}));
}

// A start case: the stored DBSource (nullptr leaves it unwritten), the command line, the entry
// expected in the kind list and the page shown first.
struct StartCase {
    const char *name;
    const char *dbSource; // nullptr: missing
    QStringList arguments;
    QString selected;     // empty: no entry
    Page page;
};

class StartPage : public SetupWindowTest, public ::testing::WithParamInterface<StartCase>
{
};

TEST_P(StartPage, TheStoredKindSelectsItsEntryAndPage)
{
    if (GetParam().dbSource)
        store({{"DBSource", GetParam().dbSource}});
    const auto window = open(GetParam().arguments);
    EXPECT_EQ(window->kindList()->currentText(), GetParam().selected);
    // An empty expected entry means no entry is selected at all, so currentIndex is -1.
    EXPECT_EQ(window->kindList()->currentIndex() >= 0, !GetParam().selected.isEmpty());
    EXPECT_EQ(window->currentPage(), GetParam().page);
}

// Without a stored kind the access entry and page are chosen. A stored kind that is unknown, or
// that the command line does not offer, selects no entry and leaves the SQL Server administrator
// page in front.
INSTANTIATE_TEST_SUITE_P(
    Cases, StartPage,
    ::testing::Values(StartCase{"Missing", nullptr, kVelkorCall, QStringLiteral("MSAccess"), Page::AccessPage},
                      StartCase{"SqlServer", "1", kVelkorCall, QStringLiteral("MSSQL"), Page::SqlServerPage},
                      StartCase{"MySql", "2", kVelkorCall, QStringLiteral("MySQL"), Page::MySqlPage},
                      StartCase{"Three", "3", kVelkorCall, QString(), Page::SqlServerAdministratorPage},
                      StartCase{"NotOffered", "2", {QStringLiteral("/DBSELECTIONS:0"), QStringLiteral("/REGKEY:Velkor6")}, QString(),
                                Page::SqlServerAdministratorPage},
                      StartCase{"NoSelections", "0", {QStringLiteral("/REGKEY:Velkor6")}, QString(),
                                Page::SqlServerAdministratorPage}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(SetupWindowTest, TheKindListAndTheButtonsLeadThroughThePages)
{
    const auto window = open({QStringLiteral("/DBSELECTIONS:7")});
    QComboBox *kinds = window->kindList();
    // Choosing a kind in the list switches the page at once, without a button.
    kinds->setCurrentText(QStringLiteral("MSSQL"));
    EXPECT_EQ(window->currentPage(), Page::SqlServerPage);
    SaveScreenshot(*window, QStringLiteral("page1-mssql.png"));
    window->sqlServerCreateButton()->click();
    EXPECT_EQ(window->currentPage(), Page::SqlServerAdministratorPage);
    EXPECT_TRUE(window->sqlAuthentication()->isChecked());
    SaveScreenshot(*window, QStringLiteral("page3-mssql-admin.png"));
    // Choosing Windows authentication disables the administrator name field, since no SQL login is
    // used.
    window->windowsAuthentication()->click();
    EXPECT_FALSE(window->sqlServerAdministratorEdit()->isEnabled());
    window->sqlServerBackButton()->click();
    EXPECT_EQ(window->currentPage(), Page::SqlServerPage);

    kinds->setCurrentText(QStringLiteral("MySQL"));
    EXPECT_EQ(window->currentPage(), Page::MySqlPage);
    SaveScreenshot(*window, QStringLiteral("page2-mysql.png"));
    window->mySqlCreateButton()->click();
    EXPECT_EQ(window->currentPage(), Page::MySqlAdministratorPage);
    SaveScreenshot(*window, QStringLiteral("page5-mysql-admin.png"));
    window->mySqlBackButton()->click();
    EXPECT_EQ(window->currentPage(), Page::MySqlPage);

    kinds->setCurrentText(QStringLiteral("SQLite"));
    // SQLite has no page of its own, so choosing it leaves the MySQL page in front.
    EXPECT_EQ(window->currentPage(), Page::MySqlPage) << "an entry without a page changes nothing";

    kinds->setCurrentText(QStringLiteral("MSAccess"));
    EXPECT_EQ(window->currentPage(), Page::AccessPage);
    SaveScreenshot(*window, QStringLiteral("page0-access.png"));
    window->embeddedCreateButton()->click();
    EXPECT_EQ(window->currentPage(), Page::EmbeddedCreationPage);
    SaveScreenshot(*window, QStringLiteral("page6-embedded-create.png"));
    window->embeddedBackButton()->click();
    EXPECT_EQ(window->currentPage(), Page::AccessPage);

    // Cancel hides the window without writing the settings file or showing any message.
    window->cancelButton()->click();
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(QFile::exists(machineFile)) << "cancel writes nothing";
    EXPECT_TRUE(shown.shown.isEmpty());
}

// Settings saved under the older names DBSQLServer, DBUser and DBPass are shown in the SQL Server
// fields. Saving writes them under the MSSQL names.
TEST_F(SetupWindowTest, TheOlderSqlServerIsShownAndSavedUnderTheNewName)
{
    store({{"DBSource", "1"}, {"DBSQLServer", "sql-alt,1433"}, {"MSSQLDBName", "velkor"}, {"DBUser", "zeit"},
           {"DBPass", "alt"}});
    const auto window = open();
    EXPECT_EQ(window->sqlServerEdit(SetupWindow::Server)->text(), QStringLiteral("sql-alt,1433"));
    EXPECT_EQ(window->sqlServerEdit(SetupWindow::Database)->text(), QStringLiteral("velkor"));
    EXPECT_EQ(window->sqlServerEdit(SetupWindow::User)->text(), QStringLiteral("zeit"));
    // The quote in the password checks that it is kept as typed through saving and reading back.
    Type(window->sqlServerEdit(SetupWindow::Password), QStringLiteral("neu'geheim"));
    window->saveButton()->click();

    ASSERT_EQ(shown.texts(), QStringList{QStringLiteral("Konfiguration erfolgreich gespeichert!")});
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(stored("MSSQLServer"), QStringLiteral("sql-alt,1433"));
    EXPECT_EQ(stored("MSSQLDBUser"), QStringLiteral("zeit"));
    // The password is not stored as the typed text, but ReadSetupFields turns it back into exactly
    // that text.
    EXPECT_NE(stored("MSSQLDBPass"), QStringLiteral("neu'geheim"));
    EXPECT_EQ(ReadSetupFields(SettingsFile(machineFile), {}).sqlServer.password, QStringLiteral("neu'geheim"));
}

// Saving with the SQLite entry selected shows one message that nothing was saved, keeps the window
// open and leaves the stored DBSource at 2.
TEST_F(SetupWindowTest, SavingAnEntryWithoutSettingsSaysSoAndStaysOpen)
{
    store({{"DBSource", "2"}});
    const auto window = open({QStringLiteral("/DBSELECTIONS:7"), QStringLiteral("/REGKEY:Velkor6")});
    window->kindList()->setCurrentText(QStringLiteral("SQLite"));
    window->saveButton()->click();
    ASSERT_EQ(shown.shown.size(), 1);
    EXPECT_NE(shown.shown[0].text, QStringLiteral("Konfiguration erfolgreich gespeichert!"));
    EXPECT_TRUE(shown.shown[0].text.contains(QStringLiteral("nichts gespeichert")));
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(stored("DBSource"), QStringLiteral("2"));
}

TEST_F(SetupWindowTest, AKeyThatCannotBeWrittenIsRefusedAndTheWindowStaysOpen)
{
    // The key file would lie below a plain file: no one can create it.
    QFile blocker(dir.filePath(QStringLiteral("Fennick-Net")));
    // A plain file named like the settings file's folder makes creating that folder impossible, so
    // the save fails.
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const auto window = open();
    Type(window->folderEdit(), QStringLiteral("/srv/velkor/"));
    window->saveButton()->click();
    ASSERT_EQ(shown.shown.size(), 1);
    // The failure is shown as an information box about missing rights, and the typed folder stays
    // in the field for another try.
    EXPECT_EQ(shown.shown[0].type, QStringLiteral("information"));
    EXPECT_EQ(shown.shown[0].text, QStringLiteral("Sie haben leider keine Berechtigungen diese Änderung "
                                                  "durchzuführen!\r\nBitte wenden Sie sich an Ihren Systemadministrator"));
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->folderEdit()->text(), QStringLiteral("/srv/velkor/"));
}

TEST_F(SetupWindowTest, TheBrowserStartsInTheFieldsFolderAndReturnsTheChosenFilesFolder)
{
    const auto velkor = open();
    // The chooser returns a file, and the field keeps only its folder, ending in a slash.
    chosenFile = QStringLiteral("/srv/daten/verwaltung.mdb");
    velkor->browseButton()->click();
    EXPECT_EQ(velkor->folderEdit()->text(), QStringLiteral("/srv/daten/"));
    velkor->browseButton()->click();
    // The first click starts in the empty field and the second in the folder now in the field;
    // under this key name the filter is empty both times.
    EXPECT_EQ(browsed, (QStringList{QString(), QString(), QStringLiteral("/srv/daten/"), QString()}));

    browsed.clear();
    chosenFile.clear();
    // With the key name Velkor the browser filters on the file name of the main database, and a
    // cancelled choice leaves the field empty.
    const auto family = open({QStringLiteral("/DBSELECTIONS:0"), QStringLiteral("/REGKEY:Velkor")});
    family->browseButton()->click();
    EXPECT_EQ(browsed, (QStringList{QString(), QStringLiteral("Verwaltung.mdb (Verwaltung.mdb)")}));
    EXPECT_TRUE(family->folderEdit()->text().isEmpty()) << "a cancelled choice keeps the field";
}

// The names the file dialog lists in its folder once it has read it.
QStringList ListedFiles(QFileDialog &dialog, const QString &folder, int expected)
{
    // QFileSystemModel reads a folder in the background, so the names appear only after events
    // have been processed.
    auto *model = dialog.findChild<QFileSystemModel *>();
    QStringList names;
    QElapsedTimer waited;
    waited.start();
    // Polls for up to 10 seconds and stops as soon as the expected number of names is listed;
    // after the time runs out it returns whatever is listed.
    while (waited.elapsed() < 10000) {
        QApplication::processEvents(QEventLoop::AllEvents, 50);
        names.clear();
        const QModelIndex root = model->index(folder);
        for (int row = 0; row < model->rowCount(root); ++row)
            names << model->index(row, 0, root).data().toString();
        if (names.size() >= expected)
            break;
    }
    // Sorted, because the model's row order is not part of the check.
    names.sort();
    return names;
}

TEST_F(SetupWindowTest, TheBrowseFilterMatchesWithoutRegardToCase)
{
    QTemporaryDir folder;
    // Three files differ only in case, which needs a case-sensitive file system. andere.mdb and
    // the .txt file must be left out by the filter.
    for (const char *name : {"verwaltung.mdb", "VERWALTUNG.MDB", "Verwaltung.mdb", "andere.mdb", "verwaltung.txt"}) {
        QFile file(folder.filePath(QLatin1String(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    const std::unique_ptr<QFileDialog> dialog =
        DatabaseFileDialog(folder.path(), BrowseFilter(QStringLiteral("Velkor")));
    dialog->show();
    EXPECT_EQ(ListedFiles(*dialog, folder.path(), 3),
              (QStringList{QStringLiteral("VERWALTUNG.MDB"), QStringLiteral("Verwaltung.mdb"),
                           QStringLiteral("verwaltung.mdb")}));
}

// ---- Creating databases through the window ----

// Runs velkor's start on the saved machine settings and logs the
// administrator on: true when logged on and asked for a new password.
bool AdministratorLogsOnToVelkor(RecordingMessages &shown)
{
    // Reads the start settings from the machine settings file the window saved. An empty chooser
    // result means no database file is picked interactively.
    SettingsFile machine(MachineSettingsFilePath());
    StartEnvironment start;
    start.machine = &machine;
    start.chooseMainDatabaseFile = [] { return QString(); };
    start.confFolder = TestConfFolder();
    const ConnectionSettings settings = ReadStartSettings(start);
    Session session;
    TDM tdm;
    // Anything other than Ready (no connection, no database found) fails the check before the
    // logon.
    if (FirstShow(session, tdm, settings, start.confFolder) != StartResult::Ready)
        return false;
    // The callback answers false to every question the logon asks.
    LogonService logon(session, [](const QString &, const QString &) { return false; });
    const LogonOutcome outcome = logon.logOn(QStringLiteral("admin"), kInitialPassword);
    // Success needs all three: logged on, the password marked expired and the message saying so,
    // which shows the database carries the initial administrator password.
    return outcome.loggedOn() && outcome.passwordExpired &&
           shown.texts().contains(QStringLiteral("Ihr Passwort ist abgelaufen."));
}

TEST_F(SetupWindowTest, AnEmbeddedDatabaseIsCreatedInTheChosenFolderAndVelkorStartsOnIt)
{
    const QString folder = dir.filePath(QStringLiteral("daten"));
    const auto window = open();
    Type(window->folderEdit(), folder);
    window->embeddedCreateButton()->click();
    Type(window->embeddedInitialPassword()->passwordEdit(), kInitialPassword);
    // A confirmation that differs from the password is refused with an error. Nothing is created
    // and the creation page stays.
    Type(window->embeddedInitialPassword()->confirmationEdit(), QStringLiteral("Anfang-2025"));
    window->embeddedRunButton()->click();
    ASSERT_EQ(shown.shown.size(), 1);
    EXPECT_EQ(shown.shown[0].type, QStringLiteral("error"));
    EXPECT_FALSE(QFile::exists(folder + QStringLiteral("/verwaltung.mdb")));
    EXPECT_EQ(window->currentPage(), Page::EmbeddedCreationPage);

    // With a matching confirmation the database is created and the window returns to the access
    // page. The password field is cleared and three database files lie in the chosen folder.
    Type(window->embeddedInitialPassword()->confirmationEdit(), kInitialPassword);
    window->embeddedRunButton()->click();
    EXPECT_EQ(shown.shown.back().text, QStringLiteral("Datenbank erfolgreich erstellt!"));
    EXPECT_EQ(window->currentPage(), Page::AccessPage);
    EXPECT_TRUE(window->embeddedInitialPassword()->password().isEmpty());
    for (const char *file : {"verwaltung.mdb", "leer.mdb", "admin.mdb"})
        EXPECT_TRUE(QFile::exists(folder + QLatin1Char('/') + QLatin1String(file))) << file;

    // Saving stores the embedded kind as DBSource 0, and the program's start and logon must then
    // work on that folder.
    window->saveButton()->click();
    EXPECT_EQ(shown.shown.back().text, QStringLiteral("Konfiguration erfolgreich gespeichert!"));
    EXPECT_EQ(stored("DBSource"), QStringLiteral("0"));
    shown.shown.clear();
    EXPECT_TRUE(AdministratorLogsOnToVelkor(shown)) << shown.texts().join(QLatin1Char('|')).toStdString();

    // A new window reads the saved folder. Creating again there is refused because a database
    // already lies in it.
    const auto again = open();
    again->embeddedCreateButton()->click();
    Type(again->embeddedInitialPassword()->passwordEdit(), kInitialPassword);
    Type(again->embeddedInitialPassword()->confirmationEdit(), kInitialPassword);
    again->embeddedRunButton()->click();
    EXPECT_TRUE(shown.shown.back().text.contains(QStringLiteral("liegt bereits eine Velkor-Datenbank")));
}

TEST_F(SetupWindowTest, ASqlServerThatCannotBeReachedIsLoggedAndReported)
{
    // Port 1 on the local host stands for a server that cannot be reached; the connection fails
    // before anything is created.
    store({{"DBSource", "1"}, {"MSSQLServer", "127.0.0.1,1"}});
    const auto window = open();
    Type(window->sqlServerEdit(SetupWindow::Database), QStringLiteral("velkor"));
    Type(window->sqlServerEdit(SetupWindow::User), QStringLiteral("zeit"));
    window->sqlServerCreateButton()->click();
    window->windowsAuthentication()->click();
    Type(window->sqlServerInitialPassword()->passwordEdit(), kInitialPassword);
    Type(window->sqlServerInitialPassword()->confirmationEdit(), kInitialPassword);
    window->sqlServerRunButton()->click();
    ASSERT_EQ(shown.shown.size(), 1);
    EXPECT_EQ(shown.shown[0].type, QStringLiteral("error"));
    EXPECT_EQ(shown.shown[0].text, QStringLiteral("Es konnte keine Verbindung zum Server aufgebaut werden!"));
    EXPECT_EQ(window->currentPage(), Page::SqlServerAdministratorPage);
    // The failure writes exactly one line to the tool folder's error log, and the administrator
    // page stays for another try.
    EXPECT_EQ(ReadErrorLog(errorLog()).size(), 1);
}

class MariaDbThroughTheWindow : public SetupWindowTest
{
protected:
    // The tests need a configured MariaDB test server; objects gives the database and user names
    // the tests use and queries the server about them.
    void SetUp() override
    {
        SetupWindowTest::SetUp();
        const std::optional<ConnectionSettings> server = TestMariaDbServer();
        VELKOR_REQUIRE_MARIADB_SERVER(server);
        objects = std::make_unique<ServerObjects>(*server);
    }

    // Fills the MySQL page and its administrator page and starts the run.
    void create(SetupWindow &window, const QString &database, const QString &user)
    {
        window.kindList()->setCurrentText(QStringLiteral("MySQL"));
        Type(window.mySqlEdit(SetupWindow::Server), objects->server().server);
        Type(window.mySqlEdit(SetupWindow::Database), database);
        Type(window.mySqlEdit(SetupWindow::User), user);
        // The C++ literal holds a quote and a backslash, so the saved and created password must
        // survive both.
        Type(window.mySqlEdit(SetupWindow::Password), QStringLiteral("it's \\ok"));
        window.mySqlCreateButton()->click();
        Type(window.mySqlAdministratorEdit(), objects->server().user);
        Type(window.mySqlAdministratorPasswordEdit(), objects->server().password);
        Type(window.mySqlInitialPassword()->passwordEdit(), kInitialPassword);
        Type(window.mySqlInitialPassword()->confirmationEdit(), kInitialPassword);
        window.mySqlRunButton()->click();
    }

    // Created in SetUp only after the server check.
    std::unique_ptr<ServerObjects> objects;
};

TEST_F(MariaDbThroughTheWindow, ANewDatabaseOnWhichVelkorStartsAndASecondRunThatFailsPerObject)
{
    const QString database = objects->databaseName();
    const QString user = objects->userName();
    const auto window = open();
    create(*window, database, user);
    ASSERT_EQ(shown.texts(), QStringList{QStringLiteral("Datenbank erfolgreich erstellt!")});
    EXPECT_EQ(window->currentPage(), Page::MySqlPage);
    EXPECT_FALSE(QFile::exists(errorLog()));

    // The tables to create come from database.ini in the test configuration; each table with a
    // data file must have rows after the run.
    const DatabaseDescription description = ReadDatabaseDescription(TestConfFolder() + QStringLiteral("database.ini"));
    QStringList described;
    for (const DescribedTable &table : description.tables) {
        described << table.name;
        if (table.hasDataFile())
            EXPECT_GT(objects->rowCount(database, table.name), 0) << table.name.toStdString();
    }
    described.sort();
    QStringList created = objects->tables(database);
    created.sort();
    // The created tables must be exactly the described ones, 23 of them.
    EXPECT_EQ(created.size(), 23);
    EXPECT_EQ(created, described);
    EXPECT_TRUE(objects->hasUser(user));

    // Saving stores the MySQL kind as DBSource 2, and the program must start on the new database.
    window->saveButton()->click();
    EXPECT_EQ(shown.shown.back().text, QStringLiteral("Konfiguration erfolgreich gespeichert!"));
    EXPECT_EQ(stored("DBSource"), QStringLiteral("2"));
    shown.shown.clear();
    EXPECT_TRUE(AdministratorLogsOnToVelkor(shown)) << shown.texts().join(QLatin1Char('|')).toStdString();

    // The same names once more: every object exists already.
    shown.shown.clear();
    const auto second = open();
    // The second window reads the saved password back unchanged, quote and backslash included.
    EXPECT_EQ(second->mySqlEdit(SetupWindow::Password)->text(), QStringLiteral("it's \\ok"));
    second->mySqlCreateButton()->click();
    Type(second->mySqlAdministratorEdit(), objects->server().user);
    Type(second->mySqlAdministratorPasswordEdit(), objects->server().password);
    // A different initial password here must not replace the one the first run set.
    Type(second->mySqlInitialPassword()->passwordEdit(), QStringLiteral("Anderes-1"));
    Type(second->mySqlInitialPassword()->confirmationEdit(), QStringLiteral("Anderes-1"));
    second->mySqlRunButton()->click();
    ASSERT_EQ(shown.texts(),
              QStringList{QStringLiteral("Es ist ein Fehler aufgetreten, bitte sehen Sie im Error-Log nach!")});
    EXPECT_EQ(second->currentPage(), Page::MySqlAdministratorPage);
    const QStringList log = ReadErrorLog(errorLog());
    // A second run with the same names fails on every object: one log line each for the database,
    // the user and the 23 tables, 25 in all.
    EXPECT_EQ(log.size(), 2 + 23) << log.join(QLatin1Char('\n')).toStdString(); // database, user, each table
    for (const QString &line : log)
        EXPECT_TRUE(line.startsWith(QStringLiteral("04.05.2026 09:15: "))) << line.toStdString();
    // The initial records are not added twice.
    EXPECT_EQ(objects->rowCount(database, QStringLiteral("DBVersion")), 1) << "no initial record twice";
    EXPECT_EQ(objects->rowCount(database, QStringLiteral("Benutzer")), 1);
    shown.shown.clear();
    // Logon with the first initial password still works and is still expired, so the second run
    // left the administrator as it was.
    EXPECT_TRUE(AdministratorLogsOnToVelkor(shown)) << "the administrator's password is left as it was";
}

TEST_F(MariaDbThroughTheWindow, HostileNamesAreRefusedAndNothingIsCreated)
{
    const QString database = objects->databaseName();
    const QString user = objects->userName();
    // Names with a quote, a space, a semicolon or a backtick. Each is tried once as the database
    // name and once as the user name, with the other name valid.
    const QStringList hostile{QStringLiteral("velkor'x"), QStringLiteral("velkor x"), QStringLiteral("velkor;DROP DATABASE mysql"),
                              QStringLiteral("velkor`x"), QStringLiteral("`; DROP USER root; --")};
    const auto window = open();
    for (const QString &name : hostile) {
        // Every try must be refused with one error that names the field at fault, leaving the
        // administrator page in front.
        for (const bool asDatabase : {true, false}) {
            shown.shown.clear();
            create(*window, asDatabase ? name : database, asDatabase ? user : name);
            ASSERT_EQ(shown.shown.size(), 1) << name.toStdString();
            EXPECT_EQ(shown.shown[0].type, QStringLiteral("error"));
            EXPECT_TRUE(shown.shown[0].text.contains(asDatabase ? QStringLiteral("Datenbankname")
                                                                : QStringLiteral("Benutzername")))
                << shown.shown[0].text.toStdString();
            EXPECT_EQ(window->currentPage(), Page::MySqlAdministratorPage);
        }
    }
    // Nothing was created under the valid names either, so each name was refused before any object
    // was made.
    EXPECT_FALSE(objects->hasDatabase(database));
    EXPECT_FALSE(objects->hasUser(user));
    // The server's own mysql database and root user still exist.
    EXPECT_TRUE(objects->hasDatabase(QStringLiteral("mysql")));
    EXPECT_TRUE(objects->hasUser(QStringLiteral("root")));
    // No error log exists, so no statement was sent that failed on the server.
    EXPECT_FALSE(QFile::exists(errorLog()));
}

} // namespace
