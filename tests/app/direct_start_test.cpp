/*
 * Runs the start script and the built program as child processes in a scratch home, then builds a
 * MainWindow and MainController in this process against the same folders. processEnvironment sets
 * the children's variables, and the ScopedEnvironment members set the same ones for this process,
 * so MachineSettingsFilePath resolves here to the file the script wrote. A second test starts the
 * program with help and version arguments and no display variables.
 */
#include "app/main_controller.h"

#include "store/machine_settings.h"
#include "store/settings_file.h"
#include "store/sql_connection.h"
#include "store/tdm.h"
#include "tests/support/recording_messages.h"
#include "tests/support/scoped_environment.h"
#include "tests/support/test_schema.h"
#include "ui/main/main_window.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Both folders come from compile definitions.
const QString kBuildDir = QStringLiteral(VELKOR_BUILD_DIR);
const QString kSourceDir = QStringLiteral(VELKOR_SOURCE_DIR);

// A machine that has never run the program: a scratch home, no XDG folders
// of the user, system configuration folders that hold nothing, and none of
// the program's variables.
class DirectStartTest : public ::testing::Test
{
protected:
    QString home() const { return m_dir.filePath(QStringLiteral("home")); }

    QProcessEnvironment processEnvironment() const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Variables that could point at another database, settings file or key are removed, so the
        // children see a machine that has never run the program.
        for (const char *name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "VELKOR_MACHINE_SETTINGS", "VELKOR_USER_SETTINGS",
                                 "VELKOR_MACHINE_KEY", "VELKOR_DATA_DIR", "VELKOR_DEMO_EMPLOYEES"})
            environment.remove(QString::fromLatin1(name));
        environment.insert(QStringLiteral("HOME"), home());
        environment.insert(QStringLiteral("XDG_CONFIG_DIRS"), m_dir.filePath(QStringLiteral("etc-xdg")));
        environment.insert(QStringLiteral("VELKOR_BUILD_DIR"), kBuildDir);
        environment.insert(QStringLiteral("VELKOR_ADMIN_PASSWORD"), QStringLiteral("Erst-Anmeldung-1"));
        return environment;
    }

    // Runs a program to its end; its output when it fails.
    static QString run(QProcess &process, const QString &program, const QStringList &arguments)
    {
        process.start(program, arguments);
        // The timeout is two minutes. Any output returned means failure, so comparing the result
        // with an empty QString both checks success and prints the output.
        if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
            return QString::fromLocal8Bit(process.readAllStandardOutput() + process.readAllStandardError());
        return QString();
    }

    // m_dir must be declared before the ScopedEnvironment members, because their initialisers call
    // home() and members are built in declaration order.
    QTemporaryDir m_dir;
    const ScopedEnvironment m_home{"HOME", home()};
    const ScopedEnvironment m_configHome{"XDG_CONFIG_HOME", std::nullopt};
    const ScopedEnvironment m_dataHome{"XDG_DATA_HOME", std::nullopt};
    const ScopedEnvironment m_configDirs{"XDG_CONFIG_DIRS", m_dir.filePath(QStringLiteral("etc-xdg"))};
    const ScopedEnvironment m_machine{"VELKOR_MACHINE_SETTINGS", std::nullopt};
    const ScopedEnvironment m_user{"VELKOR_USER_SETTINGS", std::nullopt};
    const ScopedEnvironment m_key{"VELKOR_MACHINE_KEY", std::nullopt};
};

// The start script's first run creates the database; the program started
// directly afterwards (as a desktop entry or the autostart entry starts it)
// finds it without any variable: the command line fills it, the window
// connects to it and shows the logon panel without asking for a path.
TEST_F(DirectStartTest, TheProgramFindsTheDatabaseTheStartScriptCreated)
{
    QProcess script;
    script.setProcessEnvironment(processEnvironment());
    ASSERT_EQ(run(script, QStringLiteral("bash"), {kSourceDir + QStringLiteral("/scripts/first-run.sh")}), QString());

    const QString data = home() + QStringLiteral("/.local/share/Velkor/");
    const QString machineFile = home() + QStringLiteral("/.config/Fennick-Net/Velkor6-machine.conf");
    ASSERT_TRUE(QFileInfo::exists(data + QStringLiteral("verwaltung.mdb")));
    ASSERT_TRUE(QFileInfo::exists(machineFile));
    // The path computed in this process must equal the file the script wrote.
    ASSERT_EQ(MachineSettingsFilePath(), machineFile);

    QProcess commandLine;
    commandLine.setProcessEnvironment(processEnvironment());
    // One demonstration employee is added.
    ASSERT_EQ(run(commandLine, kBuildDir + QStringLiteral("/app/velkor"), {QStringLiteral("--demo-data"), QStringLiteral("1")}),
              QString());
    // run reads the output only on failure, so after a success stdout is still unread here.
    EXPECT_TRUE(commandLine.readAllStandardOutput().startsWith("1 Mitarbeiter"));

    RecordingMessages recorded;
    bool chooserOpened = false;
    SettingsFile machine(MachineSettingsFilePath());
    SettingsFile user(UserSettingsFilePath());
    MainWindow window;
    // The chooser callback only records that a path would have been asked for.
    MainController controller(window, {&machine, [&] { chooserOpened = true; return QString(); }, TestConfFolder()},
                              user);
    controller.prepare();
    window.show();
    controller.firstShow();
    QApplication::processEvents();

    EXPECT_TRUE(recorded.shown.isEmpty()) << recorded.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_FALSE(chooserOpened);
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(window.isLogonPanelShown());
    EXPECT_EQ(ReadConnectionSettings(machine).databaseFolder, data);
    ASSERT_TRUE(controller.tdm().verwcon().isOpen());
    QSqlQuery users = controller.tdm().verwcon().exec(QStringLiteral("Select count(*) from Benutzer"));
    // Two rows are expected: the administrator and the one demonstration employee added above.
    EXPECT_EQ(FirstValue(users).toInt(), 2) << "the administrator and the demonstration employee";
}

// Usage and version are answered on the terminal, also where there is no
// display at all.
TEST_F(DirectStartTest, HelpAndVersionNeedNoDisplay)
{
    QProcessEnvironment environment = processEnvironment();
    // With no display variables and no platform chosen, the answers must come without a GUI.
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    const struct {
        const char *argument;
        const char *expected;
    } cases[] = {{"--help", "Aufruf: velkor"}, {"-h", "velkor --report <Bericht>"}, {"--version", "velkor 6."}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.argument);
        QProcess process;
        process.setProcessEnvironment(environment);
        process.start(kBuildDir + QStringLiteral("/app/velkor"), {QString::fromLatin1(c.argument)});
        ASSERT_TRUE(process.waitForFinished(30000));
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
        EXPECT_TRUE(QString::fromLocal8Bit(process.readAllStandardOutput()).contains(QString::fromLatin1(c.expected)));
    }
}

} // namespace
