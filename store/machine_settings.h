#pragma once

#include "store/connection_settings.h"

#include <QString>

class SettingsFile;

// The connection values of the machine settings file:
//   "DBSource"     kind 0-3 (missing, not a number or no known kind: 0)
//   "DBPath600"    kind 0: folder of the database files, read and written
//                  with its trailing separator (WithTrailingSeparator)
//   kind 1: "DBSQLServer", "DBUser", "DBPass", "DBName" when "DBSQLServer"
//           holds a text, otherwise "MSSQLServer", "MSSQLDBUser",
//           "MSSQLDBPass", "MSSQLDBName"
//   kind 3: "DBSQLServer", "DBUser", "DBPass", "DBName"
//   kind 2: "MySQLServer", "MySQLDBUser", "MySQLDBPass", "MySQLDBName"
// Passwords are stored protected (store/secret_box.h); a value that does not
// open is used as the plain password.
ConnectionSettings ReadConnectionSettings(const SettingsFile &machine);

// Stores the folder of the database files as "DBPath600" (with its trailing
// separator). False when the machine file cannot be written.
bool WriteDatabaseFolder(SettingsFile &machine, const QString &folder);
