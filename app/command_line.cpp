#include "app/command_line.h"

#include "app/passwords.h"
#include "core/app_error.h"
#include "store/database_creation.h"
#include "store/machine_settings.h"
#include "store/settings_file.h"

#include <QDir>
#include <QTextStream>

namespace {

int createDatabase(const QString &folder)
{
    QTextStream err(stderr);
    const QString password = qEnvironmentVariable("VELKOR_ADMIN_PASSWORD");
    if (password.isEmpty()) {
        err << "Bitte das Anfangspasswort des Administrators in VELKOR_ADMIN_PASSWORD angeben.\n";
        return 2;
    }
    const QString absolute = QDir(folder).absolutePath();
    try {
        CreateEmbeddedDatabase({absolute, DefaultConfFolder(), StrongPasswordHash(password)});
    } catch (const AppError &e) {
        err << e.message() << '\n';
        return 1;
    }
    SettingsFile machine(MachineSettingsFilePath());
    if (!machine.setValue(QStringLiteral("DBSource"), QStringLiteral("0")) || !WriteDatabaseFolder(machine, absolute)) {
        err << "Die Datenbank wurde angelegt, aber die Einstellungen in \"" << machine.path()
            << "\" konnten nicht geschrieben werden.\n";
        return 1;
    }
    QTextStream(stdout) << "Datenbank angelegt in " << absolute << '\n';
    return 0;
}

} // namespace

std::optional<int> RunCommandLineAction(const QStringList &arguments)
{
    const qsizetype create = arguments.indexOf(QStringLiteral("--create-database"));
    if (create < 0)
        return std::nullopt;
    if (create + 1 >= arguments.size()) {
        QTextStream(stderr) << "Aufruf: velkor --create-database <Ordner>\n";
        return 2;
    }
    return createDatabase(arguments.at(create + 1));
}
