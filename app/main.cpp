#include "ui/common/app_exception.h"
#include "ui/common/dialog_messages.h"
#include "ui/common/help.h"
#include "app/command_line.h"
#include "app/database_chooser.h"
#include "app/main_controller.h"
#include "ui/main/logon_panel.h"
#include "ui/main/designs.h"
#include "ui/main/main_window.h"

#include "core/user_messages.h"
#include "shell/program_start.h"
#include "store/database_creation.h"
#include "store/settings_file.h"
#include "store/user_settings.h"

#include <QApplication>
#include <QGuiApplication>
#include <QIcon>
#include <QTimer>

namespace {

// --quit-when-shown: ends the program once the logon panel has been painted
// after the first show and the posted design step, so that a benchmark can
// time the start as a person sees it.
class QuitWhenPainted final : public QObject
{
public:
    explicit QuitWhenPainted(QWidget &watched) : m_watched(watched)
    {
        m_watched.installEventFilter(this);
        m_watched.update();
    }

protected:
    bool eventFilter(QObject *object, QEvent *event) override
    {
        if (object == &m_watched && event->type() == QEvent::Paint && m_watched.isVisible())
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        return false;
    }

private:
    QWidget &m_watched;
};

} // namespace

int main(int argc, char **argv)
{
    // Actions without a window need no display; a report is laid out with
    // the fonts of the offscreen platform.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    if (IsCommandLineAction(arguments)) {
        if (arguments.contains(QStringLiteral("--report"))) {
            if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
                qputenv("QT_QPA_PLATFORM", "offscreen");
            QGuiApplication tool(argc, argv);
            return RunCommandLineAction(QCoreApplication::arguments()).value_or(2);
        }
        QCoreApplication tool(argc, argv);
        return RunCommandLineAction(QCoreApplication::arguments()).value_or(2);
    }
    UseGermanDateFormats();
    GuardedApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Velkor"));
    QApplication::setOrganizationName(QStringLiteral("Fennick-Net"));
    QApplication::setStyle(QStringLiteral("Fusion"));
    if (!InstallGermanLanguage(app))
        qWarning("Qt's German translations are missing (Debian package qt6-translations-l10n).");
    // Desktops without an icon theme of their own still get coloured icons.
    QIcon::setFallbackThemeName(QStringLiteral("Adwaita"));

    DialogMessages dialogs;
    installMessages(&dialogs);
    InstallHelpKey(app);

    SettingsFile machine(MachineSettingsFilePath());
    SettingsFile user(UserSettingsFilePath());
    // The window is built once in the colours of the stored design; applying
    // the design again at the update notice then changes nothing.
    setMyStyle(app, ReadUserSettings(user).design);
    MainWindow window;
    MainController controller(window, {&machine, ChooseMainDatabaseFile, DefaultConfFolder()}, user);
    controller.prepare();
    window.show();
    QTimer::singleShot(0, &controller, &MainController::firstShow);
    std::unique_ptr<QuitWhenPainted> quitWhenShown;
    if (QCoreApplication::arguments().contains(QStringLiteral("--quit-when-shown"))) {
        // Queued behind the first show and the update notice it posts.
        QTimer::singleShot(0, &controller, [&] {
            QMetaObject::invokeMethod(
                &controller, [&] { quitWhenShown = std::make_unique<QuitWhenPainted>(*window.logonPanel()); },
                Qt::QueuedConnection);
        });
    }
    const int result = app.exec();
    installMessages(nullptr);
    return result;
}
