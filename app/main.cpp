#include "ui/common/app_exception.h"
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
#include <QMessageBox>
#include <QTimer>

namespace {

// The message boxes of the program: German buttons, one for each kind.
class DialogMessages final : public UserMessages
{
public:
    void error(const QString &title, const QString &text) override { show(QMessageBox::Critical, title, text); }
    void information(const QString &title, const QString &text) override { show(QMessageBox::Information, title, text); }
    void warning(const QString &title, const QString &text) override { show(QMessageBox::Warning, title, text); }
    bool question(const QString &title, const QString &text) override
    {
        QMessageBox box(QMessageBox::Question, title, text, QMessageBox::Yes | QMessageBox::No,
                        QApplication::activeWindow());
        box.setButtonText(QMessageBox::Yes, QStringLiteral("&Ja"));
        box.setButtonText(QMessageBox::No, QStringLiteral("&Nein"));
        return box.exec() == QMessageBox::Yes;
    }

private:
    static void show(QMessageBox::Icon icon, const QString &title, const QString &text)
    {
        QMessageBox box(icon, title, text, QMessageBox::Ok, QApplication::activeWindow());
        box.exec();
    }
};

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
