#pragma once

#include <QString>

class SettingsFile;

// The settings file that stands for the registry key
// "SOFTWARE\Fennick-Net\" + key name. The main program's key is the file it
// reads (MachineSettingsFilePath); every other key is "<name>.conf" in the
// same folder, the family key itself (no name) the folder's name + ".conf"
// beside it, as QSettings lays out organisation and application files.
QString SetupSettingsFilePath(const QString &keyName);

// Why a key name cannot name a settings file (it would leave the folder), or
// an empty text.
QString KeyNameProblem(const QString &keyName);

// The value that holds the embedded kind's folder when "/DBPATH:" names none.
inline const QString kDefaultValueName = QStringLiteral("Default");

// The connection fields of one server page.
struct ServerFields {
    QString server;
    QString database;
    QString user;
    QString password;

    bool operator==(const ServerFields &) const = default;
};

// What the pages of the setup tool show and save.
struct SetupFields {
    // The list text of "DBSource": "MSAccess" (0), "MSSQL" (1), "MySQL" (2),
    // "SQLite" (4); empty for any other number.
    QString kindText;
    QString databaseFolder;
    ServerFields sqlServer;
    ServerFields mySql;

    bool operator==(const SetupFields &) const = default;
};

// Reads the fields from the key. "DBSource" missing or no number counts as
// 0. The SQL Server fields fall back to "DBSQLServer", "DBName", "DBUser",
// "DBPass" one by one when the value of their own name is empty. Passwords
// are unprotected; a value that does not open is taken as the plain password.
SetupFields ReadSetupFields(const SettingsFile &key, const QString &folderValueName);

enum class SaveOutcome {
    Saved,            // "DBSource" and the kind's values are written
    NothingToSave,    // the chosen entry has no settings (or none is chosen)
    NoRights,         // "DBSource" could not be written; nothing was written
    ValueNotWritten,  // a later value of the kind could not be written
};

struct SaveResult {
    SaveOutcome outcome = SaveOutcome::Saved;
    QString valueName; // the value that could not be written
};

// Writes "DBSource" and the values of the chosen kind; the values of the
// other kinds stay as they are. Passwords are stored protected. Throws
// AppError when no machine key can be made for a password.
SaveResult SaveSetupFields(SettingsFile &key, const QString &kindText, const SetupFields &fields,
                           const QString &folderValueName);

// The name filter of the folder browser for the key name (exact
// comparison), or an empty text for no filter.
QString BrowseFilter(const QString &keyName);

// ---- Texts ----
inline const QString kSavedTitle = QStringLiteral("Information");
inline const QString kSavedMessage = QStringLiteral("Konfiguration erfolgreich gespeichert!");
inline const QString kNoRightsTitle = QStringLiteral("Berechtigungsfehler!");
inline const QString kNoRightsMessage =
    QStringLiteral("Sie haben leider keine Berechtigungen diese Änderung durchzuführen!\r\nBitte wenden Sie sich an "
                   "Ihren Systemadministrator");
inline const QString kNothingToSaveTitle = QStringLiteral("Hinweis:");
// "Für \"" + kind + "\" gibt es keine Verbindungseinstellungen; es wurde nichts gespeichert."
QString NothingToSaveMessage(const QString &kindText);
// "Der Wert \"" + name + "\" konnte nicht in \"" + file + "\" geschrieben werden."
QString ValueNotWrittenMessage(const QString &valueName, const QString &file);
