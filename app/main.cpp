#include "ui/common/app_exception.h"
#include "ui/common/dialog_messages.h"
#include "app/command_line.h"
#include "app/main_controller.h"
#include "ui/main/main_window.h"

#include "core/user_messages.h"
#include "store/database_creation.h"
#include "store/settings_file.h"

#include <QApplication>
#include <QFileDialog>
#include <QGuiApplication>
#include <QIcon>
#include <QTimer>

namespace {

QString ChooseMainDatabaseFile()
{
    return QFileDialog::getOpenFileName(nullptr, QStringLiteral("Datenbank wählen"),
                                        QCoreApplication::applicationDirPath(),
                                        QStringLiteral("Velkor-Datenbank (verwaltung.mdb)"));
}

} // namespace

int main(int argc, char **argv)
{
    // Actions without a window need no display; a report is laid out with
    // the fonts of the offscreen platform.
    for (int i = 1; i < argc; ++i) {
        if (qstrcmp(argv[i], "--report") == 0) {
            if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
                qputenv("QT_QPA_PLATFORM", "offscreen");
            QGuiApplication tool(argc, argv);
            return RunCommandLineAction(QCoreApplication::arguments()).value_or(2);
        }
    }
    for (int i = 1; i < argc; ++i) {
        if (qstrcmp(argv[i], "--create-database") == 0 || qstrcmp(argv[i], "--demo-data") == 0) {
            QCoreApplication tool(argc, argv);
            return RunCommandLineAction(QCoreApplication::arguments()).value_or(2);
        }
    }
    GuardedApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Velkor"));
    QApplication::setOrganizationName(QStringLiteral("Fennick-Net"));
    QApplication::setStyle(QStringLiteral("Fusion"));
    // Desktops without an icon theme of their own still get coloured icons.
    QIcon::setFallbackThemeName(QStringLiteral("Adwaita"));

    DialogMessages dialogs;
    installMessages(&dialogs);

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
