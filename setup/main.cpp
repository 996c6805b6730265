/*
 * Starts the setup tool: configures the Qt application, installs dialog-based messages, parses the
 * command line into a SetupEnvironment and shows the setup window until the event loop ends.
 * Messages are installed before any error can be shown and removed before the dialogs object goes
 * out of scope.
 */
#include "setup/setup_options.h"
#include "setup/setup_settings.h"
#include "store/database_creation.h"
#include "ui/common/dialog_messages.h"
#include "ui/setup/setup_window.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Linkwerk"));
    QApplication::setOrganizationName(QStringLiteral("Fennick-Net"));
    QApplication::setStyle(QStringLiteral("Fusion"));
    QIcon::setFallbackThemeName(QStringLiteral("Adwaita"));

    DialogMessages dialogs;
    installMessages(&dialogs);

    SetupEnvironment environment;
    environment.options = ParseSetupCommandLine(QCoreApplication::arguments().mid(1));
    // The key name becomes part of a settings file path, so a bad one ends the tool with exit code
    // 2 first.
    const QString keyProblem = KeyNameProblem(environment.options.keyName);
    if (!keyProblem.isEmpty()) {
        messages().error(QStringLiteral("Fehler:"), keyProblem);
        installMessages(nullptr);
        return 2;
    }
    environment.settingsFilePath = SetupSettingsFilePath(environment.options.keyName);
    environment.toolFolder = QCoreApplication::applicationDirPath();
    environment.confFolder = DefaultConfFolder();

    SetupWindow window(environment);
    window.show();
    const int result = app.exec();
    installMessages(nullptr);
    return result;
}
