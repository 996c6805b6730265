/*
 * Turns the machine settings file into ConnectionSettings. The database kind is read first; it
 * then decides whether the folder of the database files or one of three sets of server entry names
 * is read, with the stored password unprotected. Writing goes the other way only for the folder.
 */
#include "store/machine_settings.h"

#include "store/secret_box.h"
#include "store/settings_file.h"
#include "store/tdm.h"

namespace {

// The names of one set of server values in the machine file.
struct ServerValueNames {
    const char *server;
    const char *user;
    const char *password;
    const char *database;
};

// Kinds 1 and 3 both read this set; kind 1 uses the MSSQL set instead when this set's server entry
// is empty.
constexpr ServerValueNames kOlderSqlServerNames{"DBSQLServer", "DBUser", "DBPass", "DBName"};
constexpr ServerValueNames kSqlServerNames{"MSSQLServer", "MSSQLDBUser", "MSSQLDBPass", "MSSQLDBName"};
constexpr ServerValueNames kMySqlNames{"MySQLServer", "MySQLDBUser", "MySQLDBPass", "MySQLDBName"};

const QString kKindName = QStringLiteral("DBSource");
const QString kDatabaseFolderName = QStringLiteral("DBPath600");

DatabaseKind ReadKind(const SettingsFile &machine)
{
    const std::optional<int> number = machine.integer(kKindName);
    // A missing entry and a number with no matching kind both fall back to Access, so a fresh
    // machine file reads as the embedded kind.
    if (!number)
        return DatabaseKind::Access;
    return DatabaseKindFromNumber(*number).value_or(DatabaseKind::Access);
}

void ReadServerValues(const SettingsFile &machine, const ServerValueNames &names, ConnectionSettings &settings)
{
    settings.server = machine.text(QLatin1String(names.server));
    settings.user = machine.text(QLatin1String(names.user));
    settings.password = UnprotectSecret(machine.text(QLatin1String(names.password)));
    settings.databaseName = machine.text(QLatin1String(names.database));
}

const ServerValueNames &SqlServerNamesInUse(const SettingsFile &machine)
{
    // Only the server entry decides. An older set with an empty user or password is still chosen
    // as long as its server holds text.
    const bool olderSetPresent = !machine.text(QLatin1String(kOlderSqlServerNames.server)).isEmpty();
    return olderSetPresent ? kOlderSqlServerNames : kSqlServerNames;
}

} // namespace

ConnectionSettings ReadConnectionSettings(const SettingsFile &machine)
{
    ConnectionSettings settings;
    settings.kind = ReadKind(machine);
    // Only the fields that belong to the chosen kind are filled; the others stay as the
    // default-constructed settings left them.
    switch (settings.kind) {
    case DatabaseKind::Access:
        settings.databaseFolder = WithTrailingSeparator(machine.text(kDatabaseFolderName));
        break;
    case DatabaseKind::SqlServer:
        ReadServerValues(machine, SqlServerNamesInUse(machine), settings);
        break;
    case DatabaseKind::SqlServerPerEmployee:
        ReadServerValues(machine, kOlderSqlServerNames, settings);
        break;
    case DatabaseKind::MySql:
        ReadServerValues(machine, kMySqlNames, settings);
        break;
    }
    return settings;
}

bool WriteDatabaseFolder(SettingsFile &machine, const QString &folder)
{
    // Normalised the same way as on reading, so a folder given without a separator reads back with
    // one.
    return machine.setValue(kDatabaseFolderName, WithTrailingSeparator(folder));
}
