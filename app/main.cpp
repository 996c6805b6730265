#include "ui/common/app_exception.h"
#include "ui/common/dialog_messages.h"
#include "ui/common/help.h"
#include "app/command_line.h"
#include "app/database_chooser.h"
#include "app/main_controller.h"
#include "ui/main/main_window.h"

#include "core/user_messages.h"
#include "shell/program_start.h"
#include "store/database_creation.h"
#include "store/settings_file.h"

#include <QApplication>
#include <QIcon>
#include <QTimer>

int main(int argc, char **argv)
{
    // Actions without a window need no display.
    for (int i = 1; i < argc; ++i) {
        if (qstrcmp(argv[i], "--create-database") == 0 || qstrcmp(argv[i], "--demo-data") == 0) {
            QCoreApplication tool(argc, argv);
            return RunCommandLineAction(QCoreApplication::arguments()).value_or(2);
        }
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

    MainWindow window;
    SettingsFile machine(MachineSettingsFilePath());
    SettingsFile user(UserSettingsFilePath());
    MainController controller(window, {&machine, ChooseMainDatabaseFile, DefaultConfFolder()}, user);
    controller.prepare();
    window.show();
    QTimer::singleShot(0, &controller, &MainController::firstShow);
    const int result = app.exec();
    installMessages(nullptr);
    return result;
}
